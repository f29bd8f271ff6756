/*
 * Runs the updater executable as a child process inside a throwaway temp folder and collects its
 * combined stdout and stderr. UpdaterSandbox creates the folder, and the strings from Environment
 * point the updater into it, while OfferSampleInstaller primes an UpdateService to serve a copied
 * installer. UpdaterProcess builds the child's environment from the test's own, minus removed and
 * overridden names, and spawns it with output sent into a pipe. WaitForExit checks both the pid
 * and the pipe, so output is read while waiting. Destruction kills a child still running, and the
 * sandbox destructor deletes the folder.
 */
#include "tests/x11/updater_run.h"

#include "tests/support/child_sanitizer.h"
#include "tools/update-service/update_service.h"

#include <json/json.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace vexlo::x11::testing {
namespace fs = std::filesystem;

const std::vector<std::string>& VariablesLeftOut() {
    static const std::vector<std::string> names = {"VEXLO_DISPLAY",         "VEXLO_FRAMES",
                                                   "VEXLO_HEADLESS_SCRIPT", "VEXLO_HEADLESS_SCREEN",
                                                   "VEXLO_SCALE",           "GDK_SCALE",
                                                   "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};
    return names;
}

void OfferSampleInstaller(service::UpdateService& service, const fs::path& folder, const std::string& installer,
                          const std::string& explain) {
    fs::create_directories(folder / "files");
    // The fixed file name matches the file_32 entry below, and overwrite_existing lets repeated
    // calls on the same folder succeed.
    fs::copy_file(installer, folder / "files" / "setup_2.2.0.1.exe", fs::copy_options::overwrite_existing);
    service.ServeFiles((folder / "files").string());
    Json::Value offer;
    offer["version_number"] = "2.2.0.1";
    if (!explain.empty()) offer["version_explain"] = explain;
    offer["update_type"] = "1";
    offer["file_32"] = "{base}/files/setup_2.2.0.1.exe";
    service.SetCheckReply(service::ReplyPlan::Json(offer));
}

UpdaterSandbox::UpdaterSandbox() {
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer of pattern.
    // Throwing here means no destructor runs for a half-built sandbox.
    std::string pattern = (fs::temp_directory_path() / "vexlo-x11-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directories(root_ / "registry");
    fs::create_directories(root_ / "data");
}

UpdaterSandbox::~UpdaterSandbox() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(root_, ignored);
}

std::vector<std::string> UpdaterSandbox::Environment(const std::string& serviceBase) const {
    return {"VEXLO_UPDATE_SERVICE=" + serviceBase, "VEXLO_MACHINE_REGISTRY=" + (root_ / "registry").string(),
            "XDG_DATA_HOME=" + (root_ / "data").string(),
            "VEXLO_INSTALLER_RECORD=" + (root_ / "installer-record.txt").string()};
}

UpdaterProcess::UpdaterProcess(const std::string& program, const std::vector<std::string>& variables,
                               const std::vector<std::string>& removed, const fs::path& folder,
                               const std::vector<std::string>& arguments) {
    // The given variables come first. A test entry is kept only if its name is neither removed nor
    // given here: with XDG_DATA_HOME in `variables`, the test's own XDG_DATA_HOME is dropped.
    std::vector<std::string> env = variables;
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = nameOf(entry);
        bool drop = false;
        for (const auto& r : removed) drop = drop || r == name;
        for (const auto& v : variables) drop = drop || nameOf(v) == name;
        if (!drop) env.push_back(vexlo::testing::ForChildProcess(entry));
    }
    std::vector<char*> envp;
    // envp points into the strings of env, so env must outlive posix_spawn.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int fds[2];
    // With O_CLOEXEC, the child keeps only the dup2 copies on fds 1 and 2. If the pipe fails, pid_
    // stays -1 and started() is false.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::string path = program;
    std::vector<std::string> args = arguments;
    std::vector<char*> argv{path.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The path is used as given, with no PATH search, and it also becomes argv[0].
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end is closed so that read returns 0 once the child side closes.
    close(fds[1]);
    out_ = fds[0];
}

UpdaterProcess::~UpdaterProcess() {
    if (pid_ > 0) {
        // waitpid reaps the killed child so no zombie is left.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
}

void UpdaterProcess::Drain(int timeoutMs) {
    pollfd p{out_, POLLIN, 0};
    // A timeout or poll error leaves output and fd untouched.
    if (poll(&p, 1, timeoutMs) <= 0) return;
    char buffer[4096];
    // At most 4096 bytes per call, so callers loop.
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n > 0) {
        output_.append(buffer, static_cast<size_t>(n));
    } else {
        close(out_);  // every writer is gone
        out_ = -1;
    }
}

bool UpdaterProcess::WaitForExit(int timeoutMs, int* exitCode) {
    if (pid_ <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Clearing pid_ stops the destructor from killing or waiting again. The pipe is then
            // drained until EOF.
            pid_ = -1;
            while (out_ >= 0) Drain(1000);
            *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // The output closing is the sign of the end; a process that keeps it open is
        // looked at again now and then.
        if (out_ >= 0) {
            // The wait is capped at 50 ms so the pid is checked again. With 120 ms left, it polls
            // for 50.
            Drain(static_cast<int>(std::min<int64_t>(left.count(), 50)));
        } else {
            // poll with no fds just sleeps up to 20 ms.
            poll(nullptr, 0, static_cast<int>(std::min<int64_t>(left.count(), 20)));
        }
    }
}

}  // namespace vexlo::x11::testing
