#pragma once
// Pictures that move: the gif control plays a multi-frame image at each frame's own delay
// on the window's timer; the animation plays a strip of equal frames at a fixed rate from
// a worker thread, which only advances the frame and posts a tick (message 1417) that the
// window's thread turns into a repaint.
#include <atomic>
#include <cstdint>
#include <memory>

#include "ui/controls/values/animation_ticker.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

// The message the animation's worker posts to the control's window for a frame; its
// first parameter is the control.
inline constexpr uint32_t kAnimationTickMessage = 1417;  // 0x589

class duGifCtrl : public duPlugin {
public:
    ~duGifCtrl() override;
    const char16_t* GetTypeName() const override { return u"duGifCtrl"; }
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnTimer(uint32_t id) override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    // From the first frame; a picture of one frame starts no timer.
    void Play();
    // Back to the first frame, repainted.
    void Stop();
    const char16_t* GetGif() const { return gif_.c_str(); }
    void SetGif(const char16_t* v) { gif_.Set(v ? v : u""); }

    int32_t currentFrame() const { return frame_; }
    uint32_t timerId() const { return timerId_; }
    bool playing() const { return playing_; }

private:
    NameField gif_;
    uint32_t timerId_ = 0;
    int32_t frame_ = 0;
    bool playing_ = false;
};

class duAnimation : public duPlugin {
public:
    ~duAnimation() override;
    const char16_t* GetTypeName() const override { return u"duAnimation"; }
    intptr_t OnWndProc(win::Window window, uint32_t message, uintptr_t first, intptr_t second) override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    // Starts the worker when the strip exists and has at least one frame.
    void Play();
    // Waits for the worker to end; back to the first frame with the window repainted.
    void Stop();
    const char16_t* GetAnimation() const { return animation_.c_str(); }
    void SetAnimation(const char16_t* v) { animation_.Set(v ? v : u""); }
    int32_t GetFrame() const { return frames_; }
    void SetFrame(int32_t v) { frames_ = v; }
    int32_t GetTime() const { return time_; }
    void SetTime(int32_t v) { time_ = v; }

    int32_t currentFrame() const { return current_.load(std::memory_order_relaxed); }
    bool playing() const { return ticker_ != nullptr; }
    // Blocks until the worker has moved on `count` frames since Play, or the wait ran out.
    bool WaitForFrames(uint64_t count, uint32_t timeoutMs);

private:
    NameField animation_;
    int32_t frames_ = 0;
    int32_t time_ = 1000;
    // Written by the worker, read by the window's thread.
    std::atomic<int32_t> current_{0};
    // Set by the worker when it posts a tick, cleared when the window's thread takes it:
    // a busy window finds one tick waiting, not one per period.
    std::atomic<bool> tickWaiting_{false};
    // The frame painting shows: the worker's frame as of the last tick the window's thread
    // took, so a paint between a step and its tick cannot show a frame no tick repainted.
    int32_t shownFrame_ = 0;
    std::unique_ptr<AnimationTicker> ticker_;
};

}  // namespace vexlo::ui
