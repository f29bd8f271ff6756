#pragma once
// Lets through at most kMaxHostInputsPerSecond inputs from tray hosts in any second, so
// that a peer calling Activate in a loop cannot flood the window thread.
#include <chrono>
#include <deque>

namespace vexlo::status_notifier {

class HostInputGate {
public:
    using Clock = std::chrono::steady_clock;
    explicit HostInputGate(int perSecond) : perSecond_(perSecond) {}

    bool Admit(Clock::time_point now) {
        while (!recent_.empty() && now - recent_.front() >= std::chrono::seconds(1)) recent_.pop_front();
        if (static_cast<int>(recent_.size()) >= perSecond_) return false;
        recent_.push_back(now);
        return true;
    }

private:
    int perSecond_;
    std::deque<Clock::time_point> recent_;
};

}  // namespace vexlo::status_notifier
