/*
 * Implements the repaint check. NoteInput records a readable description of the last input.
 * CheckAfterInput then calls CheckWindowPicture, which paints the window's controls from scratch
 * into a bitmap with the kept picture's logical size and scale, and compares the two pixel by
 * pixel. Any difference becomes a RepaintFault that is kept (up to a cap), printed, and optionally
 * written out as two PNG files. All process-wide state sits in one never-freed CheckState guarded
 * by its mutex. RepaintCheckDispatch keeps a thread-local stack of the windows being dispatched so
 * that callers can tell the outermost one. ExitWithFaults is registered with atexit and turns any
 * recorded fault into exit code 3.
 */
#include "ui/core/windows/repaint_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/base/text.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/scale.h"
#include "platform/image/png_codec.h"
#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/zorder_list.h"

namespace vexlo::ui {

namespace detail {
// Read on every message through RepaintCheckOn without a lock.
bool repaintCheckOn = false;
}

namespace {

// Bounds what a run keeps: a fault repeated on every frame of a long run is one fault.
constexpr size_t kMaxKeptFaults = 1000;

struct CheckState {
    std::mutex mutex;  // the window threads of a process may differ
    std::vector<RepaintFault> faults;
    std::string lastInput = "none";
    bool exitRegistered = false;
    // Only CheckWindowPicture changes this counter, and it does so outside the mutex.
    int depth = 0;  // painting from scratch must not check itself
};

CheckState& State() {
    // Allocated on the heap and never deleted, so the atexit handler can still use it after static
    // destructors have run.
    static CheckState* state = new CheckState;  // outlives the exit handler
    return *state;
}

void ExitWithFaults() {
    CheckState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.faults.empty()) return;
    std::fprintf(stderr, "repaint check: %zu fault(s); the first: window %s, rect %d,%d-%d,%d, after %s\n",
                 s.faults.size(), s.faults.front().window.c_str(), s.faults.front().rect.left,
                 s.faults.front().rect.top, s.faults.front().rect.right, s.faults.front().rect.bottom,
                 s.faults.front().lastInput.c_str());
    // std::_Exit ends the process without flushing streams, so stderr is flushed by hand first;
    // exit code 3 replaces the code the process was ending with.
    std::fflush(stderr);
    std::_Exit(3);
}

std::string WindowName(WindowRecord* record) {
    // The root control's name is used when it is live and non-empty; otherwise the host window's
    // title is used.
    if (duPlugin* root = record->root(); root && IsPluginValid(root) && root->GetName() && *root->GetName()) {
        return platform::WideToUtf8(root->GetName());
    }
    return platform::WideToUtf8(win::GetWindowText(record->hostWindow));
}

const char* MessageName(uint32_t message) {
    switch (message) {
        case win::WM_MOUSEMOVE: return "mouse move";
        case win::WM_LBUTTONDOWN: return "left press";
        case win::WM_LBUTTONUP: return "left release";
        case win::WM_LBUTTONDBLCLK: return "left double click";
        case win::WM_RBUTTONDOWN: return "right press";
        case win::WM_RBUTTONUP: return "right release";
        case win::WM_MBUTTONDOWN: return "middle press";
        case win::WM_MBUTTONUP: return "middle release";
        case win::WM_MOUSEWHEEL: return "wheel";
        case win::WM_MOUSELEAVE: return "mouse leave";
        case win::WM_KEYDOWN: return "key down";
        case win::WM_KEYUP: return "key up";
        case win::WM_CHAR: return "character";
        case win::WM_TIMER: return "timer";
        // Messages without a name here are never recorded as input.
        default: return nullptr;
    }
}

// The smallest rectangle holding every pixel in which the two pictures differ; empty when
// they are the same.
gfx::Rect Difference(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) {
        // When the sizes differ, the whole combined extent counts as changed: 100x50 against 80x60
        // gives 0,0-100,60.
        return {0, 0, std::max(a.width(), b.width()), std::max(a.height(), b.height())};
    }
    gfx::Rect r;
    bool any = false;
    for (int y = 0; y < a.height(); ++y) {
        const uint32_t* pa = a.row(y);
        const uint32_t* pb = b.row(y);
        for (int x = 0; x < a.width(); ++x) {
            if (pa[x] == pb[x]) continue;
            // The first differing pixel seeds the rectangle and later ones grow it: differences at
            // (3,4) and (7,2) give 3,2-8,5.
            if (!any) r = {x, y, x + 1, y + 1};
            r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
            any = true;
        }
    }
    return any ? r : gfx::Rect{};
}

// The name of the front-most shown control whose own rectangle holds the whole stale one
// (the one whose state most likely changed); "-" when none does.
std::string ControlAt(WindowRecord* record, const gfx::Rect& stale) {
    // The first match in front-to-back order wins. An intersection equal to the stale rectangle
    // means that control contains all of it.
    duPlugin* found = record->zorder->FindFrontToBack([&](duPlugin* p) {
        if (!IsPluginValid(p) || !IsPluginShown(p)) return false;
        gfx::Rect r;
        p->GetRect(&r);
        return r.Intersect(stale) == stale;
    });
    return found && found->GetName() && *found->GetName() ? platform::WideToUtf8(found->GetName()) : "-";
}

}  // namespace

void EnableRepaintCheck(bool exitCodeAtEnd) {
    detail::repaintCheckOn = true;
    CheckState& s = State();
    std::lock_guard lock(s.mutex);
    // The handler is registered only once, however often the check is enabled.
    if (exitCodeAtEnd && !s.exitRegistered) {
        s.exitRegistered = true;
        std::atexit(&ExitWithFaults);
    }
}

void DisableRepaintCheck() { detail::repaintCheckOn = false; }

void EnableRepaintCheckFromEnvironment() {
    const char* value = std::getenv("VEXLO_REPAINT_CHECK");
    // Any non-empty value other than exactly "0" turns the check on.
    if (value && *value && std::string_view(value) != "0") EnableRepaintCheck(true);
}

void CheckWindowPicture(WindowRecord* record) {
    if (!RepaintCheckOn() || !record || record->destroyed || !record->zorder || !record->cachedImage) return;
    CheckState& s = State();
    // A paint started by this check can itself lead back here; the depth counter stops that nested
    // check.
    if (s.depth > 0) return;
    gfx::Bitmap fresh;
    const gfx::Bitmap& shown = *record->cachedImage;
    // If the fresh bitmap cannot be allocated, the check is skipped silently.
    if (!fresh.ResetScaled(shown.logicalWidth(), shown.logicalHeight(), shown.scale())) return;
    ++s.depth;
    const bool painted = PaintControls(record, fresh);
    --s.depth;
    // Painting can destroy the window or drop its picture, so both are tested again before
    // comparing.
    if (!painted || record->destroyed || !record->cachedImage) return;
    // Reported in the window's (logical) pixels.
    const gfx::Rect differs = gfx::UnscaleRectOutward(Difference(*record->cachedImage, fresh), fresh.scale());
    if (differs.IsEmpty()) return;
    // The window and control names are worked out outside the lock; the last input is copied in
    // under it.
    RepaintFault fault{WindowName(record), differs, {}, ControlAt(record, differs)};
    {
        std::lock_guard lock(s.mutex);
        fault.lastInput = s.lastInput;
        // Past the cap, faults are no longer kept but each one is still printed.
        if (s.faults.size() < kMaxKeptFaults) s.faults.push_back(fault);
    }
    if (const char* dir = std::getenv("VEXLO_REPAINT_CHECK_PICTURES"); dir && *dir) {
        // Both pictures of the fault, for whoever mends it.
        static int written = 0;
        const std::string base = std::string(dir) + "/" + std::to_string(++written) + "-" + fault.window;
        image::WritePngFile(*record->cachedImage, base + "-shown.png");
        image::WritePngFile(fresh, base + "-repainted.png");
    }
    std::fprintf(stderr, "repaint check: window %s shows %d,%d-%d,%d (control %s) stale after %s\n",
                 fault.window.c_str(), differs.left, differs.top, differs.right, differs.bottom, fault.control.c_str(),
                 fault.lastInput.c_str());
}

void NoteInput(WindowRecord* record, uint32_t message, uintptr_t first, intptr_t second) {
    if (!RepaintCheckOn() || !record) return;
    const char* name = MessageName(message);
    // A timer is named but is not recorded as input, so the report keeps naming the last user
    // input.
    if (!name || message == win::WM_TIMER) return;
    std::string text = name;
    if (message == win::WM_KEYDOWN || message == win::WM_KEYUP || message == win::WM_CHAR) {
        text += " " + std::to_string(first);
    } else {
        // The low and high 16 bits of the second parameter are the signed x and y, so 0x0014FFF6
        // reads as -10,20.
        text += " at " + std::to_string(static_cast<int16_t>(second & 0xFFFF)) + "," +
                std::to_string(static_cast<int16_t>((second >> 16) & 0xFFFF));
    }
    text += " in " + WindowName(record);
    CheckState& s = State();
    std::lock_guard lock(s.mutex);
    s.lastInput = std::move(text);
}

void CheckAfterInput(WindowRecord* record) {
    if (!RepaintCheckOn() || !record || record->destroyed) return;
    // A layered window has no update region to wait for; an ordinary window with an update region
    // still pending is checked on a later pass instead.
    if (!IsLayeredWindow(record->hostWindow)) {
        gfx::Rect pending;
        // What is still to be painted is looked at once WM_PAINT has painted it.
        if (win::GetUpdateRect(record->hostWindow, &pending, false) && !pending.IsEmpty()) return;
    }
    CheckWindowPicture(record);
}

namespace {
// The windows whose messages are being handled on this thread, outermost first.
thread_local std::vector<WindowRecord*> dispatching;
}  // namespace

RepaintCheckDispatch::RepaintCheckDispatch(WindowRecord* record)
    : record_(record), outermost_(std::find(dispatching.begin(), dispatching.end(), record) == dispatching.end()) {
    dispatching.push_back(record);
}

RepaintCheckDispatch::~RepaintCheckDispatch() {
    // The innermost entry for this window is searched from the back and removed; converting with
    // std::next(it).base() turns the reverse iterator into a forward one at the same element.
    auto it = std::find(dispatching.rbegin(), dispatching.rend(), record_);
    if (it != dispatching.rend()) dispatching.erase(std::next(it).base());
}

std::vector<RepaintFault> RepaintFaults() {
    CheckState& s = State();
    std::lock_guard lock(s.mutex);
    return s.faults;
}

void ClearRepaintFaults() {
    CheckState& s = State();
    std::lock_guard lock(s.mutex);
    s.faults.clear();
    // The last input goes back to the same starting text it has in a fresh state.
    s.lastInput = "none";
}

}  // namespace vexlo::ui
