/*
 * Starts programs by fork and exec and ends them by pid. SpawnProcess first runs Prepare, which
 * does every allocation and lookup in the parent: program path, argv and environment arrays,
 * supplementary groups and standard descriptors. After the fork, the child in StartChild only
 * makes system calls. A close-on-exec pipe carries the child's report back: its pid, then an errno
 * only if a step before exec failed. End of file after the pid therefore means exec succeeded.
 */
#include "platform/sys/process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/sys/unique_fd.h"

extern char** environ;

namespace vexlo::platform {
namespace {

// Used when PATH is unset, and as the PATH that AccountEnvironment hands out.
constexpr char kDefaultPath[] = "/usr/local/bin:/usr/bin:/bin";

bool HasNul(const std::string& s) { return s.find('\0') != std::string::npos; }

// Execute access is checked with the effective ids, as exec checks it, and folders are refused
// even though they can carry the execute bit.
bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

// Everything the new process needs, made before the fork: after it only system calls run.
struct Prepared {
    // The path execve runs; unused when an executable descriptor is given.
    std::string program;
    std::vector<std::string> argvStorage;
    std::vector<std::string> envStorage;
    // Pointers into argvStorage's strings, ending with the null execve needs; the storage must not
    // change once they are taken.
    std::vector<char*> argv;
    std::vector<char*> envp;
    // Either envp.data() or the inherited environ, passed to exec as is.
    char** environment = nullptr;
    // Starts as the account's gid alone and is replaced by its full group list when that lookup
    // succeeds.
    std::vector<gid_t> groups;
    // All -1 leaves the child's 0, 1 and 2 as they are; when any is wanted, all three are filled.
    int stdFds[3] = {-1, -1, -1};
    // Keeps /dev/null open until the fork, shared by every unset standard descriptor.
    UniqueFd devNull;
};

bool Prepare(const SpawnRequest& request, Prepared& out, int& error) {
    if (request.argv.empty() || request.argv[0].empty()) {
        error = EINVAL;
        return false;
    }
    for (const std::string& arg : request.argv) {
        if (HasNul(arg)) {
            error = EINVAL;
            return false;
        }
    }
    // With a descriptor to run, argv[0] is only a name, so no PATH search is made.
    out.program = request.executable >= 0 ? request.argv[0] : ResolveProgram(request.argv[0]);
    if (out.program.empty()) {
        error = ENOENT;
        return false;
    }
    out.argvStorage = request.argv;
    for (std::string& arg : out.argvStorage) out.argv.push_back(arg.data());
    out.argv.push_back(nullptr);
    if (request.environment) {
        out.envStorage = *request.environment;
        for (std::string& entry : out.envStorage) {
            if (HasNul(entry)) {
                error = EINVAL;
                return false;
            }
            out.envp.push_back(entry.data());
        }
        out.envp.push_back(nullptr);
        out.environment = out.envp.data();
    } else {
        out.environment = environ;
    }
    if (request.account) {
        out.groups.push_back(request.account->gid);
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(request.account->uid, &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr) {
            // getgrouplist returns -1 when the array is too small and sets count to the number
            // needed. For example, for an account in 70 groups the first call fails with count 70,
            // and the second call fills 70 entries.
            int count = 64;
            std::vector<gid_t> groups(static_cast<size_t>(count));
            if (::getgrouplist(found->pw_name, request.account->gid, groups.data(), &count) < 0 &&
                count > 0 && count <= 65536) {
                groups.resize(static_cast<size_t>(count));
                ::getgrouplist(found->pw_name, request.account->gid, groups.data(), &count);
            }
            // When the lookup gives nothing, groups stays the single primary gid pushed above.
            if (count > 0) {
                groups.resize(static_cast<size_t>(count));
                out.groups = std::move(groups);
            }
        }
    }
    const int wanted[3] = {request.standardInput, request.standardOutput, request.standardError};
    // Setting any one of the three switches all of them on, so the unset ones get /dev/null rather
    // than our descriptors.
    const bool anyStd = wanted[0] >= 0 || wanted[1] >= 0 || wanted[2] >= 0;
    if (anyStd) {
        for (int i = 0; i < 3; ++i) {
            if (wanted[i] >= 0) {
                out.stdFds[i] = wanted[i];
                continue;
            }
            if (!out.devNull.Valid()) {
                out.devNull.Reset(::open("/dev/null", O_RDWR | O_CLOEXEC));
                if (!out.devNull.Valid()) {
                    error = errno;
                    return false;
                }
            }
            out.stdFds[i] = out.devNull.Get();
        }
    }
    return true;
}

// The child's report: its pid first, then an errno only when it could not start.
void WriteFully(int fd, const void* data, size_t size) {
    // Stops silently on an error or a zero-byte write: the child has nowhere else to report it.
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        size -= static_cast<size_t>(n);
    }
}

// Writes only the errno, since the pid was sent first, so the parent reads four bytes of pid and
// then four of error. _exit skips the atexit handlers and stdio buffers inherited from the parent.
[[noreturn]] void Fail(int reportFd, int error) {
    const int32_t value = error;
    WriteFully(reportFd, &value, sizeof value);
    ::_exit(127);
}

// Closes every descriptor from `first` on but the (up to two) kept ones; -1 keeps none.
void CloseDescriptorsFrom(int first, int keep, int alsoKeep) {
    // close_range where the kernel has it; a plain loop otherwise.
    auto closeRange = [](unsigned from, unsigned to) {
        if (from > to) return;
        // When this call fails, the descriptors are closed one by one, up to the open-files limit
        // minus one, or 1023 when the limit is unknown.
        if (::syscall(SYS_close_range, from, to, 0) == 0) return;
        const long max = ::sysconf(_SC_OPEN_MAX);
        const unsigned last = max > 0 ? static_cast<unsigned>(max) - 1 : 1023u;
        for (unsigned fd = from; fd <= to && fd <= last; ++fd) ::close(static_cast<int>(fd));
    };
    // Worked case: first 3, keep 7, alsoKeep -1 gives low -1, which is raised to high, so both are
    // 7. The loop closes 3..6 and skips the second 7, and the last call closes 8 upward. With both
    // at -1, everything from 3 on closes in one call.
    int low = keep < alsoKeep ? keep : alsoKeep;
    int high = keep < alsoKeep ? alsoKeep : keep;
    if (low < first) low = high;
    unsigned from = static_cast<unsigned>(first);
    for (const int kept : {low, high}) {
        if (kept < first || static_cast<unsigned>(kept) < from) continue;
        closeRange(from, static_cast<unsigned>(kept) - 1);
        from = static_cast<unsigned>(kept) + 1;
    }
    closeRange(from, UINT_MAX);
}

// Runs in the new process; returns only through exec or Fail.
[[noreturn]] void StartChild(const SpawnRequest& request, Prepared& p, int reportFd) {
    // The pid goes first so the parent learns it even when detached, where this is the grandchild
    // whose pid no fork returned to the parent.
    const int32_t pid = ::getpid();
    WriteFully(reportFd, &pid, sizeof pid);

    // A blocked or ignored signal would stay so in the program, because both survive exec. The
    // signals whose handling cannot be changed make sigaction fail, and those results are not
    // checked.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);

    // setpgid(0, 0) makes this process lead a new group; any other value joins that group.
    if (request.processGroup && ::setpgid(0, *request.processGroup) != 0) Fail(reportFd, errno);

    int executable = request.executable;
    if (executable >= 0) {
        // Out of the way of 0..2, and open across exec: a script's interpreter is handed
        // /dev/fd/N in place of a name.
        if (executable < 3) executable = ::fcntl(executable, F_DUPFD, 3);
        // F_SETFD 0 clears close-on-exec, so the descriptor stays open in the program that fexecve
        // starts.
        if (executable < 0 || ::fcntl(executable, F_SETFD, 0) != 0) Fail(reportFd, errno);
    }
    if (p.stdFds[0] >= 0) {
        // Sources among 0..2 move out of the way first, so no dup2 overwrites another's.
        for (int& fd : p.stdFds) {
            // Example: with stdFds {1, 0, 5}, a plain dup2(1, 0) would destroy the 0 meant for
            // descriptor 1; once both are copied above 2, no dup2 reads a descriptor an earlier
            // one overwrote.
            if (fd < 3) {
                fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
                if (fd < 0) Fail(reportFd, errno);
            }
        }
        for (int i = 0; i < 3; ++i) {
            // The targets 0..2 come out of dup2 without close-on-exec, while the copies made above
            // and /dev/null keep it and close at exec.
            if (::dup2(p.stdFds[i], i) < 0) Fail(reportFd, errno);
        }
    }
    // The report pipe and the executable descriptor are kept; the pipe still closes at exec
    // through its close-on-exec flag.
    if (!request.inheritDescriptors) CloseDescriptorsFrom(3, reportFd, executable);

    // Groups and gid change before the uid, while the process still has the rights to change them.
    if (request.account) {
        // Raw system calls: only this thread exists here, and the library wrappers would try
        // to reach the threads of the parent.
        if (::syscall(SYS_setgroups, p.groups.size(), p.groups.data()) != 0 ||
            ::syscall(SYS_setgid, request.account->gid) != 0 ||
            ::syscall(SYS_setuid, request.account->uid) != 0) {
            Fail(reportFd, errno);
        }
    }
    if (executable >= 0) {
        ::fexecve(executable, p.argv.data(), p.environment);
    } else {
        ::execve(p.program.c_str(), p.argv.data(), p.environment);
    }
    // Reached only when exec returned, carrying its errno.
    Fail(reportFd, errno);
}

// False on end of file or an error before size bytes arrive, which the parent uses to tell a
// successful exec from a reported failure.
bool ReadFully(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Retries only on EINTR; the exit status is dropped.
void Reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::string ResolveProgram(const std::string& program) {
    if (program.empty() || HasNul(program)) return {};
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    // For example, PATH "/usr/bin::/bin" tries /usr/bin/prog, ./prog and /bin/prog in that order.
    // An empty PATH is one empty entry, so only ./prog is tried.
    std::string_view dirs = path != nullptr ? path : kDefaultPath;
    while (true) {
        const size_t end = dirs.find(':');
        std::string dir(dirs.substr(0, end));
        if (dir.empty()) dir.push_back('.');  // an empty entry means the current folder
        std::string candidate = dir + "/" + program;
        if (IsExecutableFile(candidate)) return candidate;
        if (end == std::string_view::npos) return {};
        dirs.remove_prefix(end + 1);
    }
}

SpawnResult SpawnProcess(const SpawnRequest& request) {
    SpawnResult result;
    Prepared prepared;
    // No fork happens on this path; result.error comes straight from Prepare.
    if (!Prepare(request, prepared, result.error)) return result;

    int pipeFds[2];
    // Close-on-exec on both ends: a successful exec closes the child's write end, which the parent
    // sees as end of file.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.error = errno;
        return result;
    }
    UniqueFd reportRead(pipeFds[0]);
    UniqueFd reportWrite(pipeFds[1]);

    const pid_t child = ::fork();
    if (child < 0) {
        result.error = errno;
        return result;
    }
    if (child == 0) {
        reportRead.Release();  // left to exec to close
        if (!request.wait) {
            // Detach: the grandchild is the new process; its parent ends at once, so init
            // adopts it and no zombie of ours is left behind.
            const pid_t grandchild = ::fork();
            // The middle process sends its own pid before the error, keeping the pid-then-errno
            // order the parent reads.
            if (grandchild < 0) {
                const int error = errno;
                const int32_t self = ::getpid();
                WriteFully(reportWrite.Get(), &self, sizeof self);
                Fail(reportWrite.Get(), error);
            }
            if (grandchild > 0) ::_exit(0);
        }
        StartChild(request, prepared, reportWrite.Get());
    }
    // The parent's copy of the write end must close, or the reads below would never see end of
    // file.
    reportWrite.Reset();

    int32_t pid = -1;
    int32_t childError = 0;
    const bool gotPid = ReadFully(reportRead.Get(), &pid, sizeof pid);
    // Four more bytes mean a step before exec failed; end of file here means exec closed the pipe.
    const bool failed = gotPid && ReadFully(reportRead.Get(), &childError, sizeof childError);
    reportRead.Reset();

    // Without wait, child is the middle process, which exits right after its fork. On failure, the
    // child is exiting with 127. A waited success is reaped below, only after the result is
    // filled.
    if (!request.wait || !gotPid || failed) Reap(child);
    if (!gotPid) {
        result.error = ECHILD;
        return result;
    }
    if (failed) {
        result.error = childError;
        return result;
    }
    result.started = true;
    result.pid = pid;
    // Group 0 asked for a new group led by the process, so its id is the pid; no group asked means
    // it shares ours.
    result.group = request.processGroup ? (*request.processGroup == 0 ? pid : *request.processGroup)
                                        : ::getpgrp();
    // Blocks until the program itself ends, since without detaching it is our direct child.
    if (request.wait) Reap(child);
    return result;
}

bool TerminateAndWait(pid_t pid, std::chrono::milliseconds timeout) {
    if (pid <= 0) return false;
    // The descriptor pins the process, so the wait below is for this one even if the pid
    // were reused.
    UniqueFd pidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    // On failure, for example no such process or no permission, nothing is waited for.
    if (::kill(pid, SIGKILL) != 0) return false;
    if (pidFd.Valid()) {
        pollfd entry{pidFd.Get(), POLLIN, 0};
        const long long ms = timeout.count();
        // A negative timeout waits without limit, and one above INT_MAX ms is clamped. The pid
        // descriptor turns readable when the process exits.
        const int wait = ms < 0 ? -1 : static_cast<int>(ms > INT_MAX ? INT_MAX : ms);
        while (::poll(&entry, 1, wait) < 0 && errno == EINTR) {
        }
        // Reap it when it is our child; for anyone else's this fails harmlessly.
        ::waitpid(pid, nullptr, WNOHANG);
    } else {
        // No descriptor to wait on: a child of ours is reaped, anyone else's is left.
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return true;
}

std::vector<std::string> AccountEnvironment(uid_t uid) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return {};
    }
    // A missing or empty login shell becomes /bin/sh, and a missing home becomes /.
    const std::string shell = found->pw_shell != nullptr && *found->pw_shell ? found->pw_shell : "/bin/sh";
    return {
        std::string("HOME=") + (found->pw_dir != nullptr ? found->pw_dir : "/"),
        std::string("USER=") + found->pw_name,
        std::string("LOGNAME=") + found->pw_name,
        "SHELL=" + shell,
        std::string("PATH=") + kDefaultPath,
    };
}

}  // namespace vexlo::platform
