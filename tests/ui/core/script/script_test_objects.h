#pragma once
// Small library objects for script tests: a recorder the script reports to (and that can
// act on the host while a call runs), and a fake clock for the call timeout.
#include <chrono>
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
// pass without the test waiting for it.
struct SteppingClock {
    std::chrono::steady_clock::time_point now{};
    std::chrono::milliseconds step{100};
    std::chrono::steady_clock::time_point Read() { return now += step; }
};

}  // namespace vexlo::ui::testing
