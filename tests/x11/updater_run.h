#pragma once
// The updater executable as a process of its own, in a folder sandbox (registry store,
// per-user data, installer record), with the environment the test gives it.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vexlo::service {
class UpdateService;
}

namespace vexlo::x11::testing {

// Variables of the test's own environment the updater never sees: the display choice and
// its density, and the session bus (a desktop's StatusNotifier host would take the icon
// from the tray under test; the tests that want one give their own bus).
const std::vector<std::string>& VariablesLeftOut();

// Makes `service` offer the sample installer (`installer`) as the ordinary update
// 2.2.0.1, served from `folder`/files.
void OfferSampleInstaller(service::UpdateService& service, const std::filesystem::path& folder,
                          const std::string& installer, const std::string& explain = {});

class UpdaterSandbox {
public:
    UpdaterSandbox();
    ~UpdaterSandbox();
    UpdaterSandbox(const UpdaterSandbox&) = delete;
    UpdaterSandbox& operator=(const UpdaterSandbox&) = delete;
    const std::filesystem::path& root() const { return root_; }
    // The variables that keep the updater inside the sandbox, for the given service.
    std::vector<std::string> Environment(const std::string& serviceBase) const;

private:
    std::filesystem::path root_;
};

class UpdaterProcess {
public:
    // Starts `program` (with `arguments`) and these variables added to (or replacing) the
    // test's own; the names in `removed` are left out.
    UpdaterProcess(const std::string& program, const std::vector<std::string>& variables,
                   const std::vector<std::string>& removed, const std::filesystem::path& folder,
                   const std::vector<std::string>& arguments = {});
    ~UpdaterProcess();  // a process still running is killed
    UpdaterProcess(const UpdaterProcess&) = delete;
    UpdaterProcess& operator=(const UpdaterProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Waits until the process ends (true, with its exit status) or the time is up.
    bool WaitForExit(int timeoutMs, int* exitCode);
    const std::string& output() const { return output_; }

private:
    void Drain(int timeoutMs);
    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

}  // namespace vexlo::x11::testing
