/*
 * Runs the updater as a child process inside a private temporary tree that lives as long as the
 * sandbox object. StartUpdater builds the child's environment, sends its stdout and stderr into
 * one pipe and starts it in the sandbox root, handing back a RunningUpdater that owns the process
 * id and the pipe's read end. Finish drains that pipe until every writer has closed it or the time
 * limit passes, then reaps the child; if Finish is never called, the destructor kills and reaps
 * it. RunUpdater is StartUpdater followed directly by Finish.
 */
#include "tests/app/updater_process.h"

#include "tests/support/child_sanitizer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace vexlo::testing {
namespace fs = std::filesystem;

UpdaterSandbox::UpdaterSandbox() {
    std::string pattern = (fs::temp_directory_path() / "vexlo-app-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so `pattern` now holds the name of the folder
    // it created.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directories(registryDir());
    fs::create_directories(dataHome());
    fs::create_directories(filesDir());
}

UpdaterSandbox::~UpdaterSandbox() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root_, ignored);
}

void UpdaterSandbox::PublishSampleInstaller(const std::string& name) const {
    fs::copy_file(VEXLO_SAMPLE_INSTALLER_PATH, filesDir() / name, fs::copy_options::overwrite_existing);
}

std::vector<std::string> UpdaterSandbox::InstallerStarts() const {
    std::vector<std::string> lines;
    std::ifstream in(installerRecord());
    // When the installer has never run, the record file does not exist; the stream then fails at
    // once and the list comes back empty.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

fs::path UpdaterSandbox::WriteScript(const std::string& lines) const {
    const fs::path path = root_ / "input.script";
    std::ofstream(path) << lines;
    return path;
}

ProcessResult UpdaterSandbox::RunUpdater(const std::string& serviceBase, std::chrono::milliseconds limit,
                                         const std::vector<std::string>& extraEnv) const {
    return StartUpdater(serviceBase, extraEnv).Finish(limit);
}

RunningUpdater UpdaterSandbox::StartUpdater(const std::string& serviceBase, const std::vector<std::string>& extraEnv) const {
    // The child's environment: the caller's entries, the sandbox's settings, then ours.
    // The first of several entries with one name is the one a program reads.
    std::vector<std::string> env = extraEnv;
    for (const std::string& entry : {
             "VEXLO_UPDATE_SERVICE=" + serviceBase,
             "VEXLO_MACHINE_REGISTRY=" + registryDir().string(),
             "XDG_DATA_HOME=" + dataHome().string(),
             "VEXLO_INSTALLER_RECORD=" + installerRecord().string(),
             std::string("VEXLO_DISPLAY=headless"),
         }) {
        env.push_back(entry);
    }
    // Parent entries with these names are dropped entirely, so names not set above, such as
    // VEXLO_FRAMES or VEXLO_INSTALLER_PUBLIC_KEY, reach the child only through `extraEnv`.
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (name == "VEXLO_UPDATE_SERVICE" || name == "VEXLO_MACHINE_REGISTRY" || name == "XDG_DATA_HOME" ||
            name == "VEXLO_INSTALLER_RECORD" || name == "VEXLO_DISPLAY" || name == "VEXLO_FRAMES" ||
            name == "VEXLO_HEADLESS_SCRIPT" || name == "VEXLO_INSTALLER_PUBLIC_KEY" ||
            // The desktop's session bus: a StatusNotifier host there would take the tray
            // icon that the scripted tray clicks aim at.
            name == "DBUS_SESSION_BUS_ADDRESS" || name == "XDG_RUNTIME_DIR") {
            continue;
        }
        env.push_back(ForChildProcess(entry));
    }
    std::vector<char*> envp;
    // These pointers point into the strings held by `env`, which must stay unchanged until
    // posix_spawn has returned.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child's other descriptors; the copies that
    // dup2 makes on 1 and 2 do not carry the flag, so the child keeps only those.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, root_.c_str());
    std::string program = program_.string();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed; otherwise read in Finish would never return 0, and it
    // would only stop at the deadline.
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        throw std::runtime_error("cannot start the updater");
    }
    return RunningUpdater(pid, pipeFds[0]);
}

// A moved-from object holds -1 in both fields, so its destructor neither closes nor kills
// anything.
RunningUpdater::RunningUpdater(RunningUpdater&& other) noexcept : pid_(other.pid_), outputFd_(other.outputFd_) {
    other.pid_ = -1;
    other.outputFd_ = -1;
}

RunningUpdater::~RunningUpdater() {
    if (outputFd_ >= 0) close(outputFd_);
    if (pid_ > 0) {
        // The wait after the kill reaps the child so that no zombie is left behind.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

ProcessResult RunningUpdater::Finish(std::chrono::milliseconds limit) {
    ProcessResult result;
    if (pid_ <= 0) return result;
    auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // After the kill, the waitpid below reaps the child; `exited` is then false and `exitCode`
        // is -1.
        if (left.count() <= 0) {
            kill(pid_, SIGKILL);
            break;
        }
        pollfd p{outputFd_, POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left.count()));
        // A timeout, or poll failing with EINTR, loops back, and the remaining time is computed
        // again.
        if (ready <= 0) continue;
        ssize_t n = read(outputFd_, buffer, sizeof buffer);
        if (n <= 0) break;  // every writer closed: the updater and what it started are done
        result.output.append(buffer, static_cast<size_t>(n));
    }
    close(outputFd_);
    outputFd_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace vexlo::testing
