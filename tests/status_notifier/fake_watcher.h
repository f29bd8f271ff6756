#pragma once
// A small StatusNotifier watcher and host for tests, on a private bus (private_bus.h): it
// owns org.kde.StatusNotifierWatcher on a connection and a thread of its own (never the
// bus thread's context), takes the items that register, and can misbehave: answer late,
// answer with the wrong type, or go away. As a host it calls the items like a panel does.
#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vexlo::status_notifier::testing {

enum class WatcherManner {
    Normal,       // answers at once; a host is registered
    NoHost,       // answers at once; no host is registered
    Slow,         // answers every call long after the caller's timeout
    WrongTypes,   // RegisterStatusNotifierItem answers a string, the host property a string
};

class FakeWatcher {
public:
    // Null when it cannot connect or take the name (*why says so).
    static std::unique_ptr<FakeWatcher> Start(const std::string& busAddress, WatcherManner manner, std::string* why);
    ~FakeWatcher();  // releases the name and the connection: the watcher vanishes
    FakeWatcher(const FakeWatcher&) = delete;
    FakeWatcher& operator=(const FakeWatcher&) = delete;

    // The services that registered, as they registered.
    std::vector<std::string> Items() const;
    // A host comes or goes (with the signal a watcher sends).
    void SetHostRegistered(bool registered);

    struct Impl;

private:
    explicit FakeWatcher(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A host's side of the bus: sync calls with a timeout on a connection of its own.
class HostConnection {
public:
    static std::unique_ptr<HostConnection> Open(const std::string& busAddress);
    ~HostConnection();
    // The reply (owned by the caller, unref it) or null; *error gets the D-Bus error name.
    GVariant* Call(const std::string& service, const char* path, const char* interface, const char* method,
                   GVariant* args, std::string* error = nullptr);
    // A property of the item's or the menu's interface, or null.
    GVariant* Property(const std::string& service, const char* path, const char* interface, const char* name);
    GDBusConnection* connection() const { return connection_; }

private:
    explicit HostConnection(GDBusConnection* connection) : connection_(connection) {}
    GDBusConnection* connection_;
};

}  // namespace vexlo::status_notifier::testing
