#pragma once
// An X input method server of the distribution (uim-xim), started on the test server with
// one of two engines: "direct", which hands typed keys back unchanged, or the pinyin table
// "py", which composes Chinese characters and commits them as strings. uim loads only the
// engine modules registered in its installed-modules list, and the machine's list is empty
// unless someone registered them, so the fixture registers the pinyin module in a private
// list of its own (LIBUIM_SCM_FILES ahead of the system folder). The server offers itself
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
    struct Engine {
        const char* name;
        // The scheme module that defines it ("" for uim's built-in engine).
        const char* module;
    };
    static constexpr Engine kDirect{"direct", ""};
    static constexpr Engine kPinyin{"py", "pyload"};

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
    // Why `engine` cannot run here, or "" when it can.
    static std::string Missing(const Engine& engine) {
        std::string missing = Missing();
        if (!missing.empty() || *engine.module == 0) return missing;
        if (!std::filesystem::exists(SchemeFile(engine.module))) {
            return std::string("uim's engine \"") + engine.name + "\" is not installed (" +
                   SchemeFile(engine.module).string() + " is missing)";
        }
        if (Find("uim-module-manager").empty()) return "uim-module-manager is not installed (package uim)";
        return {};
    }

    RealInputMethod(const std::string& display, const std::filesystem::path& folder, const Engine& engine = kDirect)
        : locales_(folder / "locales") {
        std::filesystem::create_directories(locales_);
        UpdaterProcess compile(Find("localedef"), {}, {}, folder,
                               {"-i", "en_US", "-f", "UTF-8", (locales_ / "en_US.UTF-8").string()});
        int exitCode = -1;
        localeReady_ = compile.WaitForExit(60000, &exitCode) && std::filesystem::exists(locales_ / "en_US.UTF-8");
        if (!localeReady_) return;
        std::vector<std::string> environment{"DISPLAY=" + display, "LOCPATH=" + locales_.string(),
                                             "LC_ALL=en_US.UTF-8"};
        if (*engine.module != 0) {
            const std::filesystem::path modules = folder / "uim-modules";
            std::filesystem::create_directories(modules);
            UpdaterProcess registration(Find("uim-module-manager"), {}, {}, folder,
                                        {"--path", modules.string(), "--register", engine.module});
            exitCode = -1;
            engineReady_ = registration.WaitForExit(60000, &exitCode) && exitCode == 0 &&
                           std::filesystem::exists(modules / "installed-modules.scm");
            if (!engineReady_) return;
            environment.push_back("LIBUIM_SCM_FILES=" + modules.string() + ":" + kSchemeFolder);
        }
        server_ = std::make_unique<UpdaterProcess>(Find("uim-xim"), environment, std::vector<std::string>{"XMODIFIERS"},
                                                   folder,
                                                   std::vector<std::string>{std::string("--engine=") + engine.name});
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
    bool engineReady() const { return engineReady_; }

private:
    static constexpr const char* kLocaleSource = "/usr/share/i18n/locales/en_US";
    static constexpr const char* kSchemeFolder = "/usr/share/uim";
    static std::filesystem::path SchemeFile(const char* module) {
        return std::filesystem::path(kSchemeFolder) / (std::string(module) + ".scm");
    }
    std::filesystem::path locales_;
    bool localeReady_ = false;
    bool engineReady_ = true;
    std::unique_ptr<UpdaterProcess> server_;
};

}  // namespace vexlo::x11::testing
