// The pop-up loop on a real server: the chain holds the pointer and the keyboard while the
// loop runs, a click on the desktop or on another program's window ends it without
// reaching that window, and the grab is gone whatever ended the loop.
#include "tests/x11/x11_fixture.h"

#include "platform/win/popup_loop.h"

#include <X11/keysym.h>

namespace vexlo::x11::testing {
namespace {

using namespace vexlo::win;

constexpr uint32_t kPopupExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;

class PopupLoopX11Test : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        StartSystem();
        owner = windows().Create(WS_POPUP | WS_VISIBLE, {100, 100, 500, 400}, {}, {}, WS_EX_APPWINDOW);
        SetForegroundWindow(owner);
        popup = windows().Create(WS_POPUP, {150, 300, 350, 500}, {}, owner, kPopupExStyle);
        SetWindowPos(popup, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        PumpPending();
    }
    // Whether another client can take the pointer (or the keyboard) now; it lets it go again.
    // Runs the loop; once the chain holds both grabs, `act` runs (once) from a timer
    // inside it. Gives up (Close) after a few seconds without the grabs.
    PopupEnd RunAndThen(PopupLoop& loop, std::function<void()> act) {
        grabsSeen = false;
        int polls = 0;
        windows().SetHandler(owner, [&](Window w, uint32_t m, uintptr_t wp, intptr_t) -> std::optional<intptr_t> {
            if (m != WM_TIMER || wp != 41) return std::nullopt;
            if (!ProbeCanGrab(false) && !ProbeCanGrab(true)) {
                KillTimer(w, 41);
                grabsSeen = true;
                act();
            } else if (++polls > 300) {
                KillTimer(w, 41);
                loop.Close();
            }
            return 0;
        });
        SetTimer(owner, 41, 10, nullptr);
        return loop.Run();
    }

    Window owner;
    Window popup;
    bool grabsSeen = false;
};

TEST_F(PopupLoopX11Test, AClickOnTheDesktopEndsTheLoopAndTheGrabIsReleased) {
    PopupLoop loop(owner);
    loop.AddPopup(popup);
    EXPECT_EQ(RunAndThen(loop, [&] { Click(1100, 700); }), PopupEnd::ClickedOutside);
    EXPECT_TRUE(grabsSeen);
    EXPECT_EQ(GetActiveWindow(), owner);
    PumpPending();
    // The loop's own grab is gone at once; the pointer goes with the pop-up, which its
    // opener destroys after the loop.
    EXPECT_TRUE(ProbeCanGrab(true));
    DestroyWindow(popup);
    PumpPending();
    EXPECT_TRUE(ProbeCanGrab(false));
    EXPECT_EQ(log().Count(owner, WM_LBUTTONDOWN), 0u);
}

TEST_F(PopupLoopX11Test, AClickOnAnotherProgramsWindowEndsTheLoopWithoutReachingIt) {
    // Another client's window, listening for presses.
    const ::Window other = XCreateSimpleWindow(probe(), probeRoot(), 800, 100, 200, 200, 0, 0, 0xFFFFFF);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    XChangeWindowAttributes(probe(), other, CWOverrideRedirect, &a);
    XSelectInput(probe(), other, ButtonPressMask);
    XMapRaised(probe(), other);
    XSync(probe(), False);

    PopupLoop loop(owner);
    loop.AddPopup(popup);
    EXPECT_EQ(RunAndThen(loop, [&] { Click(900, 200); }), PopupEnd::ClickedOutside);
    EXPECT_TRUE(grabsSeen);
    XSync(probe(), False);
    XEvent e;
    EXPECT_FALSE(XCheckWindowEvent(probe(), other, ButtonPressMask, &e));
    // With the loop over and the pop-up gone, the same click is the other program's again.
    DestroyWindow(popup);
    PumpPending();
    Click(900, 200);
    EXPECT_TRUE(XCheckWindowEvent(probe(), other, ButtonPressMask, &e));
    XDestroyWindow(probe(), other);
    XSync(probe(), False);
}

TEST_F(PopupLoopX11Test, TheGrabDoesNotOutliveTheOwnerDestroyedInsideTheLoop) {
    PopupLoop loop(owner);
    loop.AddPopup(popup);
    EXPECT_EQ(RunAndThen(loop, [&] { DestroyWindow(owner); }), PopupEnd::OwnerGone);
    EXPECT_TRUE(grabsSeen);
    PumpPending();
    EXPECT_TRUE(ProbeCanGrab(false));
    EXPECT_TRUE(ProbeCanGrab(true));
}

TEST_F(PopupLoopX11Test, KeysReachTheKeyboardTargetWhileTheChainHoldsTheKeyboard) {
    std::u16string typed;
    windows().SetHandler(popup, [&](Window, uint32_t m, uintptr_t wp, intptr_t) -> std::optional<intptr_t> {
        if (m == WM_CHAR) typed.push_back(static_cast<char16_t>(wp));
        return std::nullopt;
    });
    PopupLoop loop(owner);
    loop.AddPopup(popup);
    loop.SetKeyboardTarget(popup);
    EXPECT_EQ(RunAndThen(loop,
                         [&] {
                             TypeKey(XK_k);
                             Click(1100, 700);
                         }),
              PopupEnd::ClickedOutside);
    EXPECT_EQ(typed, u"k");
}

}  // namespace
}  // namespace vexlo::x11::testing
