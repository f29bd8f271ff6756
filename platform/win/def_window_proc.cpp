// What the system does with a message nobody handled.
#include "platform/win/detail/frame_metrics.h"
#include "platform/win/detail/system_state.h"
#include "platform/win/window_api.h"

#include <algorithm>
#include <vector>

namespace vexlo::win {

using detail::Current;
using detail::Lock;
using detail::SystemState;
using detail::WindowData;

namespace {

// Only a WS_CHILD window whose parent is not the desktop passes messages up to that parent;
// children of the desktop are handled as top-level.
bool IsChildWindow(const SystemState& s, const WindowData& d) {
    return (d.style & WS_CHILD) && d.parent && d.parent != s.desktop;
}

// Classifies a screen point as outside the window rectangle, in the client area, on a sizing edge
// or corner of a WS_THICKFRAME window, on the caption, or else on the border.
intptr_t DefaultHitTest(const SystemState& s, const WindowData& d, gfx::Point screen) {
    const gfx::Rect window = s.WindowScreenRect(d);
    if (!window.Contains(screen.x, screen.y)) return HTNOWHERE;
    const gfx::Rect client = s.ClientScreenRect(d);
    if (client.Contains(screen.x, screen.y)) return HTCLIENT;
    if (d.style & WS_THICKFRAME) {
        const int f = detail::kSizingFrameWidth;
        // Corner zones reach `corner` pixels along each edge from the corner. A point within f of
        // the top edge and within corner of the left edge is HTTOPLEFT, which is why corners are
        // tested before plain edges.
        const int corner = f + detail::kCaptionHeight;
        const bool left = screen.x < window.left + f;
        const bool right = screen.x >= window.right - f;
        const bool top = screen.y < window.top + f;
        const bool bottom = screen.y >= window.bottom - f;
        const bool nearLeft = screen.x < window.left + corner;
        const bool nearRight = screen.x >= window.right - corner;
        const bool nearTop = screen.y < window.top + corner;
        const bool nearBottom = screen.y >= window.bottom - corner;
        if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
        if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
        if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
        if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
    }
    // The caption needs every WS_CAPTION bit set and a point above the client area, within its
    // horizontal span; other frame points fall through to HTBORDER.
    if ((d.style & WS_CAPTION) == WS_CAPTION && screen.y < client.top && screen.x >= client.left &&
        screen.x < client.right) {
        return HTCAPTION;
    }
    return HTBORDER;
}

// Maps each sizing hit code to its double-arrow cursor, with opposite edges and opposite corners
// sharing one. Any other code gives 0, which the caller turns into IDC_ARROW.
uint32_t SizingCursorFor(intptr_t hit) {
    switch (hit) {
        case HTLEFT:
        case HTRIGHT: return IDC_SIZEWE;
        case HTTOP:
        case HTBOTTOM: return IDC_SIZENS;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: return IDC_SIZENWSE;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: return IDC_SIZENESW;
        default: return 0;
    }
}

}  // namespace

// Holds s->mutex except where it is released below. Answers 0 for an unknown window and for any
// message without its own case.
intptr_t DefWindowProc(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    SystemState* s = Current();
    if (!s) return 0;
    Lock lock(s->mutex);
    WindowData* d = s->Find(window);
    if (!d) return 0;
    switch (message) {
        case WM_NCCREATE:
            return 1;
        case WM_NCCALCSIZE: {
            // Only the single-rectangle form (wParam 0) is handled. A minimized window's client
            // area collapses to an empty rectangle at the top-left. Otherwise the frame insets are
            // removed and the size is clamped at zero: left 0 and right 10 with insets 8 and 8
            // give left 8 and right max(8, 2) = 8.
            if (wParam == 0 && lParam != 0) {
                auto* r = reinterpret_cast<gfx::Rect*>(lParam);
                if (d->style & WS_MINIMIZE) {
                    r->right = r->left;
                    r->bottom = r->top;
                } else {
                    const gfx::Rect in = detail::FrameInsets(d->style, d->exStyle);
                    r->left += in.left;
                    r->top += in.top;
                    r->right = std::max(r->left, r->right - in.right);
                    r->bottom = std::max(r->top, r->bottom - in.bottom);
                }
            }
            return 0;
        }
        case WM_NCHITTEST:
            // lParam packs the screen x in its low word and y in its high word, both signed.
            return DefaultHitTest(*s, *d, {SignedLowWord(lParam), SignedHighWord(lParam)});
        case WM_SETCURSOR: {
            if (IsChildWindow(*s, *d)) {
                // A child asks its parent first and stops if the parent returns nonzero. The
                // parent's procedure may destroy this window, so it is looked up again.
                if (s->Send(lock, d->parent, WM_SETCURSOR, wParam, lParam)) return 1;
                if ((d = s->Find(window)) == nullptr) return 0;
            }
            // The low word of lParam is the hit-test code.
            const intptr_t hit = SignedLowWord(lParam);
            if (hit == HTERROR) return 0;
            if (hit == HTCLIENT) {
                // In the client area the class cursor is set if there is one; otherwise the cursor
                // is left as it is.
                if (d->cls->info.cursor) s->SetCursorLocked(d->cls->info.cursor);
                return 0;
            }
            const uint32_t sizing = SizingCursorFor(hit);
            // The mutex is released around LoadCursor and taken back before the cursor is set.
            lock.unlock();
            const Cursor c = LoadCursor(0, sizing ? sizing : IDC_ARROW);
            lock.lock();
            s->SetCursorLocked(c);
            return 0;
        }
        case WM_MOUSEACTIVATE: {
            if (IsChildWindow(*s, *d)) {
                const intptr_t r = s->Send(lock, d->parent, WM_MOUSEACTIVATE, wParam, lParam);
                if (r) return r;
            }
            return MA_ACTIVATE;
        }
        case WM_NCLBUTTONDOWN: {
            // A caption press starts a move. An edge or corner press starts a size, with the
            // edge's offset from HTLEFT plus one in the low bits, so HTLEFT gives SC_SIZE + 1. The
            // SC_SIZE case reads this back with wParam & 0x000F.
            const intptr_t hit = static_cast<intptr_t>(wParam);
            if (hit == HTCAPTION) {
                s->Send(lock, window, WM_SYSCOMMAND, SC_MOVE | static_cast<uintptr_t>(HTCAPTION), lParam);
            } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
                s->Send(lock, window, WM_SYSCOMMAND, SC_SIZE + static_cast<uintptr_t>(hit - HTLEFT + 1), lParam);
            }
            return 0;
        }
        case WM_NCLBUTTONDBLCLK:
            // A double click on the caption of a window with WS_MAXIMIZEBOX toggles between
            // maximized and restored.
            if (static_cast<intptr_t>(wParam) == HTCAPTION && (d->style & WS_MAXIMIZEBOX)) {
                s->Send(lock, window, WM_SYSCOMMAND, (d->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
            }
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits carry the hit code or sizing edge and are masked off to find the
            // command.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // SC_CLOSE goes through WM_CLOSE so a window procedure can handle the close
                    // itself; left to this function, WM_CLOSE destroys the window.
                    s->Send(lock, window, WM_CLOSE, 0, 0);
                    return 0;
                case SC_MINIMIZE:
                    s->ShowWindowLocked(lock, window, SW_MINIMIZE);
                    return 0;
                case SC_MAXIMIZE:
                    s->ShowWindowLocked(lock, window, SW_MAXIMIZE);
                    return 0;
                case SC_RESTORE:
                    s->ShowWindowLocked(lock, window, SW_RESTORE);
                    return 0;
                case SC_MOVE:
                    s->BeginMoveSize(lock, window, true, 0);
                    return 0;
                case SC_SIZE:
                    s->BeginMoveSize(lock, window, false, wParam & 0x000F);
                    return 0;
                default:
                    return 0;
            }
        case WM_CLOSE:
            s->DestroyWindowLocked(lock, window);
            return 0;
        case WM_ACTIVATE:
            // When the window is not activated as minimized (high word 0, as ActivateLocked sends
            // for a window without WS_MINIMIZE), the window itself gets the focus.
            if (LowWord(wParam) != WA_INACTIVE && HighWord(wParam) == 0) s->SetFocusLocked(lock, window);
            return 0;
        case WM_NCACTIVATE:
            return 1;
        case WM_WINDOWPOSCHANGED: {
            // WM_MOVE carries the client area's top-left, which is the window rectangle's corner
            // plus the client offset within it. WM_SIZE carries the client size and whether the
            // window is minimized, maximized or restored.
            const auto* pos = reinterpret_cast<const WindowPos*>(lParam);
            if (!pos) return 0;
            const gfx::Rect client = d->clientInWindow;
            const int cx = d->rect.left + client.left;
            const int cy = d->rect.top + client.top;
            const uintptr_t sizeType = (d->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (d->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
            if (!(pos->flags & SWP_NOMOVE)) s->Send(lock, window, WM_MOVE, 0, MakeLParam(cx, cy));
            // WM_MOVE's procedure may have destroyed the window, so WM_SIZE waits on a fresh
            // lookup; its values were taken before the first send.
            if (!(pos->flags & SWP_NOSIZE) && s->Find(window)) {
                s->Send(lock, window, WM_SIZE, sizeType, MakeLParam(client.width(), client.height()));
            }
            return 0;
        }
        case WM_ERASEBKGND: {
            // wParam is the surface being painted. Without a class background nothing is erased
            // and 0 is returned. With one, the paint clip is filled (or the whole surface when the
            // clip is empty) and 1 is returned.
            auto* surface = reinterpret_cast<gfx::Bitmap*>(wParam);
            const auto& bg = d->cls->info.background;
            if (!surface || !bg) return 0;
            gfx::Region clip = d->paintClip.IsEmpty() ? gfx::Region(gfx::Rect{0, 0, surface->width(), surface->height()})
                                                      : d->paintClip;
            if (!d->paintClip.IsEmpty() && surface->scale() != 1.0f) {
                // The update region is logical; the surface is in device pixels.
                const std::vector<gfx::Rect> rects = clip.Rects();
                clip = gfx::Region::FromRects(rects, surface->scale(), surface->scale());
            }
            for (const gfx::Rect& r : clip.Rects()) {
                // Rectangles are cut to the surface so the fill stays within its rows.
                const gfx::Rect c = r.Intersect({0, 0, surface->width(), surface->height()});
                for (int y = c.top; y < c.bottom; ++y) {
                    std::fill(surface->row(y) + c.left, surface->row(y) + c.right, *bg);
                }
            }
            return 1;
        }
        case WM_PAINT: {
            // The lock is released before calling the public BeginPaint and EndPaint, and d is not
            // used afterwards.
            lock.unlock();
            PaintStruct ps;
            if (BeginPaint(window, &ps)) EndPaint(window, &ps);
            return 0;
        }
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<const char16_t*>(lParam);
            // A null text sets an empty title, and the display is then updated.
            d->text = text ? std::u16string(text) : std::u16string();
            s->SyncNative(*d);
            return 1;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char16_t*>(lParam);
            // wParam is the buffer's size in characters, terminator included. Copying "Hello" into
            // a buffer of 4 copies "Hel", writes 0 at index 3 and returns 3.
            if (!buffer || wParam == 0) return 0;
            const size_t n = std::min(d->text.size(), static_cast<size_t>(wParam) - 1);
            std::copy_n(d->text.data(), n, buffer);
            buffer[n] = 0;
            return static_cast<intptr_t>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<intptr_t>(d->text.size());
        case WM_SETICON: {
            // ICON_BIG selects the big slot and any other wParam the small one; the previous icon
            // is returned.
            Icon& slot = wParam == ICON_BIG ? d->bigIcon : d->smallIcon;
            const Icon old = slot;
            slot = Icon::FromValue(static_cast<uintptr_t>(lParam));
            return static_cast<intptr_t>(old.value());
        }
        case WM_GETICON:
            return static_cast<intptr_t>((wParam == ICON_BIG ? d->bigIcon : d->smallIcon).value());
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
        case WM_CONTEXTMENU:
            // Wheel and context-menu messages climb from a child to its parent; a top-level window
            // drops them.
            if (IsChildWindow(*s, *d)) return s->Send(lock, d->parent, message, wParam, lParam);
            return 0;
        case WM_RBUTTONUP: {
            // The click's client coordinates are moved to screen coordinates for WM_CONTEXTMENU,
            // with the window itself in wParam.
            gfx::Point p{SignedLowWord(lParam), SignedHighWord(lParam)};
            const gfx::Rect c = s->ClientScreenRect(*d);
            s->Send(lock, window, WM_CONTEXTMENU, window.value(), MakeLParam(p.x + c.left, p.y + c.top));
            return 0;
        }
        case WM_SYSKEYDOWN:
            // Bit 29 of lParam is set when Alt is held, so Alt+F4 closes the root window through
            // SC_CLOSE.
            if (wParam == VK_F4 && (lParam & (intptr_t{1} << 29))) {
                const Window root = s->RootOf(window);
                s->Send(lock, root, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        case WM_CANCELMODE:
            // Cancelling ends this window's move or size drag, passing true where a plain capture
            // release passes false, and then gives up its capture.
            if (s->moveSize.active && s->moveSize.window == window) s->EndMoveSize(lock, true);
            if (s->capture == window) s->ReleaseCaptureLocked(lock);
            return 0;
        default:
            return 0;
    }
}

}  // namespace vexlo::win
