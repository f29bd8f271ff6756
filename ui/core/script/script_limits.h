#pragma once
// The bounds a skin script runs within: a script comes with a skin package and is not
// trusted, so its time, memory, nesting, names and what it makes the library create are
// capped here and nowhere else.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vexlo::ui {

struct ScriptLimits {
    // One call into the script (its global code, an event function, the collection call)
    // is stopped after this long, in wall-clock time whatever the script calls; the host
    // then answers 0 and goes on.
    std::chrono::milliseconds callTimeout{5000};
    // All memory of one skin's engine; an allocation beyond it stops the running script.
    size_t memoryCeiling = size_t{64} << 20;
    // What one skin's scripts make the library create and keep (list and combo rows, list
    // control rows with their cells, tree and tree-list items, header and report columns,
    // report rows, outlook and menu bar entries, and the texts scripts give controls and
    // items), in estimated bytes; a creation past it fails as the operation fails for a
    // bad argument. Freed objects give their share back.
    size_t creationBudget = size_t{64} << 20;
};

// How often the running script looks at its deadline: the engine's instruction count
// between two looks adapts so that a look comes about this often, whether an instruction
// takes nanoseconds or is a built-in that takes milliseconds (a look then follows every
// such call).
inline constexpr std::chrono::microseconds kScriptDeadlinePeriod{500};
// The instruction count between two looks stays within these.
inline constexpr int32_t kScriptMinInterruptInterval = 1;
inline constexpr int32_t kScriptMaxInterruptInterval = 64 * 1024;
// Besides, the deadline is looked at whenever the engine has allocated this much since
// the last look (a loop of string building spends its time copying).
inline constexpr size_t kScriptDeadlineAllocationBytes = size_t{256} << 10;
// Steps one regular-expression match may take (the engine's default, a thousand million,
// runs for seconds on a pattern that backtracks without end); past it the match throws.
inline constexpr int32_t kScriptRegExpSteps = 20'000'000;

// Names of script functions and named items are shorter than this.
inline constexpr size_t kMaxScriptNameLength = 1024;
// Script calls nested through the library (a script function whose action notifies and so
// calls the script again) stop at this depth: each level holds engine and library frames.
inline constexpr int kMaxScriptCallDepth = 16;
// Arguments a script passes to one member of a library object.
inline constexpr size_t kMaxScriptCallArguments = 32;

}  // namespace vexlo::ui
