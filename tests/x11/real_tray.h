#pragma once
// A system tray program of the distribution (trayer), started on the test server: a panel
// 26 pixels high along the bottom edge of the screen, at its right end, that docks icons
// as a desktop's tray does. Tests that need it are skipped on machines without it.
#include "tests/x11/updater_run.h"

#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace vexlo::x11::testing {

class RealTray {
public:
    static constexpr int kPanelHeight = 26;

    // The program's path, or "" when the machine does not have it.
    static std::string Program() {
        const char* path = std::getenv("PATH");
        std::istringstream folders(path ? path : "/usr/bin");
        for (std::string folder; std::getline(folders, folder, ':');) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / "trayer";
            if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
        return {};
    }

    RealTray(const std::string& display, const std::filesystem::path& folder)
        : process_(Program(), {"DISPLAY=" + display}, {}, folder,
                   {"--edge", "bottom", "--align", "right", "--widthtype", "request", "--height",
                    std::to_string(kPanelHeight), "--SetDockType", "false", "--SetPartialStrut", "false"}) {}

    // Waits until the tray owns the tray selection of screen 0 (as seen by `probe`).
    bool WaitUntilRunning(Display* probe, int timeoutMs = 20000) {
        const Atom selection = XInternAtom(probe, "_NET_SYSTEM_TRAY_S0", False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (XGetSelectionOwner(probe, selection) != None) return true;
            poll(nullptr, 0, 20);
        }
        return false;
    }
    UpdaterProcess& process() { return process_; }

private:
    UpdaterProcess process_;
};

}  // namespace vexlo::x11::testing
