#pragma once
// Bounds that every transfer of the server client runs under. The service and the network
// are untrusted: a reply may be endless, a peer may stop sending without closing, or send
// just enough to keep a connection open for ever.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vexlo::client {

struct TransferLimits {
    // A transfer that moves no byte for this long ends.
    std::chrono::milliseconds silence{60'000};
    // A transfer that moves fewer than minimumAverageRate bytes per second on average over
    // any period of paceWindow ends. Slow transfers above that rate finish, however long
    // they take: downloads have no total time limit.
    std::chrono::milliseconds paceWindow{300'000};
    uint64_t minimumAverageRate = 1024;
    // A connection attempt that has not succeeded after this long is abandoned.
    std::chrono::milliseconds connect{30'000};
    // The update check as a whole, connection included: the updater waits for it at start.
    std::chrono::milliseconds checkTotal{120'000};
    // Largest reply body that a check, a report or a service call may hold in memory.
    size_t replyCapBytes = size_t{4} << 20;
    // Largest installer that a download may write.
    size_t downloadCapBytes = size_t{1} << 30;
};

// The limits in force. Defaults, overridden by the environment variables
// VEXLO_STALL_TIMEOUT_SECONDS (silence) and VEXLO_CONNECT_TIMEOUT_SECONDS (positive
// integers), overridden in turn by SetTransferLimits.
TransferLimits CurrentTransferLimits();

// Process-wide override (tests shorten the times and shrink the caps).
void SetTransferLimits(const TransferLimits& limits);
// Back to the defaults and the environment.
void ResetTransferLimits();

// Sets the limits for the lifetime of the object and restores the previous state after.
class ScopedTransferLimits {
public:
    explicit ScopedTransferLimits(const TransferLimits& limits);
    ~ScopedTransferLimits();
    ScopedTransferLimits(const ScopedTransferLimits&) = delete;
    ScopedTransferLimits& operator=(const ScopedTransferLimits&) = delete;

private:
    bool hadOverride_;
    TransferLimits previous_;
};

}  // namespace vexlo::client
