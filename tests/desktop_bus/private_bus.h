#pragma once
// A private session bus for a test process: a dbus-daemon of its own, ended with the
// object. Tests point DBUS_SESSION_BUS_ADDRESS (or a child's environment) at address().
#include <sys/types.h>

#include <memory>
#include <string>

namespace vexlo::desktop_bus::testing {

class PrivateBus {
public:
    // Null when dbus-daemon is missing (*why says so) or does not start.
    static std::unique_ptr<PrivateBus> Start(std::string* why);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return address_; }

private:
    PrivateBus(pid_t pid, std::string address) : pid_(pid), address_(std::move(address)) {}
    pid_t pid_;
    std::string address_;
};

}  // namespace vexlo::desktop_bus::testing
