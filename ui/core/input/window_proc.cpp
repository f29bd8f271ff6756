/*
 * Routes each host-window message through a short-lived Procedure. A mouse message first re-arms
 * hover and leave tracking and, if a control holds the real capture, goes to that control alone.
 * Otherwise the hooks run, mouse motion updates the hover control with leave and in events, and
 * HandleMessage maps the message onto painting, cursor, sizing, focus, keyboard, timer and capture
 * handling before the previous procedure answers. Every step after a handler call checks Gone(),
 * because any handler may destroy the window record. LibraryWindowProc wraps all of this in a
 * DispatchScope and, when the repaint check is on, looks at the window after the outermost input
 * or timer message.
 */
#include "ui/core/input/window_proc.h"

#include <vector>

#include "platform/win/keys.h"
#include "platform/win/tooltip.h"
#include "platform/win/window_api.h"
#include "ui/core/input/focus_order.h"
#include "ui/core/windows/accessibility_hook.h"
#include "ui/core/windows/control_walk.h"
#include "ui/core/windows/du_window.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/repaint_check.h"
#include "ui/core/windows/window_manager.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

using namespace win;

// Delay passed to TrackMouseEvent before a hover message is reported.
constexpr uint32_t kHoverTimeMs = 200;
constexpr uint32_t kFirstMouseMessage = 512;
constexpr uint32_t kLastMouseMessage = 526;
constexpr uint32_t kRootActiveState = 31;
constexpr uint32_t kRootInactiveState = 15616;
constexpr uintptr_t kEditTookFocus = 256;
constexpr uintptr_t kSizeCommandBase = 61431;

// Both bounds are inclusive.
bool IsMouseMessage(uint32_t m) { return m >= kFirstMouseMessage && m <= kLastMouseMessage; }

duWindow* RootWindow(WindowRecord& r) {
    duPlugin* root = r.root();
    // Null when the root is invalid or is not a duWindow, so callers skip window-level work.
    return IsPluginValid(root) ? dynamic_cast<duWindow*>(root) : nullptr;
}

duPlugin* Usable(const PluginRef& ref) {
    duPlugin* p = ref.get();
    // Null for a dead reference and for a disabled control alike, so disabled controls get no
    // events through this path.
    return p && !p->IsDisable() ? p : nullptr;
}

// The capture control when the host window really holds the mouse capture.
duPlugin* ActiveCapture(WindowRecord& r) {
    duPlugin* c = r.capture.get();
    return c && GetCapture() == r.hostWindow ? c : nullptr;
}

duPlugin* HitTestControls(WindowRecord& r, int x, int y) {
    // Without a z-order list, no control is ever hit.
    return r.zorder ? FindControlAt(*r.zorder, x, y) : nullptr;
}

void TakeSystemFocus(Window host) {
    // A pop-up that never takes the activation (a drop-down) must not take it through the
    // focus either: that would end its own loop. Its keys come through the loop.
    const auto ex = static_cast<uint32_t>(GetWindowLongPtr(host, GWL_EXSTYLE));
    if (GetClassName(host) != kMenuWindowClass && !(ex & WS_EX_NOACTIVATE)) SetFocus(host);
}

// The focus follows a press onto a control that is neither the focus nor the root.
void MoveFocusToHover(WindowRecord& r) {
    duPlugin* hover = r.hover.get();
    // Pressing the root or the current focus leaves the focus where it is.
    if (hover && !r.focus.Is(hover) && hover != r.root()) SetFocusPlugin(&r, hover);
}

void SetSizingCursor(uint32_t id) { SetCursor(LoadCursor(0, id)); }

// Delivers a mouse message to the capture control alone.
void RouteToCapture(duPlugin* capture, uint32_t m, intptr_t l) {
    // Only these six messages reach the capture control; any other mouse message is dropped here.
    // wParam is not forwarded: it is always 0.
    uint32_t id = 0;
    switch (m) {
        case WM_MOUSEMOVE: id = kPluginMouseMove; break;
        case WM_LBUTTONDOWN: id = kPluginMouseLDown; break;
        case WM_LBUTTONUP: id = kPluginMouseLUp; break;
        case WM_LBUTTONDBLCLK: id = kPluginMouseDbClick; break;
        case WM_RBUTTONDOWN: id = kPluginMouseRDown; break;
        case WM_RBUTTONUP: id = kPluginMouseRUp; break;
        default: return;
    }
    DispatchPluginMessage(capture, id, 0, l);
}

// Holds one message and the record it belongs to for the span of a single dispatch; Run is the
// only entry point.
class Procedure {
public:
    Procedure(WindowRecord& r, Window h, uint32_t m, uintptr_t w, intptr_t l) : r_(r), host_(h), m_(m), w_(w), l_(l) {}

    intptr_t Run();

private:
    bool Gone() const { return r_.destroyed; }
    intptr_t Previous() const {
        // A handler may have destroyed the record: the system's default answers then.
        if (!Gone() && r_.previousProc && GetProp(host_, kRecordProperty)) {
            return CallWindowProc(r_.previousProc, host_, m_, w_, l_);
        }
        return DefWindowProc(host_, m_, w_, l_);
    }
    // The signed halves keep positions left of or above the client origin negative.
    gfx::Point MousePoint() const { return {SignedLowWord(l_), SignedHighWord(l_)}; }
    void Track();
    void RunHooks();
    void RouteMouse();
    intptr_t HandleMessage();
    // Tab moves on through the focus order, Shift+Tab back; with Ctrl or Alt held the
    // key belongs to someone else.
    // A control that keeps Tab as a character of its own is left with Ctrl+Tab.
    void MoveFocusByTab(bool tabClaimed) {
        if (GetKeyState(static_cast<int>(VK_MENU)) < 0) return;
        // Without a claim, Tab acts only while Ctrl is up; with a claim, only while Ctrl is down.
        // With Alt held, it never acts.
        if ((GetKeyState(static_cast<int>(VK_CONTROL)) < 0) != tabClaimed) return;
        const bool backwards = GetKeyState(static_cast<int>(VK_SHIFT)) < 0;
        // A null result (nothing focusable) leaves the focus unchanged.
        if (duPlugin* next = NextInFocusOrder(r_.root(), r_.focus.get(), backwards)) SetFocusPlugin(&r_, next);
    }
    void SendToHover(uint32_t id) {
        if (duPlugin* hover = Usable(r_.hover)) DispatchPluginMessage(hover, id, w_, l_);
    }

    WindowRecord& r_;
    Window host_;
    uint32_t m_;
    uintptr_t w_;
    intptr_t l_;
};

// The request is made again on every mouse message, so hover and leave keep being reported after
// each one fires.
void Procedure::Track() {
    TrackMouseEventInfo track;
    track.flags = TME_HOVER | TME_LEAVE;
    track.window = host_;
    track.hoverTime = kHoverTimeMs;
    TrackMouseEvent(&track);
}

void Procedure::RunHooks() {
    // Iterates a copy, so a hook that adds or removes hooks does not disturb the loop; Gone()
    // stops it once a hook destroys the record.
    const std::vector<PluginRef> hooks = r_.hooks;
    for (const PluginRef& ref : hooks) {
        if (Gone()) return;
        if (duPlugin* hook = Usable(ref)) hook->OnWndProc(host_, m_, w_, l_);
    }
}

void Procedure::RouteMouse() {
    gfx::Point point = MousePoint();
    // Only the wheel messages need converting before the hit test; the other mouse messages
    // already carry client coordinates.
    if (m_ == WM_MOUSEWHEEL || m_ == WM_MOUSEHWHEEL) {
        // Wheel messages carry screen coordinates.
        ScreenToClient(host_, &point);
    }
    if (IsWindow(r_.tooltip)) {
        Msg relay;
        relay.window = host_;
        relay.message = m_;
        relay.wParam = w_;
        relay.lParam = l_;
        relay.time = GetMessageTime();
        GetCursorPos(&relay.pt);
        // The tooltip receives the raw message, with the cursor position and message time it needs
        // to decide when to show.
        SendMessage(r_.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<intptr_t>(&relay));
        if (Gone()) return;
    }
    const intptr_t at = MakeLParam(point.x, point.y);
    duPlugin* hit = HitTestControls(r_, point.x, point.y);
    if (hit && !r_.hover.Is(hit)) {
        // The reference detects a hit control destroyed by the leave handler; hover moves to it
        // only if it is still alive after both events.
        PluginRef hitRef(hit);
        if (duPlugin* old = Usable(r_.hover)) DispatchPluginMessage(old, kPluginMouseLeave, 0, at);
        if (Gone()) return;
        if (duPlugin* entered = Usable(hitRef)) DispatchPluginMessage(entered, kPluginMouseIn, 0, at);
        if (Gone()) return;
        if (hitRef.alive()) r_.hover = hitRef;
    }
    // Runs on every routed mouse message, not just on moves, so the hover control is told the
    // current position even for clicks and wheel messages.
    if (duPlugin* hover = Usable(r_.hover)) DispatchPluginMessage(hover, kPluginMouseMove, 0, at);
}

intptr_t Procedure::Run() {
    // A disabled window that is not active sees nothing, but its destruction must still
    // reach the record, or the record and its controls would outlive the window.
    if (GetActiveWindow() != host_ && !IsWindowEnabled(host_) && m_ != WM_DESTROY && m_ != WM_NCDESTROY) {
        return DefWindowProc(host_, m_, w_, l_);
    }
    const bool mouse = IsMouseMessage(m_);
    if (mouse) {
        Track();
        // With a real capture, hooks, hit testing and HandleMessage are all skipped for this
        // message.
        if (duPlugin* capture = ActiveCapture(r_)) {
            RouteToCapture(capture, m_, l_);
            return Previous();
        }
    }
    RunHooks();
    // Once the record is destroyed, the default procedure answers directly, and no member is
    // touched again.
    if (Gone()) return DefWindowProc(host_, m_, w_, l_);
    if (mouse) {
        RouteMouse();
        if (Gone()) return DefWindowProc(host_, m_, w_, l_);
    }
    return HandleMessage();
}

intptr_t Procedure::HandleMessage() {
    switch (m_) {
        case WM_PAINT: {
            // A nonzero wParam supplies a bitmap to paint into in place of the BeginPaint surface.
            if (w_) {
                PaintWindow(&r_, reinterpret_cast<gfx::Bitmap*>(w_));
            } else {
                PaintStruct ps;
                if (gfx::Bitmap* surface = BeginPaint(host_, &ps)) {
                    PaintWindow(&r_, surface);
                    EndPaint(host_, &ps);
                }
            }
            return 0;
        }
        // Claims the erase as done, so the system does not clear the background; painting covers
        // the whole client area.
        case WM_ERASEBKGND: return 1;
        case WM_SETCURSOR: {
            // Sizing edges get the system's sizing cursors; every other hit area leaves the cursor
            // to the hover control.
            switch (LowWord(static_cast<uintptr_t>(l_))) {
                case HTTOP:
                case HTBOTTOM: SetSizingCursor(IDC_SIZENS); return 0;
                case HTTOPRIGHT:
                case HTBOTTOMLEFT: SetSizingCursor(IDC_SIZENESW); return 0;
                case HTTOPLEFT:
                case HTBOTTOMRIGHT: SetSizingCursor(IDC_SIZENWSE); return 0;
                case HTLEFT:
                case HTRIGHT: SetSizingCursor(IDC_SIZEWE); return 0;
                default: break;
            }
            duPlugin* hover = r_.hover.get();
            if (!hover) return 0;
            if (hover->IsDisable()) {
                SetCursor(LoadCursor(0, IDC_ARROW));
                return 1;
            }
            return hover->OnSetCursor();
        }
        case WM_GETMINMAXINFO:
            if (duWindow* root = RootWindow(r_); root && l_) root->FillMinMaxInfo(*reinterpret_cast<MinMaxInfo*>(l_));
            break;
        case WM_WINDOWPOSCHANGED: {
            const auto* pos = reinterpret_cast<const WindowPos*>(l_);
            duWindow* root = RootWindow(r_);
            // Only a real size change re-lays out the root against the new client rectangle.
            if (pos && root && !(pos->flags & SWP_NOSIZE)) {
                gfx::Rect client;
                GetClientRect(host_, &client);
                root->SetRect(&client);
                root->Resize(nullptr);
                // Layered windows are redrawn now; others refresh their window region.
                if (IsLayeredWindow(host_)) PaintWindow(&r_, nullptr);
                else root->ApplyRegion();
            }
            break;
        }
        case WM_NCDESTROY: {
            // The previous procedure runs before the record is destroyed, because Previous()
            // consults the record.
            const intptr_t answer = Previous();
            DestroyWindowRecord(&r_);
            return answer;
        }
        case WM_NCHITTEST: {
            duWindow* root = RootWindow(r_);
            if (!root) break;
            gfx::Point p = MousePoint();
            ScreenToClient(host_, &p);
            // The root answers the hit-test code from client coordinates, which is what drives
            // dragging and sizing by the skin.
            return root->HitTest(p.x, p.y);
        }
        case WM_NCACTIVATE:
            if (duPlugin* root = r_.root(); IsPluginValid(root)) {
                root->SetState(w_ ? kRootActiveState : kRootInactiveState);
                TellAccessibilityWindow(&r_, w_ ? AccessibleWindowChange::kActivated
                                                : AccessibleWindowChange::kDeactivated);
                // Layered windows are never asked to paint: they show the new state now.
                if (IsLayeredWindow(host_)) PaintWindow(&r_, nullptr);
                else InvalidateRect(host_, nullptr, false);
            }
            break;
        case WM_GETDLGCODE: return 4;
        case WM_NCLBUTTONDOWN:
            // A press on a border hit code in the range HTLEFT through HTBOTTOMRIGHT starts a
            // system command whose code is kSizeCommandBase plus that hit code.
            if (w_ >= static_cast<uintptr_t>(HTLEFT) && w_ <= static_cast<uintptr_t>(HTBOTTOMRIGHT)) {
                SendMessage(host_, WM_SYSCOMMAND, kSizeCommandBase + w_, l_);
            }
            break;
        case WM_KEYDOWN:
        case WM_KEYUP: {
            bool tabClaimed = false;
            if (duPlugin* focus = Usable(r_.focus)) {
                // The reference shows whether the key handler destroyed the focus control before
                // ClaimsTabKey is asked.
                const PluginRef focusRef(focus);
                const auto repeat = LowWord(static_cast<uintptr_t>(l_));
                const auto flags = HighWord(static_cast<uintptr_t>(l_));
                if (m_ == WM_KEYDOWN) focus->OnKeyDown(static_cast<uint32_t>(w_), repeat, flags);
                else focus->OnKeyUp(static_cast<uint32_t>(w_), repeat, flags);
                tabClaimed = focusRef.alive() && focus->ClaimsTabKey();
            }
            // Tab moves the focus only after the focus control has seen the key down.
            if (m_ == WM_KEYDOWN && w_ == VK_TAB && !Gone()) MoveFocusByTab(tabClaimed);
            break;
        }
        case WM_COMMAND:
            // When the high word of wParam equals kEditTookFocus, the focus goes back to the root
            // control.
            if (HighWord(w_) == kEditTookFocus) SetFocusPlugin(&r_, r_.root());
            break;
        case WM_TIMER: {
            const auto id = static_cast<uint32_t>(w_);
            // The caret timer blinks only in layered windows; elsewhere it is stopped on its first
            // tick.
            if (id == r_.caretTimerId) {
                if (IsLayeredWindow(host_)) r_.BlinkCaret();
                else KillTimer(host_, w_);
                break;
            }
            auto it = r_.timers.find(id);
            if (it == r_.timers.end()) break;
            // A timer whose owner is gone is stopped and forgotten, so a stale id does not keep
            // firing.
            if (duPlugin* owner = it->second.get()) {
                owner->OnTimer(id);
            } else {
                KillTimer(host_, w_);
                r_.timers.erase(it);
            }
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            TakeSystemFocus(host_);
            // Taking the focus may run handlers that destroy the record, hence the check before
            // dispatching.
            if (Gone()) break;
            SendToHover(m_ == WM_LBUTTONDOWN   ? kPluginMouseLDown
                        : m_ == WM_RBUTTONDOWN ? kPluginMouseRDown
                                               : kPluginMouseDbClick);
            // The focus moves only after the control has handled the press itself.
            if (!Gone()) MoveFocusToHover(r_);
            break;
        case WM_LBUTTONUP: SendToHover(kPluginMouseLUp); break;
        case WM_RBUTTONUP: SendToHover(kPluginMouseRUp); break;
        case WM_MOUSEWHEEL:
            if (duPlugin* focus = Usable(r_.focus)) DispatchPluginMessage(focus, kPluginMouseWheel, w_, l_);
            break;
        case WM_KILLFOCUS: r_.SuspendCaret(); break;
        case WM_SETFOCUS: r_.ResumeCaret(); break;
        case WM_CAPTURECHANGED:
            // The system took the capture away (the library's own releases forget the
            // capture control before they release): the control hears of it, the record
            // forgets it.
            if (Window::FromValue(static_cast<uintptr_t>(l_)) != host_ && r_.capture.address()) {
                duPlugin* lost = r_.capture.get();
                // The record forgets the capture before the control is told, so its handler
                // already sees no capture.
                r_.capture.reset();
                if (lost) lost->OnCaptureChanged(nullptr);
            }
            break;
        case WM_ENTERSIZEMOVE: r_.moving = true; break;
        case WM_EXITSIZEMOVE: r_.moving = false; break;
        case WM_MOUSEHOVER:
            if (duPlugin* capture = ActiveCapture(r_)) DispatchPluginMessage(capture, kPluginMouseHover, w_, l_);
            else SendToHover(kPluginMouseHover);
            break;
        case WM_MOUSELEAVE:
            if (duPlugin* capture = ActiveCapture(r_)) {
                DispatchPluginMessage(capture, kPluginMouseLeave, 0, 0);
            } else {
                if (duPlugin* hover = Usable(r_.hover)) DispatchPluginMessage(hover, kPluginMouseLeave, 0, 0);
                // After the cursor leaves the window, hover falls back to the root, so the next
                // entry sends leave to the root and in to the hit control.
                if (!Gone()) r_.hover = PluginRef(r_.root());
            }
            break;
        default: break;
    }
    return Previous();
}

// The messages after which the window must show its controls' state.
bool IsInputOrTimer(uint32_t m) {
    // Uses the system's full mouse range, which is wider than IsMouseMessage.
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m == WM_MOUSELEAVE || m == WM_KEYDOWN || m == WM_KEYUP ||
           m == WM_CHAR || m == WM_TIMER;
}

}  // namespace

intptr_t LibraryWindowProc(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowRecord* record = GetWindowRecord(window);
    // A window without a record gets only default handling.
    if (!record) return DefWindowProc(window, message, wParam, lParam);
    DispatchScope scope;  // the record and controls stay in memory until this unwinds
    // With the repaint check off, the message is dispatched with no extra bookkeeping.
    if (!RepaintCheckOn()) return Procedure(*record, window, message, wParam, lParam).Run();
    NoteInput(record, message, wParam, lParam);
    // A handler may change several controls and repaint them one by one, or run a nested
    // loop: the window is looked at once its outermost message is handled.
    RepaintCheckDispatch dispatch(record);
    const intptr_t answer = Procedure(*record, window, message, wParam, lParam).Run();
    // Nested dispatches skip the check; only the outermost input or timer message triggers it.
    if (IsInputOrTimer(message) && dispatch.outermost()) CheckAfterInput(record);
    return answer;
}

}  // namespace vexlo::ui
