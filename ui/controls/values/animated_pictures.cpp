/*
 * Plays two kinds of moving picture. duGifCtrl steps a multi-frame image on a control timer:
 * OnCreate takes a timer id and plays, each OnTimer stops the timer, advances frame_, restarts it
 * with that frame's delay and repaints, and DrawObject paints frame_. duAnimation runs an
 * AnimationTicker worker that advances current_ and posts a tick to the window; OnWndProc, on the
 * window's thread, copies current_ into shownFrame_ and repaints, and DrawObject cuts that cell
 * out of the strip. Stop and the destructor end the worker before anything it touches goes.
 */
#include "ui/controls/values/animated_pictures.h"

#include "platform/win/window_api.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/image_resource.h"
#include "ui/core/windows/notification.h"

namespace vexlo::ui {
namespace {

// Clamps the plugin's alpha into a byte for blending, so 300 paints as 255 and -5 as 0.
uint8_t AlphaOf(const duPlugin& plugin) {
    const int32_t a = plugin.GetAlpha();
    return static_cast<uint8_t>(a < 0 ? 0 : a > 255 ? 255 : a);
}

// A frame delay as a timer period: the picture's own value, which the timer raises to
// its shortest interval when smaller.
uint32_t DelayOf(const duImage& image, int32_t frame) {
    const int32_t delay = image.GetFrameDelay(frame);
    // A negative delay becomes 0 rather than wrapping to a huge unsigned period.
    return delay > 0 ? static_cast<uint32_t>(delay) : 0u;
}

}  // namespace

// ---- duGifCtrl -----------------------------------------------------------------------

duGifCtrl::~duGifCtrl() {
    // A zero id, the value before OnCreate, stops nothing here.
    if (timerId_) controls::StopTimer(this, timerId_);
}

void duGifCtrl::RegisterControlProperty() {
    if (duPropertyGroup* group = propertyGroup()) group->AddProperty(kPropertyImage, 0, u"gif", TextField(gif_));
}

void duGifCtrl::OnCreate() {
    // The id is kept for the control's life; Play, Stop and OnTimer all reuse it.
    timerId_ = controls::TakeTimerId();
    Play();
}

void duGifCtrl::Play() {
    // Any running timer stops first, and playing_ stays false unless a new timer really starts.
    controls::StopTimer(this, timerId_);
    playing_ = false;
    const duImage* image = controls::ImageNamed(*this, gif_.view());
    // Without an image, or with one of a single frame, nothing starts and frame_ keeps its old
    // value.
    if (!image || image->GetFrameCount() <= 1) return;
    frame_ = 0;
    playing_ = controls::StartTimer(this, timerId_, DelayOf(*image, 0));
}

void duGifCtrl::Stop() {
    controls::StopTimer(this, timerId_);
    playing_ = false;
    frame_ = 0;
    controls::Redraw(this, true);
}

void duGifCtrl::OnTimer(uint32_t id) {
    if (id != timerId_ || !controls::IsShownWithAncestors(this)) return;
    const duImage* image = controls::ImageNamed(*this, gif_.view());
    // With 3 frames, frame_ 2 steps to 0; with the image gone, count is 0, frame_ becomes 0 and no
    // timer restarts.
    const int32_t count = image ? image->GetFrameCount() : 0;
    // Each frame has its own delay, so the timer is restarted each tick rather than left at one
    // period.
    controls::StopTimer(this, timerId_);
    // The picture may have changed under the control (a new skin): stay in range.
    frame_ = count > 0 ? (frame_ + 1) % count : 0;
    // The frame now shown stays for its own delay (not its predecessor's), and is the
    // one painted: the repaint happens at once.
    playing_ = count > 1 && controls::StartTimer(this, timerId_, DelayOf(*image, frame_));
    controls::Redraw(this, true);
}

// The press state is what turns a later release into a click.
void duGifCtrl::OnMouseLDown(int32_t, int32_t) { SetState(kStatePress); }

void duGifCtrl::OnMouseLUp(int32_t, int32_t) {
    // A release counts only while the state is still the press set by OnMouseLDown; a lone release
    // does nothing.
    if (stateField() != kStatePress) return;
    SetState(kStateNormal);
    controls::Notify(this, kNotifyGifClick, 0, 0);
}

void duGifCtrl::DrawObject(gfx::DrawContext& dc) {
    const duImage* image = controls::ImageNamed(*this, gif_.view());
    if (!image) return;
    // A multi-frame image paints the bitmap of frame_; a single-frame image paints its one bitmap
    // whatever frame_ holds; a null bitmap paints nothing.
    const gfx::Bitmap* frame = image->GetFrameCount() > 1 ? image->GetFrameBitmap(frame_) : image->GetHBitmap();
    if (frame) dc.AlphaBlend(0, 0, *frame, AlphaOf(*this));
}

// ---- duAnimation ---------------------------------------------------------------------

duAnimation::~duAnimation() {
    // The worker uses this object: it must have ended before any member goes.
    ticker_.reset();
    // Undoes the AddHook of OnCreate, once the worker has stopped posting.
    controls::RemoveHook(this);
}

void duAnimation::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyImage, 0, u"animation", TextField(animation_));
    // The strip's frame count; the width is split into this many equal cells.
    group->AddProperty(kPropertyInt, 0, u"frame", &frames_);
    // The cycle in milliseconds: time 1000 over 10 frames gives a 100 ms period; time 100 over 10
    // gives 10, raised to 16.
    group->AddProperty(kPropertyInt, 0, u"time", &time_);
}

// The hook lets OnWndProc see the tick messages the worker posts to the window.
void duAnimation::OnCreate() { controls::AddHook(this); }

void duAnimation::Play() {
    // Without the strip Play does nothing, and a running animation keeps running.
    if (!controls::ImageNamed(*this, animation_.view())) return;
    // Ends any worker and resets to frame 0 before a new one starts.
    Stop();
    const uint32_t period = AnimationPeriodMs(time_, frames_);
    // Fewer than one frame gives period 0: the animation stays stopped.
    if (period == 0) return;
    // The worker keeps its own copies: the attributes may change while it runs.
    const int32_t frames = frames_;
    const win::Window window = GetHwnd();
    // The lambda runs on the worker and captures this; it cannot outlive the object because
    // ticker_ is reset, ending the worker, before the members go.
    ticker_ = std::make_unique<AnimationTicker>(period, [this, frames, window] {
        // frames is at least 1 here, so the modulo is defined; with 4 frames, 3 steps to 0.
        current_.store((current_.load(std::memory_order_relaxed) + 1) % frames, std::memory_order_relaxed);
        // exchange returns the old flag, so only the first step since the window took the last
        // tick posts one.
        if (!tickWaiting_.exchange(true)) {
            if (!win::PostMessage(window, kAnimationTickMessage, reinterpret_cast<uintptr_t>(this), 0)) {
                // A failed post clears the flag, or no later step could ever post again.
                tickWaiting_.store(false);
            }
        }
    });
}

void duAnimation::Stop() {
    // Resetting the ticker waits for the worker to end, so no step runs after this line.
    ticker_.reset();
    current_.store(0);
    shownFrame_ = 0;
    // A tick already queued may still arrive; it finds current_ at 0 and repaints frame 0.
    tickWaiting_.store(false);
    controls::InvalidateHostWindow(this);
}

bool duAnimation::WaitForFrames(uint64_t count, uint32_t timeoutMs) {
    // False when no worker runs.
    return ticker_ && ticker_->WaitForTicks(count, timeoutMs);
}

intptr_t duAnimation::OnWndProc(win::Window, uint32_t message, uintptr_t first, intptr_t) {
    // Other messages, and ticks posted for another control, are ignored.
    if (message != kAnimationTickMessage || first != reinterpret_cast<uintptr_t>(this)) return 0;
    // Cleared before reading the frame, so a step after the read posts a fresh tick.
    tickWaiting_.store(false);
    shownFrame_ = currentFrame();
    // A hidden control still records the frame, so it shows the right one once visible.
    if (controls::IsShownWithAncestors(this)) controls::Redraw(this, true);
    return 0;
}

void duAnimation::DrawObject(gfx::DrawContext& dc) {
    const duImage* image = controls::ImageNamed(*this, animation_.view());
    if (!image || !image->GetHBitmap() || frames_ < 1) return;
    // A strip 400 wide with 4 frames gives cells 100 wide; frame 2 is taken from x 200 to 300, and
    // any leftover pixels at the right are unused.
    const int32_t cell = image->GetWidth() / frames_;
    const int32_t height = image->GetHeight();
    if (cell <= 0 || height <= 0) return;
    // The modulo keeps the index in the strip if frames_ shrank after the frame was recorded.
    const int32_t index = shownFrame_ % frames_;
    const gfx::Rect source{cell * index, 0, cell * (index + 1), height};
    dc.AlphaBlend({0, 0, cell, height}, *image->GetHBitmap(), source, AlphaOf(*this));
}

}  // namespace vexlo::ui
