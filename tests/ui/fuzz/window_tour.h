#pragma once
// The part of the skin fuzz target that uses windows: every window a loaded skin
// describes is attached to a host window on the headless display (virtual clock), painted
// whole and control by control, and given mouse and keyboard input, either the input's
// own script or a default tour of its controls. Then the windows are destroyed and no
// control may be left in the live-control registry.
#include "tests/ui/fuzz/fuzz_input.h"
#include "ui/core/windows/window_manager.h"

namespace vexlo::ui::fuzz {

// Bounds of one tour, so a skin with many windows or controls stays cheap.
inline constexpr int kMaxTouredWindows = 8;
inline constexpr size_t kMaxTouredControls = 48;

void TourWindows(duWindowManager& manager, const FuzzInput& input);

// What the last tour reached, for the replay's report (and a check that seeds still
// describe windows the library attaches).
struct TourStats {
    int windowsAttached = 0;
    size_t controls = 0;
};
TourStats& LastTourStats();

}  // namespace vexlo::ui::fuzz
