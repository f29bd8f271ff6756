/*
 * Checks a download's target path and URL before use; each returns an empty result when a string
 * cannot be converted or names an unusable file.
 */
#include "client/download_target.h"

#include "platform/sys/file_path.h"

namespace vexlo::client {

bool IsAcceptableFileName(platform::WStringView name) {
    // Empty names, "." and "..", control characters below 0x20 and the listed reserved characters
    // are refused.
    if (name.empty() || name == u"." || name == u"..") return false;
    for (const char16_t c : name) {
        if (c < 0x20) return false;
        if (platform::WStringView(u"\\/:*?\"<>|").find(c) != platform::WStringView::npos)
            return false;
    }
    return true;
}

std::string DownloadFsPath(platform::WStringView path) {
    bool usedDefault = false;
    // Only the flag is used: a path with characters missing from the ANSI code page is refused.
    platform::WideToAnsi(path, platform::AnsiCodePage(), &usedDefault);
    if (usedDefault) return {};
    const size_t slash = path.rfind(u'/');
    const platform::WStringView name =
        slash == platform::WStringView::npos ? path : path.substr(slash + 1);
    if (!IsAcceptableFileName(name)) return {};
    std::string fsPath = platform::WideToFsPath(path);
    if (!platform::OpenableFsPath(fsPath)) return {};
    return fsPath;
}

std::optional<std::string> DownloadWireUrl(platform::WStringView url) {
    if (url.find(u'\0') != platform::WStringView::npos) return std::nullopt;
    bool usedDefault = false;
    std::string wire = platform::WideToAnsi(url, platform::AnsiCodePage(), &usedDefault);
    // A nul in the URL, before or after conversion, is refused.
    if (usedDefault || wire.find('\0') != std::string::npos) return std::nullopt;
    return wire;
}

}  // namespace vexlo::client
