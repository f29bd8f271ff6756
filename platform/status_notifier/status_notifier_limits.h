#pragma once
// What a tray host or any other peer on the session bus can cost the icon. Calls we make
// carry desktop_bus::kCallTimeoutMs; these bound what peers ask of us.
#include <cstddef>

namespace vexlo::status_notifier {

// The sides of the icon pictures offered to hosts, which pick the one nearest their panel.
inline constexpr int kIconSides[] = {16, 22, 24, 32, 48};

// Clicks, menu requests and menu events a host may turn into input per second; the rest
// are dropped, so a flooding peer cannot fill the window thread's queue.
inline constexpr int kMaxHostInputsPerSecond = 20;

// Item identifiers or property names read from one menu request; the rest are ignored.
inline constexpr size_t kMaxMenuRequestEntries = 256;

// A watcher that did not take the icon (no answer in time, an error) is asked again this
// many times, this far apart, before the icon waits for the watcher to come anew.
inline constexpr int kRegisterAttempts = 3;
inline constexpr int kRegisterRetryMs = 2000;

}  // namespace vexlo::status_notifier
