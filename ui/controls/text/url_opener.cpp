/*
 * Checks addresses and hands them to a replaceable opener, by default xdg-open started through
 * posix_spawnp. The opener and the reporter are process-wide and share one mutex. Each call copies
 * the function out under the lock and runs it unlocked, so a replacement during an open does not
 * affect that call. Failures become one-line reports sent to the reporter or to standard error.
 * When not waiting, a detached thread reaps the child and reports a failing exit later.
 */
#include "ui/controls/text/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/text.h"
#include "ui/core/support/wide_text.h"

// Passed to posix_spawnp so that the opener inherits this process's environment.
extern char** environ;

namespace vexlo::ui {
namespace {

// Function-local statics are built on first use, so no static initialiser in another translation
// unit can see them unbuilt.
std::mutex& OpenerMutex() {
    static std::mutex m;
    return m;
}

UrlOpener& CurrentOpener() {
    static UrlOpener opener;
    return opener;
}

UrlOpenReporter& CurrentReporter() {
    static UrlOpenReporter reporter;
    return reporter;
}

void Report(const std::string& line) {
    // Copied under the lock and called outside it, so a reporter that calls SetUrlOpenReporter
    // does not deadlock.
    UrlOpenReporter reporter;
    {
        std::lock_guard lock(OpenerMutex());
        reporter = CurrentReporter();
    }
    if (reporter) {
        reporter(line);
        return;
    }
    // One write, so a line from the reaping thread is never cut into another.
    const std::string whole = line + "\n";
    std::fwrite(whole.data(), 1, whole.size(), stderr);
    std::fflush(stderr);
}

// How an address appears in a report: a skin's address may be long.
std::string Shown(std::u16string_view url) {
    // A 250-unit address is shown as its first 200 UTF-16 units followed by "...".
    constexpr size_t kShown = 200;
    std::string text = platform::WideToUtf8(url.substr(0, kShown));
    if (url.size() > kShown) text += "...";
    return text;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool IsOpenableUrl(std::u16string_view url) {
    // The first matching scheme wins and sets schemeLength. Without a match it stays 0, and an
    // address that is only its scheme, such as "mailto:", is also refused.
    size_t schemeLength = 0;
    for (std::u16string_view scheme : {std::u16string_view(u"http://"), std::u16string_view(u"https://"),
                                       std::u16string_view(u"mailto:")}) {
        if (StartsWithNoCase(url, scheme)) {
            schemeLength = scheme.size();
            break;
        }
    }
    if (schemeLength == 0 || url.size() == schemeLength) return false;
    // Every unit is checked, the scheme included: a space, a control character or DEL refuses the
    // address.
    for (char16_t c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

void SetUrlOpener(UrlOpener opener) {
    std::lock_guard lock(OpenerMutex());
    CurrentOpener() = std::move(opener);
}

void SetUrlOpenReporter(UrlOpenReporter reporter) {
    std::lock_guard lock(OpenerMutex());
    CurrentReporter() = std::move(reporter);
}

bool OpenUrl(std::u16string_view url) {
    if (!IsOpenableUrl(url)) {
        // An empty address is refused silently; any other refusal is reported.
        if (!url.empty()) {
            Report("link: " + Shown(url) + " was not opened: only http://, https:// and mailto: addresses are");
        }
        return false;
    }
    UrlOpener opener;
    {
        std::lock_guard lock(OpenerMutex());
        opener = CurrentOpener();
    }
    // An empty opener means none was set, so the desktop opener is used.
    return opener ? opener(url) : OpenUrlWithDesktop(url);
}

bool OpenUrlWithDesktop(std::u16string_view url) {
    return SpawnOpener("xdg-open", url, false,
                       "the desktop's opener comes with the xdg-utils package; open the address by hand");
}

bool SpawnOpener(const std::string& program, std::u16string_view url, bool wait, std::string_view missingHint) {
    // Checked again because SpawnOpener is public and can be called directly.
    if (!IsOpenableUrl(url)) return false;
    std::string name = program;
    std::string argument = platform::WideToUtf8(url);
    // argv points into local strings that live until posix_spawnp returns.
    std::vector<char*> argv{name.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH itself and never involves a shell, so nothing in the
    // address is interpreted.
    if (const int error = posix_spawnp(&pid, name.c_str(), nullptr, nullptr, argv.data(), environ); error != 0) {
        std::string line = "link: nothing opened " + Shown(url) + ": ";
        // ENOENT means the program was not found. " on PATH" is added only for a bare name, since
        // a name with a slash is not searched for.
        if (error == ENOENT) {
            line += program + " was not found" + (program.find('/') == std::string::npos ? " on PATH" : "");
            if (!missingHint.empty()) line += " (" + std::string(missingHint) + ")";
        } else {
            line += program + " could not be started (" + std::strerror(error) + ")";
        }
        Report(line);
        return false;
    }
    // Captures the pid, program and shortened address by value, so it can outlive this call on a
    // detached thread.
    auto reap = [pid, program, shown = Shown(url)] {
        int status = 0;
        // Retries only after an interruption by a signal; any other waitpid failure gives false
        // without a report.
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) return false;
        }
        // Success needs a normal exit with status 0; a child ended by a signal is reported as
        // killed.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
        // xdg-open ends with 3 or 4 when no program on the desktop takes the address.
        Report("link: " + program + " could not open " + shown +
               (WIFEXITED(status) ? " (exit code " + std::to_string(WEXITSTATUS(status)) + ")" : " (it was killed)") +
               ": no browser or mail program took it");
        return false;
    };
    // With wait the caller gets the exit result. Otherwise true only means the program started,
    // and a later failure reaches the reporter from the reaping thread.
    if (wait) return reap();
    std::thread(reap).detach();
    return true;
}

}  // namespace vexlo::ui
