// The pop-up loop: a nested GetMessage loop that ends on the closing flag, a press outside
// its chain, a change of the active window, the owner or the pop-ups going, or WM_QUIT.
#include "platform/win/popup_loop.h"

#include "platform/sync/thread.h"
#include "platform/win/detail/system_state.h"
#include "platform/win/window_api.h"

#include <algorithm>

namespace vexlo::win {

using detail::Current;
using detail::Lock;
using detail::PopupGrab;
using detail::SystemState;

void SystemState::ApplyPopupGrab() {
    std::vector<Window> chain;
    if (!popupGrabs.empty()) {
        for (Window w : popupGrabs.back()->chain) {
            if (Find(w)) chain.push_back(w);
        }
    }
    backend->SetPopupGrab(chain);
}

bool SystemState::PressEndsPopupLoop(gfx::Point screen) {
    if (popupGrabs.empty()) return false;
    PopupGrab& grab = *popupGrabs.back();
    const Window under = WindowAtPoint(screen);
    const Window root = under ? RootOf(under) : Window{};
    if (root && std::find(grab.chain.begin(), grab.chain.end(), root) != grab.chain.end()) return false;
    grab.pressedOutside = true;
    return true;
}

namespace {

bool IsKeyboardMessage(uint32_t message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_MOUSEWHEEL ||
           message == WM_MOUSEHWHEEL;
}

bool IsInputMessage(uint32_t message) {
    return IsKeyboardMessage(message) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// Registers a running loop with input conversion and the display, and takes it away
// again however Run is left.
class GrabRegistration {
public:
    GrabRegistration(SystemState& s, PopupGrab& grab) : s_(s), grab_(grab) {
        Lock lock(s_.mutex);
        grab_.pressedOutside = false;
        grab_.thread = sync::CurrentThreadId();
        s_.popupGrabs.push_back(&grab_);
        s_.ApplyPopupGrab();
    }
    ~GrabRegistration() {
        Lock lock(s_.mutex);
        std::erase(s_.popupGrabs, &grab_);
        s_.ApplyPopupGrab();
    }
    GrabRegistration(const GrabRegistration&) = delete;
    GrabRegistration& operator=(const GrabRegistration&) = delete;

private:
    SystemState& s_;
    PopupGrab& grab_;
};

}  // namespace

PopupLoop::PopupLoop(Window owner) : owner_(owner), grab_(std::make_unique<PopupGrab>()) {}

PopupLoop::~PopupLoop() {
    // Only reached while running when the loop was not kept on Run's stack; never leave
    // input conversion a pointer to it.
    if (!running_) return;
    if (SystemState* s = Current()) {
        Lock lock(s->mutex);
        std::erase(s->popupGrabs, grab_.get());
        s->ApplyPopupGrab();
    }
}

void PopupLoop::AddPopup(Window popup) {
    if (!popup || std::find(grab_->chain.begin(), grab_->chain.end(), popup) != grab_->chain.end()) return;
    SystemState* s = Current();
    if (!s) return;
    Lock lock(s->mutex);
    grab_->chain.push_back(popup);
    hadPopup_ = true;
    if (running_) s->ApplyPopupGrab();
}

void PopupLoop::RemovePopup(Window popup) {
    SystemState* s = Current();
    if (!s) return;
    Lock lock(s->mutex);
    std::erase(grab_->chain, popup);
    if (running_) s->ApplyPopupGrab();
}

void PopupLoop::SetKeyboardTarget(Window window) { keyboardTarget_ = window; }

void PopupLoop::SetIdleReason(uint32_t reason) { idleReason_ = reason; }

void PopupLoop::Close() {
    closing_ = true;
    // The loop may be waiting with nothing queued (Close from another loop's handler).
    PostMessage(Window{}, WM_NULL, 0, 0);
}

std::vector<Window> PopupLoop::LivePopups() const {
    std::vector<Window> live;
    for (Window w : grab_->chain) {
        if (IsWindow(w)) live.push_back(w);
    }
    return live;
}

bool PopupLoop::EndDue(Window activeAtStart, PopupEnd* why) const {
    if (closing_) {
        *why = PopupEnd::Closed;
    } else if (grab_->pressedOutside) {
        *why = PopupEnd::ClickedOutside;
    } else if (!IsWindow(owner_)) {
        *why = PopupEnd::OwnerGone;
    } else if (hadPopup_ && LivePopups().empty()) {
        *why = PopupEnd::PopupGone;
    } else if (GetActiveWindow() != activeAtStart) {
        *why = PopupEnd::Deactivated;
    } else {
        return false;
    }
    return true;
}

PopupEnd PopupLoop::Run() {
    SystemState* s = Current();
    if (!s || !IsWindow(owner_) || running_) return PopupEnd::OwnerGone;
    closing_ = false;
    hadPopup_ = hadPopup_ || !grab_->chain.empty();
    const Window activeAtStart = GetActiveWindow();
    // The press that opened the pop-up may have left a capture behind: the pop-ups get
    // the mouse from here on.
    if (GetCapture()) ReleaseCapture();

    running_ = true;
    struct RunningFlag {
        bool& flag;
        ~RunningFlag() { flag = false; }
    } runningFlag{running_};
    GrabRegistration registration(*s, *grab_);

    PopupEnd why = PopupEnd::Closed;
    Msg msg{};
    for (;;) {
        if (EndDue(activeAtStart, &why)) return why;
        if (idleReason_ && !PeekMessage(&msg, Window{}, 0, 0, PM_NOREMOVE)) {
            const std::vector<Window> live = LivePopups();
            SendMessage(owner_, WM_ENTERIDLE, idleReason_,
                        static_cast<intptr_t>(live.empty() ? 0 : live.back().value()));
            if (EndDue(activeAtStart, &why)) return why;
        }
        const int got = GetMessage(&msg, Window{}, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(static_cast<intptr_t>(msg.wParam)));
            return PopupEnd::Quit;
        }
        if (got < 0) return PopupEnd::OwnerGone;
        // Fetching may have ended the loop (input conversion activates, sends run). Input
        // meant for the pop-up goes with it; anything else is still handled, never lost.
        const bool ending = EndDue(activeAtStart, &why);
        if (ending && IsInputMessage(msg.message)) return why;
        if (!ending && keyboardTarget_ && IsKeyboardMessage(msg.message) && IsWindow(keyboardTarget_)) {
            msg.window = keyboardTarget_;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        if (ending) return why;
    }
}

}  // namespace vexlo::win
