// Mouse and keyboard input as messages: hit testing, the cursor, capture, tracking,
// double clicks, caption dragging, mouse activation, keys.
#include "tests/win/test_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vexlo::win {
namespace {

using ::testing::ElementsAre;
using testing::Handler;
using testing::TestWindows;

// Each test owns a headless harness that drives input and a clock, plus TestWindows for creating
// windows with handlers.
class InputTest : public ::testing::Test {
protected:
    // Messages that reached a window, with their parameters.
    struct Seen {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    // Every message is appended before the optional next handler runs. That handler's answer, or
    // nullopt when there is none, is returned unchanged, so recording does not alter the window's
    // behaviour.
    Handler Record(std::vector<Seen>* out, Handler then = {}) {
        return [out, then](Window w, uint32_t m, uintptr_t wp, intptr_t lp) -> std::optional<intptr_t> {
            out->push_back({m, wp, lp});
            return then ? then(w, m, wp, lp) : std::nullopt;
        };
    }
    // Keeps the wanted messages in arrival order, duplicates included, so a test compares a
    // sequence while ignoring everything else.
    static std::vector<uint32_t> Only(const std::vector<Seen>& seen, std::vector<uint32_t> wanted) {
        std::vector<uint32_t> out;
        for (const auto& s : seen) {
            if (std::find(wanted.begin(), wanted.end(), s.message) != wanted.end()) out.push_back(s.message);
        }
        return out;
    }
    headless::HeadlessHarness h;
    TestWindows windows;
};

TEST_F(InputTest, MouseMoveIsHitTestedThenSetsTheCursorThenArrivesInClientCoordinates) {
    std::vector<Seen> seen;
    Window w = windows.Popup({100, 100, 300, 200}, Record(&seen));
    h.Pump();
    seen.clear();
    h.MoveTo(150, 130);
    ASSERT_EQ(Only(seen, {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE}),
              (std::vector<uint32_t>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE}));
    // The hit test carries screen coordinates: (150, 130).
    const Seen& hit = seen[0];
    EXPECT_EQ(SignedLowWord(hit.lParam), 150);
    EXPECT_EQ(SignedHighWord(hit.lParam), 130);
    // WM_SETCURSOR carries the window in wParam, the hit code in the low word of lParam and the
    // triggering message in the high word.
    const Seen& cursor = seen[1];
    EXPECT_EQ(cursor.wParam, w.value());
    EXPECT_EQ(SignedLowWord(cursor.lParam), HTCLIENT);
    EXPECT_EQ(HighWord(static_cast<uintptr_t>(cursor.lParam)), WM_MOUSEMOVE);
    const Seen& move = seen[2];
    // Client coordinates: 150 - 100 = 50 and 130 - 100 = 30.
    EXPECT_EQ(SignedLowWord(move.lParam), 50);
    EXPECT_EQ(SignedHighWord(move.lParam), 30);
    EXPECT_EQ(GetStandardCursorId(GetCursor()), IDC_ARROW);  // the class cursor
}

TEST_F(InputTest, ACaptureGetsTheMouseEverywhereInItsOwnCoordinatesWithoutHitTesting) {
    std::vector<Seen> a, b;
    Window wa = windows.Popup({100, 100, 200, 200}, Record(&a));
    Window wb = windows.Popup({400, 100, 500, 200}, Record(&b));
    h.Pump();
    SetCapture(wa);
    a.clear();
    b.clear();
    h.MoveTo(450, 150);
    // The cursor is over wb, but the capture holder wa gets the move, and no hit test or cursor
    // request comes before it.
    EXPECT_TRUE(b.empty());
    ASSERT_EQ(Only(a, {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE}), (std::vector<uint32_t>{WM_MOUSEMOVE}));
    // 450 - 100 = 350 and 150 - 100 = 50, in wa's coordinates although the point lies outside wa.
    EXPECT_EQ(SignedLowWord(a.back().lParam), 350);
    EXPECT_EQ(SignedHighWord(a.back().lParam), 50);
    h.MoveTo(50, 20);  // negative client coordinates keep their sign
    EXPECT_EQ(SignedLowWord(a.back().lParam), -50);
    EXPECT_EQ(SignedHighWord(a.back().lParam), -80);

    a.clear();
    // SetCapture returns the previous holder. The loser is told through WM_CAPTURECHANGED, whose
    // lParam is the new holder, or 0 once the capture is released.
    EXPECT_EQ(SetCapture(wb), wa);
    ASSERT_EQ(Only(a, {WM_CAPTURECHANGED}), (std::vector<uint32_t>{WM_CAPTURECHANGED}));
    EXPECT_EQ(static_cast<uintptr_t>(a.back().lParam), wb.value());
    b.clear();
    ReleaseCapture();
    ASSERT_EQ(Only(b, {WM_CAPTURECHANGED}), (std::vector<uint32_t>{WM_CAPTURECHANGED}));
    EXPECT_EQ(b.back().lParam, 0);
    EXPECT_FALSE(GetCapture());
}

// A window that asks for hover and leave reports on every mouse message, as the UI
// library does.
Handler TrackingHandler(uint32_t hoverTime) {
    // Tracking is requested again on every mouse message, since each request yields only one
    // report. Returning nullopt leaves the message to the window's other handling.
    return [hoverTime](Window w, uint32_t m, uintptr_t, intptr_t) -> std::optional<intptr_t> {
        if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) {
            TrackMouseEventInfo t{TME_HOVER | TME_LEAVE, w, hoverTime};
            TrackMouseEvent(&t);
        }
        return std::nullopt;
    };
}

TEST_F(InputTest, HoverComesTwoHundredMillisecondsAfterTheLastMouseMessage) {
    std::vector<Seen> seen;
    std::vector<int64_t> hoverTimes;
    // The wrapper stamps each hover with the harness clock, then passes the message on to the
    // tracking handler.
    Window w = windows.Popup({100, 100, 300, 200}, Record(&seen, [&, track = TrackingHandler(200)](Window w, uint32_t m, uintptr_t wp, intptr_t lp) {
        if (m == WM_MOUSEHOVER) hoverTimes.push_back(h.Now());
        return track(w, m, wp, lp);
    }));
    h.Pump();
    h.MoveTo(150, 150);
    h.Advance(100);
    // Sent at time 100, this move renews the request, so hover is due at 100 + 200 = 300. At 299
    // nothing has come, and the next millisecond brings it.
    h.MoveTo(160, 150);  // restarts the wait
    h.Advance(199);
    EXPECT_TRUE(hoverTimes.empty());
    h.Advance(1);
    EXPECT_THAT(hoverTimes, ElementsAre(300));
    // Client x of the last position: 160 - 100 = 60.
    EXPECT_EQ(SignedLowWord(seen.back().lParam), 60);  // client position of the hover
    h.Advance(1000);
    EXPECT_EQ(hoverTimes.size(), 1u);  // one report per request
    (void)w;
}

TEST_F(InputTest, HoverDefaultIsTheSystemHoverTime) {
    std::vector<int64_t> hoverTimes;
    auto track = TrackingHandler(HOVER_DEFAULT);
    windows.Popup({100, 100, 300, 200}, [&](Window w, uint32_t m, uintptr_t wp, intptr_t lp) {
        if (m == WM_MOUSEHOVER) hoverTimes.push_back(h.Now());
        return track(w, m, wp, lp);
    });
    h.Pump();
    h.MoveTo(150, 150);
    h.Advance(1000);
    // HOVER_DEFAULT resolves to the harness's system hover time. One move at time 0 gives a hover
    // at 400.
    EXPECT_THAT(hoverTimes, ElementsAre(400));
}

TEST_F(InputTest, LeaveComesWhenTheMouseExitsOrSomethingElseComesUnderIt) {
    std::vector<Seen> seen;
    Window w = windows.Popup({100, 100, 300, 200}, Record(&seen, TrackingHandler(200)));
    h.Pump();
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // Each step starts with the window shown and the cursor inside at (110, 110). Exactly one
    // leave must follow.
    const Step steps[] = {
        {"moving out", [&] { h.MoveTo(50, 50); }},
        {"a child under the cursor", [&] {
             // The child spans client x 80..199, which is screen 180..299, so (250, 150) lands on
             // it. The child stays for the later steps but lies clear of (110, 110).
             windows.Create(WS_CHILD | WS_VISIBLE, {80, 0, 200, 100}, {}, w);
             h.MoveTo(250, 150);
         }},
        {"the window hidden under the cursor", [&] { ShowWindow(w, SW_HIDE); h.Pump(); }},
    };
    for (const Step& step : steps) {
        ShowWindow(w, SW_SHOW);
        h.MoveTo(110, 110);
        seen.clear();
        step.act();
        EXPECT_EQ(Only(seen, {WM_MOUSELEAVE}).size(), 1u) << step.what;
    }
}

TEST_F(InputTest, TrackingALeaveWhileOutsideReportsAtOnce) {
    std::vector<Seen> seen;
    Window w = windows.Popup({100, 100, 300, 200}, Record(&seen));
    h.MoveTo(10, 10);
    seen.clear();
    // The cursor is already outside at (10, 10), so the leave comes on the next pump with no
    // further movement.
    TrackMouseEventInfo t{TME_LEAVE, w, 0};
    EXPECT_TRUE(TrackMouseEvent(&t));
    h.Pump();
    EXPECT_EQ(Only(seen, {WM_MOUSELEAVE}).size(), 1u);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTheTimeAndTheDistance) {
    struct Case {
        const char* what;
        std::u16string_view cls;
        int64_t wait;
        int dx;
        std::vector<uint32_t> expected;
    };
    // The cases show the limits: a second click 500 ms later still pairs, but 501 ms does not. A
    // 2-pixel shift still pairs, but 3 pixels does not. Without the double-click class, no click
    // ever pairs.
    const std::vector<Case> cases = {
        {"quick, same place", TestWindows::kDoubleClickClass, 0, 0,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"at the time limit", TestWindows::kDoubleClickClass, 500, 2,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"too late", TestWindows::kDoubleClickClass, 501, 0,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"too far", TestWindows::kDoubleClickClass, 0, 3,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"class without CS_DBLCLKS", TestWindows::kClass, 0, 0,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    int x = 0;
    for (const Case& c : cases) {
        std::vector<Seen> seen;
        Window w = windows.Popup({x, 0, x + 100, 100}, Record(&seen), 0, c.cls);
        h.Pump();
        h.Click(x + 50, 50);
        h.Advance(c.wait);
        h.Click(x + 50 + c.dx, 50);
        EXPECT_EQ(Only(seen, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), c.expected) << c.what;
        DestroyWindow(w);
        // Each case's window sits 200 pixels right of the last, so one case's clicks are never
        // within pairing distance of the next case's.
        x += 200;
    }
}

TEST_F(InputTest, AThirdQuickClickStartsANewPair) {
    std::vector<Seen> seen;
    windows.Popup({0, 0, 100, 100}, Record(&seen), 0, TestWindows::kDoubleClickClass);
    h.Pump();
    for (int i = 0; i < 4; ++i) h.Click(50, 50);
    // Once a click completes a double click, the pair is spent: the third click is a plain press
    // again and the fourth pairs with it.
    EXPECT_EQ(Only(seen, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
}

Handler CaptionAbove(int captionBottom) {
    return [captionBottom](Window w, uint32_t m, uintptr_t wp, intptr_t lp) -> std::optional<intptr_t> {
        if (m == WM_NCHITTEST) {
            // Hit-test coordinates are screen coordinates; after conversion, the top captionBottom
            // client rows answer HTCAPTION.
            gfx::Point p{SignedLowWord(lp), SignedHighWord(lp)};
            ScreenToClient(w, &p);
            return p.y < captionBottom ? HTCAPTION : HTCLIENT;
        }
        (void)wp;
        return std::nullopt;
    };
}

TEST_F(InputTest, DraggingTheCaptionMovesTheWindowUntilTheButtonIsReleased) {
    std::vector<Seen> seen;
    Window w = windows.Popup({100, 100, 300, 200}, Record(&seen, CaptionAbove(20)));
    h.Pump();
    seen.clear();
    // Client y is 110 - 100 = 10, which is in the 20-row caption.
    h.Press(150, 110);
    h.MoveTo(180, 150);
    h.MoveTo(200, 170);
    h.Release(200, 170);
    gfx::Rect r;
    GetWindowRect(w, &r);
    // The drag moved the cursor by (50, 60) in total, so the rect shifts from (100, 100) to (150,
    // 160).
    EXPECT_EQ(r, (gfx::Rect{150, 160, 350, 260}));
    // One WM_MOVING for each move. During the drag loop the window gets no button-up or mouse-move
    // messages, and the loop ends with the capture change and WM_EXITSIZEMOVE.
    EXPECT_EQ(Only(seen, {WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING, WM_CAPTURECHANGED,
                          WM_EXITSIZEMOVE, WM_LBUTTONUP, WM_NCLBUTTONUP, WM_MOUSEMOVE}),
              (std::vector<uint32_t>{WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING, WM_MOVING,
                                     WM_CAPTURECHANGED, WM_EXITSIZEMOVE}));
    // Afterwards the mouse is ordinary input again.
    seen.clear();
    // (200, 240) lies inside the moved window, which spans y 160..259.
    h.MoveTo(200, 240);
    EXPECT_EQ(Only(seen, {WM_MOUSEMOVE}).size(), 1u);
}

TEST_F(InputTest, TheMoveCommandFromAClientPressDragsToo) {
    // What the UI library does on a press in its caption area: release the capture and
    // send the move command with the low bits set.
    Window w = windows.Popup({100, 100, 300, 200}, [](Window self, uint32_t m, uintptr_t, intptr_t lp) -> std::optional<intptr_t> {
        if (m == WM_LBUTTONDOWN) {
            ReleaseCapture();
            SendMessage(self, WM_SYSCOMMAND, 0xF019, lp);
            return 0;
        }
        return std::nullopt;
    });
    h.Pump();
    h.Press(150, 150);
    h.MoveTo(140, 120);
    h.Release(140, 120);
    gfx::Rect r;
    GetWindowRect(w, &r);
    // The cursor moved by (-10, -30), and the window followed by the same amount.
    EXPECT_EQ(r, (gfx::Rect{90, 70, 290, 170}));
}

TEST_F(InputTest, DraggingASizingBorderResizesWithinTheTrackingLimits) {
    Window w = windows.Popup({100, 100, 300, 200}, [](Window, uint32_t m, uintptr_t, intptr_t lp) -> std::optional<intptr_t> {
        if (m == WM_NCHITTEST) {
            const int x = SignedLowWord(lp), y = SignedHighWord(lp);
            // The hit test compares screen coordinates directly. That works because the window
            // keeps its top-left corner at (100, 100) in both drags.
            if (x >= 296 && y >= 196) return HTBOTTOMRIGHT;
            if (x < 104) return HTLEFT;
            return HTCLIENT;
        }
        if (m == WM_GETMINMAXINFO) {
            reinterpret_cast<MinMaxInfo*>(lp)->minTrackSize = {150, 60};
            return 0;
        }
        return std::nullopt;
    });
    h.Pump();
    h.Press(298, 198);
    h.MoveTo(348, 228);
    h.Release(348, 228);
    gfx::Rect r;
    GetWindowRect(w, &r);
    // The corner drag added (50, 30) to the right and bottom edges.
    EXPECT_EQ(r, (gfx::Rect{100, 100, 350, 230}));
    h.Press(101, 150);  // the left edge, dragged past the minimum width
    h.MoveTo(300, 150);
    h.Release(300, 150);
    GetWindowRect(w, &r);
    // Dragging the left edge to 300 would leave a width of 50. The 150 minimum stops the edge at
    // 350 - 150 = 200.
    EXPECT_EQ(r, (gfx::Rect{200, 100, 350, 230}));
    EXPECT_EQ(GetStandardCursorId(GetCursor()), IDC_SIZEWE);
}

TEST_F(InputTest, ClickingAnInactiveWindowAsksThenActivatesThenDelivers) {
    struct Case {
        intptr_t answer;
        bool activates;
        bool delivers;
    };
    // The answer to WM_MOUSEACTIVATE decides two things: whether the click activates the window,
    // and whether the button message is still delivered.
    const Case cases[] = {
        {MA_ACTIVATE, true, true},
        {MA_NOACTIVATE, false, true},
        {MA_ACTIVATEANDEAT, true, false},
        {MA_NOACTIVATEANDEAT, false, false},
    };
    for (const Case& c : cases) {
        Window first = windows.Popup({0, 0, 100, 100});
        std::vector<Seen> seen;
        Window second = windows.Popup({200, 0, 300, 100}, Record(&seen, [&](Window, uint32_t m, uintptr_t, intptr_t) -> std::optional<intptr_t> {
            if (m == WM_MOUSEACTIVATE) return c.answer;
            return std::nullopt;
        }));
        // Activating the first window makes the second inactive before its click.
        SetActiveWindow(first);
        h.Pump();
        seen.clear();
        h.Click(250, 50);
        EXPECT_EQ(GetActiveWindow() == second, c.activates) << c.answer;
        EXPECT_EQ(!Only(seen, {WM_LBUTTONDOWN}).empty(), c.delivers) << c.answer;
        const auto order = Only(seen, {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN});
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.front(), WM_MOUSEACTIVATE);
        if (c.activates) {
            for (const auto& s : seen) {
                if (s.message == WM_ACTIVATE) {
                    // A click activation reports WA_CLICKACTIVE.
                    EXPECT_EQ(LowWord(s.wParam), WA_CLICKACTIVE);
                }
            }
        }
        DestroyWindow(first);
        DestroyWindow(second);
    }
}

TEST_F(InputTest, TransparentHitsAndClearLayeredPixelsLetTheMouseThrough) {
    std::vector<Seen> below;
    // Created first, this window lies beneath the other two and receives whatever passes through
    // them.
    windows.Popup({0, 0, 400, 400}, Record(&below));
    windows.Popup({0, 0, 100, 100}, [](Window, uint32_t m, uintptr_t, intptr_t) -> std::optional<intptr_t> {
        if (m == WM_NCHITTEST) return HTTRANSPARENT;
        return std::nullopt;
    });
    Window layered = windows.Popup({200, 0, 300, 100}, {}, WS_EX_LAYERED);
    gfx::Bitmap frame(100, 100);
    for (int y = 0; y < 100; ++y) {
        // Only x 50..99 is written; the left half of the layered window stays clear.
        for (int x = 50; x < 100; ++x) frame.set_pixel(x, y, 0xFF102030);  // right half opaque
    }
    const BlendFunction blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, nullptr, &frame, nullptr, 0, &blend, ULW_ALPHA));
    h.Pump();
    // (50, 50) is over the HTTRANSPARENT window, and (220, 50) is over a clear pixel of the
    // layered one. Both moves reach the window below.
    for (gfx::Point p : {gfx::Point{50, 50}, gfx::Point{220, 50}}) {
        below.clear();
        h.MoveTo(p.x, p.y);
        EXPECT_EQ(Only(below, {WM_MOUSEMOVE}).size(), 1u) << p.x;
    }
    below.clear();
    // (280, 50) is over an opaque layered pixel, which keeps the move.
    h.MoveTo(280, 50);
    EXPECT_TRUE(Only(below, {WM_MOUSEMOVE}).empty());
    EXPECT_EQ(WindowFromPoint({280, 50}), layered);
}

TEST_F(InputTest, ADisabledWindowGetsOnlyTheErrorCursorRequest) {
    std::vector<Seen> seen;
    Window w = windows.Popup({0, 0, 100, 100}, Record(&seen));
    EnableWindow(w, false);
    h.Pump();
    seen.clear();
    h.Click(50, 50);
    // Besides the cursor requests, no move or button message reaches the disabled window.
    ASSERT_EQ(Only(seen, {WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<uint32_t>{WM_SETCURSOR, WM_SETCURSOR, WM_SETCURSOR}));
    // The cursor request names HTERROR as the hit code.
    EXPECT_EQ(SignedLowWord(seen.back().lParam), HTERROR);
}

TEST_F(InputTest, KeysGoToTheFocusAndTranslateIntoCharacters) {
    std::vector<Seen> a, b;
    Window wa = windows.Popup({0, 0, 100, 100}, Record(&a));
    Window child = windows.Create(WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, Record(&b), wa);
    h.Pump();
    SetFocus(child);
    a.clear();
    // With Shift held, the 'A' key types an upper-case character. The combo also releases Shift,
    // as the key-state check below shows.
    h.KeyCombo({VK_SHIFT, 'A'});
    h.TypeText(u"b!");
    // The keys go to the focused child, not to its parent.
    EXPECT_TRUE(Only(a, {WM_KEYDOWN, WM_CHAR}).empty());
    std::u16string typed;
    for (const auto& s : b) {
        if (s.message == WM_CHAR) typed.push_back(static_cast<char16_t>(s.wParam));
    }
    EXPECT_EQ(typed, u"Ab!");
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);

    h.TypeText(u"中");  // no key types it: it arrives as a character of its own
    EXPECT_EQ(b.back().message, WM_KEYUP);
    const auto chars = Only(b, {WM_CHAR});
    // A, b, ! and 中: four characters in all.
    EXPECT_EQ(chars.size(), 4u);
}

// A held key repeats as presses alone (the X11 backend asks for detectable auto-repeat):
// every press carries the count 1, a repeat also the previous-state bit 30, and each one
// types its character again; the release carries bits 30 and 31.
TEST_F(InputTest, AHeldKeyRepeatsWithThePreviousStateBit) {
    std::vector<Seen> seen;
    Window w = windows.Popup({0, 0, 100, 100}, Record(&seen));
    h.Pump();
    SetFocus(w);
    seen.clear();
    h.KeyDown('A');
    h.KeyDown('A');
    h.KeyDown('A');
    h.KeyUp('A');
    std::vector<std::pair<uint32_t, uint32_t>> keys;  // message, the flags of lParam's high half
    for (const auto& s : seen) {
        if (s.message == WM_KEYDOWN || s.message == WM_KEYUP || s.message == WM_CHAR) {
            EXPECT_EQ(s.lParam & 0xFFFF, 1) << s.message;
            // Bits 30 and 31 of lParam: 0 for the first press, 1 for a repeat, 3 for the release.
            // Each WM_CHAR carries the same bits as the press it came from.
            keys.emplace_back(s.message, static_cast<uint32_t>(s.lParam) >> 30);
        }
    }
    EXPECT_EQ(keys, (std::vector<std::pair<uint32_t, uint32_t>>{{WM_KEYDOWN, 0}, {WM_CHAR, 0},
                                                                 {WM_KEYDOWN, 1}, {WM_CHAR, 1},
                                                                 {WM_KEYDOWN, 1}, {WM_CHAR, 1},
                                                                 {WM_KEYUP, 3}}));
}

TEST_F(InputTest, AltF4ClosesTheActiveWindow) {
    std::vector<Seen> seen;
    Window w = windows.Popup({0, 0, 100, 100}, Record(&seen));
    h.Pump();
    h.KeyCombo({VK_MENU, VK_F4});
    EXPECT_FALSE(IsWindow(w));
    const auto order = Only(seen, {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
    // Alt and F4 each send a WM_SYSKEYDOWN. The close command then reaches WM_CLOSE and WM_DESTROY
    // through the window's default handling, since Record answers nothing itself.
    EXPECT_THAT(order, ElementsAre(WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY));
}

TEST_F(InputTest, TheWheelGoesToTheFocusNotToTheWindowUnderTheMouse) {
    std::vector<Seen> focused, under;
    Window wf = windows.Popup({0, 0, 100, 100}, Record(&focused));
    // WS_EX_NOACTIVATE keeps this window from taking focus away when it is created.
    windows.Create(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100}, Record(&under), {}, WS_EX_NOACTIVATE);
    SetFocus(wf);
    h.Pump();
    h.Wheel(250, 50, -120);
    EXPECT_TRUE(Only(under, {WM_MOUSEWHEEL}).empty());
    ASSERT_EQ(Only(focused, {WM_MOUSEWHEEL}).size(), 1u);
    EXPECT_EQ(WheelDelta(focused.back().wParam), -120);
    // The wheel's position stays in screen coordinates, even though (250, 50) lies outside the
    // focused window.
    EXPECT_EQ(SignedLowWord(focused.back().lParam), 250);  // screen coordinates
}

}  // namespace
}  // namespace vexlo::win
