#include "client/pending_update.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "client/client_api.h"
#include "client/ini_file.h"
#include "client/installer_signature.h"
#include "client/version_compare.h"
#include "env/install_config.h"
#include "env/process_launch.h"
#include "platform/base/debug_output.h"
#include "platform/sys/file_path.h"

namespace vexlo::client {
namespace {

constexpr char kSection[] = "update";
constexpr size_t kMaxPendingFileBytes = 64 * 1024;

std::mutex gHooksMutex;
PendingUpdateHooks gHooks;

PendingUpdateHooks CurrentHooks() {
    std::lock_guard lock(gHooksMutex);
    PendingUpdateHooks hooks = gHooks;
    if (!hooks.launch) {
        hooks.launch = [](platform::WStringView path, const InstallerImage* image) {
            return image ? env::LaunchImageElevated(path, image->Descriptor(), u"") : env::LaunchElevated(path, u"");
        };
    }
    if (!hooks.endProcess) {
        hooks.endProcess = [](int exitCode) {
            std::fflush(nullptr);
            std::_Exit(exitCode);
        };
    }
    return hooks;
}

bool IsRegularFile(platform::WStringView path) {
    const std::string fsPath = platform::WideToFsPath(path);
    struct stat info {};
    return platform::OpenableFsPath(fsPath) && ::stat(fsPath.c_str(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

// A value as the private-profile read gives it: missing reads as empty.
platform::WString PendingValue(const std::optional<std::string>& text, const char* key) {
    if (!text) return {};
    const std::optional<std::string> value = ReadIniValue(*text, kSection, key);
    if (!value) return {};
    platform::WString wide = platform::Utf8ToWide(*value);
    if (wide.size() > kPendingValueMaxChars) return {};
    return wide;
}

}  // namespace

void SetPendingUpdateHooks(PendingUpdateHooks hooks) {
    std::lock_guard lock(gHooksMutex);
    gHooks = std::move(hooks);
}

void ResetPendingUpdateHooks() { SetPendingUpdateHooks({}); }

std::string PendingUpdateFsPath() {
    return platform::WideToFsPath(platform::JoinPath(env::GetTempFolder(), kPendingUpdateFileName));
}

int ClientAPI::SaveUpdateInfo(WStringView path, WStringView version, WStringView signature) {
    const std::string file = PendingUpdateFsPath();
    // Failures to write are not reported, as with the private-profile functions. The keys
    // go in one replacement, so a path that cannot be recorded never leaves an earlier path
    // paired with this version.
    const std::string pathText = platform::WideToUtf8(path), versionText = platform::WideToUtf8(version),
                      signatureText = platform::WideToUtf8(signature);
    // Without a signature the file keeps its two keys; an earlier signature is emptied so
    // that it never stays paired with this path.
    const std::optional<std::string> earlier = ReadSmallFile(file, kMaxPendingFileBytes);
    if (signature.empty() && !(earlier && ReadIniValue(*earlier, kSection, "sig"))) {
        WriteIniValues(file, kSection, {{"path", pathText}, {"version", versionText}});
    } else {
        WriteIniValues(file, kSection, {{"path", pathText}, {"version", versionText}, {"sig", signatureText}});
    }
    return 0;
}

int ClientAPI::RunPendingUpdate(WStringView path, WStringView signature) {
    const std::string file = PendingUpdateFsPath();
    WString chosen, chosenSignature;
    bool chosenFromRecord = false;
    if (!path.empty() && IsRegularFile(path)) {
        chosen = WString(path);
        chosenSignature = WString(signature);
    } else {
        const std::optional<std::string> text = ReadSmallFile(file, kMaxPendingFileBytes);
        if (text) {
            const WString version = PendingValue(text, "version");
            const WString pendingPath = PendingValue(text, "path");
            if (CompareVersions(version, env::InstallConfig::GetInstance().GetVersion()) > 0) {
                chosen = pendingPath;
                chosenSignature = PendingValue(text, "sig");
                chosenFromRecord = true;
            }
        }
    }
    ::unlink(file.c_str());

    if (!chosen.empty() && IsRegularFile(chosen)) {
        // The recorded installer is normally the updater's own download: one that does not
        // verify is removed, as after a download, but only from the Update folder. A caller's
        // file is only refused.
        const InstallerCheck check = chosenFromRecord ? AcceptDownloadedInstaller(chosen, chosenSignature)
                                                      : CheckInstaller(chosen, chosenSignature);
        if (!check.mayStart) return 1;
        const PendingUpdateHooks hooks = CurrentHooks();
        if (hooks.launch(chosen, check.image.get())) {
            hooks.endProcess(0);
            return 0;  // only when a test's hook lets the process go on
        }
        platform::OutputDebugText(u"启动更新进程失败");
    }
    return 1;
}

}  // namespace vexlo::client
