/*
 * Starts programs for the updater, either directly through the platform spawn layer or through an
 * elevation prompt program when the caller is not an administrator and the EnableLUA policy value
 * is non-zero. LaunchElevated and LaunchImageElevated both lead into Launch, which takes every
 * decision through an ElevationEnvironment whose parts tests can replace. A program held at a
 * descriptor runs from those bytes on the direct path. The prompt can only be given a name, so
 * PromptCopy first writes the bytes into a fresh private folder. RunProcess maps ProcessOptions
 * onto a SpawnRequest and stores the group the spawn reports in the ProcessJob, which Terminate
 * later signals.
 */
#include "env/process_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>

#include "env/install_config.h"
#include "env/registry_key.h"
#include "platform/sys/command_line.h"
#include "platform/sys/file_path.h"
#include "platform/sys/process.h"
#include "platform/sys/system_info.h"
#include "platform/sys/unique_fd.h"

namespace vexlo::env {
namespace {

using platform::WString;

constexpr char16_t kPolicyKey[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System\\";
constexpr char16_t kEnableLua[] = u"EnableLUA";
constexpr auto kTerminateWait = std::chrono::milliseconds(60000);

// A downloaded installer arrives without execute permission.
void MakeExecutableForOwner(const std::string& fsPath) {
    struct stat st {};
    // Only a regular file that lacks the owner's execute bit is changed, and the other permission
    // bits are kept: mode 0644 becomes 0744.
    if (::stat(fsPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) == 0) {
        ::chmod(fsPath.c_str(), (st.st_mode & 07777) | S_IXUSR);
    }
}

constexpr size_t kCopyBlockBytes = 1 << 20;

// Reads with pread at its own offset starting at 0, so the copy always begins at the file's first
// byte and leaves the source descriptor's position untouched.
bool CopyDescriptor(int from, int to) {
    const std::unique_ptr<char[]> block = std::make_unique<char[]>(kCopyBlockBytes);
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(from, block.get(), kCopyBlockBytes, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        offset += got;
        // write may take only part of the block; this loop retries the rest, and a write of 0
        // counts as failure so the loop cannot spin for ever.
        for (ssize_t done = 0; done < got;) {
            const ssize_t written = ::write(to, block.get() + done, static_cast<size_t>(got - done));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            done += written;
        }
    }
}

// The copy of the image that the elevation prompt is given, or "" when it cannot be made.
// The folder is new and its name unforeseeable, so nothing can have been planted in it.
WString PromptCopy(platform::WStringView programPath, int image) {
    const size_t slash = programPath.rfind(u'/');
    const std::string name = platform::WideToFsPath(
        slash == platform::WStringView::npos ? programPath : programPath.substr(slash + 1));
    // The copy keeps programPath's last component as its name, so a name that could not stand as
    // one entry inside the folder is refused.
    if (name.empty() || name == "." || name == ".." || !platform::OpenableFsPath(name)) return {};
    std::string folder = platform::WideToFsPath(GetUpdateFolder()) + "/" + kPromptCopyPrefix + "XXXXXX";
    // mkdtemp replaces the XXXXXX and creates the folder with mode 0700.
    if (::mkdtemp(folder.data()) == nullptr) return {};
    const std::string copy = folder + "/" + name;
    // O_EXCL and O_NOFOLLOW refuse an existing file or a symbolic link at that name.
    platform::UniqueFd out(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0500));
    // fchmod sets 0500 exactly, whatever the umask removed when the file was created.
    if (!out.Valid() || ::fchmod(out.Get(), 0500) != 0 || !CopyDescriptor(image, out.Get()) || !out.Close()) {
        ::unlink(copy.c_str());
        ::rmdir(folder.c_str());
        // Only an empty folder can be removed, which is why the file is unlinked first.
        return {};
    }
    return platform::FsPathToWide(copy);
}

std::vector<std::string> ToFsArguments(const std::vector<WString>& arguments) {
    std::vector<std::string> out;
    out.reserve(arguments.size());
    for (const WString& argument : arguments) out.push_back(platform::WideToFsPath(argument));
    return out;
}

bool StartDetached(const std::vector<WString>& argv) {
    platform::SpawnRequest request;
    request.argv = ToFsArguments(argv);
    return platform::SpawnProcess(request).started;
}

}  // namespace

// A negative pid signals every member of the process group.
bool ProcessJob::Terminate() const {
    // Never 0 or 1: kill(0) and kill(-1) reach far more than this job.
    return group_ > 1 && ::kill(-group_, SIGKILL) == 0;
}

bool IsUacEnabled() {
    // Every system here counts as one of version 6 or later, so the policy decides.
    RegistryKey policy(kPolicyKey, platform::RegistryView::k64Bit);
    const auto enabled = policy.ReadDword(kEnableLua);
    // A missing value or one that does not read as a 32-bit number counts as off.
    return enabled.has_value() && *enabled != 0;
}

ElevationEnvironment ElevationEnvironment::System() {
    ElevationEnvironment environment;
    environment.isAdministrator = [] { return platform::IsAdministrator(); };
    environment.isUacEnabled = [] { return IsUacEnabled(); };
    environment.elevationCommand = [] {
        return platform::FsPathToWide(platform::ResolveProgram("pkexec"));
    };
    environment.runProcess = [](const ProcessOptions& options, platform::WStringView line) {
        return RunProcess(options, line);
    };
    environment.startDetached = &StartDetached;
    return environment;
}

bool LaunchElevated(platform::WStringView programPath, platform::WStringView parameters) {
    return LaunchElevated(programPath, parameters, ElevationEnvironment::System());
}

namespace {

// Both launches: `image` -1 starts the program by its path.
bool Launch(platform::WStringView programPath, int image, platform::WStringView parameters,
            const ElevationEnvironment& environment) {
    // A quote would end the quoted program name early and turn the rest of the path into
    // arguments of our choosing.
    if (programPath.empty() || programPath.find(u'"') != platform::WStringView::npos ||
        programPath.find(u'\0') != platform::WStringView::npos) {
        return false;
    }
    // Only a program started by its path needs the bit; an image is run from its descriptor.
    if (image < 0) MakeExecutableForOwner(platform::WideToFsPath(programPath));

    if (!environment.isAdministrator() && environment.isUacEnabled()) {
        const WString prompt = environment.elevationCommand();
        if (prompt.empty()) return false;
        // With an image, the prompt gets the private copy's path, never programPath itself.
        const WString program = image < 0 ? WString(programPath) : PromptCopy(programPath, image);
        if (program.empty()) return false;
        std::vector<WString> argv{prompt, program};
        // argv is the prompt program, then the program, then the parameters split one by one, so
        // no shell ever reads them.
        for (WString& argument : platform::SplitArguments(parameters)) argv.push_back(std::move(argument));
        return environment.startDetached(argv);
    }

    WString commandLine = u"\"";
    commandLine += programPath;
    commandLine += u"\" ";
    // Path /tmp/a with parameters -s gives "/tmp/a" -s, 10 characters; anything over 259 is
    // refused.
    commandLine += parameters;
    if (commandLine.size() > kMaxLaunchCommandLine) return false;
    ProcessOptions options;
    options.programImage = image;
    return environment.runProcess(options, commandLine);
}

}  // namespace

bool LaunchElevated(platform::WStringView programPath, platform::WStringView parameters,
                    const ElevationEnvironment& environment) {
    return Launch(programPath, -1, parameters, environment);
}

bool LaunchImageElevated(platform::WStringView programPath, int image, platform::WStringView parameters) {
    return LaunchImageElevated(programPath, image, parameters, ElevationEnvironment::System());
}

bool LaunchImageElevated(platform::WStringView programPath, int image, platform::WStringView parameters,
                         const ElevationEnvironment& environment) {
    // Rejecting negative descriptors here keeps this call from falling into Launch's start-by-path
    // branch.
    if (image < 0) return false;
    return Launch(programPath, image, parameters, environment);
}

bool RunProcess(const ProcessOptions& options, platform::WStringView commandLine) {
    if (commandLine.size() > kMaxCommandLine) return false;
    const std::vector<WString> arguments = platform::SplitCommandLine(commandLine);
    // An empty first word leaves nothing to execute.
    if (arguments.empty() || arguments[0].empty()) return false;

    platform::SpawnRequest request;
    request.argv = ToFsArguments(arguments);
    request.executable = options.programImage;
    request.wait = options.wait;
    request.inheritDescriptors = options.inheritHandles;
    request.standardInput = options.standardInput;
    request.standardOutput = options.standardOutput;
    request.standardError = options.standardError;
    if (options.job != nullptr) {
        request.processGroup = options.job->group_ > 0 ? options.job->group_ : 0;
    } else if (options.breakaway) {
        request.processGroup = 0;
    }
    if (options.userToken != nullptr) {
        std::vector<std::string> environment = platform::AccountEnvironment(options.userToken->uid);
        // The process is never started for the account without that account's environment.
        if (environment.empty()) return false;
        request.account = platform::UserAccount{options.userToken->uid, options.userToken->gid};
        request.environment = std::move(environment);
    }
    const platform::SpawnResult result = platform::SpawnProcess(request);
    if (!result.started) return false;
    if (options.job != nullptr && options.job->group_ <= 0) options.job->group_ = result.group;
    return true;
}

// Waits up to kTerminateWait, 60 seconds, and only after termination succeeds.
bool TerminateAndWait(pid_t process) { return platform::TerminateAndWait(process, kTerminateWait); }

}  // namespace vexlo::env
