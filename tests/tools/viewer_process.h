#pragma once
// Runs build/vexlo-skin-view as a process on the headless display and collects what it
// writes to standard output and standard error.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vexlo::testing {

struct ViewerRun {
    bool exited = false;  // false: killed by a signal or by the time limit
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<std::string> OutLines() const;
};

// A viewer that runs while the test acts on it.
class ViewerProcess {
public:
    ViewerProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
    ~ViewerProcess();
    ViewerProcess(const ViewerProcess&) = delete;
    ViewerProcess& operator=(const ViewerProcess&) = delete;

    // Collects output until `done` holds or the limit passes (waiting on the pipes, not
    // sleeping); true when `done` held.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Collects output until the process ends (killed after the limit).
    ViewerRun Finish(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Ends it at once and collects what it wrote.
    ViewerRun Kill();
    const ViewerRun& sofar() const { return run_; }

private:
    void Read(int timeoutMs);
    int pid_ = -1;
    int fds_[2] = {-1, -1};
    ViewerRun run_;
};

// `env` entries ("NAME=value") are added to the headless display's settings, in place of
// the test's own value of the same name.
ViewerRun RunViewer(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                    std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace vexlo::testing
