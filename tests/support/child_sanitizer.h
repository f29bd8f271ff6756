#pragma once
// Programs the tests start as processes (the updater, the skin viewer) inherit the
// sanitizer settings of the test run, with one change: no leak check at their exit.
// LeakSanitizer stops the whole process with ptrace to look for leaks, and on a loaded
// machine its tracer has been seen to crash at a child's exit (signal 11 in the tracer),
// which the test would read as the program crashing. Address and behaviour checks stay
// on in the children; leaks are checked in the test processes, which run the same code.
#include <string>

namespace vexlo::testing {

inline std::string ForChildProcess(std::string entry) {
    if (entry.rfind("ASAN_OPTIONS=", 0) == 0) entry += ":detect_leaks=0";
    return entry;
}

}  // namespace vexlo::testing
