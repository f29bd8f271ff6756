/*
 * Makes one connection to the user's session bus on the bus thread and shares it among callers.
 * WithSessionBus hands out the cached connection at once. Otherwise it queues the callback and
 * starts a single asynchronous connect, guarded by a timer that cancels it. Connected ends that
 * attempt, caches a good connection and arranges to close it when the bus thread ends. Deliver
 * then runs every queued callback with the connection or null. The shared state is a
 * function-local static that only the bus thread touches.
 */
#include "platform/desktop_bus/session_bus.h"

#include "platform/base/debug_output.h"
#include "platform/desktop_bus/bus_limits.h"
#include "platform/desktop_bus/bus_thread.h"
#include "platform/desktop_bus/gobject_ref.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace vexlo::desktop_bus {
namespace {

// Bus thread only, like everything it holds.
struct SessionBusState {
    // Cached connection; WithSessionBus drops it once the bus has closed it.
    GObjectRef<GDBusConnection> connection;
    // True while one attempt is in flight, so later requests only join the queue.
    bool connecting = false;
    std::vector<std::function<void(GDBusConnection*)>> waiting;
};

SessionBusState& State() {
    static SessionBusState state;
    return state;
}

void Deliver(GDBusConnection* connection) {
    // The queue is moved out before any callback runs, so a callback that calls WithSessionBus
    // again adds to a fresh list, not the one being walked.
    auto waiting = std::move(State().waiting);
    // A moved-from vector is valid but unspecified; clear makes it certainly empty.
    State().waiting.clear();
    for (auto& done : waiting) done(connection);
}

// Created in WithSessionBus and owned by the pending connect; Connected frees it. timeout is 0
// once the timer has fired.
struct Attempt {
    GObjectRef<GCancellable> cancellable = GObjectRef<GCancellable>::Adopt(g_cancellable_new());
    guint timeout = 0;
};

void Connected(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Attempt> attempt(static_cast<Attempt*>(data));
    // Stops a timer that has not fired, so it never touches the attempt freed at the end of this
    // function.
    if (attempt->timeout) g_source_remove(attempt->timeout);
    GError* error = nullptr;
    auto connection =
        GObjectRef<GDBusConnection>::Adopt(g_dbus_connection_new_for_address_finish(result, &error));
    // Cleared before any delivery, so a callback that asks again can start a new attempt.
    State().connecting = false;
    if (!connection) {
        platform::OutputDebugTextAnsi(std::string("session bus: ") + (error ? error->message : "no connection"));
        if (error) g_error_free(error);
        Deliver(nullptr);
        return;
    }
    // The program decides when it ends, not the bus.
    g_dbus_connection_set_exit_on_close(connection.get(), FALSE);
    // Cached before Deliver, so a callback asking again inside Deliver gets the connection
    // directly.
    State().connection = connection;
    // The connection belongs to this run of the bus thread.
    AtBusThreadEnd([] {
        if (State().connection) g_dbus_connection_close_sync(State().connection.get(), nullptr, nullptr);
        State().connection.reset();
    });
    Deliver(connection.get());
}

}  // namespace

std::optional<std::string> SessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return std::string(address);
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::string socket = std::string(runtime) + "/bus";
        struct stat info {};
        // Only an existing socket counts; a missing path or another kind of file falls through to
        // nullopt.
        if (::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            // The socket path is put into an address as it is; one that needs escaping is
            // not the standard place and is left alone.
            if (socket.find_first_of(",;=%") == std::string::npos) return "unix:path=" + socket;
        }
    }
    return std::nullopt;
}

void WithSessionBus(std::function<void(GDBusConnection*)> done) {
    SessionBusState& state = State();
    // A connection the bus has closed is dropped, so this request connects again.
    if (state.connection && g_dbus_connection_is_closed(state.connection.get())) state.connection.reset();
    if (state.connection) {
        // An extra reference keeps the pointer valid even if `done` leads to the cached connection
        // being reset.
        GObjectRef<GDBusConnection> keep = state.connection;
        done(keep.get());
        return;
    }
    // Queued first, so the null or the connection from Deliver reaches this caller along with any
    // others.
    state.waiting.push_back(std::move(done));
    if (state.connecting) return;
    auto address = SessionBusAddress();
    if (!address) {
        // No address: the queued callbacks get null at once, before WithSessionBus returns.
        Deliver(nullptr);
        return;
    }
    state.connecting = true;
    auto* attempt = new Attempt;
    // After kConnectTimeoutMs the timer cancels the connect, which then finishes with an error,
    // and Connected delivers null.
    attempt->timeout = g_timeout_add(
        kConnectTimeoutMs,
        [](gpointer data) -> gboolean {
            auto* attempt = static_cast<Attempt*>(data);
            attempt->timeout = 0;
            g_cancellable_cancel(attempt->cancellable.get());
            return G_SOURCE_REMOVE;
        },
        attempt);
    // Authenticates as a client and treats the peer as a message bus; there is no auth observer.
    g_dbus_connection_new_for_address(
        address->c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, attempt->cancellable.get(), Connected, attempt);
}

}  // namespace vexlo::desktop_bus
