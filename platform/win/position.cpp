// Showing, placing and stacking windows; coordinates.
#include "platform/sync/thread.h"
#include "platform/win/detail/frame_metrics.h"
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

namespace {

// Band membership is read from the window's WS_EX_TOPMOST bit; an unknown handle counts as not
// topmost.
bool IsTopmost(const SystemState& s, Window w) {
    const WindowData* d = s.Find(w);
    return d && (d->exStyle & WS_EX_TOPMOST);
}

// Index of the first window of the normal band (after the topmost ones).
size_t FirstNormalIndex(const SystemState& s) {
    // Relies on topLevel listing front to back with every topmost window ahead of every normal
    // one: for [T1, T2, N1] the scan stops at 2, and an empty list gives 0.
    size_t i = 0;
    while (i < s.topLevel.size() && IsTopmost(s, s.topLevel[i])) ++i;
    return i;
}

}  // namespace

// topLevel is the front-to-back order of top-level windows; this moves one window to the place
// `after` names and then restores the rule that owned windows stand in front of their owners.
void SystemState::PlaceInZOrder(Window window, Window after) {
    WindowData* d = Find(window);
    // Child windows and unknown handles are left alone; their order lives in the parent's children
    // list.
    if (!d || !IsTopLevel(*d)) return;
    const bool wasPresent = std::find(topLevel.begin(), topLevel.end(), window) != topLevel.end();
    // A normal-band window that is already listed keeps its place on HWND_NOTOPMOST; one not yet
    // listed falls through so it still gets inserted.
    if (after == HWND_NOTOPMOST && !(d->exStyle & WS_EX_TOPMOST) && wasPresent) return;
    // Taken out first so it is never listed twice, and so FirstNormalIndex and the `after` lookup
    // below see the list without it.
    std::erase(topLevel, window);
    if (after == HWND_TOPMOST) {
        d->exStyle |= WS_EX_TOPMOST;
        topLevel.insert(topLevel.begin(), window);
    } else if (after == HWND_NOTOPMOST || after == HWND_TOP) {
        if (after == HWND_NOTOPMOST) d->exStyle &= ~WS_EX_TOPMOST;
        // A topmost window goes to the very front; a normal one to the front of the normal band,
        // behind every topmost window.
        const size_t at = (d->exStyle & WS_EX_TOPMOST) ? 0 : FirstNormalIndex(*this);
        topLevel.insert(topLevel.begin() + static_cast<std::ptrdiff_t>(at), window);
    } else if (after == HWND_BOTTOM) {
        d->exStyle &= ~WS_EX_TOPMOST;
        topLevel.push_back(window);
    } else {
        auto it = std::find(topLevel.begin(), topLevel.end(), after);
        // An `after` that is not a listed top-level window is treated like HWND_TOP.
        if (it == topLevel.end()) {
            const size_t at = (d->exStyle & WS_EX_TOPMOST) ? 0 : FirstNormalIndex(*this);
            topLevel.insert(topLevel.begin() + static_cast<std::ptrdiff_t>(at), window);
        } else if (IsTopmost(*this, after) && !(d->exStyle & WS_EX_TOPMOST)) {
            topLevel.insert(topLevel.begin() + static_cast<std::ptrdiff_t>(FirstNormalIndex(*this)), window);
        } else {
            // Placing a topmost window after a normal one drops it into the normal band; it then
            // sits just behind `after`.
            if (!IsTopmost(*this, after)) d->exStyle &= ~WS_EX_TOPMOST;
            topLevel.insert(it + 1, window);
        }
    }
    // Every placement ends by pulling owned windows back in front of their owners, which may move
    // the window just placed.
    RaiseOwned(window);
}

// Scans the whole list rather than only `owner`'s windows: any owned window listed behind its
// owner is moved to the owner's index, just in front of it. For [O, W] with W owned by O, W moves
// from 1 to 0, giving [W, O].
void SystemState::RaiseOwned(Window owner) {
    // Owned windows always stay in front of their owner. Repeat for chains of owners.
    for (int pass = 0; pass < 16; ++pass) {
        bool moved = false;
        for (size_t i = 0; i < topLevel.size(); ++i) {
            const WindowData* d = Find(topLevel[i]);
            if (!d || !d->owner) continue;
            auto ownerIt = std::find(topLevel.begin(), topLevel.end(), d->owner);
            if (ownerIt == topLevel.end()) continue;
            const size_t ownerIndex = static_cast<size_t>(ownerIt - topLevel.begin());
            if (ownerIndex < i) {
                const Window w = topLevel[i];
                topLevel.erase(topLevel.begin() + static_cast<std::ptrdiff_t>(i));
                topLevel.insert(topLevel.begin() + static_cast<std::ptrdiff_t>(ownerIndex), w);
                // An owned window of a topmost owner joins the topmost band, so FirstNormalIndex
                // still finds the topmost windows all at the front.
                if (IsTopmost(*this, d->owner)) Find(w)->exStyle |= WS_EX_TOPMOST;
                moved = true;
            }
        }
        // A pass that moved nothing means every owned window already stands in front of its owner.
        if (!moved) break;
    }
    (void)owner;
}

// lastStack holds the order last given to the backend, so the display is only restacked when the
// order really changed.
void SystemState::Restack() {
    if (topLevel == lastStack) return;
    lastStack = topLevel;
    backend->RestackNativeWindows(topLevel);
}

NativeWindowState SystemState::NativeStateOf(const WindowData& d) const {
    NativeWindowState n;
    n.rect = d.rect;
    // A minimised window stays WS_VISIBLE in the style but is reported as not visible to the
    // display.
    n.visible = (d.style & WS_VISIBLE) && !(d.style & WS_MINIMIZE);
    n.topmost = (d.exStyle & WS_EX_TOPMOST) != 0;
    n.layered = (d.exStyle & WS_EX_LAYERED) != 0;
    n.toolWindow = (d.exStyle & WS_EX_TOOLWINDOW) != 0;
    n.title = d.text;
    n.style = d.style;
    n.exStyle = d.exStyle;
    n.owner = d.owner;
    n.active = active == d.handle;
    // A window without a class is not mouse-transparent.
    n.mouseTransparent = d.cls && d.cls->mouseTransparent;
    n.region = d.region;
    return n;
}

void SystemState::SyncNative(WindowData& d) {
    // Windows with no native counterpart have nothing to update.
    if (!d.native) return;
    backend->UpdateNativeWindow(d.handle, NativeStateOf(d));
}

// The WM_NCCALCSIZE handler shrinks the window rectangle to the client area; the result is turned
// into window-relative coordinates and clamped into the window. For rect {100,100,300,250} and a
// reply {104,130,296,246}, the client becomes {4,30,196,146}.
void SystemState::RecomputeClient(Lock& lock, Window window) {
    WindowData* d = Find(window);
    if (!d) return;
    gfx::Rect r = d->rect;
    Send(lock, window, WM_NCCALCSIZE, 0, reinterpret_cast<intptr_t>(&r));
    // The handler may have destroyed the window or changed the window table, so the data is looked
    // up again rather than reusing the old pointer.
    d = Find(window);
    if (!d) return;
    gfx::Rect inWindow = r.Offset(-d->rect.left, -d->rect.top);
    inWindow.left = std::clamp(inWindow.left, 0, std::max(0, d->rect.width()));
    inWindow.top = std::clamp(inWindow.top, 0, std::max(0, d->rect.height()));
    // right and bottom are clamped to at least left and top, so a reply past the window or inside
    // out still gives a non-negative client size.
    inWindow.right = std::clamp(inWindow.right, inWindow.left, std::max(inWindow.left, d->rect.width()));
    inWindow.bottom = std::clamp(inWindow.bottom, inWindow.top, std::max(inWindow.top, d->rect.height()));
    d->clientInWindow = inWindow;
    // The backing surface follows the new client size.
    ResizeSurface(*d);
}

// Applies a move, size, show or hide and z-order change in the order the window messages expect:
// WM_WINDOWPOSCHANGING, the change, client recomputation, invalidation, native sync, activation,
// then WM_WINDOWPOSCHANGED and the focus or activation handover on hiding.
bool SystemState::SetWindowPosLocked(Lock& lock, Window window, Window after, int x, int y, int cx, int cy,
                                     uint32_t flags) {
    WindowData* d = Find(window);
    if (!d || window == desktop) {
        SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    const bool topLevelWindow = IsTopLevel(*d);
    WindowPos pos;
    pos.window = window;
    pos.insertAfter = after;
    // With SWP_NOMOVE or SWP_NOSIZE the current values are filled in, so the WM_WINDOWPOSCHANGING
    // handler sees real numbers.
    pos.x = (flags & SWP_NOMOVE) ? d->rect.left : x;
    pos.y = (flags & SWP_NOMOVE) ? d->rect.top : y;
    pos.cx = (flags & SWP_NOSIZE) ? d->rect.width() : cx;
    pos.cy = (flags & SWP_NOSIZE) ? d->rect.height() : cy;
    pos.flags = flags;
    // A show of a visible window or a hide of a hidden one is dropped, so it neither repaints
    // everything nor hands off focus.
    if ((flags & SWP_SHOWWINDOW) && (d->style & WS_VISIBLE)) pos.flags &= ~SWP_SHOWWINDOW;
    if ((flags & SWP_HIDEWINDOW) && !(d->style & WS_VISIBLE)) pos.flags &= ~SWP_HIDEWINDOW;
    if (!(flags & SWP_NOSENDCHANGING)) {
        Send(lock, window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<intptr_t>(&pos));
        // From here on pos, which the handler may have edited, rules rather than the caller's
        // flags; the window may also be gone.
        if ((d = Find(window)) == nullptr) return false;
    }
    const gfx::Rect oldRect = d->rect;
    const gfx::Rect oldClient = d->clientInWindow;
    gfx::Rect newRect = oldRect;
    if (!(pos.flags & SWP_NOMOVE)) newRect = newRect.Offset(pos.x - oldRect.left, pos.y - oldRect.top);
    if (!(pos.flags & SWP_NOSIZE)) {
        // Negative sizes become 0 and SaturatingAdd keeps a huge width from overflowing: cx = -5
        // gives a width of 0.
        newRect.right = gfx::SaturatingAdd(newRect.left, std::max(0, pos.cx));
        newRect.bottom = gfx::SaturatingAdd(newRect.top, std::max(0, pos.cy));
    }
    const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    const bool sized = newRect.width() != oldRect.width() || newRect.height() != oldRect.height();
    // The flags are made to match what really changed, so WM_WINDOWPOSCHANGED reports only real
    // moves and resizes.
    if (!moved) pos.flags |= SWP_NOMOVE;
    if (!sized) pos.flags |= SWP_NOSIZE;
    pos.x = newRect.left;
    pos.y = newRect.top;
    pos.cx = newRect.width();
    pos.cy = newRect.height();
    d->rect = newRect;
    const bool showing = (pos.flags & SWP_SHOWWINDOW) != 0;
    const bool hiding = (pos.flags & SWP_HIDEWINDOW) != 0;
    if (showing) d->style |= WS_VISIBLE;
    if (hiding) d->style &= ~WS_VISIBLE;
    if (!(pos.flags & SWP_NOZORDER)) {
        if (topLevelWindow) {
            // A child's order is its parent's children list, front first: HWND_TOP, HWND_TOPMOST
            // and HWND_NOTOPMOST all put it first, HWND_BOTTOM last, and an unknown `after` counts
            // as the front.
            PlaceInZOrder(window, pos.insertAfter);
        } else if (WindowData* parent = Find(d->parent)) {
            auto& sib = parent->children;
            std::erase(sib, window);
            if (pos.insertAfter == HWND_BOTTOM) {
                sib.push_back(window);
            } else if (pos.insertAfter == HWND_TOP || pos.insertAfter == HWND_TOPMOST || pos.insertAfter == HWND_NOTOPMOST) {
                sib.insert(sib.begin(), window);
            } else {
                auto it = std::find(sib.begin(), sib.end(), pos.insertAfter);
                sib.insert(it == sib.end() ? sib.begin() : it + 1, window);
            }
        }
    }
    // A pure move keeps the client size, so WM_NCCALCSIZE is only sent on a resize or a frame
    // change.
    if (sized || (pos.flags & SWP_FRAMECHANGED)) {
        RecomputeClient(lock, window);
        if ((d = Find(window)) == nullptr) return false;
    }
    const bool widthChanged = d->clientInWindow.width() != oldClient.width();
    const bool heightChanged = d->clientInWindow.height() != oldClient.height();
    if (!(pos.flags & SWP_NOREDRAW)) {
        // CS_HREDRAW or CS_VREDRAW, a show or a frame change repaint the whole client; otherwise
        // only newly uncovered area is invalidated.
        if (showing || (pos.flags & SWP_FRAMECHANGED) || (widthChanged && (d->cls->info.style & CS_HREDRAW)) ||
            (heightChanged && (d->cls->info.style & CS_VREDRAW))) {
            InvalidateLocked(*d, nullptr, true);
        } else if (widthChanged || heightChanged) {
            // Old client 100x50 and new 120x50 leave {100,0,120,50} exposed; a shrink leaves
            // nothing, so nothing is invalidated.
            gfx::Region exposed(gfx::Rect{0, 0, d->clientInWindow.width(), d->clientInWindow.height()});
            exposed.Subtract(gfx::Rect{0, 0, oldClient.width(), oldClient.height()});
            if (!exposed.IsEmpty()) InvalidateLocked(*d, &exposed, true);
        }
    }
    // Children invalidated while the window was hidden were passed over: a window that
    // appears has all of its visible children painted.
    if (showing && !(pos.flags & SWP_NOREDRAW)) InvalidateVisibleDescendants(*d);
    // Only top-level windows have a native window and a place in the native stack.
    if (topLevelWindow) {
        SyncNative(*d);
        Restack();
    }
    // What the screen shows moves with the window: present the kept content again.
    if (!hiding && IsShown(*d) && (showing || moved || sized)) {
        // A layered window that was presented before and was only moved is shown again from its
        // kept content; a resize needs new content first.
        if ((d->exStyle & WS_EX_LAYERED) && d->layeredPresented && !sized) {
            PresentLayered(*d);
        } else if (!(d->exStyle & WS_EX_LAYERED) && !showing && !sized && d->update.IsEmpty()) {
            PresentSurface(*d);
        }
    }
    // A child of a layered window lives in its root's frame: the root shows it anew. (A
    // display that shows children as its own windows stacks them again on a new order.)
    const bool reordered = !(pos.flags & SWP_NOZORDER);
    // A change to a child is pushed to the native children of its root, and the root of a layered
    // window presents it again.
    if (!topLevelWindow && (showing || hiding || moved || sized || reordered)) {
        SyncNativeChildren(RootOf(window));
        if ((d = Find(window)) == nullptr) return false;
        PresentLayeredRootOf(*d);
    }
    // Visible top-level windows are activated unless SWP_NOACTIVATE or a hide asks otherwise.
    if (!(pos.flags & SWP_NOACTIVATE) && !hiding && topLevelWindow && !(d->style & WS_CHILD) &&
        (d->style & WS_VISIBLE)) {
        ActivateLocked(lock, window, WA_ACTIVE);
        // If activation destroyed the window, the placement itself still happened, so the call
        // still reports success.
        if ((d = Find(window)) == nullptr) return true;
    }
    Send(lock, window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<intptr_t>(&pos));
    if (hiding) {
        // Focus is only cleared here for a hidden child holding it; for a hidden top-level window
        // the activation handover below deals with it.
        if (focus && IsDescendant(window, focus) && !topLevelWindow) SetFocusLocked(lock, Window{});
        if (active && IsDescendant(window, active)) ActivateNextAfterLosing(lock, active);
    }
    // A moved, shown or hidden window may now lie under the cursor, or no longer.
    NoteCursorMaybeMoved();
    return true;
}

// Returns whether the window was visible before, as ShowWindow does, whatever the command did.
bool SystemState::ShowWindowLocked(Lock& lock, Window window, int command) {
    WindowData* d = FindAlive(window);
    if (!d) {
        SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    const bool wasVisible = (d->style & WS_VISIBLE) != 0;
    const bool child = (d->style & WS_CHILD) != 0;
    if (command == SW_SHOWDEFAULT) command = SW_SHOWNORMAL;
    // WM_SHOWWINDOW is only sent when visibility really changes; false means its handler destroyed
    // the window.
    auto showMessage = [&](bool show) {
        if (show != wasVisible) Send(lock, window, WM_SHOWWINDOW, show ? 1 : 0, 0);
        return Find(window) != nullptr;
    };
    auto placeFlags = [&](bool activate) {
        uint32_t f = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE;
        // Child windows are never activated or restacked by a show.
        if (!activate || child) f |= SWP_NOACTIVATE | SWP_NOZORDER;
        return f;
    };
    switch (command) {
        case SW_HIDE:
            // Hiding a hidden window sends nothing and reports false.
            if (!wasVisible) return false;
            if (!showMessage(false)) return wasVisible;
            SetWindowPosLocked(lock, window, Window{}, 0, 0, 0, 0,
                               SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return wasVisible;
        case SW_SHOW:
        case SW_SHOWNA:
            if (!showMessage(true)) return wasVisible;
            SetWindowPosLocked(lock, window, HWND_TOP, 0, 0, 0, 0, placeFlags(command == SW_SHOW));
            return wasVisible;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE: {
            // normalRect is only saved from a window that is neither minimised nor maximised, so
            // maximise-then-minimise still restores the size from before the maximise.
            if (!(d->style & (WS_MINIMIZE | WS_MAXIMIZE))) d->normalRect = d->rect;
            d->style = (d->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            if (!showMessage(true)) return wasVisible;
            // A minimised window is parked off-screen at (-32000, -32000) with a size of 160x28.
            SetWindowPosLocked(lock, window, Window{}, -32000, -32000, 160, 28,
                               SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            // Minimising gives the activation to another window if this one held it.
            if (active && IsDescendant(window, active)) ActivateNextAfterLosing(lock, active);
            return wasVisible;
        }
        case SW_MAXIMIZE: {
            if (!(d->style & (WS_MINIMIZE | WS_MAXIMIZE))) d->normalRect = d->rect;
            MinMaxInfo info;
            info.maxPosition = {screen.workArea.left, screen.workArea.top};
            info.maxSize = {screen.workArea.width(), screen.workArea.height()};
            info.maxTrackSize = {screen.size.width, screen.size.height};
            // The handler may change the defaults; the size used is the smaller of maxSize and a
            // non-negative maxTrackSize, so a 1920x1040 work area with 1920x1080 tracking gives
            // 1920x1040.
            Send(lock, window, WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info));
            if ((d = Find(window)) == nullptr) return wasVisible;
            d->style = (d->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            if (!showMessage(true)) return wasVisible;
            SetWindowPosLocked(lock, window, HWND_TOP, info.maxPosition.x, info.maxPosition.y,
                               std::min(info.maxSize.x, std::max(info.maxTrackSize.x, 0)),
                               std::min(info.maxSize.y, std::max(info.maxTrackSize.y, 0)),
                               SWP_SHOWWINDOW | SWP_FRAMECHANGED | (child ? SWP_NOACTIVATE : 0));
            return wasVisible;
        }
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWNOACTIVATE: {
            const bool activate = command != SW_SHOWNOACTIVATE;
            // Restoring from minimised or maximised goes back to normalRect; a normal window is
            // only shown, without moving.
            if (d->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
                d->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                const gfx::Rect r = d->normalRect;
                if (!showMessage(true)) return wasVisible;
                SetWindowPosLocked(lock, window, HWND_TOP, r.left, r.top, r.width(), r.height(),
                                   SWP_SHOWWINDOW | SWP_FRAMECHANGED |
                                       ((activate && !child) ? 0u : (SWP_NOACTIVATE | SWP_NOZORDER)));
                return wasVisible;
            }
            if (!showMessage(true)) return wasVisible;
            SetWindowPosLocked(lock, window, HWND_TOP, 0, 0, 0, 0, placeFlags(activate));
            return wasVisible;
        }
        default:
            // An unknown command sets the error code but still returns the earlier visibility.
            SetLastErrorCode(ERROR_INVALID_PARAMETER);
            return wasVisible;
    }
}

}  // namespace detail

bool ShowWindow(Window window, int command) {
    SystemState* s = Current();
    if (!s) return false;
    Lock lock(s->mutex);
    return s->ShowWindowLocked(lock, window, command);
}

bool IsWindowVisible(Window window) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    const WindowData* d = s->Find(window);
    return d && s->IsShown(*d);
}

bool IsIconic(Window window) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    const WindowData* d = s->Find(window);
    return d && (d->style & WS_MINIMIZE);
}

bool IsZoomed(Window window) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    const WindowData* d = s->Find(window);
    return d && (d->style & WS_MAXIMIZE);
}

bool SetWindowPos(Window window, Window insertAfter, int x, int y, int cx, int cy, uint32_t flags) {
    SystemState* s = Current();
    if (!s) return false;
    Lock lock(s->mutex);
    const WindowData* d = s->FindAlive(window);
    if (!d) {
        SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // Placing another thread's window from this one fails with ERROR_WINDOW_OF_OTHER_THREAD.
    if (d->thread != sync::CurrentThreadId()) {
        // Another thread's window is placed by that thread, as the target does it.
        SetLastErrorCode(ERROR_WINDOW_OF_OTHER_THREAD);
        return false;
    }
    return s->SetWindowPosLocked(lock, window, insertAfter, x, y, cx, cy, flags);
}

bool MoveWindow(Window window, int x, int y, int width, int height, bool repaint) {
    // Moves and resizes without changing the stacking order or the activation.
    return SetWindowPos(window, Window{}, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

bool BringWindowToTop(Window window) {
    // No SWP_NOACTIVATE: a top-level window brought to the top is also activated.
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool GetWindowRect(Window window, gfx::Rect* rect) {
    SystemState* s = Current();
    if (!s || !rect) return false;
    std::lock_guard lock(s->mutex);
    const WindowData* d = s->Find(window);
    if (!d) return false;
    *rect = s->WindowScreenRect(*d);
    return true;
}

bool GetClientRect(Window window, gfx::Rect* rect) {
    SystemState* s = Current();
    if (!s || !rect) return false;
    std::lock_guard lock(s->mutex);
    const WindowData* d = s->Find(window);
    if (!d) return false;
    *rect = {0, 0, d->clientInWindow.width(), d->clientInWindow.height()};
    return true;
}

bool ClientToScreen(Window window, gfx::Point* point) {
    SystemState* s = Current();
    if (!s || !point) return false;
    std::lock_guard lock(s->mutex);
    const WindowData* d = s->Find(window);
    if (!d) return false;
    // Points are shifted by the screen position of the client area's top-left.
    const gfx::Rect c = s->ClientScreenRect(*d);
    point->x += c.left;
    point->y += c.top;
    return true;
}

bool ScreenToClient(Window window, gfx::Point* point) {
    SystemState* s = Current();
    if (!s || !point) return false;
    std::lock_guard lock(s->mutex);
    const WindowData* d = s->Find(window);
    if (!d) return false;
    const gfx::Rect c = s->ClientScreenRect(*d);
    point->x -= c.left;
    point->y -= c.top;
    return true;
}

int MapWindowPoints(Window from, Window to, gfx::Point* points, int count) {
    SystemState* s = Current();
    if (!s) return 0;
    std::lock_guard lock(s->mutex);
    // A null window or the desktop stands for the screen, whose origin is (0,0).
    auto origin = [&](Window w, bool* ok) -> gfx::Point {
        if (!w || w == s->desktop) return {0, 0};
        const WindowData* d = s->Find(w);
        if (!d) {
            *ok = false;
            return {0, 0};
        }
        const gfx::Rect c = s->ClientScreenRect(*d);
        return {c.left, c.top};
    };
    bool ok = true;
    const gfx::Point a = origin(from, &ok);
    const gfx::Point b = origin(to, &ok);
    if (!ok) {
        SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // For a source client at (100,50) and a target client at (30,20), every point moves by
    // (70,30).
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    for (int i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The offset is also returned, packed by MakeLParam; it is still returned when points is null.
    return static_cast<int>(MakeLParam(dx, dy));
}

Window WindowFromPoint(gfx::Point screenPoint) {
    SystemState* s = Current();
    if (!s) return Window{};
    Lock lock(s->mutex);
    std::vector<Window> skip;
    // The frontmost window at the point is asked WM_NCHITTEST; one that answers HTTRANSPARENT is
    // skipped and the search repeats. Another thread's window is returned without asking, and the
    // guard stops after one try per window.
    for (size_t guard = 0; guard <= s->windows.size(); ++guard) {
        const Window w = s->WindowAtPoint(screenPoint, skip);
        if (!w) return Window{};
        const WindowData* d = s->Find(w);
        if (d->thread != sync::CurrentThreadId()) return w;
        if (s->Send(lock, w, WM_NCHITTEST, 0, MakeLParam(screenPoint.x, screenPoint.y)) != HTTRANSPARENT) return w;
        skip.push_back(w);
    }
    return Window{};
}

Window ChildWindowFromPoint(Window parent, gfx::Point clientPoint) {
    SystemState* s = Current();
    if (!s) return Window{};
    std::lock_guard lock(s->mutex);
    const WindowData* d = s->Find(parent);
    if (!d) return Window{};
    // A point outside the parent's client area gives a null window.
    if (!gfx::Rect{0, 0, d->clientInWindow.width(), d->clientInWindow.height()}.Contains(clientPoint.x, clientPoint.y)) {
        return Window{};
    }
    for (Window c : d->children) {
        const WindowData* cd = s->Find(c);
        // The first child in list order, front first, whose rectangle holds the point wins,
        // visible or not; if none does, the parent itself is returned.
        if (cd && cd->rect.Contains(clientPoint.x, clientPoint.y)) return c;
    }
    return parent;
}

bool AdjustWindowRectEx(gfx::Rect* rect, uint32_t style, bool /*menu*/, uint32_t exStyle) {
    if (!rect) return false;
    // The rectangle grows by the frame insets the style gives; the menu argument is ignored.
    const gfx::Rect insets = detail::FrameInsets(style, exStyle);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return true;
}

}  // namespace vexlo::win
