/*
 * Runs the test's own dbus-daemon as a child process and keeps the address it prints once it is
 * listening; destroying the PrivateBus ends that process. Start returns null, with the reason in
 * *why, when the program is missing or gives no address.
 */
#include "tests/desktop_bus/private_bus.h"

#include "tests/support/announcing_server.h"

#include <unistd.h>

namespace vexlo::desktop_bus::testing {

std::unique_ptr<PrivateBus> PrivateBus::Start(std::string* why) {
    const std::string program = "/usr/bin/dbus-daemon";
    if (access(program.c_str(), X_OK) != 0) {
        *why = "dbus-daemon is not installed";
        return nullptr;
    }
    // The daemon writes its address once it listens.
    auto server = vexlo::testing::StartAnnouncingServer(
        program, {"--session", "--nofork", "--nopidfile", "--print-address={fd}"});
    if (server.pid < 0) {
        *why = "dbus-daemon did not start or gave no address";
        return nullptr;
    }
    return std::unique_ptr<PrivateBus>(new PrivateBus(server.pid, server.line));
}

PrivateBus::~PrivateBus() { vexlo::testing::EndServer(pid_); }

}  // namespace vexlo::desktop_bus::testing
