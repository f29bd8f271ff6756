// The updater comes in two files: the executable, which carries the core, and the window
// module it loads only for the road that shows a window. A start with nothing to do must
// not pay for the UI library, the drawing libraries or the displays.
#include <gtest/gtest.h>
#include <json/json.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sys/unique_fd.h"
#include "tests/app/elf_file.h"
#include "tests/app/updater_process.h"
#include "tools/update-service/update_service.h"

namespace vexlo::testing {
namespace {
namespace fs = std::filesystem;

// Libraries only the window road uses: displays, drawing, fonts, pictures, the skin's
// archive and description, and the module that brings them.
constexpr const char* kWindowOnlyLibraries[] = {
    "libX11", "libXext", "libXrender", "libXfixes", "libXtst", "libxcb", "libcairo", "libpixman",
    "libfreetype", "libfontconfig", "libpng", "libjpeg", "libgif", "libminizip", "libtinyxml",
    "libgio", "libgobject", "vexlo-updater-window",
};

std::vector<std::string> WindowOnlyLibrariesIn(const std::vector<std::string>& names) {
    std::vector<std::string> found;
    for (const std::string& name : names) {
        const std::string file = name.substr(name.rfind('/') + 1);
        for (const char* library : kWindowOnlyLibraries) {
            if (file.rfind(library, 0) == 0) found.push_back(name);
        }
    }
    return found;
}

TEST(UpdaterFiles, TheExecutableCarriesItsCoreAndNeedsNoWindowLibrary) {
    const ElfDynamicInfo executable = ReadElfDynamicInfo(VEXLO_UPDATER_PATH);
    ASSERT_TRUE(executable.valid);
    EXPECT_EQ(WindowOnlyLibrariesIn(executable.needed), std::vector<std::string>{});
    // No library of ours: only the system's.
    for (const std::string& name : executable.needed) EXPECT_EQ(name.find("vexlo"), std::string::npos) << name;
    EXPECT_TRUE(executable.strongDefinitions.count("_ZN5vexlo6client9ClientAPI11GetInstanceEv"))
        << "the core's symbols are there for the window module";
}

TEST(UpdaterFiles, TheWindowModuleBindsToTheExecutablesCoreInsteadOfCopyingIt) {
    // The module needs the core by the name the executable answers to, so the loader takes
    // the running executable for it. A second copy of a core object in the module would run
    // its initialisers again on the core's instances, or keep single instances twice.
    const ElfDynamicInfo executable = ReadElfDynamicInfo(VEXLO_UPDATER_PATH);
    const ElfDynamicInfo module = ReadElfDynamicInfo(VEXLO_UPDATER_WINDOW_PATH);
    ASSERT_TRUE(executable.valid);
    ASSERT_TRUE(module.valid);
    ASSERT_FALSE(executable.soname.empty());
    EXPECT_EQ(std::count(module.needed.begin(), module.needed.end(), executable.soname), 1);
    std::vector<std::string> both;
    std::set_intersection(executable.strongDefinitions.begin(), executable.strongDefinitions.end(),
                          module.strongDefinitions.begin(), module.strongDefinitions.end(), std::back_inserter(both));
    // The linker marks the ends of every object's data with these; nobody binds to them.
    for (const char* marker : {"__bss_start", "_edata", "_end"}) {
        both.erase(std::remove(both.begin(), both.end(), marker), both.end());
    }
    EXPECT_EQ(both, std::vector<std::string>{});
    EXPECT_TRUE(module.strongDefinitions.count("vexlo_updater_window_road"));
}

std::vector<std::string> MappedFiles(int pid) {
    std::vector<std::string> files;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        if (const size_t slash = line.find('/'); slash != std::string::npos) files.push_back(line.substr(slash));
    }
    return files;
}

// A service of one connection that holds the update check's reply until told.
class HeldCheck {
public:
    HeldCheck() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_.Get() < 0 || ::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_.Get(), 1) != 0 ||
            ::getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        base_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
    const std::string& base() const { return base_; }

    // Accepts the check and reads its head: the updater now waits for the reply.
    bool AwaitRequest() {
        pollfd p{listener_.Get(), POLLIN, 0};
        if (::poll(&p, 1, 30000) != 1) return false;
        connection_ = platform::UniqueFd(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd c{connection_.Get(), POLLIN, 0};
            if (::poll(&c, 1, 30000) != 1) return false;
            const ssize_t n = ::read(connection_.Get(), buffer, sizeof buffer);
            if (n <= 0) return false;
            head.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }
    // Nothing newer.
    void Reply() {
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
        (void)!::write(connection_.Get(), reply.data(), reply.size());
        connection_ = platform::UniqueFd();
    }

private:
    platform::UniqueFd listener_;
    platform::UniqueFd connection_;
    std::string base_;
};

TEST(UpdaterStart, WhileTheCheckRunsNoWindowLibraryIsLoadedEvenOnADesktop) {
    // DISPLAY names a desktop and nothing asks for the headless display: the display is
    // chosen only when a window is to be shown, so none of its libraries are there yet.
    UpdaterSandbox sandbox;
    HeldCheck service;
    ASSERT_FALSE(service.base().empty());
    RunningUpdater updater = sandbox.StartUpdater(service.base(), {"VEXLO_DISPLAY=", "DISPLAY=:97"});
    ASSERT_TRUE(service.AwaitRequest());
    const std::vector<std::string> mapped = MappedFiles(updater.pid());
    service.Reply();
    ProcessResult r = updater.Finish();

    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0);
    const bool curlMapped = std::any_of(mapped.begin(), mapped.end(), [](const std::string& file) {
        return file.find("libcurl") != std::string::npos;
    });
    EXPECT_TRUE(curlMapped) << "the process's mappings were not read";
    EXPECT_EQ(WindowOnlyLibrariesIn(mapped), std::vector<std::string>{});
    // Nor a character-set conversion module or a locale's tables: every text of the check
    // so far (identity values, registry names, the query) is ASCII.
    std::vector<std::string> textTables;
    std::copy_if(mapped.begin(), mapped.end(), std::back_inserter(textTables), [](const std::string& file) {
        return file.find("/gconv/") != std::string::npos || file.find("/locale/") != std::string::npos;
    });
    EXPECT_EQ(textTables, std::vector<std::string>{});
}

Json::Value OrdinaryOffer() {
    Json::Value offer;
    offer["version_number"] = "3";
    offer["version_explain"] = "";
    offer["update_type"] = "1";
    offer["file_32"] = "{base}/files/setup.exe";
    return offer;
}

TEST(UpdaterStart, TheWindowModuleIsFoundBesideTheExecutableWhereverItLiesAndOnlyThePopupNeedsIt) {
    service::UpdateService service;
    ASSERT_TRUE(service.Start());
    UpdaterSandbox sandbox;
    sandbox.PublishSampleInstaller("setup.exe");
    service.ServeFiles(sandbox.filesDir().string());
    service.SetCheckReply(service::ReplyPlan::Json(OrdinaryOffer()));

    const fs::path bin = sandbox.root() / "elsewhere";
    fs::create_directories(bin);
    for (const char* file : {VEXLO_UPDATER_PATH, VEXLO_UPDATER_WINDOW_PATH}) {
        fs::copy_file(file, bin / fs::path(file).filename());
    }
    sandbox.SetProgram(bin / fs::path(VEXLO_UPDATER_PATH).filename());
    // The popup downloads; the user then ends the updater from the tray menu.
    const std::string script = sandbox.WriteScript(
        "at 300 tray right\n"
        "at 400 keydown alt\n"
        "at 410 key f4\n"
        "at 420 keyup alt\n").string();
    const fs::path frames = sandbox.root() / "frames";
    fs::create_directories(frames);

    ProcessResult shown = sandbox.RunUpdater(service.BaseUrl(), std::chrono::seconds(30),
                                             {"VEXLO_HEADLESS_SCRIPT=" + script, "VEXLO_FRAMES=" + frames.string()});
    ASSERT_TRUE(shown.exited) << shown.output;
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_FALSE(fs::is_empty(frames)) << "no frame was presented";
    ASSERT_EQ(service.Requests().size(), 2u);
    EXPECT_EQ(service.Requests()[1].target, "/files/setup.exe");

    // Without its module the updater cannot show the popup: it says why and ends as the
    // road without a window does.
    fs::remove(bin / fs::path(VEXLO_UPDATER_WINDOW_PATH).filename());
    service.ClearRequests();
    ProcessResult missing = sandbox.RunUpdater(service.BaseUrl(), std::chrono::seconds(30));
    ASSERT_TRUE(missing.exited) << missing.output;
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_NE(missing.output.find("cannot load"), std::string::npos) << missing.output;
    EXPECT_EQ(service.Requests().size(), 1u);

    // The roads without a window never ask for the module.
    Json::Value current = OrdinaryOffer();
    current["version_number"] = "2.1.12.15";
    service.SetCheckReply(service::ReplyPlan::Json(current));
    ProcessResult nothingNewer = sandbox.RunUpdater(service.BaseUrl(), std::chrono::seconds(30));
    ASSERT_TRUE(nothingNewer.exited);
    EXPECT_EQ(nothingNewer.exitCode, 0);
    EXPECT_EQ(nothingNewer.output, "");
    Json::Value forced = OrdinaryOffer();
    forced["update_type"] = "2";
    service.SetCheckReply(service::ReplyPlan::Json(forced));
    ProcessResult silent = sandbox.RunUpdater(service.BaseUrl(), std::chrono::seconds(30));
    ASSERT_TRUE(silent.exited);
    EXPECT_EQ(silent.exitCode, 0);
    EXPECT_EQ(silent.output.find("cannot load"), std::string::npos) << silent.output;
    ASSERT_EQ(sandbox.InstallerStarts().size(), 1u);
    EXPECT_NE(sandbox.InstallerStarts()[0].find("] [/s]"), std::string::npos);
    service.Stop();
}

}  // namespace
}  // namespace vexlo::testing
