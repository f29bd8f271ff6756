#include "tests/ui/fuzz/window_tour.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/harness.h"
#include "platform/headless/headless_backend.h"
#include "platform/win/keys.h"
#include "platform/win/styles.h"
#include "platform/win/window_api.h"
#include "ui/core/package/xml_document.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/plugin_registry.h"
#include "ui/core/windows/repaint_check.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui::fuzz {
namespace {

constexpr char16_t kHostClass[] = u"VexloFuzzHost";

// The host answers every notification with 0 (no veto), as the updater's windows do.
intptr_t HostProc(win::Window w, uint32_t m, uintptr_t wp, intptr_t lp) {
    if (m == kNotifyMessage) return 0;
    return win::DefWindowProc(w, m, wp, lp);
}

std::vector<std::u16string> WindowNames(duWindowManager& manager) {
    std::vector<std::u16string> names;
    const auto& doc = manager.document();
    if (!doc) return names;
    const XmlElement root = doc->TopLevel(u"redudizu");
    for (XmlElement group = root.FirstChild(u"ducontrol"); group; group = group.NextSibling()) {
        if (group.Name() != u"ducontrol") continue;
        for (XmlElement w = group.FirstChild(u"duwindow"); w; w = w.NextSibling()) {
            if (w.Name() != u"duwindow") continue;
            names.push_back(w.AttributeOrEmpty(u"name"));
            if (names.size() >= static_cast<size_t>(kMaxTouredWindows)) return names;
        }
    }
    return names;
}

gfx::Size ClientSize(win::Window host) {
    gfx::Rect r;
    if (!win::GetClientRect(host, &r)) return {};
    return r.size();
}

// A fraction of the client size, reaching a little past each edge.
int Scale(uint8_t fraction, int extent) { return static_cast<int>((int64_t{fraction} * (extent + 16)) / 255) - 8; }

duPlugin* ControlAt(WindowRecord* record, int x, int y) {
    if (!record || !record->root()) return nullptr;
    for (duPlugin* p : SubtreeBreadthFirst(record->root())) {
        gfx::Rect r;
        p->GetRect(&r);
        if (p != record->root() && r.Contains(x, y)) return p;
    }
    return nullptr;
}

constexpr uint32_t kKeys[] = {win::VK_TAB,  win::VK_RETURN, win::VK_SPACE, win::VK_LEFT,   win::VK_RIGHT, win::VK_UP,
                              win::VK_DOWN, win::VK_HOME,   win::VK_END,   win::VK_DELETE, win::VK_BACK,  win::VK_ESCAPE,
                              win::VK_PRIOR, win::VK_NEXT,  win::VK_F1,    'A'};

// A press that opens a drop-down waits in the pop-up's loop for the user's next press; one
// scheduled on the far corner of the screen ends such a loop (a press outside it) and
// otherwise meets the empty desktop.
void ScheduleDesktopPress(headless::HeadlessHarness& h) { h.ScheduleClick(100, {1919, 1079}); }

// Showing or hiding a control leaves the repaint to its caller, as a host does it.
void RepaintAsAHostWould(win::Window host) {
    if (WindowRecord* record = GetWindowRecord(host); record && record->root()) RedrawPlugin(record->root(), 0);
}

void RunAction(headless::HeadlessHarness& h, win::Window host, const InputAction& action) {
    const gfx::Size size = ClientSize(host);
    const int x = Scale(action.a, size.width);
    const int y = Scale(action.b, size.height);
    const gfx::Point at = h.ToScreen(host, x, y);
    if (action.kind == ActionKind::kClick || action.kind == ActionKind::kPress ||
        action.kind == ActionKind::kDoubleClick || action.kind == ActionKind::kRightClick) {
        ScheduleDesktopPress(h);
    }
    switch (action.kind) {
        case ActionKind::kMove: h.MoveTo(at.x, at.y); break;
        case ActionKind::kClick: h.Click(at.x, at.y); break;
        case ActionKind::kRightClick: h.Click(at.x, at.y, win::MouseButton::Right); break;
        case ActionKind::kDoubleClick: h.DoubleClick(at.x, at.y); break;
        case ActionKind::kPress: h.Press(at.x, at.y); break;
        case ActionKind::kRelease: h.Release(at.x, at.y); break;
        case ActionKind::kWheel: h.Wheel(at.x, at.y, action.b < 128 ? 120 : -120); break;
        case ActionKind::kKey: h.Key(kKeys[action.a % std::size(kKeys)]); break;
        case ActionKind::kType: {
            const char16_t c = static_cast<char16_t>(action.a < 32 ? 0x4E00 + action.a : action.a);
            h.TypeText(std::u16string_view(&c, 1));
            break;
        }
        case ActionKind::kAdvance: h.Advance(int64_t{action.a} * kMaxAdvanceMs / 255); break;
        case ActionKind::kToggleVisible:
            if (duPlugin* p = ControlAt(GetWindowRecord(host), x, y)) {
                SetPluginVisible(p, p->IsVisible() ? 0 : 1);
                RepaintAsAHostWould(host);
            }
            break;
        case ActionKind::kResize:
            win::SetWindowPos(host, {}, 0, 0, 8 + action.a * 2, 8 + action.b * 2,
                              win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
            break;
        case ActionKind::kCount: break;
    }
}

// What a user and a host would do with a window they have never seen: visit every
// control, rest on it, click, scroll and type, change its text, hide and show it, then
// resize the window and let every fade and timer run out.
void DefaultTour(headless::HeadlessHarness& h, win::Window host) {
    WindowRecord* record = GetWindowRecord(host);
    if (!record || !record->root()) return;
    std::vector<PluginRef> controls;
    for (duPlugin* p : SubtreeBreadthFirst(record->root())) {
        if (controls.size() >= kMaxTouredControls) break;
        controls.emplace_back(p);
    }
    const gfx::Size size = ClientSize(host);
    int index = 0;
    for (const PluginRef& ref : controls) {
        duPlugin* p = ref.get();
        if (!p || !win::IsWindow(host)) continue;
        gfx::Rect r;
        p->GetRect(&r);
        const gfx::Rect inside = r.Intersect({0, 0, size.width, size.height});
        if (!inside.IsEmpty()) {
            const gfx::Point at = h.ToScreen(host, inside.left + inside.width() / 2, inside.top + inside.height() / 2);
            h.MoveTo(at.x, at.y);
            h.Advance(250);  // past the hover time
            ScheduleDesktopPress(h);
            h.Click(at.x, at.y);
            h.Wheel(at.x, at.y, index % 2 ? -120 : 120);
            h.Key(kKeys[index % std::size(kKeys)]);
            h.TypeText(u"a\u4E2D");
            if (index % 3 == 0) h.DoubleClick(at.x, at.y);
            if (index % 4 == 1) h.Click(at.x, at.y, win::MouseButton::Right);
        }
        if ((p = ref.get()) != nullptr) {
            if (index % 2) p->SetText(u"A longer text that wraps\nand has a second line \u66F4\u65B0");
            RedrawPlugin(p, 1);
        }
        if (index % 5 == 2 && (p = ref.get()) != nullptr) {
            SetPluginVisible(p, 0);
            if ((p = ref.get()) != nullptr) SetPluginVisible(p, 1);
            RepaintAsAHostWould(host);
        }
        ++index;
    }
    if (!win::IsWindow(host)) return;
    h.MoveTo(0, 0);  // off the window: leave reports
    win::SetWindowPos(host, {}, 0, 0, size.width / 2 + 1, size.height / 2 + 1,
                      win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    win::SetWindowPos(host, {}, 0, 0, size.width, size.height, win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    h.Advance(1000);
}

}  // namespace

TourStats& LastTourStats() {
    static TourStats stats;
    return stats;
}

void TourWindows(duWindowManager& manager, const FuzzInput& input) {
    LastTourStats() = {};
    {
        headless::HeadlessConfig config;
        config.keepFrames = false;
        headless::HeadlessHarness h(config);
        win::WindowClass c;
        c.proc = &HostProc;
        c.name = kHostClass;
        win::RegisterClass(c);

        for (const std::u16string& name : WindowNames(manager)) {
            win::Window host = win::CreateWindowEx(0, kHostClass, u"host", win::WS_POPUP | win::WS_VISIBLE, 100, 100,
                                                   300, 200, {}, 0, 0, nullptr);
            if (!host) continue;
            if (!manager.AttachWindow(host, name.c_str())) {
                win::DestroyWindow(host);
                continue;
            }
            h.Pump();
            if (WindowRecord* record = GetWindowRecord(host)) {
                ++LastTourStats().windowsAttached;
                if (record->root()) LastTourStats().controls += SubtreeBreadthFirst(record->root()).size();
                PaintWindow(record, nullptr);
            }
            if (input.scripted) {
                for (const InputAction& a : input.actions) {
                    if (!win::IsWindow(host)) break;
                    RunAction(h, host, a);
                }
            } else {
                DefaultTour(h, host);
            }
            // With the repaint check on, a window that showed a stale picture is a finding.
            if (RepaintCheckOn() && !RepaintFaults().empty()) std::abort();
        }
        h.DestroyAllWindows();
    }
    // Every control ends with its window; one left behind is a leak, or worse, a control
    // the registry still vouches for after its memory went.
    if (LivePluginCount() != 0) std::abort();
}

}  // namespace vexlo::ui::fuzz
