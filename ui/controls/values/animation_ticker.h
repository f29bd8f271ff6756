#pragma once
// The worker thread of an animation: it calls a function once per period until it is
// stopped. Stopping wakes it at once and waits for it, so nothing the function touches
// may go away before Stop (or the destructor) has returned.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/sync/event.h"
#include "platform/sync/thread.h"

namespace vexlo::ui {

// No animation ticks faster than a display shows frames (about 60 a second): a shorter
// period, a cycle shorter than its frame count included, would only burn a core.
inline constexpr uint32_t kMinAnimationPeriodMs = 16;

// The period of one frame of a cycle of `cycleMs` over `frames` frames; 0 when there is
// nothing to animate (fewer than one frame).
uint32_t AnimationPeriodMs(int32_t cycleMs, int32_t frames);

class AnimationTicker {
public:
    AnimationTicker(uint32_t periodMs, std::function<void()> tick);
    ~AnimationTicker();
    AnimationTicker(const AnimationTicker&) = delete;
    AnimationTicker& operator=(const AnimationTicker&) = delete;

    // Wakes the worker and waits for it without a time limit; later calls do nothing.
    void Stop();
    // Blocks until the worker has ticked `count` times in all, or the wait ran out; for
    // callers that must know the animation moved on without watching a clock.
    bool WaitForTicks(uint64_t count, uint32_t timeoutMs);

private:
    uint32_t Run();

    const uint32_t periodMs_;
    const std::function<void()> tick_;
    sync::Event wake_{sync::ResetMode::Manual};
    sync::Event stop_{sync::ResetMode::Manual};
    std::mutex countMutex_;
    std::condition_variable counted_;
    uint64_t ticks_ = 0;
    sync::Thread thread_;  // last: it starts once everything it uses exists
};

}  // namespace vexlo::ui
