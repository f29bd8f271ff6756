/*
 * Starts the skin viewer as a child process on the headless display and gathers its standard
 * output and standard error. The constructor builds the child's environment and arguments,
 * connects pipes to its descriptors 1 and 2 and spawns it. Read polls both pipes and appends what
 * arrives to run_. WaitFor repeats Read until a condition holds, and Finish repeats it until both
 * pipes close, then reaps the child. Finish, and Kill through it, set pid_ to -1, so the
 * destructor kills only a child that was never finished.
 */
#include "tests/tools/viewer_process.h"

#include "tests/support/child_sanitizer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace vexlo::testing {

// Splits on newlines with getline. Output that ends in a newline gives no empty last element, an
// unterminated last line is kept, and empty output gives an empty vector.
std::vector<std::string> ViewerRun::OutLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

ViewerProcess::ViewerProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env = {"VEXLO_DISPLAY=headless"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    auto overridden = [&](const std::string& name) {
        return std::any_of(extraEnv.begin(), extraEnv.end(),
                           [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
    };
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // These three names are never inherited, so a value set in the test's own environment
        // cannot leak into the run; only the fixed first entry and the caller's entries supply
        // them.
        if (name == "VEXLO_DISPLAY" || name == "VEXLO_FRAMES" || name == "VEXLO_HEADLESS_SCRIPT") continue;
        if (overridden(name)) continue;
        env.push_back(ForChildProcess(entry));
    }
    std::vector<char*> envp;
    // envp points into the strings held by env, so env must neither grow nor go away before
    // posix_spawn returns.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = VEXLO_SKIN_VIEW_PATH;
    std::vector<std::string> argStore = args;
    std::vector<char*> argv{program.data()};
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the pipe ends out of the child. The dup2 copies on 1 and 2 do not carry
    // that flag, so the child writes only there, and the pipes reach end of file once it exits.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or read would never return 0 and Finish would wait out
    // its whole limit.
    close(outPipe[1]);
    close(errPipe[1]);
    fds_[0] = outPipe[0];
    fds_[1] = errPipe[0];
    if (rc != 0) throw std::runtime_error("cannot start the viewer");
    pid_ = pid;
}

ViewerProcess::~ViewerProcess() {
    if (pid_ > 0) Kill();
    for (int& fd : fds_) {
        if (fd >= 0) close(fd);
    }
}

void ViewerProcess::Read(int timeoutMs) {
    pollfd fds[2] = {{fds_[0], POLLIN, 0}, {fds_[1], POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0) return;
    std::string* sinks[2] = {&run_.out, &run_.err};
    char buffer[4096];
    for (int i = 0; i < 2; ++i) {
        if (fds_[i] < 0 || !fds[i].revents) continue;
        // Each call makes one read of at most 4096 bytes per ready pipe, so longer output takes
        // several calls.
        const ssize_t n = read(fds_[i], buffer, sizeof buffer);
        if (n > 0) {
            sinks[i]->append(buffer, static_cast<size_t>(n));
        } else {
            // End of file or a failed read closes that pipe for good and marks it -1, which poll
            // then ignores.
            close(fds_[i]);
            fds_[i] = -1;
        }
    }
}

bool ViewerProcess::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // Woken by output; a change on disk shows up within the short poll.
        Read(static_cast<int>(std::min<int64_t>(left.count(), 20)));
    }
    return true;
}

// Reads until both pipes are closed. At the deadline the child gets SIGKILL and reading stops, so
// output still in the pipes is not collected.
ViewerRun ViewerProcess::Finish(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (fds_[0] >= 0 || fds_[1] >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid_, SIGKILL);
            break;
        }
        Read(static_cast<int>(left.count()));
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child ended by a signal, including the deadline's SIGKILL, gives exited false and exitCode
    // -1.
    run_.exited = WIFEXITED(status);
    run_.exitCode = run_.exited ? WEXITSTATUS(status) : -1;
    return run_;
}

ViewerRun ViewerProcess::Kill() {
    kill(pid_, SIGKILL);
    return Finish();
}

ViewerRun RunViewer(const std::vector<std::string>& args, const std::vector<std::string>& env,
                    std::chrono::milliseconds limit) {
    ViewerProcess process(args, env);
    return process.Finish(limit);
}

}  // namespace vexlo::testing
