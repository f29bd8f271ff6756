#pragma once
// The connection to the user's session bus, made on the bus thread (bus_thread.h) and
// shared by everything there that talks to the desktop over it.
#include <gio/gio.h>

#include <functional>
#include <optional>
#include <string>

namespace vexlo::desktop_bus {

// The session bus's address from the environment: DBUS_SESSION_BUS_ADDRESS, else the
// user's bus socket ($XDG_RUNTIME_DIR/bus) when it exists. Never a bus started on demand
// (GLib would otherwise launch a bus daemon for an X session that has none).
std::optional<std::string> SessionBusAddress();

// Bus thread only. Calls `done` on the bus thread with the session bus, or with null when
// there is none or it did not answer within kConnectTimeoutMs. The connection is made once
// and shared; after the bus closed it, the next request connects again. A caller that
// keeps the connection takes a reference of its own.
void WithSessionBus(std::function<void(GDBusConnection*)> done);

}  // namespace vexlo::desktop_bus
