#pragma once
// The updater's start: one question to the update service, then one of three roads.
// Nothing here needs the UI library or a display: they are brought in only for the road
// that shows a window, so that the common start with nothing to do stays cheap.
#include <functional>
#include <string>

#include "app/update_record.h"

namespace vexlo::app {

// Opens the update window for the record and runs until the updater ends; gives the
// process exit code.
using WindowRoad = std::function<int(const UpdateRecord&)>;

// First removes what a killed updater left in the Update folder (client/part_file.h).
// Asks the service at `checkUrl` and fills the record. Nothing newer (or a failed check):
// returns 0 at once. Forced update: downloads, starts the installer silently only after a
// complete download, and returns 0. Ordinary update: returns what `openWindow` returns.
int RunUpdater(UpdateRecord& record, const std::string& checkUrl, const WindowRoad& openWindow);

}  // namespace vexlo::app
