#pragma once
// What the window thread and the bus thread share while accessibility is served: the
// mailbox to the window thread, the service there (touched only on the window thread,
// inside mailbox tasks), the change counter that tells the bus thread's copies are still
// true, and the bound on events on their way.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/core/accessibility/accessibility_limits.h"
#include "ui/core/accessibility/accessibility_service.h"
#include "ui/core/accessibility/window_mailbox.h"

namespace vexlo::ui::atk_bridge {

struct BridgeState {
    std::string applicationName;
    std::shared_ptr<WindowMailbox> mailbox;
    std::unique_ptr<AccessibilityService> service;  // window thread only
    std::shared_ptr<const std::atomic<uint64_t>> changes;  // set before the bridge starts
    std::atomic<size_t> eventsOnTheirWay{0};
    std::atomic<size_t> eventsDropped{0};
};

// The state while served (bus thread: set when the bridge starts, kept until the end).
std::shared_ptr<BridgeState>& CurrentState();

// Asks the window thread, within kAccessibleAnswerWaitMs; none when it did not answer.
template <typename T>
std::optional<T> Ask(const std::shared_ptr<BridgeState>& state, std::function<T(AccessibilityService&)> ask,
                     T absent) {
    if (!state || !state->mailbox) return std::nullopt;
    return AskWindowThread<T>(
        *state->mailbox,
        [state, ask = std::move(ask), absent]() -> T { return state->service ? ask(*state->service) : absent; },
        kAccessibleAnswerWaitMs);
}

// Hands a request to the window thread without waiting for it (actions, edits).
void Request(const std::shared_ptr<BridgeState>& state, std::function<void(AccessibilityService&)> request);

}  // namespace vexlo::ui::atk_bridge
