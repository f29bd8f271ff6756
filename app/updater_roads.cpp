#include "app/updater_roads.h"

#include <chrono>

#include "client/part_file.h"
#include "env/install_config.h"
#include "platform/sys/file_path.h"

namespace vexlo::app {

int RunUpdater(UpdateRecord& record, const std::string& checkUrl, const WindowRoad& openWindow) {
    // What an updater that was killed left in the Update folder; the folder is not made
    // here when there is none.
    client::RemoveStalePartFiles(platform::WideToFsPath(platform::JoinPath(env::GetDataFolder(), u"Update")),
                                 std::chrono::system_clock::now());
    if (!record.CheckForUpdate(checkUrl)) return 0;
    if (record.IsForced()) {
        if (record.DownloadPackage()) record.LaunchInstaller();
        return 0;
    }
    return openWindow(record);
}

}  // namespace vexlo::app
