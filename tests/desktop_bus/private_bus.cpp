#include "tests/desktop_bus/private_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace vexlo::desktop_bus::testing {

std::unique_ptr<PrivateBus> PrivateBus::Start(std::string* why) {
    const std::string program = "/usr/bin/dbus-daemon";
    if (access(program.c_str(), X_OK) != 0) {
        *why = "dbus-daemon is not installed";
        return nullptr;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        *why = "no pipe";
        return nullptr;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // The daemon writes its address, one line, to this descriptor once it listens.
    std::vector<std::string> args = {program, "--session", "--nofork", "--nopidfile",
                                     "--print-address=" + std::to_string(fds[1])};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        *why = "dbus-daemon did not start";
        return nullptr;
    }
    std::string address;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) break;
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        address.push_back(c);
    }
    close(fds[0]);
    if (address.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        *why = "dbus-daemon gave no address";
        return nullptr;
    }
    return std::unique_ptr<PrivateBus>(new PrivateBus(pid, address));
}

PrivateBus::~PrivateBus() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

}  // namespace vexlo::desktop_bus::testing
