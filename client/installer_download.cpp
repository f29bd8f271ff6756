/*
 * Picks either the plain ClientAPI downloads or a checked download, depending on the requirement
 * read from the signature text. With a requirement, the code converts url and path itself,
 * prepares an HttpRequest and passes an InstallerStream as the body tap. The stream sees every
 * byte and can refuse the file before it takes the path's name; after a refusal,
 * RemoveFromUpdateFolder is called on the path.
 */
#include "client/installer_download.h"

#include <optional>
#include <string>

#include "client/client_api.h"
#include "client/download_target.h"
#include "client/installer_stream.h"

namespace vexlo::client {

InstallerCheck DownloadInstaller(platform::WStringView url, platform::WStringView path,
                                 platform::WStringView signatureText) {
    ClientAPI& client = ClientAPI::GetInstance();
    InstallerCheck check;
    const InstallerRequirement requirement = ReadInstallerRequirement(signatureText);
    if (requirement.kind == InstallerRequirement::Kind::kNone) {
        check.mayStart = client.Download(url, path) == 0;
        return check;
    }
    const std::optional<std::string> wireUrl = DownloadWireUrl(url);
    // An address with no faithful wire form returns check as constructed, the same value a failed
    // download returns.
    if (!wireUrl) return check;
    const std::string fsPath = DownloadFsPath(path);
    InstallerStream stream(requirement, InstallerStream::Keep::kImage);
    HttpRequest request;
    request.Prepare(*wireUrl);
    const int result = request.FetchToFile(fsPath, &stream);
    // Only a refusal removes the file at the path; other failures leave fsPath as FetchToFile left
    // it.
    if (result == kDownloadRefused) RemoveFromUpdateFolder(fsPath);
    if (result != kDownloadOk) return check;
    return stream.TakeCheck();
}

bool DownloadInstallerWithProgress(platform::WStringView url, platform::WStringView path,
                                   platform::WStringView signatureText, ProgressCallback callback, void* data) {
    ClientAPI& client = ClientAPI::GetInstance();
    const InstallerRequirement requirement = ReadInstallerRequirement(signatureText);
    if (requirement.kind == InstallerRequirement::Kind::kNone)
        return client.DownloadWithProgress(url, path, callback, data) == kDownloadOk;
    const std::optional<std::string> wireUrl = DownloadWireUrl(url);
    if (!wireUrl) return false;
    const std::string fsPath = DownloadFsPath(path);
    InstallerStream stream(requirement, InstallerStream::Keep::kDigestOnly);
    HttpRequest request;
    request.Prepare(*wireUrl);
    if (request.StreamToFile(fsPath, callback, data, &stream) == kDownloadOk) return true;
    // StreamToFile reports every failure as -1, so the stream itself tells whether the tap refused
    // the body.
    if (stream.Refused()) RemoveFromUpdateFolder(fsPath);
    return false;
}

}  // namespace vexlo::client
