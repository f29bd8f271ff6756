#pragma once
// The window road lives in a module of its own (vexlo-updater-window.so, beside the
// executable) with the UI library, the drawing libraries and the displays, loaded only
// when an ordinary update opens the popup.
#include <string>

#include "app/update_record.h"

namespace vexlo::app {

// The module's one entry: runs the application object on the display the environment
// chooses and gives the process exit code.
extern "C" using WindowRoadEntry = int(const UpdateRecord* record);
inline constexpr char kWindowRoadEntryName[] = "vexlo_updater_window_road";
inline constexpr char kWindowModuleFileName[] = "vexlo-updater-window.so";

// The module's path: beside the running executable; empty when that cannot be told.
std::string WindowModulePath();

// Loads the module and runs its entry for the record. A module that cannot be loaded
// ends the road with exit code 0 and a line on standard error naming the cause.
int RunWindowRoadModule(const UpdateRecord& record);

}  // namespace vexlo::app
