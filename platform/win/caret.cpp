// The system caret: one per process, owned by a window, blinking on the system's clock.
#include "platform/sync/thread.h"
#include "platform/win/detail/system_state.h"
#include "platform/win/window_api.h"

namespace vexlo::win {

using detail::Current;
using detail::SystemState;
using detail::WindowData;

// The caret blinks in phases of caretBlinkTimeMs counted from shownSince and is on in even phases.
// With 530 ms, 600 ms after shownSince is phase 1 (off) and 1100 ms is phase 2 (on). A zero blink
// time is taken as 1 ms to avoid dividing by zero.
bool detail::SystemState::CaretOnNow() const {
    if (!caret.window || caret.hideCount > 0) return false;
    const int64_t blink = options.caretBlinkTimeMs ? options.caretBlinkTimeMs : 1;
    return ((backend->NowMs() - caret.shownSince) / blink) % 2 == 0;
}

// Tells the display where text input happens, in the coordinates of the caret window's root, and
// withdraws the spot from a previous root. Nothing is sent when both root and spot are unchanged.
void detail::SystemState::NoteCaretSpot() {
    Window root;
    std::optional<TextInputSpot> spot;
    if (const WindowData* d = Find(caret.window)) {
        root = RootOf(caret.window);
        if (const WindowData* rd = Find(root)) {
            const gfx::Rect client = ClientScreenRect(*d);
            const gfx::Point origin = WindowOrigin(*rd);
            // Client coordinates of the caret's window into the root window's.
            const int dx = client.left - origin.x;
            // For example, a client area whose left edge is at 110 in a root whose origin is 100
            // gives dx 10, so a caret at x 5 lands at 15.
            const int dy = client.top - origin.y;
            // The caret, or where the window says its composition starts, at the caret's size.
            const CompositionForm& form = d->composition;
            const gfx::Point at = (form.style & (CFS_POINT | CFS_RECT)) ? form.currentPos : caret.pos;
            spot = TextInputSpot{gfx::Rect::FromXYWH(at.x + dx, at.y + dy, caret.width, caret.height), std::nullopt};
            if (form.style & CFS_RECT) spot->area = form.area.Offset(dx, dy);
        }
    }
    if (root == caretSpotWindow && spot == caretSpot) return;
    // The old root is cleared only if it still exists and differs from the new one.
    if (caretSpotWindow && caretSpotWindow != root && Find(caretSpotWindow)) {
        backend->SetTextInputSpot(caretSpotWindow, std::nullopt);
    }
    caretSpotWindow = root;
    caretSpot = spot;
    if (root) backend->SetTextInputSpot(root, spot);
}

// Replaces whatever caret existed, whichever window owned it, and only the calling thread's live
// windows may own one. The new caret starts hidden with hideCount 1, so a ShowCaret is needed
// before it blinks.
bool CreateCaret(Window window, int width, int height) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    const detail::WindowData* d = s->FindAlive(window);
    if (!d || d->thread != sync::CurrentThreadId()) return false;
    s->caret = {};
    s->caret.window = window;
    s->caret.width = width > 0 ? width : 1;  // 0 means the system's border width
    s->caret.height = height > 0 ? height : 1;
    s->caret.hideCount = 1;
    s->NoteCaretSpot();
    return true;
}

bool DestroyCaret() {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    if (!s->caret.window) return false;
    s->caret = {};
    s->NoteCaretSpot();
    return true;
}

bool SetCaretPos(int x, int y) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    if (!s->caret.window) return false;
    s->caret.pos = {x, y};
    s->caret.shownSince = s->backend->NowMs();  // a moved caret shows at once
    s->NoteCaretSpot();
    return true;
}

bool GetCaretPos(gfx::Point* point) {
    SystemState* s = Current();
    if (!s || !point) return false;
    std::lock_guard lock(s->mutex);
    if (!s->caret.window) return false;
    *point = s->caret.pos;
    return true;
}

// A null window matches the caret's owner. Hides nest: two HideCaret calls need two ShowCaret
// calls, and extra shows past zero change nothing. Reaching zero restarts the blink so the caret
// shows at once.
bool ShowCaret(Window window) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    if (!s->caret.window || (window && window != s->caret.window)) return false;
    if (s->caret.hideCount == 0) return true;
    if (--s->caret.hideCount == 0) s->caret.shownSince = s->backend->NowMs();
    return true;
}

bool HideCaret(Window window) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    if (!s->caret.window || (window && window != s->caret.window)) return false;
    ++s->caret.hideCount;
    return true;
}

// Returns 530 ms when there is no system state.
uint32_t GetCaretBlinkTime() {
    SystemState* s = Current();
    return s ? s->options.caretBlinkTimeMs : 530;
}

// Only the owning thread may set the composition form. The text input spot is recomputed only if
// that window holds the caret.
bool ImmSetCompositionWindow(Window window, const CompositionForm& form) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    WindowData* d = s->FindAlive(window);
    if (!d || d->thread != sync::CurrentThreadId()) return false;
    d->composition = form;
    if (s->caret.window == window) s->NoteCaretSpot();
    return true;
}

// Any thread may read the form, as long as the window is alive.
bool ImmGetCompositionWindow(Window window, CompositionForm* form) {
    SystemState* s = Current();
    if (!s || !form) return false;
    std::lock_guard lock(s->mutex);
    const WindowData* d = s->FindAlive(window);
    if (!d) return false;
    *form = d->composition;
    return true;
}

// Returns an empty info when there is no caret. The shown field ignores the blink, while
// visibleNow takes it into account.
CaretInfo GetCaretInfo() {
    CaretInfo info;
    SystemState* s = Current();
    if (!s) return info;
    std::lock_guard lock(s->mutex);
    if (!s->caret.window) return info;
    info.window = s->caret.window;
    info.rect = gfx::Rect::FromXYWH(s->caret.pos.x, s->caret.pos.y, s->caret.width, s->caret.height);
    info.shown = s->caret.hideCount == 0;
    info.visibleNow = s->CaretOnNow();
    return info;
}

}  // namespace vexlo::win
