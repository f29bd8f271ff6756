#include "app/updater_roads.h"

namespace vexlo::app {

int RunUpdater(UpdateRecord& record, const std::string& checkUrl, const WindowRoad& openWindow) {
    if (!record.CheckForUpdate(checkUrl)) return 0;
    if (record.IsForced()) {
        if (record.DownloadPackage()) record.LaunchInstaller();
        return 0;
    }
    return openWindow(record);
}

}  // namespace vexlo::app
