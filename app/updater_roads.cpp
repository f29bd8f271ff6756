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
        // Started from what the download checked, without reading the file again.
        if (const client::InstallerCheck check = record.DownloadPackage()) record.LaunchInstaller(check);
        return 0;
    }
    return openWindow(record);
}

}  // namespace vexlo::app
