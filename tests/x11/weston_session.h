#pragma once
// A Wayland session for tests: weston (the reference compositor of the distribution) with
// its headless backend and XWayland, on a runtime folder of its own, so that X programs run
// as they do on a user's Wayland desktop. Weston starts XWayland on the first X client
// and says on which display it listens.
#include "tests/x11/updater_run.h"
#include "tests/x11/xvfb_server.h"

#include <poll.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace vexlo::x11::testing {

class WestonSession {
public:
    // What is missing for a session ("" when nothing).
    static std::string Missing() {
        if (FindProgram("weston").empty()) return "weston is not installed (tools/install-deps.sh)";
        if (FindProgram("Xwayland").empty()) return "Xwayland is not installed (tools/install-deps.sh)";
        return {};
    }

    WestonSession(const std::filesystem::path& folder, int width, int height)
        : runtime_(folder / "runtime"), log_(folder / "weston.log") {
        std::filesystem::create_directories(runtime_);
        chmod(runtime_.c_str(), 0700);  // the compositor refuses a runtime folder others may use
        // The headless backend draws with pixman: no GPU is needed.
        process_ = std::make_unique<UpdaterProcess>(
            FindProgram("weston"), std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_.string()},
            std::vector<std::string>{"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}, folder,
            std::vector<std::string>{"--backend=headless-backend.so", "--use-pixman", "--xwayland",
                                     "--socket=vexlo-wayland", "--idle-time=0", "--width=" + std::to_string(width),
                                     "--height=" + std::to_string(height), "--log=" + log_.string()});
    }

    // The X display XWayland listens on (":N"), or "" when weston did not say so in time.
    std::string WaitForXDisplay(int timeoutMs = 20000) {
        const std::string marker = "xserver listening on display ";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = Log();
            if (const size_t at = text.find(marker); at != std::string::npos) {
                const size_t start = at + marker.size();
                return text.substr(start, text.find_first_of("\r\n", start) - start);
            }
            int code = 0;
            if (process_->WaitForExit(0, &code)) return {};  // weston ended
            poll(nullptr, 0, 50);
        }
        return {};
    }

    std::string Log() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    const std::filesystem::path& runtime() const { return runtime_; }

private:
    std::filesystem::path runtime_;
    std::filesystem::path log_;
    std::unique_ptr<UpdaterProcess> process_;
};

}  // namespace vexlo::x11::testing
