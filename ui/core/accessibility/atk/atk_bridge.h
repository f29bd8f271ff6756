#pragma once
// Screen readers on the desktop: the skin windows served over the accessibility bus
// through ATK and its bridge, on the bus thread (platform/desktop_bus). The window road
// calls these on its window thread; see ../README.md for the design.
#include <string>

namespace vexlo::ui {

// Starts serving when a screen reader's bus is there: nothing at all happens without a
// session bus (or with NO_AT_BRIDGE=1); with one, the bus thread asks whether the
// accessibility bus has an owner and only then loads the bridge and installs the
// library's accessibility sink. `applicationName` names the program to screen readers.
// Window thread, after InitUILibrary; once.
void StartAccessibilityWhenWanted(const std::string& applicationName);

// Stops answering (window thread, before UninitUILibrary): the sink goes, requests still
// on their way answer empty. Safe without a start.
void StopAccessibility();

}  // namespace vexlo::ui
