#pragma once
// A server a test starts as a process of its own that says on a descriptor, in one line,
// where it can be reached once it is ready: Xvfb's display number (-displayfd), a bus
// daemon's address (--print-address). Its output goes nowhere.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vexlo::testing {

struct AnnouncedServer {
    pid_t pid = -1;    // -1: it did not start, or said nothing in time (and was ended)
    std::string line;  // what it announced, without the line end
};

// Starts `program`; in `arguments`, "{fd}" within an argument stands for the descriptor's
// number. Waits up to `timeoutMs` for the line.
inline AnnouncedServer StartAnnouncingServer(const std::string& program, std::vector<std::string> arguments,
                                             int timeoutMs = 20000) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> args = {program};
    for (std::string& a : arguments) {
        if (const size_t at = a.find("{fd}"); at != std::string::npos) a.replace(at, 4, std::to_string(fds[1]));
        args.push_back(std::move(a));
    }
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
        return {};
    }
    std::string line;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) break;
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        line.push_back(c);
    }
    close(fds[0]);
    if (line.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return {};
    }
    return {pid, line};
}

inline void EndServer(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace vexlo::testing
