#include <curl/curl.h>

#include "client/client_api.h"
#include "client/download_target.h"

namespace vexlo::client {

int ClientAPI::Download(WStringView url, WStringView path) {
    const std::optional<std::string> wireUrl = DownloadWireUrl(url);
    // Setting an address the library cannot take as it stands is the option that fails.
    if (!wireUrl) return CURLE_URL_MALFORMAT;
    const std::string fsPath = DownloadFsPath(path);
    HttpRequest request;
    request.Prepare(*wireUrl);
    // An unusable path shows once the reply's status is known, as the file that cannot be
    // written (-2).
    return request.FetchToFile(fsPath);
}

int ClientAPI::DownloadWithProgress(WStringView url, WStringView path, ProgressCallback callback,
                                    void* data) {
    const std::optional<std::string> wireUrl = DownloadWireUrl(url);
    if (!wireUrl) return kStreamFailed;
    const std::string fsPath = DownloadFsPath(path);
    HttpRequest request;
    request.Prepare(*wireUrl);
    return request.StreamToFile(fsPath, callback, data);
}

}  // namespace vexlo::client
