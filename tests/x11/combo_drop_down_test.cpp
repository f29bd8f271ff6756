// A combo box's drop-down on a real server: an override-redirect window right under the
// combo (over it near the bottom of the screen) that holds the pointer and the keyboard,
// a row following the mouse and a click choosing it, keys reaching it through the grab,
// a click on the desktop closing it without a notification, and the grab gone afterwards,
// also when the combo, its window or the whole skin is destroyed while it is open.
// The library's headers come before the fixture's X11 headers, whose macros (Bool, None)
// would otherwise rewrite their names.
#include "tests/ui/fixtures/skin_fixtures.h"
#include "ui/controls/lists/combo_box.h"
#include "ui/controls/lists/combo_drop_down.h"
#include "ui/controls/lists/list_box.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_manager.h"

#include "tests/x11/skin_on_x11.h"
#include "tests/x11/x11_fixture.h"

#include <X11/keysym.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vexlo::x11::testing {
namespace {

using namespace vexlo::win;

// The combo "c" at (10, 10), 120 by 24 in its window; the drop-down's list has rows of 20
// with 2 pixels above and below, so three items make a pop-up 64 high.
constexpr std::u16string_view kSkin =
    u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<redudizu version=\"1.4\"><theme name=\"t\">"
    u"<dsfont><font name=\"f\" height=\"12\"/></dsfont><dsstyle>"
    u"<style name=\"box\"><rect state=\"all\" fillcolor=\"RGB(200,200,200)\" fill=\"true\"/>"
    u"<text state=\"all\" font=\"f\" textcolor=\"RGB(0,0,0)\"/></style>"
    u"</dsstyle></theme><ducontrol>"
    u"<duwindow name=\"w\" width=\"300\" height=\"200\" style=\"box\">"
    u"<combobox name=\"c\" style=\"box\" font=\"f\" left=\"10\" top=\"10\" width=\"120\" height=\"24\" "
    u"window=\"drop\" listbox=\"lb\" windowheight=\"100\" readonly=\"true\"/></duwindow>"
    u"<duwindow name=\"drop\" width=\"120\" height=\"100\" style=\"box\">"
    u"<listbox name=\"lb\" left=\"0\" top=\"2\" right=\"0\" bottom=\"2\" horzanchor=\"2\" vertanchor=\"2\" "
    u"itemheight=\"20\" itemstyle=\"box\"/></duwindow>"
    u"</ducontrol></redudizu>\r\n";
constexpr int kPopupHeight = 64;
constexpr uintptr_t kStepTimer = 41;
// Ticks of the step timer a step may wait for what it expects before the drop-down is
// closed from outside and the test fails.
constexpr int kStepPatience = 300;

class ComboDropDownX11Test : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        StartSystem();
        manager = StartLibraryWithSkin(kSkin, package);
        // Steps run from a window of their own, so they go on whatever happens to the host.
        clock = windows().Create(WS_POPUP, {0, 0, 10, 10});
    }
    void TearDown() override {
        if (IsWindow(host)) DestroyWindow(host);
        if (IsWindow(clock)) DestroyWindow(clock);
        manager.reset();
        ui::UninitUILibrary();
        X11Test::TearDown();
    }
    // The skin window "w" on a host at `at` on the screen, its combo holding three items.
    void ShowHost(gfx::Point at) {
        host = windows().Create(WS_POPUP | WS_VISIBLE, {at.x, at.y, at.x + 300, at.y + 200},
                                [this](Window, uint32_t m, uintptr_t, intptr_t lp) -> std::optional<intptr_t> {
                                    if (m != ui::kNotifyMessage || !lp) return std::nullopt;
                                    const auto* note = reinterpret_cast<const ui::NotificationRecord*>(lp);
                                    if (note->code == ui::kNotifyComboSelChange)
                                        chosen.push_back({note->first, note->second});
                                    return 0;
                                },
                                {}, WS_EX_APPWINDOW);
        ASSERT_TRUE(manager && ui::AttachWindow(manager.get(), host, u"w") != 0);
        // Attaching placed the window where the skin says; the test's place wins.
        SetWindowPos(host, Window{}, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        combo = dynamic_cast<ui::duComboBox*>(ui::FindPlugin(host, u"c"));
        ASSERT_TRUE(combo);
        for (const char16_t* t : {u"alpha", u"beta", u"gamma"}) combo->AddString(t, nullptr);
        SetForegroundWindow(host);
        PumpPending();
    }
    ::Window Xid(Window w) { return static_cast<::Window>(backend().NativeWindowId(w)); }
    static Window DropDown() { return FindWindow(ui::kComboDropDownClass, u""); }
    // Where the combo is on the screen.
    gfx::Rect ComboOnScreen() {
        gfx::Point origin{10, 10};
        ClientToScreen(host, &origin);
        return {origin.x, origin.y, origin.x + 120, origin.y + 24};
    }
    // The drop-down's window as the server has it, in root coordinates.
    gfx::Rect OnServer(Window w) {
        backend().Sync();
        const XWindowAttributes a = Attributes(Xid(w));
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(probe(), Xid(w), probeRoot(), 0, 0, &x, &y, &child);
        return {x, y, x + a.width, y + a.height};
    }
    // A screen point in row `index` of the open drop-down.
    static gfx::Point Row(const gfx::Rect& popup, int index) {
        return {popup.left + 40, popup.top + 2 + 20 * index + 10};
    }

    // A step runs on each tick of a timer inside the drop-down's loop until it answers
    // true; then the next one runs. The first step waits for the drop-down to hold both
    // grabs. A step that never answers closes the drop-down from outside, so the test
    // fails instead of hanging.
    using Step = std::function<bool()>;
    void OpenAndRun(std::vector<Step> steps) {
        steps.insert(steps.begin(), [this] {
            grabsSeen = IsWindow(DropDown()) && !ProbeCanGrab(false) && !ProbeCanGrab(true);
            return grabsSeen;
        });
        size_t next = 0;
        int waited = 0;
        windows().SetHandler(clock, [&](Window w, uint32_t m, uintptr_t wp, intptr_t) -> std::optional<intptr_t> {
            if (m != WM_TIMER || wp != kStepTimer) return std::nullopt;
            if (next < steps.size() && steps[next]()) {
                ++next;
                waited = 0;
            } else if (next < steps.size() && ++waited > kStepPatience) {
                ADD_FAILURE() << "step " << next << " never came about";
                next = steps.size();
                if (const Window popup = DropDown(); IsWindow(popup)) DestroyWindow(popup);
            }
            if (next == steps.size()) KillTimer(w, kStepTimer);
            return 0;
        });
        SetTimer(clock, kStepTimer, 10, nullptr);
        const gfx::Rect c = ComboOnScreen();
        Click(c.left + 40, c.top + 12);
        // The click opens the drop-down from inside this pump; it returns once that closed.
        EXPECT_TRUE(PumpUntil([&] { return next == steps.size() && !IsWindow(DropDown()); }, 10000));
        KillTimer(clock, kStepTimer);
        windows().SetHandler(clock, {});
        EXPECT_TRUE(grabsSeen) << "the drop-down never held the pointer and the keyboard";
    }

    ui::testing::Bytes package;
    ui::ObjectPtr<ui::duWindowManager> manager;
    Window host;
    Window clock;
    ui::duComboBox* combo = nullptr;
    std::vector<std::pair<int32_t, int32_t>> chosen;
    bool grabsSeen = false;
};

TEST_F(ComboDropDownX11Test, OpensUnderTheComboAndTheRowUnderTheMouseIsChosenByAClick) {
    ShowHost({100, 100});
    gfx::Rect popupOnServer;
    bool overrideRedirect = false;
    int hoveredRow = -2;
    const auto list = [] { return dynamic_cast<ui::duListBox*>(ui::FindPlugin(DropDown(), u"lb")); };
    OpenAndRun({
        [&] {
            popupOnServer = OnServer(DropDown());
            overrideRedirect = Attributes(Xid(DropDown())).override_redirect;
            MovePointer(Row(popupOnServer, 2).x, Row(popupOnServer, 2).y);
            return true;
        },
        [&] {
            if (!list() || list()->GetCurSel() != 2) return false;
            hoveredRow = 2;
            Click(Row(popupOnServer, 1).x, Row(popupOnServer, 1).y);
            return true;
        },
    });
    const gfx::Rect c = ComboOnScreen();
    EXPECT_EQ(popupOnServer, (gfx::Rect{c.left, c.bottom, c.right, c.bottom + kPopupHeight}));
    EXPECT_TRUE(overrideRedirect) << "a window manager must not frame or move the drop-down";
    EXPECT_EQ(hoveredRow, 2) << "the row follows the mouse";
    EXPECT_EQ(chosen, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}}));
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(std::u16string(combo->GetText()), u"beta");
    EXPECT_FALSE(combo->droppedDown());
    PumpPending();
    EXPECT_TRUE(ProbeCanGrab(false));
    EXPECT_TRUE(ProbeCanGrab(true));
}

// The keys come through the drop-down's keyboard grab, not through the focus of a window.
TEST_F(ComboDropDownX11Test, KeysOnTheGrabbedKeyboardMoveTheRowAndEnterChooses) {
    ShowHost({100, 100});
    combo->SetCurSel(0);
    chosen.clear();
    OpenAndRun({[&] {
        TypeKey(XK_Down);
        TypeKey(XK_Down);
        TypeKey(XK_Down);  // stays on the last row
        TypeKey(XK_Return);
        return true;
    }});
    EXPECT_EQ(chosen, (std::vector<std::pair<int32_t, int32_t>>{{2, 0}}));
    EXPECT_EQ(std::u16string(combo->GetText()), u"gamma");
}

TEST_F(ComboDropDownX11Test, NearTheBottomOfTheScreenItOpensOverTheCombo) {
    ShowHost({100, kScreenHeight - 60});
    gfx::Rect popupOnServer;
    OpenAndRun({[&] {
        popupOnServer = OnServer(DropDown());
        SendMessage(DropDown(), WM_KEYDOWN, VK_ESCAPE, 0);
        return true;
    }});
    const gfx::Rect c = ComboOnScreen();
    ASSERT_GT(c.bottom + kPopupHeight, kScreenHeight) << "no room below: the case is not what it should be";
    EXPECT_EQ(popupOnServer, (gfx::Rect{c.left, c.top - kPopupHeight, c.right, c.top}));
    EXPECT_TRUE(chosen.empty());
}

TEST_F(ComboDropDownX11Test, AClickOnTheDesktopClosesItWithoutANotificationAndReleasesTheGrab) {
    ShowHost({100, 100});
    combo->SetCurSel(0);
    chosen.clear();
    OpenAndRun({[&] {
        Click(1100, 700);
        return true;
    }});
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_FALSE(combo->droppedDown());
    EXPECT_EQ(log().Count(host, WM_LBUTTONDOWN), 1u) << "only the press that opened it reached the host";
    PumpPending();
    EXPECT_TRUE(ProbeCanGrab(false));
    EXPECT_TRUE(ProbeCanGrab(true));
}

// Whatever owns the loop goes away from inside it: the loop ends and the grab goes with it.
TEST_F(ComboDropDownX11Test, DestroyingTheComboItsWindowOrTheSkinWhileOpenEndsItAndReleasesTheGrab) {
    const struct {
        const char* name;
        std::function<void()> destroy;
    } ways[] = {
        {"the combo box", [this] { ui::DeletePlugin(combo); }},
        {"its window", [this] { DestroyWindow(host); }},
        {"the whole skin", [this] { manager.reset(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        if (!manager) manager = ui::LoadSkinFromMemory(package.data(), static_cast<int64_t>(package.size()));
        ShowHost({100, 100});
        OpenAndRun({[&] {
            way.destroy();
            combo = nullptr;  // gone, or going with what held it
            return true;
        }});
        EXPECT_FALSE(IsWindow(DropDown()));
        PumpPending();
        EXPECT_TRUE(ProbeCanGrab(false));
        EXPECT_TRUE(ProbeCanGrab(true));
        if (IsWindow(host)) DestroyWindow(host);
        PumpPending();
    }
}

}  // namespace
}  // namespace vexlo::x11::testing
