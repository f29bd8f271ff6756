/*
 * Keeps a whole display in memory behind one mutex: window records, stacking order, tray icons,
 * clipboard and selection text, cursor shapes and captured frames are plain fields that tests read
 * back as copies. Time is the steady clock measured from construction, or virtualNow_, which only
 * SetClock, Sleep and WaitForEvents move. Scripted input waits in scheduled_, sorted by time, or
 * in awaitingFrame_ until a frame of a given size is presented; DeliverDueInput hands at most one
 * due entry per call to the input sink, outside the lock. The condition variable changed_ wakes a
 * waiting message loop on Wake, on new scheduled input and on each presented frame.
 */
#include "platform/headless/headless_backend.h"
#include "platform/gfx/scale.h"
#include "platform/win/display_scale.h"

#include "platform/image/png_codec.h"
#include "platform/win/messages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <thread>

namespace vexlo::headless {
namespace {

// Only differences of this value are used, against realStart_.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

HeadlessBackend::HeadlessBackend(HeadlessConfig config)
    : config_(std::move(config)), realStart_(SteadyMs()), keepFrames_(config_.keepFrames) {
    // The initial warp point is the screen's centre in device pixels, e.g. (960, 540) for
    // 1920x1080 at scale 1.
    const win::ScreenInfo screen = Screen();
    warpedCursor_ = {screen.size.width / 2, screen.size.height / 2};
}

HeadlessBackend::~HeadlessBackend() = default;

std::string HeadlessBackend::FrameFileName(uint64_t sequence, const win::FrameInfo& info) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%04llu-%s-x%d-y%d-%dx%d.png", static_cast<unsigned long long>(sequence),
                  info.name.empty() ? "window" : info.name.c_str(), info.screenRect.left, info.screenRect.top,
                  info.screenRect.width(), info.screenRect.height());
    return buffer;
}

float HeadlessBackend::DisplayScale() const {
    const float scale = config_.scale;
    // Any factor outside the allowed range, NaN included since its comparisons are false, falls
    // back to 1.
    return scale >= win::kMinDisplayScale && scale <= win::kMaxDisplayScale ? scale : 1.0f;
}

win::ScreenInfo HeadlessBackend::Screen() const {
    win::ScreenInfo s;
    const float scale = DisplayScale();
    s.size = {gfx::ScaleEdge(config_.screen.width, scale), gfx::ScaleEdge(config_.screen.height, scale)};
    // The task bar is clamped to [0, screen height], so the work area height is never negative;
    // e.g. 1080 with a 40 band scales 1040 logical rows.
    const int band = std::clamp(config_.taskbarHeight, 0, config_.screen.height);
    s.workArea = {0, 0, s.size.width, gfx::ScaleEdge(config_.screen.height - band, scale)};
    return s;
}

int64_t HeadlessBackend::NowMs() const {
    // realStart_ is const, so the real clock needs no lock.
    if (config_.clock == ClockMode::Real) return SteadyMs() - realStart_;
    std::lock_guard lock(mutex_);
    return virtualNow_;
}

void HeadlessBackend::SetInputSink(win::InputSink* sink) {
    std::lock_guard lock(mutex_);
    sink_ = sink;
}

void HeadlessBackend::CreateNativeWindow(win::Window window, const win::NativeWindowState& state) {
    std::lock_guard lock(mutex_);
    // A new record starts with zero updates; creating the same handle again resets the count.
    windows_[window] = {state, 0};
}

void HeadlessBackend::UpdateNativeWindow(win::Window window, const win::NativeWindowState& state) {
    std::lock_guard lock(mutex_);
    // operator[] makes a record for a window that was never created.
    auto& r = windows_[window];
    r.state = state;
    ++r.updates;
}

void HeadlessBackend::DestroyNativeWindow(win::Window window) {
    std::lock_guard lock(mutex_);
    // The window is dropped from the records, the text spots and the stack together.
    windows_.erase(window);
    textSpots_.erase(window);
    std::erase(stack_, window);
}

void HeadlessBackend::RestackNativeWindows(const std::vector<win::Window>& frontToBack) {
    std::lock_guard lock(mutex_);
    stack_ = frontToBack;
}

void HeadlessBackend::PresentFrame(const win::FrameInfo& info, const gfx::Bitmap& pixels) {
    CapturedFrame frame;
    {
        std::lock_guard lock(mutex_);
        // Numbered from 1 under the lock, and counted even when frames are not kept.
        frame.sequence = ++frameSequence_;
        // Inputs waiting for a frame of this size become timed entries before waiters are
        // notified.
        ReleaseAwaitingFrame(info.screenRect.size());
    }
    // Notified after unlocking, so a waiting loop can take the mutex at once.
    changed_.notify_all();
    frame.info = info;
    frame.fileName = FrameFileName(frame.sequence, info);
    // The PNG is written outside the lock; a failed write is only reported on stderr and the frame
    // is still recorded.
    if (!config_.framesDir.empty() && !pixels.empty()) {
        const std::string path = config_.framesDir + "/" + frame.fileName;
        if (!image::WritePngFile(pixels, path)) std::fprintf(stderr, "headless: cannot write %s\n", path.c_str());
    }
    if (keepFrames_) {
        // Pixels are copied only when frames are kept.
        frame.pixels = pixels;
        std::lock_guard lock(mutex_);
        frames_.push_back(std::move(frame));
    }
}

void HeadlessBackend::SetKeepFrames(bool keep) { keepFrames_ = keep; }

void HeadlessBackend::Wake() {
    {
        std::lock_guard lock(mutex_);
        // The flag persists until a wait consumes it, so a Wake that comes before WaitForEvents is
        // not lost.
        wake_ = true;
    }
    changed_.notify_all();
}

void HeadlessBackend::WaitForEvents(std::optional<int64_t> deadlineMs) {
    std::unique_lock lock(mutex_);
    if (config_.clock == ClockMode::Virtual) {
        if (wake_) {
            wake_ = false;
            return;
        }
        std::optional<int64_t> target = deadlineMs;
        // The earlier of the deadline and the first scheduled input: deadline 500 and an input at
        // 300 move the clock to 300.
        if (!scheduled_.empty() && (!target || scheduled_.front().atMs < *target)) target = scheduled_.front().atMs;
        if (target) {
            // Nothing else can happen before the next due event: time jumps there.
            virtualNow_ = std::max(virtualNow_, *target);
            // DeliverDueInput takes the mutex itself and calls the sink, so the lock must be
            // released first.
            lock.unlock();
            DeliverDueInput();
            return;
        }
        // With no deadline and no input, only another thread's Wake can help; after idleWatchdogMs
        // of real time the process aborts instead of hanging.
        const bool woken = changed_.wait_for(lock, std::chrono::milliseconds(config_.idleWatchdogMs), [this] { return wake_; });
        if (!woken) {
            std::fprintf(stderr,
                         "headless: a message loop is waiting with nothing scheduled and nothing posted "
                         "(virtual clock at %lld ms); giving up\n",
                         static_cast<long long>(virtualNow_));
            std::abort();
        }
        wake_ = false;
        return;
    }
    // Rechecks everything after each wake, since notifications also come from new input and
    // frames, and waits can wake spuriously.
    for (;;) {
        if (wake_) {
            wake_ = false;
            return;
        }
        const int64_t now = SteadyMs() - realStart_;
        if (!scheduled_.empty() && scheduled_.front().atMs <= now) {
            lock.unlock();
            DeliverDueInput();
            return;
        }
        std::optional<int64_t> until = deadlineMs;
        if (!scheduled_.empty() && (!until || scheduled_.front().atMs < *until)) until = scheduled_.front().atMs;
        // A deadline already past returns so the loop can run its timers.
        if (until && *until <= now) return;
        if (until) {
            // Sleeps until the earlier of the deadline and the next input; ScheduleInput, Wake and
            // PresentFrame cut it short.
            changed_.wait_for(lock, std::chrono::milliseconds(*until - now));
        } else {
            changed_.wait(lock);
        }
    }
}

void HeadlessBackend::Sleep(uint32_t ms) {
    if (config_.clock == ClockMode::Real) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    std::lock_guard lock(mutex_);
    // The virtual clock just moves forward; no thread waits.
    virtualNow_ += ms;
}

void HeadlessBackend::SetClock(int64_t ms) {
    if (config_.clock == ClockMode::Real) return;
    std::lock_guard lock(mutex_);
    // std::max keeps the clock from going back, which Advance's final SetClock relies on.
    virtualNow_ = std::max(virtualNow_, ms);
}

void HeadlessBackend::ScheduleInput(const ScheduledInput& input) {
    {
        std::lock_guard lock(mutex_);
        if (input.afterFrame) {
            // Parked with atMs as an offset; nothing is notified because nothing becomes due yet.
            awaitingFrame_.push_back(input);
            return;
        }
        InsertScheduled(input);
    }
    changed_.notify_all();
}

void HeadlessBackend::InsertScheduled(const ScheduledInput& input) {
    // upper_bound places an entry after those of equal time, so two inputs at 100 are delivered in
    // the order scheduled.
    auto at = std::upper_bound(scheduled_.begin(), scheduled_.end(), input.atMs,
                               [](int64_t t, const ScheduledInput& s) { return t < s.atMs; });
    scheduled_.insert(at, input);
}

void HeadlessBackend::ReleaseAwaitingFrame(gfx::Size size) {
    // Reads virtualNow_ directly because the caller holds mutex_, which NowMs would lock again.
    const int64_t now = config_.clock == ClockMode::Real ? SteadyMs() - realStart_ : virtualNow_;
    // stable_partition moves the entries waiting for this size to the end, keeping their order.
    auto waiting = std::stable_partition(awaitingFrame_.begin(), awaitingFrame_.end(),
                                         [&](const ScheduledInput& s) { return *s.afterFrame != size; });
    for (auto it = waiting; it != awaitingFrame_.end(); ++it) {
        ScheduledInput input = *it;
        input.afterFrame.reset();
        // The offset is added to now, capped so the sum cannot pass the int64 maximum: now 1000
        // and atMs 50 give 1050.
        input.atMs = now + std::min(input.atMs, std::numeric_limits<int64_t>::max() - now);
        InsertScheduled(input);
    }
    awaitingFrame_.erase(waiting, awaitingFrame_.end());
}

std::optional<int64_t> HeadlessBackend::NextScheduledInput() const {
    std::lock_guard lock(mutex_);
    if (scheduled_.empty()) return std::nullopt;
    return scheduled_.front().atMs;
}

std::vector<win::InputEvent> HeadlessBackend::ExpandTrayClick(const ScheduledInput& input) const {
    const TrayRecord* icon = nullptr;
    for (const auto& t : tray_) {
        // trayId 0 matches the first icon in tray_ order; with no icon at all the click yields no
        // events and is dropped.
        if (input.event.trayId == 0 || t.state.id == input.event.trayId) {
            icon = &t;
            break;
        }
    }
    if (!icon) return {};
    const gfx::Rect r = icon->state.rect;
    // The midpoint of the icon's stored rect, with no scaling here.
    const gfx::Point centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    std::vector<win::InputEvent> out;
    win::InputEvent move;
    move.type = win::InputEvent::Type::MouseMove;
    move.point = centre;
    // The move goes first so the cursor stands on the icon before the tray messages.
    out.push_back(move);
    auto tray = [&](uint32_t message) {
        win::InputEvent e;
        e.type = win::InputEvent::Type::TrayMouse;
        e.point = centre;
        e.trayWindow = icon->state.window;
        e.trayId = icon->state.id;
        e.trayMessage = message;
        out.push_back(e);
    };
    tray(win::WM_MOUSEMOVE);
    const bool right = input.event.button == win::MouseButton::Right;
    tray(right ? win::WM_RBUTTONDOWN : win::WM_LBUTTONDOWN);
    tray(right ? win::WM_RBUTTONUP : win::WM_LBUTTONUP);
    return out;
}

void HeadlessBackend::DeliverDueInput() {
    std::vector<win::InputEvent> due;
    win::InputSink* sink = nullptr;
    {
        std::lock_guard lock(mutex_);
        const int64_t now = config_.clock == ClockMode::Real ? SteadyMs() - realStart_ : virtualNow_;
        // One scripted input per turn of the loop, as a hand on the mouse gives them: what
        // came due while the program was busy (or before its windows were up) must not
        // arrive in one burst, or the cursor would already stand at the last point while
        // the first message is handled, and tracking would see the mouse leave mid-click.
        auto it = scheduled_.begin();
        if (it != scheduled_.end() && it->atMs <= now) {
            if (it->trayClick) {
                // A tray click expands to four events that are queued together as one turn.
                for (const auto& e : ExpandTrayClick(*it)) due.push_back(e);
            } else {
                due.push_back(it->event);
            }
            scheduled_.erase(it);
        }
        // The sink pointer is copied under the lock, then used after it is released.
        sink = sink_;
    }
    // The sink takes the window system's lock: never call it with ours held.
    if (!sink) return;
    for (const auto& e : due) sink->QueueInput(e);
}

std::optional<std::u16string> HeadlessBackend::GetPrimarySelectionText() {
    std::lock_guard lock(mutex_);
    return primary_;
}

void HeadlessBackend::SetPrimarySelectionText(const std::u16string& text) {
    std::lock_guard lock(mutex_);
    primary_ = text;
}

void HeadlessBackend::SetTextInputSpot(win::Window window, std::optional<win::TextInputSpot> spot) {
    std::lock_guard lock(mutex_);
    // An empty spot removes the window's entry.
    if (spot) textSpots_[window] = *spot; else textSpots_.erase(window);
}

std::optional<gfx::Rect> HeadlessBackend::TextInputSpot(win::Window window) const {
    std::lock_guard lock(mutex_);
    auto it = textSpots_.find(window);
    return it == textSpots_.end() ? std::nullopt : std::optional<gfx::Rect>(it->second.caret);
}

std::optional<gfx::Rect> HeadlessBackend::TextInputArea(win::Window window) const {
    std::lock_guard lock(mutex_);
    auto it = textSpots_.find(window);
    return it == textSpots_.end() ? std::nullopt : it->second.area;
}

void HeadlessBackend::SetPopupGrab(const std::vector<win::Window>& chain) {
    std::lock_guard lock(mutex_);
    popupGrab_ = chain;
}

std::vector<win::Window> HeadlessBackend::PopupGrab() const {
    std::lock_guard lock(mutex_);
    return popupGrab_;
}

void HeadlessBackend::SetCursorShape(const win::CursorImage& cursor) {
    std::lock_guard lock(mutex_);
    // Only the standard id is recorded, so a cursor made from a picture appears as 0.
    cursorShapes_.push_back(cursor.standardId);
}

void HeadlessBackend::WarpCursor(gfx::Point screenPoint) {
    std::lock_guard lock(mutex_);
    warpedCursor_ = screenPoint;
}

std::optional<std::u16string> HeadlessBackend::GetClipboardText() {
    std::lock_guard lock(mutex_);
    return clipboard_;
}

bool HeadlessBackend::SetClipboardText(const std::u16string& text) {
    std::lock_guard lock(mutex_);
    clipboard_ = text;
    // Always succeeds.
    return true;
}

void HeadlessBackend::UpdateTrayIcon(const win::TrayIconState& icon) {
    std::lock_guard lock(mutex_);
    for (auto& t : tray_) {
        if (t.state.window == icon.window && t.state.id == icon.id) {
            t.state = icon;
            // The icon pointer is cleared, so stored records never refer to the caller's image.
            t.state.icon = nullptr;
            return;
        }
    }
    // A new window and id pair is appended, so tray_ keeps the order in which icons first
    // appeared.
    tray_.push_back({icon});
    tray_.back().state.icon = nullptr;
}

void HeadlessBackend::RemoveTrayIcon(win::Window window, uint32_t id) {
    std::lock_guard lock(mutex_);
    std::erase_if(tray_, [&](const TrayRecord& t) { return t.state.window == window && t.state.id == id; });
}

bool HeadlessBackend::TrayIconShown(win::Window window, uint32_t id) const {
    std::lock_guard lock(mutex_);
    // Without a tray area a registered icon still reports false.
    return config_.trayArea &&
           std::any_of(tray_.begin(), tray_.end(), [&](const TrayRecord& t) { return t.state.window == window && t.state.id == id; });
}

std::vector<CapturedFrame> HeadlessBackend::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::optional<CapturedFrame> HeadlessBackend::LastFrame(win::Window window) const {
    std::lock_guard lock(mutex_);
    // Searches from the newest frame, so the latest one of the window is returned.
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
        if (it->info.window == window) return *it;
    }
    return std::nullopt;
}

void HeadlessBackend::ClearFrames() {
    std::lock_guard lock(mutex_);
    // frameSequence_ is not reset, so numbering and FrameCount carry on after a clear.
    frames_.clear();
}

uint64_t HeadlessBackend::FrameCount() const {
    std::lock_guard lock(mutex_);
    // Counts every presented frame, including those not kept or since cleared.
    return frameSequence_;
}

std::map<win::Window, NativeWindowRecord> HeadlessBackend::NativeWindows() const {
    std::lock_guard lock(mutex_);
    return windows_;
}

std::vector<win::Window> HeadlessBackend::Stack() const {
    std::lock_guard lock(mutex_);
    return stack_;
}

std::vector<uint32_t> HeadlessBackend::CursorShapes() const {
    std::lock_guard lock(mutex_);
    return cursorShapes_;
}

std::vector<win::TrayIconState> HeadlessBackend::TrayIcons() const {
    std::lock_guard lock(mutex_);
    std::vector<win::TrayIconState> out;
    for (const auto& t : tray_) out.push_back(t.state);
    return out;
}

gfx::Point HeadlessBackend::WarpedCursor() const {
    std::lock_guard lock(mutex_);
    return warpedCursor_;
}

}  // namespace vexlo::headless
