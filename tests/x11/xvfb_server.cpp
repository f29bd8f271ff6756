/*
 * Finds Xvfb on PATH and runs it as a child that picks its own display number, so each test
 * process gets a private server. XvfbServer keeps the child's pid and the ":N" display name, and
 * its destructor ends that child.
 */
#include "tests/x11/xvfb_server.h"

#include "tests/support/announcing_server.h"

#include <unistd.h>

#include <cstdlib>

namespace vexlo::x11::testing {

// Empty PATH entries stand for the current folder, so "/usr/bin::/bin" tries /usr/bin, then ".",
// then /bin. The loop runs while start <= size, so a trailing colon still yields one last empty
// entry.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

std::unique_ptr<XvfbServer> XvfbServer::Start(const std::string& screen, std::string* why) {
    const std::string program = FindProgram("Xvfb");
    if (program.empty()) {
        *why = "the Xvfb program is not installed";
        return nullptr;
    }
    // The server writes the display number it chose.
    auto server = vexlo::testing::StartAnnouncingServer(
        program, {"-displayfd", "{fd}", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    if (server.pid < 0) {
        *why = "Xvfb did not start or gave no display number";
        return nullptr;
    }
    return std::unique_ptr<XvfbServer>(new XvfbServer(server.pid, ":" + server.line));
}

XvfbServer::~XvfbServer() { vexlo::testing::EndServer(pid_); }

}  // namespace vexlo::x11::testing
