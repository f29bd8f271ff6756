// The pop-up loop: each way it ends, what it does with the press that ends it, the grab it
// holds while running, chains and nested loops, keys sent to its target, and an owner
// destroyed from inside a handler.
#include "platform/win/popup_loop.h"
#include "tests/win/test_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vexlo::win {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Handler;
using testing::TestWindows;

constexpr uint32_t kPopupExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;

class PopupLoopTest : public ::testing::Test {
public:  // the table of endings below arranges through these
    void SetUp() override {
        owner = windows.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 400}, Count(&ownerMessages));
        ASSERT_EQ(GetActiveWindow(), owner);
        popup = OpenPopup({150, 300, 350, 500});
    }
    Window OpenPopup(gfx::Rect r, Handler handler = {}) {
        const Window w = windows.Create(WS_POPUP, r, std::move(handler), owner, kPopupExStyle);
        SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        return w;
    }
    static Handler Count(std::vector<uint32_t>* out) {
        return [out](Window, uint32_t m, uintptr_t, intptr_t) -> std::optional<intptr_t> {
            out->push_back(m);
            return std::nullopt;
        };
    }
    // Input the loop meets while it waits: `ms` after now on the virtual clock.
    void At(int64_t ms, InputEvent e) {
        h.backend().ScheduleInput({h.backend().NowMs() + ms, e, false, std::nullopt});
    }
    void ClickAt(int64_t ms, gfx::Point p, MouseButton b = MouseButton::Left) {
        InputEvent down;
        down.type = InputEvent::Type::ButtonDown;
        down.point = p;
        down.button = b;
        InputEvent up = down;
        up.type = InputEvent::Type::ButtonUp;
        At(ms, down);
        At(ms + 10, up);
    }
    void KeyAt(int64_t ms, uint32_t vk) {
        InputEvent e;
        e.type = InputEvent::Type::KeyDown;
        e.virtualKey = vk;
        At(ms, e);
        e.type = InputEvent::Type::KeyUp;
        At(ms + 5, e);
    }
    // Runs `what` from a timer message of the owner `ms` after the loop starts.
    void From(int64_t ms, std::function<void()> what) {
        timerAction = std::move(what);
        windows.SetHandler(owner, [this](Window w, uint32_t m, uintptr_t wp, intptr_t lp) -> std::optional<intptr_t> {
            ownerMessages.push_back(m);
            if (m == WM_TIMER && wp == 77) {
                KillTimer(w, 77);
                if (timerAction) timerAction();
                return 0;
            }
            (void)lp;
            return std::nullopt;
        });
        SetTimer(owner, 77, static_cast<uint32_t>(ms), nullptr);
    }
    size_t OwnerCount(uint32_t m) const { return std::count(ownerMessages.begin(), ownerMessages.end(), m); }

    headless::HeadlessHarness h;
    TestWindows windows;
    Window owner;
    Window popup;
    std::vector<uint32_t> ownerMessages;
    std::function<void()> timerAction;
};

// Each way of ending, with what the user (or the program) does to get there.
struct EndingCase {
    const char* name;
    PopupEnd expected;
    std::function<void(PopupLoopTest&, PopupLoop&)> arrange;
};

class PopupLoopEndingTest : public PopupLoopTest, public ::testing::WithParamInterface<EndingCase> {};

// The grab as a timer of the loop's thread finds it, whatever handlers a case installs.
std::vector<Window> grabSeenByTimer;
headless::HeadlessBackend* backendForTimer = nullptr;

TEST_P(PopupLoopEndingTest, EndsAndAlwaysLetsTheGrabGo) {
    PopupLoop loop(owner);
    loop.AddPopup(popup);
    grabSeenByTimer.clear();
    backendForTimer = &h.backend();
    SetTimer(Window{}, 0, 1, [](Window, uint32_t, uintptr_t id, uint32_t) {
        KillTimer(Window{}, id);
        grabSeenByTimer = backendForTimer->PopupGrab();
    });
    GetParam().arrange(*this, loop);
    EXPECT_EQ(loop.Run(), GetParam().expected);
    EXPECT_FALSE(loop.Running());
    EXPECT_THAT(grabSeenByTimer, ElementsAre(popup));
    EXPECT_THAT(h.backend().PopupGrab(), IsEmpty());
}

const EndingCase kEndings[] = {
    {"CloseFromThePopupsHandler", PopupEnd::Closed,
     [](PopupLoopTest& t, PopupLoop& loop) {
         t.windows.SetHandler(t.popup, [&loop](Window, uint32_t m, uintptr_t, intptr_t) -> std::optional<intptr_t> {
             if (m == WM_LBUTTONUP) loop.Close();
             return std::nullopt;
         });
         t.ClickAt(50, {200, 350});
     }},
    {"ClickOnTheDesktop", PopupEnd::ClickedOutside, [](PopupLoopTest& t, PopupLoop&) { t.ClickAt(50, {1500, 900}); }},
    {"ClickOnTheOwnerBeneath", PopupEnd::ClickedOutside, [](PopupLoopTest& t, PopupLoop&) { t.ClickAt(50, {400, 200}); }},
    {"RightClickOutside", PopupEnd::ClickedOutside,
     [](PopupLoopTest& t, PopupLoop&) { t.ClickAt(50, {20, 20}, MouseButton::Right); }},
    {"AnotherProgramTakesTheForeground", PopupEnd::Deactivated,
     [](PopupLoopTest& t, PopupLoop&) {
         InputEvent e;
         e.type = InputEvent::Type::AppDeactivated;
         t.At(50, e);
     }},
    {"AnotherWindowIsActivated", PopupEnd::Deactivated,
     [](PopupLoopTest& t, PopupLoop&) {
         const Window other = t.windows.Create(WS_OVERLAPPEDWINDOW, {600, 100, 900, 300});
         t.From(50, [other] { SetForegroundWindow(other); });
     }},
    {"OwnerDestroyedByAHandler", PopupEnd::OwnerGone,
     [](PopupLoopTest& t, PopupLoop&) { t.From(50, [&t] { DestroyWindow(t.owner); }); }},
    {"PopupDestroyedByAHandler", PopupEnd::PopupGone,
     [](PopupLoopTest& t, PopupLoop&) { t.From(50, [&t] { DestroyWindow(t.popup); }); }},
    {"QuitRequested", PopupEnd::Quit, [](PopupLoopTest& t, PopupLoop&) { t.From(50, [] { PostQuitMessage(3); }); }},
};

INSTANTIATE_TEST_SUITE_P(Endings, PopupLoopEndingTest, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupLoopTest, APressOutsideIsNotDeliveredAndKeepsTheOwnerActive) {
    PopupLoop loop(owner);
    loop.AddPopup(popup);
    ClickAt(50, {400, 200});  // the owner's client area, beside the pop-up
    ASSERT_EQ(loop.Run(), PopupEnd::ClickedOutside);
    h.Advance(20);  // the release comes after the loop has ended
    EXPECT_EQ(OwnerCount(WM_LBUTTONDOWN), 0u);
    EXPECT_EQ(OwnerCount(WM_LBUTTONUP), 0u);
    EXPECT_EQ(GetActiveWindow(), owner);
    // The next click is the owner's again.
    h.Click(400, 200);
    EXPECT_EQ(OwnerCount(WM_LBUTTONDOWN), 1u);
    EXPECT_EQ(OwnerCount(WM_LBUTTONUP), 1u);
}

TEST_F(PopupLoopTest, AQuitEndingIsPostedAgainWithItsCode) {
    PopupLoop loop(owner);
    loop.AddPopup(popup);
    From(20, [] { PostQuitMessage(7); });
    ASSERT_EQ(loop.Run(), PopupEnd::Quit);
    Msg m{};
    ASSERT_TRUE(PeekMessage(&m, Window{}, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
}

TEST_F(PopupLoopTest, APressInAnyPopupOfTheChainIsDeliveredThere) {
    std::vector<uint32_t> childMessages;
    const Window child = OpenPopup({350, 300, 500, 450}, Count(&childMessages));
    PopupLoop loop(owner);
    loop.AddPopup(popup);
    loop.AddPopup(child);
    ClickAt(50, {400, 350});   // the child menu
    ClickAt(100, {1000, 50});  // outside both
    ASSERT_EQ(loop.Run(), PopupEnd::ClickedOutside);
    EXPECT_EQ(std::count(childMessages.begin(), childMessages.end(), WM_LBUTTONDOWN), 1);
    // Closing the child leaves the parent's loop running on a chain of one.
    loop.RemovePopup(child);
    DestroyWindow(child);
    ClickAt(50, {400, 350});
    ASSERT_EQ(loop.Run(), PopupEnd::ClickedOutside);
    EXPECT_EQ(std::count(childMessages.begin(), childMessages.end(), WM_LBUTTONDOWN), 1);
}

TEST_F(PopupLoopTest, ANestedLoopHoldsTheGrabForItsOwnChainAndGivesItBack) {
    const Window inner = OpenPopup({600, 600, 700, 700});
    PopupLoop outer(owner);
    outer.AddPopup(popup);
    PopupEnd innerEnd = PopupEnd::Closed;
    std::vector<Window> grabInInner, grabAfterInner;
    From(20, [&] {
        PopupLoop nested(owner);
        nested.AddPopup(inner);
        SetTimer(inner, 9, 5, [](Window w, uint32_t, uintptr_t id, uint32_t) { KillTimer(w, id); });
        windows.SetHandler(inner, [&](Window, uint32_t m, uintptr_t, intptr_t) -> std::optional<intptr_t> {
            if (m == WM_LBUTTONDOWN) grabInInner = h.backend().PopupGrab();
            return std::nullopt;
        });
        ClickAt(20, {650, 650});  // inside the inner chain
        ClickAt(40, {200, 350});  // the outer pop-up: outside the inner chain
        innerEnd = nested.Run();
        grabAfterInner = h.backend().PopupGrab();
        outer.Close();
    });
    EXPECT_EQ(outer.Run(), PopupEnd::Closed);
    EXPECT_EQ(innerEnd, PopupEnd::ClickedOutside);
    EXPECT_THAT(grabInInner, ElementsAre(inner));
    EXPECT_THAT(grabAfterInner, ElementsAre(popup));
    EXPECT_THAT(h.backend().PopupGrab(), IsEmpty());
}

TEST_F(PopupLoopTest, KeysGoToTheKeyboardTargetWhileTheFocusStays) {
    std::vector<uint32_t> popupMessages;
    windows.SetHandler(popup, [&](Window, uint32_t m, uintptr_t wp, intptr_t) -> std::optional<intptr_t> {
        popupMessages.push_back(m);
        if (m == WM_KEYDOWN && wp == VK_ESCAPE) PostMessage(Window{}, WM_APP, 0, 0);
        return std::nullopt;
    });
    PopupLoop loop(owner);
    loop.AddPopup(popup);
    loop.SetKeyboardTarget(popup);
    KeyAt(20, 'A');
    KeyAt(40, VK_ESCAPE);
    From(60, [&] { loop.Close(); });
    ASSERT_EQ(loop.Run(), PopupEnd::Closed);
    EXPECT_EQ(std::count(popupMessages.begin(), popupMessages.end(), WM_KEYDOWN), 2);
    EXPECT_EQ(std::count(popupMessages.begin(), popupMessages.end(), WM_CHAR), 2);  // 'a' and Escape's
    EXPECT_EQ(OwnerCount(WM_KEYDOWN), 0u);
    EXPECT_EQ(GetFocus(), owner);
}

TEST_F(PopupLoopTest, TheOwnerHearsWhenTheLoopWaitsIdle) {
    std::vector<std::pair<uintptr_t, intptr_t>> idle;
    PopupLoop loop(owner);
    loop.AddPopup(popup);
    loop.SetIdleReason(MSGF_MENU);
    windows.SetHandler(owner, [&](Window, uint32_t m, uintptr_t wp, intptr_t lp) -> std::optional<intptr_t> {
        if (m == WM_ENTERIDLE) {
            idle.emplace_back(wp, lp);
            if (idle.size() == 2) loop.Close();
        }
        return std::nullopt;
    });
    ClickAt(20, {200, 350});
    ASSERT_EQ(loop.Run(), PopupEnd::Closed);
    ASSERT_EQ(idle.size(), 2u);
    EXPECT_EQ(idle[0].first, MSGF_MENU);
    EXPECT_EQ(idle[0].second, static_cast<intptr_t>(popup.value()));
}

TEST_F(PopupLoopTest, ACaptureLeftByTheOpeningPressIsReleased) {
    SetCapture(owner);
    PopupLoop loop(owner);
    loop.AddPopup(popup);
    std::vector<uint32_t> popupMessages;
    windows.SetHandler(popup, [&](Window, uint32_t m, uintptr_t, intptr_t) -> std::optional<intptr_t> {
        popupMessages.push_back(m);
        if (m == WM_LBUTTONUP) loop.Close();
        return std::nullopt;
    });
    ClickAt(20, {200, 350});
    ASSERT_EQ(loop.Run(), PopupEnd::Closed);
    EXPECT_EQ(std::count(popupMessages.begin(), popupMessages.end(), WM_LBUTTONDOWN), 1);
    EXPECT_EQ(OwnerCount(WM_CAPTURECHANGED), 1u);
}

// A control that opened its pop-up and is destroyed with its window from inside the
// loop: nothing of it may be touched afterwards (run under ASan).
TEST_F(PopupLoopTest, DestroyingTheOwnerFromThePopupsHandlerEndsTheLoopWithNothingLeft) {
    struct Control {
        std::unique_ptr<int[]> state = std::make_unique<int[]>(16);
    };
    auto control = std::make_unique<Control>();
    windows.SetHandler(popup, [&](Window, uint32_t m, uintptr_t, intptr_t) -> std::optional<intptr_t> {
        if (m == WM_LBUTTONDOWN) {
            control.reset();
            DestroyWindow(owner);  // takes the owned pop-up with it
        }
        return std::nullopt;
    });
    ClickAt(20, {200, 350});
    PopupEnd end;
    {
        PopupLoop loop(owner);
        loop.AddPopup(popup);
        end = loop.Run();
    }
    EXPECT_EQ(end, PopupEnd::OwnerGone);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_THAT(h.backend().PopupGrab(), IsEmpty());
    // The release of the press finds no one and harms nothing.
    h.Advance(50);
}

}  // namespace
}  // namespace vexlo::win
