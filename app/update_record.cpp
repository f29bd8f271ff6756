/*
 * Fills the update record from the service's reply, then downloads, re-checks and launches the
 * installer through the client and environment layers. Every step works on the record's
 * downloadUrl, localPath and signature.
 */
#include "app/update_record.h"

#include "client/client_api.h"
#include "client/installer_download.h"
#include "client/update_query.h"
#include "client/version_compare.h"
#include "env/install_config.h"
#include "env/process_launch.h"

namespace vexlo::app {
namespace {

constexpr size_t kPathBufferChars = 260;

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/' || c == u':'; }

}  // namespace

platform::WString FileNameFromUrl(platform::WStringView url) {
    // The name buffer holds 259 characters and a terminator; a longer URL has no name.
    if (url.size() >= kPathBufferChars) return {};
    size_t start = 0;
    for (size_t i = 0; i < url.size(); ++i) {
        if (IsSeparator(url[i]) && i + 1 < url.size() && url[i + 1] != u'\\' && url[i + 1] != u'/') {
            start = i + 1;
        }
    }
    return platform::WString(url.substr(start));
}

bool UpdateRecord::CheckForUpdate(const std::string& checkUrl) {
    client::UpdateQuery query;
    int result = client::ClientAPI::GetInstance().CheckUpdate(checkUrl, query);
    // A failed check leaves every field as it was, so the comparison below uses whatever version
    // the record already held.
    if (result == 0) {
        platform::WString fileName = FileNameFromUrl(query.fileUrl);
        localPath = env::GetUpdateFolder() + u"/" + fileName;
        downloadUrl = query.fileUrl;
        version = query.version;
        explanation = query.explanation;
        updateType = query.updateType;
        signature = query.fileSignature;
    }
    return client::CompareVersions(version, env::InstallConfig::GetInstance().GetVersion()) > 0;
}

client::InstallerCheck UpdateRecord::DownloadPackage() const {
    return client::DownloadInstaller(downloadUrl, localPath, signature);
}

bool UpdateRecord::DownloadPackageWithProgress(DownloadProgressCallback callback, void* data) const {
    return client::DownloadInstallerWithProgress(downloadUrl, localPath, signature, callback, data);
}

client::InstallerCheck UpdateRecord::CheckInstaller() const {
    return client::AcceptDownloadedInstaller(localPath, signature);
}

bool UpdateRecord::LaunchInstaller(const client::InstallerCheck& check) const {
    // A check that forbids starting returns false before any launch is tried.
    if (!check.mayStart) return false;
    const platform::WStringView parameters = IsForced() ? platform::WStringView(u"/s") : platform::WStringView();
    if (check.image) return env::LaunchImageElevated(localPath, check.image->Descriptor(), parameters);
    return env::LaunchElevated(localPath, parameters);
}

}  // namespace vexlo::app
