#pragma once
// Small library objects for script tests: a recorder the script reports to (and that can
// act on the host while a call runs), and a fake clock for the call timeout.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <functional>
#include <string>
#include <vector>

#include "ui/core/object_model/object.h"

namespace vexlo::ui::testing {

// A named item for scripts: Record(text) keeps texts, Add(a, b) adds, Echo(text) answers
// its text, Act() runs whatever the test put in `onAct` (inside the script's call).
class Recorder : public duObject {
public:
    Recorder();
    const char16_t* GetTypeName() const override { return u"duTestRecorder"; }

    std::vector<std::u16string> texts;
    std::function<void()> onAct;
};

// Steps forward by `step` at every reading, so a script that never ends still sees time
// pass without the test waiting for it. The host reads it at every way into the library
// and out, so a step must leave room for a few hundred calls in an ordinary script.
struct SteppingClock {
    std::chrono::steady_clock::time_point now{};
    std::chrono::milliseconds step{10};
    std::chrono::steady_clock::time_point Read() { return now += step; }
};

// A test of a guard fails by never ending. While one of these lives, a test that is still
// running after `limit` ends the program with its own name, instead of hanging until the
// runner's timeout.
// How far past its limit a stopped call may end: the step that crossed the limit, the
// unwinding and the collection of what the call made. The sanitizers make freeing and
// collecting several times slower, so their builds allow more; the goal (five seconds and
// a tenth) is for the build that ships.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kStoppedCallOverrunSeconds = 3.0;
#else
inline constexpr double kStoppedCallOverrunSeconds = 0.5;
#endif

class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace vexlo::ui::testing
