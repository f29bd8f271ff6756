#pragma once
// Bounds on what a bus peer can cost us. Every call made on a bus carries a timeout; a peer
// past it is treated as absent.
namespace vexlo::desktop_bus {

// Connecting and authenticating to the session bus.
inline constexpr int kConnectTimeoutMs = 2000;
// Any one method call to a peer (a watcher, a panel, a registry).
inline constexpr int kCallTimeoutMs = 1000;

}  // namespace vexlo::desktop_bus
