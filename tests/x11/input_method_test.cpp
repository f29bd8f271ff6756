// Text entry through a real X input method server: the backend finds the server the user
// names in XMODIFIERS, the keys typed into a focused skin edit go through the server and
// come back as the edit's characters, and the spot the server is told (where it puts the
// composition and its candidates) follows the caret.
// The library's headers come before the fixture's X11 headers, whose macros (Bool, None)
// would otherwise rewrite their names.
#include "platform/base/text.h"
#include "platform/win/keys.h"
#include "tests/ui/fixtures/skin_fixtures.h"
#include "ui/controls/edit/edit.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_manager.h"

#include "tests/x11/x11_fixture.h"
// After the fixture: it brings GoogleTest before Xlib.
#include "tests/x11/real_input_method.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <optional>

namespace vexlo::x11::testing {
namespace {

using namespace vexlo::win;

constexpr int kEditLeft = 10;
constexpr int kEditTop = 10;

constexpr int kEditWidth = 200;
constexpr int kEditHeight = 20;

// An opaque window with one edit; a layered one draws its caret itself.
std::u16string Skin(bool layered) {
    return std::u16string(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<redudizu version=\"1.4\"><theme name=\"t\">"
                          u"<dsfont><font name=\"f\" height=\"12\"/></dsfont><dsstyle><style name=\"panel\">"
                          u"<rect state=\"all\" fillcolor=\"RGB(250,250,250)\" fill=\"true\"/></style></dsstyle>"
                          u"</theme><ducontrol><duwindow name=\"w\" width=\"300\" height=\"100\" style=\"panel\"") +
           (layered ? u" layered=\"true\">" : u">") +
           u"<edit name=\"e\" font=\"f\" left=\"10\" top=\"10\" width=\"200\" height=\"20\"/>"
           u"</duwindow></ducontrol></redudizu>\r\n";
}

// Restores a variable of the test's own environment when the test ends.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedVariable() {
        if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class InputMethodServerTest : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        const std::string missing = RealInputMethod::Missing();
        if (!missing.empty()) GTEST_SKIP() << missing;
        sandbox_ = std::make_unique<UpdaterSandbox>();
        modifiers_ = std::make_unique<ScopedVariable>("XMODIFIERS", RealInputMethod::kModifiers);
    }
    void StartServer(const RealInputMethod::Engine& engine = RealInputMethod::kDirect) {
        server_ = std::make_unique<RealInputMethod>(displayName(), sandbox_->root(), engine);
        ASSERT_TRUE(server_->localeReady()) << "localedef could not compile en_US.UTF-8";
        ASSERT_TRUE(server_->engineReady()) << "uim-module-manager could not register " << engine.module;
        ASSERT_TRUE(server_->WaitUntilRunning(probe()));
    }
    // Opens the skin window (again: the one before goes).
    void OpenSkinWindow(bool layered = false) {
        if (host_ && IsWindow(host_)) DestroyWindow(host_);
        manager_.reset();
        if (!libraryStarted_) {
            StartSystem();
            ui::InitUILibrary();
            libraryStarted_ = true;
            ui::RegisterAllControls();
        }
        ui::testing::ZipBuilder zip;
        zip.Add("config.xml", ui::testing::Utf16File(Skin(layered)));
        package_ = zip.Finish();
        manager_ = ui::LoadSkinFromMemory(package_.data(), static_cast<int64_t>(package_.size()));
        ASSERT_TRUE(manager_);
        host_ = windows().Create(WS_POPUP | WS_VISIBLE, {100, 100, 400, 200}, {}, {}, WS_EX_APPWINDOW);
        ASSERT_NE(ui::AttachWindow(manager_.get(), host_, u"w"), 0);
        SetForegroundWindow(host_);
        PumpPending();
    }
    // Clicks into the edit, which takes the focus and shows its caret.
    void FocusEdit() {
        // The skin places its window itself: click where it is.
        gfx::Rect placed{};
        ASSERT_TRUE(GetWindowRect(host_, &placed));
        Click(placed.left + kEditLeft + 5, placed.top + kEditTop + 5);
        ASSERT_TRUE(PumpUntil([&] { return CaretFoot().has_value(); }));
    }
    std::u16string Text() { return edit()->GetText(); }
    void TearDown() override {
        if (host_ && IsWindow(host_)) DestroyWindow(host_);
        manager_.reset();
        if (libraryStarted_) ui::UninitUILibrary();
        X11Test::TearDown();
        modifiers_.reset();
        server_.reset();
        sandbox_.reset();
    }
    ui::duEdit* edit() { return dynamic_cast<ui::duEdit*>(ui::FindPlugin(host_, u"e")); }
    // The caret's top-left corner in the window's client coordinates; the spot is its foot
    // (same x, below it).
    std::optional<gfx::Point> CaretFoot() {
        gfx::Point p{};
        if (!GetCaretPos(&p)) return std::nullopt;
        return p;
    }

    Window host_{};
    bool libraryStarted_ = false;

private:
    std::unique_ptr<UpdaterSandbox> sandbox_;
    std::unique_ptr<RealInputMethod> server_;
    std::unique_ptr<ScopedVariable> modifiers_;
    ui::testing::Bytes package_;
    ui::ObjectPtr<ui::duWindowManager> manager_;
};

TEST_F(InputMethodServerTest, TypedKeysReachTheFocusedEditThroughTheServerAndTheSpotFollowsTheCaret) {
    StartServer();
    OpenSkinWindow();
    ASSERT_TRUE(backend().InputMethodServerConnected());
    ASSERT_NE(edit(), nullptr);
    FocusEdit();
    ASSERT_TRUE(PumpUntil([&] { return backend().InputMethodSpot(host_).has_value() && CaretFoot().has_value(); }));
    const gfx::Point start = *backend().InputMethodSpot(host_);
    EXPECT_EQ(start.x, CaretFoot()->x);
    EXPECT_GT(start.y, CaretFoot()->y);

    TypeKey(XK_h);
    TypeKey(XK_i);
    Key(XK_Shift_L, true);
    TypeKey(XK_x);
    Key(XK_Shift_L, false);
    ASSERT_TRUE(PumpUntil([&] { return Text() == u"hiX"; })) << "the edit has \"" << platform::WideToUtf8(edit()->GetText()) << "\"";

    // The server was told where the caret went: the spot moved right with the text.
    ASSERT_TRUE(PumpUntil([&] {
        const auto spot = backend().InputMethodSpot(host_);
        return spot && spot->x == CaretFoot()->x;
    }));
    const gfx::Point after = *backend().InputMethodSpot(host_);
    EXPECT_GT(after.x, start.x);
    EXPECT_EQ(after.y, start.y);

    // Backspace goes through the server as well and takes the spot back.
    TypeKey(XK_BackSpace);
    ASSERT_TRUE(PumpUntil([&] { return Text() == u"hi"; }));
    ASSERT_TRUE(PumpUntil([&] {
        const auto spot = backend().InputMethodSpot(host_);
        return spot && spot->x == CaretFoot()->x;
    }));
    EXPECT_LT(backend().InputMethodSpot(host_)->x, after.x);
}

// Where the composition goes reaches the server from ordinary windows and from layered ones,
// which draw their own caret: the spot at the caret's foot, and the edit as its area.
TEST_F(InputMethodServerTest, TheServerIsToldTheCaretsSpotAndTheFieldInOrdinaryAndLayeredWindows) {
    StartServer();
    for (const bool layered : {false, true}) {
        SCOPED_TRACE(layered ? "layered" : "ordinary");
        OpenSkinWindow(layered);
        ASSERT_TRUE(backend().InputMethodServerConnected());
        ASSERT_NE(edit(), nullptr);
        ASSERT_TRUE(PumpUntil([&] {
            const unsigned long xid = backend().NativeWindowId(host_);
            return xid != 0 && Attributes(xid).map_state == IsViewable;
        }));
        gfx::Rect placed{};
        ASSERT_TRUE(GetWindowRect(host_, &placed));
        Click(placed.left + kEditLeft + 5, placed.top + kEditTop + 5);
        ASSERT_TRUE(PumpUntil([&] { return edit()->IsFocus() != 0; }));
        TypeKey(XK_h);
        TypeKey(XK_i);
        ASSERT_TRUE(PumpUntil([&] { return Text() == u"hi"; })) << "the edit has \"" << platform::WideToUtf8(Text()) << "\"";
        // The caret stands after the text: the spot is there, at the line's foot, inside the edit.
        const int caretX = kEditLeft + edit()->PosFromChar(2).x;
        ASSERT_TRUE(PumpUntil([&] {
            const auto spot = backend().InputMethodSpot(host_);
            return spot && spot->x == caretX;
        })) << "the spot is at x " << (backend().InputMethodSpot(host_) ? backend().InputMethodSpot(host_)->x : -1)
            << ", the caret at " << caretX;
        const gfx::Point spot = *backend().InputMethodSpot(host_);
        EXPECT_GT(spot.y, kEditTop);
        EXPECT_LE(spot.y, kEditTop + kEditHeight);
        EXPECT_EQ(backend().InputMethodArea(host_), gfx::Rect::FromXYWH(kEditLeft, kEditTop, kEditWidth, kEditHeight));
    }
}

// A composing engine: the keys build a reading the server keeps to itself, and only the
// chosen character comes back, as a committed string rather than a key.
TEST_F(InputMethodServerTest, CharactersTheServerCommitsReachTheFocusedEdit) {
    const std::string missing = RealInputMethod::Missing(RealInputMethod::kPinyin);
    if (!missing.empty()) GTEST_SKIP() << missing;
    StartServer(RealInputMethod::kPinyin);
    OpenSkinWindow();
    ASSERT_TRUE(backend().InputMethodServerConnected());
    FocusEdit();
    ASSERT_TRUE(PumpUntil([&] { return backend().InputMethodSpot(host_).has_value(); }));

    // The engine starts switched off and types through; Shift+Space switches it on.
    TypeKey(XK_a);
    ASSERT_TRUE(PumpUntil([&] { return Text() == u"a"; })) << "the edit has \"" << platform::WideToUtf8(Text()) << "\"";
    Key(XK_Shift_L, true);
    TypeKey(XK_space);
    Key(XK_Shift_L, false);

    // Each reading stays with the server until Enter commits its first candidate.
    TypeKey(XK_n);
    TypeKey(XK_i);
    TypeKey(XK_Return);
    ASSERT_TRUE(PumpUntil([&] { return Text() == u"a\u4F60"; }))
        << "the edit has \"" << platform::WideToUtf8(Text()) << "\"";
    TypeKey(XK_h);
    TypeKey(XK_a);
    TypeKey(XK_o);
    TypeKey(XK_Return);
    ASSERT_TRUE(PumpUntil([&] { return Text() == u"a\u4F60\u597D"; }))
        << "the edit has \"" << platform::WideToUtf8(Text()) << "\"";
    // The commits moved the caret past both characters, and the spot with it.
    EXPECT_EQ(edit()->GetSel(), (3u << 16) | 3u);
    ASSERT_TRUE(PumpUntil([&] {
        const auto spot = backend().InputMethodSpot(host_);
        return spot && spot->x == CaretFoot()->x;
    }));
}

TEST_F(InputMethodServerTest, AServerStartedAfterTheProgramIsTakenUpByTheOpenWindows) {
    OpenSkinWindow();
    ASSERT_FALSE(backend().InputMethodServerConnected());
    FocusEdit();
    // Meanwhile Xlib's own method types.
    TypeKey(XK_a);
    ASSERT_TRUE(PumpUntil([&] { return Text() == u"a"; }));

    StartServer();
    ASSERT_TRUE(PumpUntil([&] { return backend().InputMethodServerConnected(); }));
    // The window that has the focus got a context of the server, at the caret.
    ASSERT_TRUE(PumpUntil([&] { return backend().InputMethodSpot(host_).has_value(); }));
    EXPECT_EQ(backend().InputMethodSpot(host_)->x, CaretFoot()->x);
    TypeKey(XK_b);
    ASSERT_TRUE(PumpUntil([&] { return Text() == u"ab"; })) << "the edit has \"" << platform::WideToUtf8(Text()) << "\"";
}

}  // namespace
}  // namespace vexlo::x11::testing
