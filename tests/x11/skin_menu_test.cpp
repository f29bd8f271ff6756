// A skin menu on a real server: TrackSkinMenu's chain (the root menu and a child) holds
// the pointer and the keyboard, a click on the desktop closes both, and the grab is gone.
// The library's headers come before the fixture's X11 headers, whose macros (Bool, None)
// would otherwise rewrite their names.
#include "platform/win/keys.h"
#include "tests/ui/fixtures/skin_fixtures.h"
#include "ui/controls/menus/menu_window.h"
#include "ui/controls/menus/skin_menu.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/windows/window_manager.h"

#include "tests/x11/skin_on_x11.h"
#include "tests/x11/x11_fixture.h"

namespace vexlo::x11::testing {
namespace {

using namespace vexlo::win;

// The skin has menu_window with the menu "main", whose item "More" opens the child menu "sub" in
// sub_window, followed by "Quit". "sub" holds one item, "Inner". Both windows are 120 by 100
// pixels.
constexpr std::u16string_view kSkin =
    u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<redudizu version=\"1.4\"><theme name=\"t\"><dsstyle>"
    u"<style name=\"panel\"><rect state=\"all\" fillcolor=\"RGB(250,250,250)\" fill=\"true\"/></style>"
    u"</dsstyle></theme><ducontrol>"
    u"<duwindow name=\"menu_window\" width=\"120\" height=\"100\" style=\"panel\">"
    u"<menu name=\"main\" left=\"2\" top=\"2\" right=\"2\" bottom=\"2\" horzanchor=\"2\" vertanchor=\"2\">"
    u"<menuitem name=\"more\" height=\"20\" horzanchor=\"2\" text=\"More\" childmenu=\"sub\" window=\"sub_window\"/>"
    u"<menuitem name=\"quit\" height=\"20\" horzanchor=\"2\" text=\"Quit\"/></menu></duwindow>"
    u"<duwindow name=\"sub_window\" width=\"120\" height=\"100\" style=\"panel\">"
    u"<menu name=\"sub\" left=\"2\" top=\"2\" right=\"2\" bottom=\"2\" horzanchor=\"2\" vertanchor=\"2\">"
    u"<menuitem name=\"inner\" height=\"20\" horzanchor=\"2\" text=\"Inner\"/></menu></duwindow>"
    u"</ducontrol></redudizu>\r\n";

class SkinMenuX11Test : public X11Test {
protected:
    // The library starts after StartSystem. `package` is declared before `manager`, so the bytes
    // the manager reads from are destroyed after it.
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        StartSystem();
        manager = StartLibraryWithSkin(kSkin, package);
        owner = windows().Create(WS_POPUP | WS_VISIBLE, {100, 100, 500, 400}, {}, {}, WS_EX_APPWINDOW);
        SetForegroundWindow(owner);
        PumpPending();
    }
    void TearDown() override {
        // Teardown runs in order: the owner window, then the manager, then the library, which must
        // outlive the manager.
        if (IsWindow(owner)) DestroyWindow(owner);
        manager.reset();
        ui::UninitUILibrary();
        X11Test::TearDown();
    }
    // The popups of the open chain are the top-level windows of the menu window class.
    static std::vector<Window> MenuPopups() {
        std::vector<Window> out;
        for (Window w : GetTopLevelWindows())
            if (GetClassName(w) == ui::kMenuWindowClass) out.push_back(w);
        return out;
    }

    ui::testing::Bytes package;
    ui::ObjectPtr<ui::duWindowManager> manager;
    Window owner;
};

TEST_F(SkinMenuX11Test, AChainOpensAClickOnTheDesktopClosesItAndTheGrabIsReleased) {
    size_t popupsSeen = 0;
    bool grabsSeen = false;
    int polls = 0;
    // The test acts while TrackSkinMenu is running, through the owner's timer 41, which fires
    // every 10 ms.
    windows().SetHandler(owner, [&](Window w, uint32_t m, uintptr_t wp, intptr_t) -> std::optional<intptr_t> {
        if (m != WM_TIMER || wp != 41) return std::nullopt;
        // When the probe can take neither of its two grabs, another client holds both, so the menu
        // chain has grabbed input.
        if (!ProbeCanGrab(false) && !ProbeCanGrab(true)) {
            KillTimer(w, 41);
            grabsSeen = true;
            if (const std::vector<Window> popups = MenuPopups(); !popups.empty()) {
                // Down selects an item and Right opens the child of "More", so two popups are
                // expected.
                SendMessage(popups.front(), WM_KEYDOWN, VK_DOWN, 0);
                SendMessage(popups.front(), WM_KEYDOWN, VK_RIGHT, 0);
            }
            popupsSeen = MenuPopups().size();
            // The point (1100, 700) lies outside the root menu (200..320 by 200..300) and outside
            // the owner (100..500 by 100..400), so it is on the desktop.
            Click(1100, 700);
        } else if (++polls > 300) {
            KillTimer(w, 41);
            for (Window popup : MenuPopups()) DestroyWindow(popup);
        }
        return 0;
    });
    SetTimer(owner, 41, 10, nullptr);
    // An empty result means no item was chosen.
    EXPECT_EQ(ui::TrackSkinMenu(manager.get(), owner, u"menu_window", u"main", {200, 200}), u"");
    EXPECT_TRUE(grabsSeen);
    EXPECT_EQ(popupsSeen, 2u) << "the child menu opened beside its item";
    EXPECT_TRUE(MenuPopups().empty());
    // Once pending work is pumped, the probe can take both grabs again, so the menu released them.
    PumpPending();
    EXPECT_TRUE(ProbeCanGrab(true));
    EXPECT_TRUE(ProbeCanGrab(false));
    // The closing click is consumed and the owner logs no button press.
    EXPECT_EQ(log().Count(owner, WM_LBUTTONDOWN), 0u);
}

}  // namespace
}  // namespace vexlo::x11::testing
