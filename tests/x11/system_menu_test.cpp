// A system menu on a real server: its chain of pop-ups holds the pointer and the keyboard
// while it is shown, a click on the desktop closes the whole chain without reaching what
// lies beneath, and the grab is gone afterwards.
#include "tests/x11/x11_fixture.h"

#include "platform/win/keys.h"
#include "platform/win/system_menu.h"

namespace vexlo::x11::testing {
namespace {

using namespace vexlo::win;

// SetUp runs the same sequence as the skin menu fixture, but TrackPopupMenu builds the chain here.
class SystemMenuX11Test : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        StartSystem();
        owner = windows().Create(WS_POPUP | WS_VISIBLE, {100, 100, 500, 400}, {}, {}, WS_EX_APPWINDOW);
        SetForegroundWindow(owner);
        PumpPending();
    }
    // The chain's popups are top-level windows of class "#32768".
    static std::vector<Window> MenuPopups() {
        std::vector<Window> out;
        for (Window w : GetTopLevelWindows())
            if (GetClassName(w) == u"#32768") out.push_back(w);
        return out;
    }

    Window owner;
};

TEST_F(SystemMenuX11Test, AChainOpensAClickOnTheDesktopClosesItAndTheGrabIsReleased) {
    // The sub-menu is created first, so its handle can serve as the MF_POPUP item's id. "More"
    // comes first, so Down then Right opens it.
    const Menu sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 20, u"Inner");
    const Menu menu = CreatePopupMenu();
    AppendMenu(menu, MF_POPUP, sub.value(), u"More");
    AppendMenu(menu, MF_STRING, 10, u"Plain");
    size_t popupsSeen = 0;
    bool grabsSeen = false;
    int polls = 0;
    windows().SetHandler(owner, [&](Window w, uint32_t m, uintptr_t wp, intptr_t) -> std::optional<intptr_t> {
        if (m != WM_TIMER || wp != 41) return std::nullopt;
        // The same check as in the skin test applies: the menu holds both kinds of grab.
        if (!ProbeCanGrab(false) && !ProbeCanGrab(true)) {
            KillTimer(w, 41);
            grabsSeen = true;
            const std::vector<Window> popups = MenuPopups();
            if (!popups.empty()) {
                SendMessage(popups.front(), WM_KEYDOWN, VK_DOWN, 0);
                SendMessage(popups.front(), WM_KEYDOWN, VK_RIGHT, 0);
            }
            popupsSeen = MenuPopups().size();
            Click(1100, 700);
        } else if (++polls > 300) {
            KillTimer(w, 41);
            // After 300 polls EndMenu closes the chain, so TrackPopupMenu returns instead of
            // waiting.
            EndMenu();
        }
        return 0;
    });
    SetTimer(owner, 41, 10, nullptr);
    // With TPM_RETURNCMD the chosen id comes back (10 or 20). 0 means the click on the desktop
    // chose nothing.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, owner), 0);
    EXPECT_TRUE(grabsSeen);
    EXPECT_EQ(popupsSeen, 2u) << "the sub-menu opened beside its item";
    EXPECT_TRUE(MenuPopups().empty());
    PumpPending();
    EXPECT_TRUE(ProbeCanGrab(true));
    EXPECT_TRUE(ProbeCanGrab(false));
    // The desktop click that closed the chain never reaches the owner as a button press.
    EXPECT_EQ(log().Count(owner, WM_LBUTTONDOWN), 0u);
    DestroyMenu(menu);
}

}  // namespace
}  // namespace vexlo::x11::testing
