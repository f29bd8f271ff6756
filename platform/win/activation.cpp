// Activation, keyboard focus, mouse capture and enabling.
#include "platform/sync/thread.h"
#include "platform/win/detail/system_state.h"
#include "platform/win/window_api.h"

#include <algorithm>

namespace vexlo::win {

using detail::Current;
using detail::Lock;
using detail::SetLastErrorCode;
using detail::SystemState;
using detail::WindowData;

namespace detail {

void SystemState::ActivateLocked(Lock& lock, Window window, uint32_t how) {
    if (window) {
        const WindowData* d = FindAlive(window);
        // Child-style windows (even children of the desktop) are never active.
        if (!d || !IsTopLevel(*d) || (d->style & WS_CHILD)) return;
    }
    const Window old = active;
    // Activating the window that is already active sends no messages and does not raise it.
    if (old == window) return;
    active = window;
    // A running pop-up loop ends on this; its wait may have nothing else to return for.
    for (const PopupGrab* grab : popupGrabs) PostToThread(grab->thread, Window{}, WM_NULL, 0, 0);
    // The display follows the activation (keyboard focus, the active window's hints).
    if (WindowData* od = Find(old)) SyncNative(*od);
    if (WindowData* nd = Find(window)) SyncNative(*nd);
    if (window) {
        // Activation brings the window to the front of its band.
        const WindowData* d = Find(window);
        // The topLevel list is scanned in order, and the first window whose WS_EX_TOPMOST matches
        // this one's is taken as the front of its band. The window is moved to HWND_TOP only when
        // it is not already that front window, and SWP_NOACTIVATE asks the move not to activate
        // again.
        const bool topmost = (d->exStyle & WS_EX_TOPMOST) != 0;
        Window frontOfBand;
        for (Window w : topLevel) {
            const WindowData* wd = Find(w);
            if (wd && ((wd->exStyle & WS_EX_TOPMOST) != 0) == topmost) {
                frontOfBand = w;
                break;
            }
        }
        if (frontOfBand != window) {
            SetWindowPosLocked(lock, window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    // The old window may already be gone. If not, it gets WM_NCACTIVATE 0, then WM_ACTIVATE with
    // WA_INACTIVE (high word 1 when minimized) and the new window in lParam. It is looked up again
    // between the sends, since a procedure may destroy it.
    if (old && Find(old)) {
        Send(lock, old, WM_NCACTIVATE, 0, 0);
        if (const WindowData* od = Find(old)) {
            Send(lock, old, WM_ACTIVATE, MakeWParam(WA_INACTIVE, (od->style & WS_MINIMIZE) ? 1 : 0),
                 static_cast<intptr_t>(window.value()));
        }
    }
    // Only a change between having no active window and having one counts, so switching from one
    // window to another sends no WM_ACTIVATEAPP.
    if (static_cast<bool>(old) != static_cast<bool>(window)) {
        // The application as a whole gained or lost the foreground.
        std::vector<Window> all = topLevel;
        // The list is copied because the procedures called here may add or remove top-level
        // windows.
        for (Window w : all) {
            if (const WindowData* wd = Find(w); wd && wd->stage == Stage::Alive) {
                // wParam is 1 on gaining the foreground and 0 on losing it; lParam carries the
                // receiving window's own thread.
                Send(lock, w, WM_ACTIVATEAPP, window ? 1 : 0, static_cast<intptr_t>(wd->thread));
            }
        }
    }
    // A procedure called above may have activated another window; in that case the new window is
    // not told it is active.
    if (window && active == window && Find(window)) {
        Send(lock, window, WM_NCACTIVATE, 1, 0);
        if (const WindowData* d = Find(window); d && active == window) {
            Send(lock, window, WM_ACTIVATE, MakeWParam(how, (d->style & WS_MINIMIZE) ? 1 : 0),
                 static_cast<intptr_t>(old.value()));
        }
    }
    // The focus never stays in a window that is no longer active.
    if (focus && (!active || !IsDescendant(active, focus))) {
        // The focus is kept when its root is itself a WS_CHILD window, which ActivateLocked never
        // makes active.
        const WindowData* rootOfFocus = Find(RootOf(focus));
        const bool detachedPopup = rootOfFocus && (rootOfFocus->style & WS_CHILD);
        if (!detachedPopup) SetFocusLocked(lock, Window{});
    }
}

// Picks what becomes active after `lost`. That is its owner if the owner could be activated, else
// the first top-level window in list order that could be and does not lie under `lost`. When there
// is none, next stays null and everything is deactivated.
void SystemState::ActivateNextAfterLosing(Lock& lock, Window lost) {
    auto candidate = [&](Window w) {
        const WindowData* d = FindAlive(w);
        // A candidate is alive, not being destroyed, top-level without WS_CHILD, visible, enabled,
        // not minimized and without WS_EX_NOACTIVATE.
        return d && w != lost && !d->destroyStarted && IsTopLevel(*d) && !(d->style & WS_CHILD) &&
               (d->style & WS_VISIBLE) && !(d->style & (WS_DISABLED | WS_MINIMIZE)) &&
               !(d->exStyle & WS_EX_NOACTIVATE);
    };
    Window next;
    if (const WindowData* d = Find(lost); d && d->owner && candidate(d->owner)) {
        next = d->owner;
    } else {
        for (Window w : topLevel) {
            if (candidate(w) && !IsDescendant(lost, w)) {
                next = w;
                break;
            }
        }
    }
    ActivateLocked(lock, next, WA_ACTIVE);
}

// Returns the previous focus, or null when refused. A dead window sets ERROR_INVALID_WINDOW_HANDLE
// and another thread's window sets ERROR_ACCESS_DENIED. A disabled window, or a disabled ancestor
// up to its top-level window, refuses without an error code. A null window clears the focus.
Window SystemState::SetFocusLocked(Lock& lock, Window window) {
    if (window) {
        const WindowData* d = FindAlive(window);
        if (!d) {
            SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
            return Window{};
        }
        if (d->thread != sync::CurrentThreadId()) {
            SetLastErrorCode(ERROR_ACCESS_DENIED);
            return Window{};
        }
        for (const WindowData* w = d; w; w = IsTopLevel(*w) ? nullptr : Find(w->parent)) {
            if (w->style & WS_DISABLED) return Window{};
        }
        const Window root = RootOf(window);
        const WindowData* rd = Find(root);
        // Focusing a window whose root is inactive activates that root first. The activation's
        // messages may destroy the window, which then ends the call.
        if (root != active && rd && !(rd->style & WS_CHILD)) {
            ActivateLocked(lock, root, WA_ACTIVE);
            if (!FindAlive(window)) return Window{};
        }
    }
    const Window old = focus;
    // Focusing the window that already has the focus returns it without messages.
    if (old == window) return old;
    focus = window;
    // The old focus hears WM_KILLFOCUS before the new one gets WM_SETFOCUS. WM_SETFOCUS is skipped
    // if the first procedure moved the focus elsewhere.
    if (old && Find(old)) Send(lock, old, WM_KILLFOCUS, window.value(), 0);
    if (window && focus == window && Find(window)) Send(lock, window, WM_SETFOCUS, old.value(), 0);
    return old;
}

// Only the window losing the capture is told, with the new holder in lParam; the new holder gets
// no message.
Window SystemState::SetCaptureLocked(Lock& lock, Window window) {
    const Window old = capture;
    if (old == window) return old;
    capture = window;
    if (old && Find(old)) Send(lock, old, WM_CAPTURECHANGED, 0, static_cast<intptr_t>(window.value()));
    return old;
}

// With no capture this does nothing; otherwise the window losing it gets WM_CAPTURECHANGED with
// lParam 0.
void SystemState::ReleaseCaptureLocked(Lock& lock) {
    const Window old = capture;
    if (!old) return;
    capture = Window{};
    if (Find(old)) Send(lock, old, WM_CAPTURECHANGED, 0, 0);
    // A move or size drag ends with its capture.
    if (moveSize.active && moveSize.window == old) EndMoveSize(lock, false);
    NoteCursorMaybeMoved();
}

}  // namespace detail

// Only a live window of the calling thread, or null, is accepted, and the window's root is what
// gets activated. Returns the previously active window even when the activation is refused.
Window SetActiveWindow(Window window) {
    SystemState* s = Current();
    if (!s) return Window{};
    Lock lock(s->mutex);
    const WindowData* d = s->FindAlive(window);
    if (window && (!d || d->thread != sync::CurrentThreadId())) {
        SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
        return Window{};
    }
    const Window old = s->active;
    s->ActivateLocked(lock, window ? s->RootOf(window) : Window{}, WA_ACTIVE);
    return old;
}

Window GetActiveWindow() {
    SystemState* s = Current();
    if (!s) return Window{};
    std::lock_guard lock(s->mutex);
    return s->active;
}

// Accepts a window of any thread. Returns true only when its root is active afterwards, which
// fails for a WS_CHILD root or when a procedure activated something else.
bool SetForegroundWindow(Window window) {
    SystemState* s = Current();
    if (!s) return false;
    Lock lock(s->mutex);
    if (!s->FindAlive(window)) return false;
    const Window root = s->RootOf(window);
    s->ActivateLocked(lock, root, WA_ACTIVE);
    return s->active == root;
}

// There is no separate foreground window here; it is the active one.
Window GetForegroundWindow() { return GetActiveWindow(); }

Window SetFocus(Window window) {
    SystemState* s = Current();
    if (!s) return Window{};
    Lock lock(s->mutex);
    return s->SetFocusLocked(lock, window);
}

Window GetFocus() {
    SystemState* s = Current();
    if (!s) return Window{};
    std::lock_guard lock(s->mutex);
    return s->focus;
}

// Returns whether the window was disabled before; for example, disabling an enabled window returns
// false.
bool EnableWindow(Window window, bool enable) {
    SystemState* s = Current();
    if (!s) return false;
    Lock lock(s->mutex);
    WindowData* d = s->FindAlive(window);
    if (!d) return false;
    const bool wasDisabled = (d->style & WS_DISABLED) != 0;
    // A change happens only when enable equals wasDisabled; otherwise the state already matches
    // and no WM_ENABLE is sent.
    if (enable != wasDisabled) return wasDisabled;  // nothing changes
    if (enable) {
        d->style &= ~WS_DISABLED;
    } else {
        d->style |= WS_DISABLED;
        // Focus and capture that IsDescendant places under the window are dropped before WM_ENABLE
        // goes out. Those messages may destroy the window, hence the Find before sending.
        if (s->focus && s->IsDescendant(window, s->focus)) s->SetFocusLocked(lock, Window{});
        if (s->capture && s->IsDescendant(window, s->capture)) s->ReleaseCaptureLocked(lock);
    }
    if (s->Find(window)) s->Send(lock, window, WM_ENABLE, enable ? 1 : 0, 0);
    s->NoteCursorMaybeMoved();
    return wasDisabled;
}

bool IsWindowEnabled(Window window) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    // Reads only the window's own flag, so a child of a disabled parent reads as enabled, and a
    // window being destroyed still answers.
    const WindowData* d = s->Find(window);
    return d && !(d->style & WS_DISABLED);
}

Window SetCapture(Window window) {
    SystemState* s = Current();
    if (!s) return Window{};
    Lock lock(s->mutex);
    const WindowData* d = s->FindAlive(window);
    // Capture goes only to a live window of the calling thread; a null window is refused as well.
    if (!d || d->thread != sync::CurrentThreadId()) {
        SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
        return Window{};
    }
    return s->SetCaptureLocked(lock, window);
}

// Always true when there is a system state, whether or not anything held the capture.
bool ReleaseCapture() {
    SystemState* s = Current();
    if (!s) return false;
    Lock lock(s->mutex);
    s->ReleaseCaptureLocked(lock);
    return true;
}

Window GetCapture() {
    SystemState* s = Current();
    if (!s) return Window{};
    std::lock_guard lock(s->mutex);
    return s->capture;
}

}  // namespace vexlo::win
