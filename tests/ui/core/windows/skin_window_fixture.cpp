/*
 * Builds the fixture for the skin-window tests. SetUp starts a headless harness and the UI
 * library, registers Probe factories, clears the shared probe log and notification list, and
 * registers a host window class whose procedure HostProc records each notification. A test then
 * loads a skin: LoadSkin zips a description as "config.xml", and LoadPackage keeps the bytes in
 * package_ while the manager loads them. It then creates a host and attaches a named window to it.
 * Probes append "name:Event(args)" to ProbeLog, and a button probe turns a release inside its rect
 * into a click notification that HostProc records. TearDown destroys the windows before the
 * manager and library, and drops the harness last.
 */
#include "tests/ui/core/windows/skin_window_fixture.h"

#include "platform/base/text.h"

namespace vexlo::ui::testing {
namespace {

constexpr char16_t kHostClass[] = u"VexloTestHost";

// A null text converts as an empty string.
std::string Utf8(const char16_t* text) { return platform::WideToUtf8(text ? text : u""); }

// A null plugin logs as "none", so a focus loss with no gaining control logs
// "name:KillFocus(none)".
std::string NameOf(const duPlugin* p) { return p ? Utf8(p->GetName()) : std::string("none"); }

intptr_t HostProc(win::Window w, uint32_t m, uintptr_t wp, intptr_t lp) {
    // Only the notification message with a non-null record pointer in lp is recorded, and wp is
    // resolved back to the sending plugin; every other message goes to the default procedure.
    if (m == kNotifyMessage && lp) {
        const auto& record = *reinterpret_cast<const win::NotificationRecord*>(lp);
        duPlugin* plugin = ResolvePlugin(wp);
        // The entry is recorded before the handler runs, so a handler already finds its own
        // notification in Seen(); a sender that cannot be resolved is recorded as "?".
        SkinWindowTest::Seen().push_back({plugin ? plugin->GetName() : u"?", record.code, record.first, record.second});
        if (auto& handler = SkinWindowTest::OnNotify()) handler(plugin, record);
        return 0;
    }
    return win::DefWindowProc(w, m, wp, lp);
}

}  // namespace

// A function-local static, so one log is shared by all probes and survives from test to test,
// which is why SetUp clears it.
std::vector<std::string>& ProbeLog() {
    static std::vector<std::string> log;
    return log;
}

void Probe::Log(const std::string& event) const { ProbeLog().push_back(Utf8(GetName()) + ":" + event); }

void Probe::OnCreate() { Log("Create"); }
void Probe::DrawObject(gfx::DrawContext& dc) { DrawPluginStyle(*this, dc); }

// Only button probes change state: entering sets "over" and redraws at once so the over fill of
// the style shows.
void Probe::OnMouseIn(int32_t x, int32_t y) {
    Log("In(" + std::to_string(x) + "," + std::to_string(y) + ")");
    if (button_) {
        SetState(kStateOver);
        RedrawPlugin(this, 0);
    }
}

void Probe::OnMouseLeave(int32_t x, int32_t y) {
    Log("Leave(" + std::to_string(x) + "," + std::to_string(y) + ")");
    if (button_) {
        SetState(kStateNormal);
        RedrawPlugin(this, 0);
    }
}

void Probe::OnMouseLDown(int32_t x, int32_t y) { Log("LDown(" + std::to_string(x) + "," + std::to_string(y) + ")"); }

// The click goes out only when the release point lies in the rect GetRect reports, so pressing a
// button and releasing elsewhere logs LUp but sends no click.
void Probe::OnMouseLUp(int32_t x, int32_t y) {
    Log("LUp(" + std::to_string(x) + "," + std::to_string(y) + ")");
    gfx::Rect r;
    GetRect(&r);
    if (button_ && r.Contains(x, y)) NotifyHost(this, kNotifyBtnClick, 0, 0);
}

void Probe::OnMouseMove(int32_t x, int32_t y) { Log("Move(" + std::to_string(x) + "," + std::to_string(y) + ")"); }

void Probe::OnMouseWheel(uint32_t keys, int32_t delta, int32_t x, int32_t y) {
    Log("Wheel(" + std::to_string(keys) + "," + std::to_string(delta) + "," + std::to_string(x) + "," +
        std::to_string(y) + ")");
}

void Probe::OnMouseHover(int32_t x, int32_t y) { Log("Hover(" + std::to_string(x) + "," + std::to_string(y) + ")"); }
void Probe::OnCaptureChanged(duPlugin* next) { Log("CaptureChanged(" + NameOf(next) + ")"); }

int Probe::OnKillFocus(duPlugin* gaining) {
    Log("KillFocus(" + NameOf(gaining) + ")");
    return 0;
}

int Probe::OnSetFocus(duPlugin* losing) {
    // The losing control is checked with IsPluginValid first, so a control that is no longer valid
    // logs as "none" instead of being read.
    Log("SetFocus(" + NameOf(IsPluginValid(losing) ? losing : nullptr) + ")");
    return 0;
}

void Probe::OnTimer(uint32_t id) { Log("Timer(" + std::to_string(id) + ")"); }

void Probe::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t) {
    Log("KeyDown(" + std::to_string(key) + "," + std::to_string(repeat) + ")");
}

void Probe::OnChildDelete(duPlugin* child) { Log("ChildDelete(" + NameOf(child) + ")"); }

void Probe::OnChildShow(duPlugin* child, int32_t visible) {
    Log("ChildShow(" + NameOf(child) + "," + std::to_string(visible) + ")");
}

void Probe::OnChildResize(duPlugin* child) { Log("ChildResize(" + NameOf(child) + ")"); }

// Each factory call makes a fresh Probe, and only "button" gets the button behaviour.
void RegisterProbes() {
    RegisterPluginClass(u"button", [] { return ObjectPtr<duPlugin>(new Probe(true)); });
    RegisterPluginClass(u"static", [] { return ObjectPtr<duPlugin>(new Probe(false)); });
    RegisterPluginClass(u"layout", [] { return ObjectPtr<duPlugin>(new Probe(false)); });
}

// Wraps the caller's style markup in a theme named "t" and appends the control markup, giving a
// whole UTF-16 XML description.
std::u16string Description(std::u16string_view theme, std::u16string_view controls) {
    return u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<redudizu version=\"1.4\">\r\n<theme name=\"t\">" +
           std::u16string(theme) + u"</theme>\r\n" + std::u16string(controls) + u"</redudizu>\r\n";
}

std::function<void(duPlugin*, const win::NotificationRecord&)>& SkinWindowTest::OnNotify() {
    static std::function<void(duPlugin*, const win::NotificationRecord&)> handler;
    return handler;
}

std::vector<SeenNotification>& SkinWindowTest::Seen() {
    static std::vector<SeenNotification> seen;
    return seen;
}

// The statics are reset here because they outlive each test, so an earlier test's log,
// notifications or handler cannot leak into this one.
void SkinWindowTest::SetUp() {
    harness_ = std::make_unique<headless::HeadlessHarness>();
    InitUILibrary();
    RegisterProbes();
    ProbeLog().clear();
    Seen().clear();
    OnNotify() = nullptr;
    win::WindowClass c;
    c.proc = &HostProc;
    c.name = kHostClass;
    win::RegisterClass(c);
}

void SkinWindowTest::TearDown() {
    // The handler is cleared first, so no handler set by the test runs while the windows are
    // destroyed.
    OnNotify() = nullptr;
    // Windows go first: their records free the controls, which need the library's tables.
    harness_->DestroyAllWindows();
    // The manager is released only after the windows are gone, the library is shut down after the
    // manager, and the harness goes last.
    manager_.reset();
    UninitUILibrary();
    harness_.reset();
}

void SkinWindowTest::LoadSkin(std::u16string_view description) {
    ZipBuilder zip;
    zip.Add("config.xml", Utf16File(description));
    LoadPackage(zip.Finish());
}

void SkinWindowTest::LoadPackage(Bytes package) {
    // package_ keeps the bytes owned by the fixture while manager_ exists, because the loader gets
    // only a pointer and a size.
    package_ = std::move(package);
    manager_ = LoadSkinFromMemory(package_.data(), static_cast<int64_t>(package_.size()));
    // Being in a void helper, a failed ASSERT returns only from LoadPackage, and the calling test
    // carries on.
    ASSERT_TRUE(manager_);
}

win::Window SkinWindowTest::CreateHost(int x, int y, int w, int h, uint32_t exStyle) {
    return win::CreateWindowEx(exStyle, kHostClass, u"host", win::WS_POPUP | win::WS_VISIBLE, x, y, w, h, {}, 0, 0,
                               nullptr);
}

win::Window SkinWindowTest::Attach(std::u16string_view name, uint32_t exStyle) {
    // Always the same 300 x 200 host at (100, 100); the attach must return exactly 1.
    host_ = CreateHost(100, 100, 300, 200, exStyle);
    EXPECT_EQ(manager_->AttachWindow(host_, std::u16string(name).c_str()), 1);
    return host_;
}

gfx::Rect SkinWindowTest::RectOf(std::u16string_view name) const {
    gfx::Rect r;
    // An unknown name yields a default-constructed rect.
    if (duPlugin* p = Find(name)) p->GetRect(&r);
    return r;
}

}  // namespace vexlo::ui::testing
