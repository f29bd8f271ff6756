// The fade's alpha steps and the address checks of the link opener, and the line that
// says why an address did not open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <string>
#include <vector>

#include "ui/controls/shared/fade.h"
#include "ui/controls/text/url_opener.h"

namespace vexlo::ui {
namespace {

// Tests FadeRecord stepping and the link-opening functions. IsOpenableUrl decides which addresses
// pass, OpenUrl hands accepted ones to the opener installed with SetUrlOpener, and SpawnOpener
// runs a program with the address as its only argument. SetUrlOpenReporter receives one-line
// reasons when nothing opens. Each test that installs an opener or reporter sets it back to
// nullptr, and the spawn tests write their scripts into a directory named by the process id and
// remove it afterwards.
TEST(Fade, DefaultSpeedsReachTheLimitsAfterSevenAndNineTicks) {
    FadeRecord fade;
    fade.Start(kStateNormal, kStateOver, 255);
    std::vector<int> in, out;
    int ticks = 0;
    bool done = false;
    // The in-alpha climbs 40 a tick and reaches 255 on the seventh, while the out-alpha falls 30
    // and reaches 0 on the ninth. Step reports done only then, and the 20-tick bound ends a loop
    // that would never finish.
    while (!done && ticks < 20) {
        done = fade.Step(kDefaultFadeInSpeed, kDefaultFadeOutSpeed);
        in.push_back(fade.newAlpha);
        out.push_back(fade.oldAlpha);
        ++ticks;
    }
    EXPECT_EQ(ticks, 9);
    EXPECT_FALSE(fade.fading);
    EXPECT_EQ(in, (std::vector<int>{40, 80, 120, 160, 200, 240, 255, 255, 255}));
    EXPECT_EQ(out, (std::vector<int>{225, 195, 165, 135, 105, 75, 45, 15, 0}));
    EXPECT_EQ(fade.newState, kStateOver);
    EXPECT_EQ(fade.oldState, kStateNormal);
}

TEST(Fade, SpeedsThatAreNotPositiveMeanTheDefaults) {
    EXPECT_EQ(FadeSpeedOrDefault(0, kDefaultFadeInSpeed), 40);
    EXPECT_EQ(FadeSpeedOrDefault(-3, kDefaultFadeOutSpeed), 30);
    EXPECT_EQ(FadeSpeedOrDefault(7, kDefaultFadeInSpeed), 7);
}

TEST(UrlOpener, OnlyWebAndMailAddressesAreOpenable) {
    struct Case {
        const char16_t* url;
        bool ok;
    } cases[] = {
        {u"http://example.org/", true},
        {u"HTTPS://example.org/a?b=c", true},
        {u"mailto:someone@example.org", true},
        {u"http://", false},
        {u"file:///etc/passwd", false},
        {u"javascript:alert(1)", false},
        {u"/usr/bin/xterm", false},
        {u"", false},
        {u"http://example.org/a b", false},
        {u"http://example.org/\n--help", false},
        {u"-http://example.org", false},
    };
    // The scheme check ignores letter case. A scheme with nothing after it, a space, a line break
    // or a leading dash is refused.
    for (const Case& c : cases) {
        // The char16_t units are narrowed one by one for the failure message, which is enough for
        // these ASCII addresses.
        EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << std::string(c.url, c.url + std::char_traits<char16_t>::length(c.url));
    }
}

TEST(UrlOpener, TheInjectedOpenerSeesOnlyAcceptedAddresses) {
    std::vector<std::u16string> opened;
    SetUrlOpener([&](std::u16string_view url) {
        opened.emplace_back(url);
        return true;
    });
    EXPECT_TRUE(OpenUrl(u"https://example.org/"));
    // The refused address returns false without reaching the installed opener, as the list checked
    // below shows.
    EXPECT_FALSE(OpenUrl(u"file:///tmp/x"));
    SetUrlOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<std::u16string>{u"https://example.org/"}));
}

TEST(UrlOpener, TheProgramGetsTheAddressAsOneArgumentWithoutAShell) {
    namespace fs = std::filesystem;
    // A directory per process id keeps runs in different processes apart.
    const fs::path dir = fs::temp_directory_path() / ("vexlo-opener-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "opener";
    {
        std::ofstream out(script);
        // The script writes its argument count and first argument, joined by '|', to a file beside
        // itself named from $0.
        out << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.out\"\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    // Shell syntax in an address stays text: a shell would have run the substitution.
    const std::u16string url = u"http://example.org/$(touch${IFS}pwned);`touch${IFS}pwned`";
    // True makes the call wait for the program, so the .out file is complete before it is read.
    ASSERT_TRUE(SpawnOpener(script.string(), url, true));
    std::ifstream in(script.string() + ".out");
    std::stringstream seen;
    seen << in.rdbuf();
    // A count of 1 and the unchanged address, with no pwned file in either directory, show the
    // text reached the program as one argument.
    EXPECT_EQ(seen.str(), "1|http://example.org/$(touch${IFS}pwned);`touch${IFS}pwned`");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
    // A refused address is not run, and a program that does not exist fails.
    EXPECT_FALSE(SpawnOpener(script.string(), u"file:///etc/passwd", true));
    EXPECT_FALSE(SpawnOpener((dir / "missing").string(), u"http://example.org/", true));
    fs::remove_all(dir);
}

// Collects the reports, from whichever thread makes them.
class Reports {
public:
    Reports() {
        // Reports may come from another thread, so lines are added under the lock and waiters are
        // woken after each one.
        SetUrlOpenReporter([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
            changed_.notify_all();
        });
    }
    // Clears the hook so no report reaches this object after it is destroyed.
    ~Reports() { SetUrlOpenReporter(nullptr); }
    // Waits (on the reporting thread's signal, not a clock) until `count` lines came.
    std::vector<std::string> WaitFor(size_t count) {
        std::unique_lock lock(mutex_);
        // After 20 seconds it returns what came, so a missing report fails the comparison instead
        // of hanging the test.
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return lines_.size() >= count; });
        return lines_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

TEST(UrlOpener, AnAddressThatDoesNotOpenSaysWhy) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vexlo-opener-fails-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path failing = dir / "no-browser";
    {
        std::ofstream out(failing);
        out << "#!/bin/sh\nexit 3\n";
    }
    fs::permissions(failing, fs::perms::owner_all);
    Reports reports;
    const std::u16string url = u"https://example.org/";
    // The fourth argument is appended in parentheses to the not-found line.
    EXPECT_FALSE(SpawnOpener((dir / "missing").string(), url, true, "install it"));
    EXPECT_FALSE(SpawnOpener("vexlo-no-such-opener", url, true));
    EXPECT_FALSE(SpawnOpener(failing.string(), url, true));
    // Not waited for: the reaping thread reports.
    EXPECT_TRUE(SpawnOpener(failing.string(), url, false));
    const std::vector<std::string> lines = reports.WaitFor(4);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "link: nothing opened https://example.org/: " + (dir / "missing").string() +
                             " was not found (install it)",
                         "link: nothing opened https://example.org/: vexlo-no-such-opener was not found on PATH",
                         "link: " + failing.string() + " could not open https://example.org/ (exit code 3): no browser "
                                                       "or mail program took it",
                         "link: " + failing.string() + " could not open https://example.org/ (exit code 3): no browser "
                                                       "or mail program took it",
                     }));
    // A refused address says so; a link without one (a click the script handles) says nothing.
    SetUrlOpener([](std::u16string_view) { return true; });
    EXPECT_FALSE(OpenUrl(u"file:///etc/passwd"));
    EXPECT_FALSE(OpenUrl(u""));
    SetUrlOpener(nullptr);
    EXPECT_EQ(reports.WaitFor(5).back(),
              "link: file:///etc/passwd was not opened: only http://, https:// and mailto: addresses are");
    // A fifth line came for the refused address and no sixth came for the empty one.
    EXPECT_EQ(reports.WaitFor(5).size(), 5u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vexlo::ui
