/*
 * Runs an animation's worker thread: Run waits on the wake event with the period as its timeout,
 * returns once stop is set, and otherwise calls the function and bumps a mutex-guarded count that
 * WaitForTicks blocks on.
 */
#include "ui/controls/values/animation_ticker.h"

#include <algorithm>
#include <chrono>

namespace vexlo::ui {

uint32_t AnimationPeriodMs(int32_t cycleMs, int32_t frames) {
    if (frames < 1) return 0;
    const int32_t period = cycleMs / frames;
    // Cycle 1000 over 3 frames gives 333; cycle 30 over 4 gives 7, raised to 16; a negative cycle
    // gives 16.
    return std::max<uint32_t>(period < 0 ? 0u : static_cast<uint32_t>(period), kMinAnimationPeriodMs);
}

AnimationTicker::AnimationTicker(uint32_t periodMs, std::function<void()> tick)
    : periodMs_(std::max(periodMs, kMinAnimationPeriodMs)), tick_(std::move(tick)), thread_([this] { return Run(); }) {}

AnimationTicker::~AnimationTicker() { Stop(); }

void AnimationTicker::Stop() {
    stop_.Set();
    wake_.Set();
    if (thread_.IsValid()) {
        thread_.Wait(sync::kInfinite);
        thread_.Close();
    }
}

uint32_t AnimationTicker::Run() {
    for (;;) {
        wake_.Wait(periodMs_);
        if (stop_.IsSet()) return 0;
        tick_();
        {
            std::lock_guard lock(countMutex_);
            ++ticks_;
        }
        counted_.notify_all();
    }
}

bool AnimationTicker::WaitForTicks(uint64_t count, uint32_t timeoutMs) {
    std::unique_lock lock(countMutex_);
    // The count runs since construction; false means the timeout came first.
    return counted_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ticks_ >= count; });
}

}  // namespace vexlo::ui
