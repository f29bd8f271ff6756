#pragma once
// The one piece of state shared by the update decision, the update window and its worker:
// written on the main thread during start-up, only read afterwards.
#include <cstdint>
#include <string>

#include "client/installer_signature.h"
#include "platform/base/text.h"

namespace vexlo::app {

// libcurl's progress-callback form, as the download with progress takes it.
using DownloadProgressCallback = int (*)(void* data, double dlTotal, double dlNow, double ulTotal, double ulNow);

class UpdateRecord {
public:
    static constexpr int32_t kForcedUpdate = 2;

    // Asks the update service at `checkUrl` (ending in "?") and fills the record when the
    // check succeeds. True when the offered version is newer than the installed one.
    bool CheckForUpdate(const std::string& checkUrl);
    bool IsForced() const { return updateType == kForcedUpdate; }
    // Both downloads succeed only with an installer that may be started: when the updater
    // carries a signing key, the signature is checked while the bytes arrive, and one that
    // does not verify is never left at localPath and the download counts as failed. The
    // forced road's download gives what to start: with a key, the bytes that verified.
    client::InstallerCheck DownloadPackage() const;
    bool DownloadPackageWithProgress(DownloadProgressCallback callback, void* data) const;
    // Checks the downloaded installer again right before it is started (it may have sat on
    // the disk for a long time); removes it when it may not be started.
    client::InstallerCheck CheckInstaller() const;
    // Starts what the check allowed: with a key, exactly the bytes that verified; without
    // one, the file at localPath. "/s" on the forced road, no parameters otherwise. The
    // result is not examined by callers.
    bool LaunchInstaller(const client::InstallerCheck& check) const;

    platform::WString version;
    platform::WString localPath;
    platform::WString downloadUrl;
    platform::WString explanation;
    int32_t updateType = 1;
    // The service's signature of the installer (file_32_sig), checked only against a key.
    platform::WString signature;
};

// The part of a download URL after its last separator ('\\', '/' or ':') that is not at
// the end, as the shell's path-stripping does. URLs that do not fit the 260-character
// name buffer give the empty text, so the download that follows fails to create a file.
platform::WString FileNameFromUrl(platform::WStringView url);

}  // namespace vexlo::app
