/*
 * Builds a window system on a headless backend whose clock is forced to virtual, and turns test
 * calls into native input. Each input helper fills an InputEvent, queues it on the system's input
 * and pumps the queue at once, so dispatch has finished by the time the call returns. Time moves
 * only through Advance, which alternates between jumping the backend clock to the next timer or
 * scheduled input and pumping there. The message log observes from construction until destruction,
 * and destruction removes the remaining top-level windows before the log is detached, so their
 * destruction messages are still recorded.
 */
#include "platform/headless/harness.h"

#include "platform/gfx/scale.h"
#include "platform/win/tray.h"

namespace vexlo::headless {

using win::InputEvent;
using Type = InputEvent::Type;

HeadlessHarness::HeadlessHarness(HeadlessConfig config, win::WindowSystemOptions options) {
    // Overrides whatever the caller chose: SetClock, which Advance depends on, does nothing on a
    // real clock.
    config.clock = ClockMode::Virtual;
    auto backend = std::make_unique<HeadlessBackend>(std::move(config));
    // The raw pointer is taken before ownership moves into the window system, and stays valid
    // while system_ lives.
    backend_ = backend.get();
    system_ = std::make_unique<win::WindowSystem>(std::move(backend), options);
    system_->AddMessageObserver(&log_);
}

HeadlessHarness::~HeadlessHarness() {
    // Runs while the log still observes, so the destruction messages are logged and window
    // procedures can free what they keep.
    DestroyAllWindows();
    // log_ is declared after system_ and so is destroyed before it; the system must drop its
    // address first.
    system_->RemoveMessageObserver(&log_);
}

void HeadlessHarness::DestroyAllWindows() {
    // Repeats because destroying windows can leave or create other top-level ones; the guard caps
    // it at 10000 rounds.
    for (int guard = 0; guard < 10000; ++guard) {
        const std::vector<win::Window> windows = win::GetTopLevelWindows();
        if (windows.empty()) return;
        bool destroyed = false;
        // The call stands before ||, so every window is tried even after one destruction succeeds.
        for (win::Window w : windows) destroyed = win::DestroyWindow(w) || destroyed;
        if (!destroyed) return;  // windows of other threads stay
    }
}

int64_t HeadlessHarness::Now() const { return backend_->NowMs(); }

void HeadlessHarness::Pump() {
    win::Msg msg;
    // Capped at a million messages, so handlers that keep posting cannot keep Pump running
    // forever.
    for (int guard = 0; guard < 1000000; ++guard) {
        // Peeks without removing first, so a WM_QUIT at the head stays queued for quitPending and
        // the code under test.
        if (!win::PeekMessage(&msg, win::Window{}, 0, 0, win::PM_NOREMOVE)) return;
        if (msg.message == win::WM_QUIT) return;
        if (!win::PeekMessage(&msg, win::Window{}, 0, 0, win::PM_REMOVE)) return;
        if (msg.message == win::WM_QUIT) {
            // Posted by another thread in between: it stays for the code under test.
            win::PostQuitMessage(static_cast<int>(static_cast<intptr_t>(msg.wParam)));
            return;
        }
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
    }
}

bool HeadlessHarness::quitPending() const {
    win::Msg msg;
    // Filtering to WM_QUIT alone means other messages queued ahead of it do not hide it.
    return win::PeekMessage(&msg, win::Window{}, win::WM_QUIT, win::WM_QUIT, win::PM_NOREMOVE) && msg.message == win::WM_QUIT;
}

// Example: at 0, Advance(200) with a scheduled input at 30 and a timer at 50 sets the clock to 30,
// delivers and pumps, then to 50 and pumps, then, with nothing left before 200, sets 200 and pumps
// once more.
void HeadlessHarness::Advance(int64_t ms) {
    // A negative ms counts as 0, so the target is never behind the clock.
    const int64_t target = Now() + std::max<int64_t>(ms, 0);
    Pump();
    // stuck counts successive rounds in which the next event was already due yet still pending;
    // 1000 such rounds end the loop instead of spinning.
    for (int stuck = 0; stuck < 1000;) {
        std::optional<int64_t> next = system_->NextDeadline();
        const std::optional<int64_t> input = backend_->NextScheduledInput();
        // The earlier of the next timer and the next scheduled input wins.
        if (input && (!next || *input < *next)) next = input;
        // Events after the target are left for later calls.
        if (!next || *next > target) break;
        if (*next <= Now()) {
            ++stuck;  // due, yet nothing took it (a quit request in the way, or another thread's)
        } else {
            stuck = 0;
            backend_->SetClock(*next);
        }
        // Hands over at most one due scheduled input per call, so the loop comes back for the
        // rest.
        backend_->DeliverDueInput();
        Pump();
        // Stops early once a WM_QUIT is queued; the clock still moves to the target below.
        if (quitPending()) break;
    }
    backend_->SetClock(target);
    backend_->DeliverDueInput();
    Pump();
}

void HeadlessHarness::Inject(const InputEvent& event) {
    system_->input().QueueInput(event);
    Pump();
}

void HeadlessHarness::ScheduleClick(int64_t ms, gfx::Point point) {
    win::InputEvent e;
    e.point = point;
    e.type = win::InputEvent::Type::ButtonDown;
    // Both times count from the current clock; the release follows 10 ms after the press, and
    // button keeps the default of a fresh InputEvent.
    backend_->ScheduleInput({backend_->NowMs() + ms, e, false, std::nullopt});
    e.type = win::InputEvent::Type::ButtonUp;
    backend_->ScheduleInput({backend_->NowMs() + ms + 10, e, false, std::nullopt});
}

void HeadlessHarness::MoveTo(int x, int y) {
    InputEvent e;
    e.type = Type::MouseMove;
    e.point = {x, y};
    Inject(e);
}

void HeadlessHarness::Press(int x, int y, win::MouseButton button) {
    // The move comes first, so the cursor already stands at the point when the button goes down.
    MoveTo(x, y);
    InputEvent e;
    e.type = Type::ButtonDown;
    e.point = {x, y};
    e.button = button;
    Inject(e);
}

void HeadlessHarness::Release(int x, int y, win::MouseButton button) {
    InputEvent e;
    e.type = Type::ButtonUp;
    e.point = {x, y};
    e.button = button;
    Inject(e);
}

void HeadlessHarness::Click(int x, int y, win::MouseButton button) {
    Press(x, y, button);
    Release(x, y, button);
}

void HeadlessHarness::DoubleClick(int x, int y, win::MouseButton button) {
    // No clock time passes between the two clicks.
    Click(x, y, button);
    Click(x, y, button);
}

void HeadlessHarness::Wheel(int x, int y, int delta) {
    MoveTo(x, y);
    InputEvent e;
    e.type = Type::Wheel;
    e.point = {x, y};
    e.wheelDelta = delta;
    Inject(e);
}

gfx::Point HeadlessHarness::ToScreen(win::Window window, int x, int y) const {
    gfx::Point p{x, y};
    win::ClientToScreen(window, &p);
    // The client point is turned into logical screen coordinates, then scaled into the display's
    // device pixels, which the input calls expect.
    return gfx::ScalePointInto(p, system_->scale());
}

void HeadlessHarness::MoveTo(win::Window window, int x, int y) {
    const gfx::Point p = ToScreen(window, x, y);
    MoveTo(p.x, p.y);
}

void HeadlessHarness::Click(win::Window window, int x, int y, win::MouseButton button) {
    const gfx::Point p = ToScreen(window, x, y);
    Click(p.x, p.y, button);
}

void HeadlessHarness::KeyDown(uint32_t virtualKey) {
    InputEvent e;
    e.type = Type::KeyDown;
    e.virtualKey = virtualKey;
    Inject(e);
}

void HeadlessHarness::KeyUp(uint32_t virtualKey) {
    InputEvent e;
    e.type = Type::KeyUp;
    e.virtualKey = virtualKey;
    Inject(e);
}

void HeadlessHarness::Key(uint32_t virtualKey) {
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void HeadlessHarness::KeyCombo(std::initializer_list<uint32_t> keys) {
    for (uint32_t k : keys) KeyDown(k);
    // Releases run in reverse, so {VK_MENU, VK_F4} releases F4 before Alt.
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) KeyUp(*it);
}

void HeadlessHarness::TypeText(std::u16string_view text) {
    for (char16_t c : text) {
        uint32_t key = 0;
        bool shift = false;
        // Shift is held only around the one key that needs it; characters with no key go as
        // Character events.
        if (win::KeyForCharacter(c, &key, &shift)) {
            if (shift) KeyDown(win::VK_SHIFT);
            Key(key);
            if (shift) KeyUp(win::VK_SHIFT);
        } else {
            InputEvent e;
            e.type = Type::Character;
            e.character = c;
            Inject(e);
        }
    }
}

void HeadlessHarness::DeactivateApp() {
    InputEvent e;
    e.type = Type::AppDeactivated;
    Inject(e);
}

void HeadlessHarness::ActivateApp() {
    InputEvent e;
    e.type = Type::AppActivated;
    Inject(e);
}

bool HeadlessHarness::ClickTrayIcon(win::Window window, uint32_t id, win::MouseButton button) {
    gfx::Rect r;
    if (!win::GetTrayIconRect(window, id, &r)) return false;
    // The icon rect's midpoint is scaled into device pixels, like ToScreen does for client points.
    const gfx::Point middle = gfx::ScalePointInto({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, system_->scale());
    const int x = middle.x;
    const int y = middle.y;
    // The cursor is moved onto the icon first, then the tray receives move, down and up in that
    // order.
    MoveTo(x, y);
    auto tray = [&](uint32_t message) {
        InputEvent e;
        e.type = Type::TrayMouse;
        e.point = {x, y};
        e.trayWindow = window;
        e.trayId = id;
        e.trayMessage = message;
        Inject(e);
    };
    tray(win::WM_MOUSEMOVE);
    const bool right = button == win::MouseButton::Right;
    tray(right ? win::WM_RBUTTONDOWN : win::WM_LBUTTONDOWN);
    tray(right ? win::WM_RBUTTONUP : win::WM_LBUTTONUP);
    return true;
}

}  // namespace vexlo::headless
