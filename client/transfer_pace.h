#pragma once
// Whether a transfer that is still open has become too slow to wait for. Two rules, fed
// with the count of bytes moved so far at each moment the transfer is looked at:
//   - no byte for `silence` ends it;
//   - fewer than `minimumAverageRate` bytes per second on average over any period of
//     `window` ends it, so a peer cannot hold the process by trickling a byte now and then.
// A transfer that keeps above the rate may last as long as it needs. Time is passed in, so
// the rules can be exercised on a virtual clock.
#include <chrono>
#include <cstdint>
#include <deque>

namespace vexlo::client {

class TransferPace {
public:
    using Clock = std::chrono::steady_clock;
    enum class Verdict { kGoOn, kSilent, kTooSlow };

    TransferPace(std::chrono::milliseconds silence, std::chrono::milliseconds window,
                 uint64_t minimumAverageRate, Clock::time_point start);

    // bytesMoved: the total so far (it never decreases).
    Verdict Observe(Clock::time_point now, uint64_t bytesMoved);
    // How long the transfer may wait for its next event before Observe must run again for
    // the rules to act on time.
    std::chrono::milliseconds TimeToNextLook(Clock::time_point now) const;

private:
    struct Sample {
        Clock::time_point at;
        uint64_t bytes;
    };

    std::chrono::milliseconds silence_;
    std::chrono::milliseconds window_;
    // Samples are kept at least this far apart, so the history stays short (about 32
    // samples) whatever the length of the transfer.
    std::chrono::milliseconds sampleSpacing_;
    uint64_t minimumBytesPerWindow_;
    uint64_t lastBytes_ = 0;
    Clock::time_point lastMove_;
    // Oldest first; the first is the newest sample at least a window old once one exists.
    std::deque<Sample> samples_;
};

}  // namespace vexlo::client
