#pragma once
// An X input method server of the distribution (uim-xim with its "direct" engine, which
// hands typed keys back unchanged), started on the test server. The server offers itself
// only in locales the C library can load, and a bare machine has none beyond C.UTF-8, so
// the fixture compiles en_US.UTF-8 into a private folder (LOCPATH) for the server alone:
// the program under test keeps its own locale. Tests that need it are skipped on machines
// without the server or the locale sources.
#include "tests/x11/updater_run.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace vexlo::x11::testing {

class RealInputMethod {
public:
    // What XMODIFIERS names to choose this server.
    static constexpr const char* kModifiers = "@im=uim";

    // The programs' paths, or "" when the machine does not have them.
    static std::string Find(const char* name) {
        const char* path = std::getenv("PATH");
        std::istringstream folders(path ? path : "/usr/bin:/usr/sbin");
        for (std::string folder; std::getline(folders, folder, ':');) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
        return {};
    }
    // Why the server cannot run here, or "" when it can.
    static std::string Missing() {
        if (Find("uim-xim").empty()) return "uim-xim is not installed (tools/install-deps.sh installs it)";
        if (Find("localedef").empty() || !std::filesystem::exists(kLocaleSource)) {
            return "the locale sources are not installed (package locales)";
        }
        return {};
    }

    RealInputMethod(const std::string& display, const std::filesystem::path& folder) : locales_(folder / "locales") {
        std::filesystem::create_directories(locales_);
        UpdaterProcess compile(Find("localedef"), {}, {}, folder,
                               {"-i", "en_US", "-f", "UTF-8", (locales_ / "en_US.UTF-8").string()});
        int exitCode = -1;
        localeReady_ = compile.WaitForExit(60000, &exitCode) && std::filesystem::exists(locales_ / "en_US.UTF-8");
        if (!localeReady_) return;
        server_ = std::make_unique<UpdaterProcess>(
            Find("uim-xim"),
            std::vector<std::string>{"DISPLAY=" + display, "LOCPATH=" + locales_.string(), "LC_ALL=en_US.UTF-8"},
            std::vector<std::string>{"XMODIFIERS"}, folder, std::vector<std::string>{"--engine=direct"});
    }

    // Waits until the server has announced itself on the root window (as seen by `probe`).
    bool WaitUntilRunning(Display* probe, int timeoutMs = 20000) {
        if (!server_ || !server_->started()) return false;
        const Atom servers = XInternAtom(probe, "XIM_SERVERS", False);
        const Atom ours = XInternAtom(probe, "@server=uim", False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            bool found = false;
            if (XGetWindowProperty(probe, DefaultRootWindow(probe), servers, 0, 64, False, XA_ATOM, &type, &format,
                                   &count, &after, &data) == Success && data) {
                const auto* atoms = reinterpret_cast<const Atom*>(data);
                for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == ours;
                XFree(data);
            }
            if (found && XGetSelectionOwner(probe, ours) != None) return true;
            poll(nullptr, 0, 20);
        }
        return false;
    }
    bool localeReady() const { return localeReady_; }

private:
    static constexpr const char* kLocaleSource = "/usr/share/i18n/locales/en_US";
    std::filesystem::path locales_;
    bool localeReady_ = false;
    std::unique_ptr<UpdaterProcess> server_;
};

}  // namespace vexlo::x11::testing
