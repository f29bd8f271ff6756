// Input from the server into the window system's messages: pointer, buttons, double
// clicks, wheels, capture, leaving, keys and characters through the keyboard's mapping.
#include "tests/x11/x11_fixture.h"

#include <X11/keysym.h>

namespace vexlo::x11::testing {
namespace {

using namespace vexlo::win;

// SetUp starts the window system unless the base fixture skipped the test.
class InputTest : public X11Test {
protected:
    using Handler = win::testing::Handler;
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        StartSystem();
    }
    ::Window Xid(Window w) { return static_cast<::Window>(backend().NativeWindowId(w)); }
    // The popup's top-left corner is at screen (100, 100), so a click at (150, 130) arrives at
    // client point (50, 30); its class is the one that turns quick second clicks into double
    // clicks.
    Window Target(Handler handler = {}) {
        const Window w = windows().Create(WS_POPUP | WS_VISIBLE, {100, 100, 300, 200}, std::move(handler), {},
                                          WS_EX_TOOLWINDOW, win::testing::TestWindows::kDoubleClickClass);
        // Pumps until the new window has been handled, so it is there before the pointer comes.
        PumpPending();
        return w;
    }
    // Client messages with their points, "WM_LBUTTONDOWN 50,30" style kept short: (message, x, y).
    struct Mouse {
        uint32_t message;
        int x, y;
        bool operator==(const Mouse&) const = default;
    };
    // Only dispatched messages of w whose message is in only are kept; the points are split from
    // lParam as signed 16-bit halves, so points left of or above the window come out negative.
    std::vector<Mouse> MouseMessages(Window w, const std::vector<uint32_t>& only) {
        std::vector<Mouse> out;
        for (const auto& e : log().Events()) {
            if (e.window != w || e.kind != MessageEventKind::Dispatched) continue;
            if (std::find(only.begin(), only.end(), e.message) == only.end()) continue;
            out.push_back({e.message, SignedLowWord(e.lParam), SignedHighWord(e.lParam)});
        }
        return out;
    }
    // Each WM_CHAR's wParam is taken as one UTF-16 unit.
    std::u16string Typed(Window w) {
        std::u16string out;
        for (const auto& e : Delivered(w, WM_CHAR)) out.push_back(static_cast<char16_t>(e.wParam));
        return out;
    }
};

TEST_F(InputTest, ClicksReachTheWindowAsTheTargetDeliversThem) {
    const Window w = Target();
    log().Clear();
    MovePointer(150, 130);
    ASSERT_TRUE(PumpUntil([&] { return log().Count(w, WM_MOUSEMOVE) > 0; }));
    Button(1, true);
    Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return log().Count(w, WM_LBUTTONUP) > 0; }));
    // Hit testing and the cursor come before each message.
    const auto order = log().Delivered(w, {WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN});
    const auto down = std::find(order.begin(), order.end(), WM_LBUTTONDOWN);
    // At least two messages must come before the button-down for the slice down-2 to down+1 to
    // exist.
    ASSERT_GE(down - order.begin(), 2);
    EXPECT_EQ(std::vector<uint32_t>(down - 2, down + 1),
              (std::vector<uint32_t>{WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN}));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(MouseMessages(w, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<Mouse>{{WM_MOUSEMOVE, 50, 30}, {WM_LBUTTONDOWN, 50, 30}, {WM_LBUTTONUP, 50, 30}}));

    // A second click at once is a double click; right and middle buttons have their own.
    log().Clear();
    // Pressed again at once at the same point, the left button's second down arrives as
    // WM_LBUTTONDBLCLK, so no WM_LBUTTONDOWN is expected below.
    Button(1, true);
    Button(1, false);
    // Button 3 comes as the right button and button 2 as the middle one, at (160-100, 140-100) =
    // (60, 40) and (61, 41).
    Click(160, 140, 3);
    Click(161, 141, 2);
    ASSERT_TRUE(PumpUntil([&] { return log().Count(w, WM_MBUTTONUP) > 0; }));
    EXPECT_EQ(MouseMessages(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                WM_MBUTTONDOWN, WM_MBUTTONUP}),
              (std::vector<Mouse>{{WM_LBUTTONDBLCLK, 50, 30},
                                  {WM_LBUTTONUP, 50, 30},
                                  {WM_RBUTTONDOWN, 60, 40},
                                  {WM_RBUTTONUP, 60, 40},
                                  {WM_MBUTTONDOWN, 61, 41},
                                  {WM_MBUTTONUP, 61, 41}}));
}

TEST_F(InputTest, WheelsTurnIntoWheelMessages) {
    const Window w = Target();
    Click(150, 150);
    log().Clear();
    // Going by the expected deltas, buttons 4 and 5 turn the vertical wheel by +120 and -120, and
    // buttons 6 and 7 the horizontal one by -120 and +120.
    for (unsigned button : {4u, 5u, 6u, 7u}) {
        Button(button, true);
        Button(button, false);
    }
    // The horizontal messages come last, so waiting for both of them waits for all four.
    ASSERT_TRUE(PumpUntil([&] { return log().Count(w, WM_MOUSEHWHEEL) >= 2; }));
    std::vector<std::pair<uint32_t, int>> wheels;
    for (const auto& e : log().Events()) {
        if (e.kind == MessageEventKind::Dispatched && (e.message == WM_MOUSEWHEEL || e.message == WM_MOUSEHWHEEL)) {
            wheels.push_back({e.message, WheelDelta(e.wParam)});
        }
    }
    EXPECT_EQ(wheels, (std::vector<std::pair<uint32_t, int>>{
                          {WM_MOUSEWHEEL, 120}, {WM_MOUSEWHEEL, -120}, {WM_MOUSEHWHEEL, -120}, {WM_MOUSEHWHEEL, 120}}));
}

TEST_F(InputTest, ACapturingWindowFollowsThePointerOutside) {
    const Window w = Target([](Window win, uint32_t m, uintptr_t, intptr_t) -> std::optional<intptr_t> {
        // Returning nullopt leaves each message to the default handling after the handler has
        // acted.
        if (m == WM_LBUTTONDOWN) SetCapture(win);
        if (m == WM_LBUTTONUP) ReleaseCapture();
        return std::nullopt;
    });
    MovePointer(120, 120);
    Button(1, true);
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() == w; }));
    log().Clear();
    // Screen point (500, 470) lies outside the window, yet while the capture holds it arrives as
    // client point (500-100, 470-100) = (400, 370).
    MovePointer(500, 470);
    Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return !GetCapture(); }));
    EXPECT_EQ(MouseMessages(w, {WM_MOUSEMOVE, WM_LBUTTONUP}),
              (std::vector<Mouse>{{WM_MOUSEMOVE, 400, 370}, {WM_LBUTTONUP, 400, 370}}));
}

TEST_F(InputTest, LeavingTheWindowIsReported) {
    const Window w = Target([](Window win, uint32_t m, uintptr_t, intptr_t) -> std::optional<intptr_t> {
        if (m == WM_MOUSEMOVE) {
            TrackMouseEventInfo t;
            // The handler asks again on every move, and the test expects exactly one WM_MOUSELEAVE
            // after leaving.
            t.flags = TME_LEAVE;
            t.window = win;
            TrackMouseEvent(&t);
        }
        return std::nullopt;
    });
    MovePointer(150, 150);
    ASSERT_TRUE(PumpUntil([&] { return log().Count(w, WM_MOUSEMOVE) > 0; }));
    MovePointer(700, 600);
    EXPECT_TRUE(PumpUntil([&] { return log().Count(w, WM_MOUSELEAVE) == 1; }));
}

TEST_F(InputTest, PointsStayRightWhereverTheWindowManagerPutsTheWindow) {
    const Window w = Target();
    // Someone else moves our window 40 pixels to the right.
    XMoveWindow(probe(), Xid(w), 140, 100);
    // Waits for the server to have done the move before the click.
    XSync(probe(), False);
    log().Clear();
    // Screen x 150 minus the window's new left edge of 140 gives client x 10.
    Click(150, 130);
    ASSERT_TRUE(PumpUntil([&] { return log().Count(w, WM_LBUTTONUP) > 0; }));
    // What was under the pointer is the window's pixel (10, 30).
    EXPECT_EQ(MouseMessages(w, {WM_LBUTTONUP}), (std::vector<Mouse>{{WM_LBUTTONUP, 10, 30}}));
}

TEST_F(InputTest, KeysAndCharactersGoToTheFocusedWindow) {
    const Window w = Target();
    SetForegroundWindow(w);
    SetFocus(w);
    PumpPending();
    log().Clear();
    TypeKey(XK_a);
    Key(XK_Shift_L, true);
    TypeKey(XK_b);
    Key(XK_Shift_L, false);
    TypeKey(XK_Return);
    ASSERT_TRUE(PumpUntil([&] { return Typed(w).size() == 3; }));
    EXPECT_EQ(Typed(w), u"aB\r");
    // In typing order: a down and up, Shift down, b down and up, Shift up, Return down and up.
    EXPECT_EQ(log().Delivered(w, {WM_KEYDOWN, WM_KEYUP}),
              (std::vector<uint32_t>{WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_KEYUP, WM_KEYDOWN, WM_KEYUP}));
    std::vector<uintptr_t> keys;
    for (const auto& e : Delivered(w, WM_KEYDOWN)) keys.push_back(e.wParam);
    // Key-down wParam is the virtual key, so both letters give their upper-case codes whatever
    // Shift's state.
    EXPECT_EQ(keys, (std::vector<uintptr_t>{'A', VK_SHIFT, 'B', VK_RETURN}));

    // Control+C is the control character, as the target's translation gives.
    log().Clear();
    Key(XK_Control_L, true);
    TypeKey(XK_c);
    Key(XK_Control_L, false);
    ASSERT_TRUE(PumpUntil([&] { return Typed(w).size() == 1; }));
    // Control with c types character 0x03.
    EXPECT_EQ(Typed(w), u"\x03");
}

TEST_F(InputTest, CharactersComeFromTheKeyboardsOwnMapping) {
    const Window w = Target();
    SetForegroundWindow(w);
    SetFocus(w);
    PumpPending();
    // Keys that type what no US key types (the probe maps spare key codes to them).
    const unsigned eacute = KeycodeFor(XK_eacute);
    const unsigned cyrillic = KeycodeFor(XK_Cyrillic_a);
    ASSERT_NE(eacute, 0u);
    ASSERT_NE(cyrillic, 0u);
    log().Clear();
    TypeKey(XK_eacute);
    TypeKey(XK_Cyrillic_a);
    TypeKey(XK_x);
    ASSERT_TRUE(PumpUntil([&] { return Typed(w).size() == 3; }));
    EXPECT_EQ(Typed(w), u"\u00e9\u0430x");
}

TEST_F(InputTest, AClickOutsideAnOpenMenuTakesTheForegroundAwayWithoutAWindowManager) {
    const Window owner = Target();
    // The menu is owned by the target window and is hidden until shown below.
    const Window menu = windows().Create(WS_POPUP, {400, 400, 504, 431}, {}, owner);
    ShowWindow(menu, SW_SHOW);
    SetForegroundWindow(menu);
    // The pointer belongs to the open menu: another client cannot take it.
    auto pointerHeld = [&] {
        const int r = XGrabPointer(probe(), probeRoot(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                                   CurrentTime);
        if (r == GrabSuccess) XUngrabPointer(probe(), CurrentTime);
        XSync(probe(), False);
        return r == AlreadyGrabbed;
    };
    ASSERT_TRUE(PumpUntil(pointerHeld));
    ASSERT_EQ(GetActiveWindow(), menu);

    // A click on the program's own window still reaches that window, at its own point.
    log().Clear();
    Click(150, 130);
    ASSERT_TRUE(PumpUntil([&] { return log().Count(owner, WM_LBUTTONUP) > 0; }));
    EXPECT_EQ(MouseMessages(owner, {WM_LBUTTONDOWN}), (std::vector<Mouse>{{WM_LBUTTONDOWN, 50, 30}}));
    // The click on the owner may have taken the foreground, so the menu is brought back before the
    // desktop click.
    SetForegroundWindow(menu);
    PumpPending();
    ASSERT_EQ(GetActiveWindow(), menu);

    // A click on the bare desktop, where no window manager would say anything: the
    // application loses the foreground, as a menu needs to close.
    log().Clear();
    // A point outside both the owner and the menu.
    Click(900, 600);
    ASSERT_TRUE(PumpUntil([&] { return !GetActiveWindow(); }));
    const auto activate = Delivered(menu, WM_ACTIVATE);
    ASSERT_FALSE(activate.empty());
    // The low 16 bits of WM_ACTIVATE's wParam carry the activation state.
    EXPECT_EQ(activate.back().wParam & 0xFFFF, WA_INACTIVE);

    // Hidden, the menu lets the pointer go.
    ShowWindow(menu, SW_HIDE);
    // Once hidden, the menu no longer holds the pointer, so the probe's grab succeeds again.
    EXPECT_TRUE(PumpUntil([&] { return !pointerHeld(); }));
}

}  // namespace
}  // namespace vexlo::x11::testing
