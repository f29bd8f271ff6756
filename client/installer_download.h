#pragma once
// The installer's download with its signature check folded in. Without a key in force they
// are the plain downloads of ClientAPI and nothing is checked. With a key the signature is
// checked over the bytes as they arrive (client/installer_stream.h): a download that does
// not verify never takes the target's name, and an older file there is removed when it lies
// in the Update folder, so that nothing refused is left to start later.
#include "client/http_request.h"
#include "client/installer_signature.h"
#include "platform/base/text.h"

namespace vexlo::client {

// The forced road's download: what may start, and with a key the bytes that verified,
// filled in during the download (the installer is started from them at once). Refused
// when the download fails.
InstallerCheck DownloadInstaller(platform::WStringView url, platform::WStringView path,
                                 platform::WStringView signatureText);

// The popup's download, with progress: true when it succeeded and, with a key, verified.
// No image is kept: the popup checks the file again when the user asks to install it, as
// it may have waited on the disk. A failed transfer leaves what arrived at path, as
// ClientAPI::DownloadWithProgress does.
bool DownloadInstallerWithProgress(platform::WStringView url, platform::WStringView path,
                                   platform::WStringView signatureText, ProgressCallback callback, void* data);

}  // namespace vexlo::client
