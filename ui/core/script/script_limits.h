#pragma once
// The bounds a skin script runs within: a script comes with a skin package and is not
// trusted, so its time, memory, nesting and names are capped here and nowhere else.
#include <chrono>
#include <cstddef>

namespace vexlo::ui {

struct ScriptLimits {
    // One call into the script (its global code, an event function, the collection call)
    // is stopped after this long; the host then answers 0 and goes on.
    std::chrono::milliseconds callTimeout{5000};
    // All memory of one skin's engine; an allocation beyond it stops the running script.
    size_t memoryCeiling = size_t{64} << 20;
};

// Names of script functions and named items are shorter than this.
inline constexpr size_t kMaxScriptNameLength = 1024;
// Script calls nested through the library (a script function whose action notifies and so
// calls the script again) stop at this depth: each level holds engine and library frames.
inline constexpr int kMaxScriptCallDepth = 16;
// Arguments a script passes to one member of a library object.
inline constexpr size_t kMaxScriptCallArguments = 32;

}  // namespace vexlo::ui
