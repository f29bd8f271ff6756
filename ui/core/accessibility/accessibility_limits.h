#pragma once
// What assistive technology can cost the program. A screen reader is a bus peer like any
// other: it can ask for objects that are gone, offsets past any text, or ask without end.
// Every answer, queue and wait is bounded here; the tests hold each bound.
#include <cstddef>
#include <cstdint>

namespace vexlo::ui {

// UTF-16 units of a field's text handed out, and of a name or description.
inline constexpr size_t kMaxAccessibleTextLength = 64 * 1024;
inline constexpr size_t kMaxAccessibleNameLength = 1024;
// UTF-16 units one text insertion may bring.
inline constexpr size_t kMaxAccessibleInsertLength = 4096;
// Accessible children listed for one object (the rest stay unreachable, not unbounded).
inline constexpr size_t kMaxAccessibleChildren = 10000;
// Column headers listed for one table.
inline constexpr size_t kMaxAccessibleColumns = 256;
// Controls whose last announced look the window thread remembers (to tell what changed).
inline constexpr size_t kMaxRememberedControls = 50000;
// Requests waiting for the window thread; more are refused at once.
inline constexpr size_t kMaxPendingWindowTasks = 256;
// Events waiting for the bus thread; more are dropped (and counted).
inline constexpr size_t kMaxPendingAccessibleEvents = 2048;
// How long the bus thread waits for the window thread's answer before it answers empty.
inline constexpr int kAccessibleAnswerWaitMs = 250;

}  // namespace vexlo::ui
