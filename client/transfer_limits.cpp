/*
 * Process-wide transfer limits. An override set under one mutex wins; otherwise the defaults are
 * adjusted by two environment variables, which are read again on each call. ScopedTransferLimits
 * saves the override it replaces and puts it back on destruction, so nested scopes must end in
 * reverse order.
 */
#include "client/transfer_limits.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/base/numbers.h"

namespace vexlo::client {
namespace {

std::mutex& LimitsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<TransferLimits>& Override() {
    static std::optional<TransferLimits> value;
    return value;
}

std::chrono::milliseconds SecondsFromEnvironment(const char* name,
                                                 std::chrono::milliseconds fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr) return fallback;
    // Whatever Atoi32 turns into 0 or less keeps the fallback; "30" gives 30 seconds, that is
    // 30000 ms.
    const int32_t value = platform::Atoi32(text);
    return value > 0 ? std::chrono::seconds(value) : fallback;
}

}  // namespace

TransferLimits CurrentTransferLimits() {
    {
        std::lock_guard lock(LimitsMutex());
        // The lock is released before the environment is read.
        if (Override()) return *Override();
    }
    TransferLimits limits;
    limits.silence = SecondsFromEnvironment("VEXLO_STALL_TIMEOUT_SECONDS", limits.silence);
    limits.connect = SecondsFromEnvironment("VEXLO_CONNECT_TIMEOUT_SECONDS", limits.connect);
    return limits;
}

void SetTransferLimits(const TransferLimits& limits) {
    std::lock_guard lock(LimitsMutex());
    Override() = limits;
}

void ResetTransferLimits() {
    std::lock_guard lock(LimitsMutex());
    Override().reset();
}

ScopedTransferLimits::ScopedTransferLimits(const TransferLimits& limits) {
    std::lock_guard lock(LimitsMutex());
    // A separate flag records whether an override existed, because previous_ alone cannot tell "no
    // override" apart from a saved one.
    hadOverride_ = Override().has_value();
    if (hadOverride_) previous_ = *Override();
    Override() = limits;
}

ScopedTransferLimits::~ScopedTransferLimits() {
    std::lock_guard lock(LimitsMutex());
    if (hadOverride_) {
        Override() = previous_;
    } else {
        Override().reset();
    }
}

}  // namespace vexlo::client
