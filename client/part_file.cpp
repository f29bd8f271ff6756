/*
 * Creates a uniquely named part file beside a target and gathers appended bytes into a 256 KiB
 * buffer that is written out in large writes. The file then takes the target's name in one of two
 * ways: CommitOver flushes the buffer, syncs, closes and renames, while KeepAs does the same
 * without syncing. The destructor unlinks the file as long as path_ still holds a name, so only a
 * successful rename keeps the bytes. failed_ latches at the first write error.
 * RemoveStalePartFiles scans a folder for names with the part-file or prompt-copy prefix and
 * removes the abandoned ones.
 */
#include "client/part_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "env/process_launch.h"
#include "platform/sys/unique_fd.h"

namespace vexlo::client {
namespace {

// Large enough that a download becomes few, large writes; small enough that the memory
// a download holds does not depend on the size of what it fetches.
constexpr size_t kGatherBytes = 256 * 1024;
// Only names that already exist (EEXIST) use up attempts; any other open error ends Create at
// once.
constexpr int kNameAttempts = 100;

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

struct DirClose {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The name must be strictly longer than the prefix, so an entry named exactly ".vexlo-part-" is
// skipped, while ".vexlo-part-12-0" matches.
bool StartsWith(std::string_view name, std::string_view prefix) {
    return name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix;
}

// Only whole seconds of the modification time count, and the comparison is strict: an entry
// exactly 3600 s old is not yet stale, and a time in the future never is.
bool OlderThan(const struct stat& info, std::chrono::system_clock::time_point now,
               std::chrono::seconds age) {
    const auto modified = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
    return now - modified > age;
}

// A part file whose lock can be taken has no writer left.
void RemoveStalePart(int folder, const char* name, const struct stat& info,
                     std::chrono::system_clock::time_point now) {
    if (!S_ISREG(info.st_mode)) return;
    bool stale = OlderThan(info, now, kStalePartAge);
    if (!stale) {
        // The entry may have changed since the stat. O_NOFOLLOW fails on a link, and O_NONBLOCK
        // keeps a FIFO from blocking the open.
        const platform::UniqueFd file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        // LOCK_NB makes a lock held by a live writer fail at once; success means nobody holds it.
        // The probe's lock ends when this descriptor closes at the end of the block.
        stale = file.Valid() && ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0;
    }
    if (stale) ::unlinkat(folder, name, 0);
}

// The prompt's copy folder holds one file; anything deeper is not ours and stays.
void RemoveStalePromptCopy(int folder, const char* name, const struct stat& info,
                           std::chrono::system_clock::time_point now) {
    // Only the folder's own age is checked; the files inside it are removed whatever their age.
    if (!S_ISDIR(info.st_mode) || !OlderThan(info, now, kStalePartAge)) return;
    const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) return;
    // On success fdopendir owns inner, so it is closed by hand only when fdopendir fails.
    const std::unique_ptr<DIR, DirClose> dir(::fdopendir(inner));
    if (!dir) {
        ::close(inner);
        return;
    }
    size_t examined = 0;
    // unlinkat without AT_REMOVEDIR fails on a subfolder, so anything deeper stays, the folder
    // stays non-empty, and the final AT_REMOVEDIR fails. "." and ".." count toward the limit.
    while (const dirent* entry = ::readdir(dir.get())) {
        if (++examined > kMaxCleanUpEntries) return;
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        ::unlinkat(inner, entry->d_name, 0);
    }
    ::unlinkat(folder, name, AT_REMOVEDIR);
}

}  // namespace

// Closing releases the writer's lock. A path_ that is still set means no rename succeeded, so the
// part file is removed.
PartFile::~PartFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool PartFile::Create(const std::string& target) {
    // A NUL byte would cut the C path short, and a trailing "/" leaves no file name.
    if (target.empty() || target.back() == '/' || target.find('\0') != std::string::npos ||
        IsDirectory(target))
        return false;
    // Shared by every PartFile in the process; together with the pid it makes names unique, and
    // O_EXCL with a retry covers any collision left.
    static std::atomic<unsigned> counter{0};
    // A short name of its own, so that a target name near the length limit still works.
    const size_t slash = target.rfind('/');
    // "a/b/setup.bin" gives "a/b/" and a candidate like "a/b/.vexlo-part-4242-0". Without a slash
    // the file goes in the current directory, so it is always in the target's folder.
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = folder + kPartFilePrefix + std::to_string(::getpid()) + "-" +
                                std::to_string(counter.fetch_add(1));
        const int fd = ::open(candidate.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Held until the file is closed: a later start's clean-up leaves it alone.
            ::flock(fd, LOCK_EX | LOCK_NB);
            fd_ = fd;
            path_ = std::move(candidate);
            gathered_ = std::make_unique<char[]>(kGatherBytes);
            return true;
        }
        // A missing folder or a lack of permission fails the same way on every name, so Create
        // stops here.
        if (errno != EEXIST) return false;
    }
    return false;
}

bool PartFile::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The count is cleared before writing, so bytes from a failed write are dropped along with every
// later call.
bool PartFile::FlushGathered() {
    if (failed_ || fd_ < 0) return false;
    const size_t length = gatheredBytes_;
    gatheredBytes_ = 0;
    if (length > 0 && !WriteAll(std::string_view(gathered_.get(), length))) failed_ = true;
    return !failed_;
}

// Example: with 200 KiB gathered, a 100 KiB chunk first flushes the 200 KiB and is then copied. A
// chunk of 256 KiB or more bypasses the buffer after the flush.
bool PartFile::Append(std::string_view bytes) {
    if (failed_ || fd_ < 0) return false;
    if (gatheredBytes_ + bytes.size() > kGatherBytes && !FlushGathered()) return false;
    if (bytes.size() >= kGatherBytes) {
        if (!WriteAll(bytes)) failed_ = true;
    } else {
        std::memcpy(gathered_.get() + gatheredBytes_, bytes.data(), bytes.size());
        gatheredBytes_ += bytes.size();
    }
    // size_ counts accepted bytes, including those still in the buffer.
    if (!failed_) size_ += bytes.size();
    return !failed_;
}

// fd_ is cleared before close, so a failed close still leaves nothing for the destructor to close
// twice.
bool PartFile::CloseFile() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

bool PartFile::CommitOver(const std::string& target) {
    if (fd_ < 0 || path_.empty()) return false;
    // The sync comes before the rename, so the bytes are on the disk before the file takes the
    // target's name. On any failure path_ stays set, and the destructor removes the part file.
    if (!FlushGathered() || ::fsync(fd_) != 0) return false;
    if (!CloseFile()) return false;
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    // Cleared so that the destructor does not unlink the file under its new name.
    path_.clear();
    return true;
}

void RemoveStalePartFiles(const std::string& folderFsPath, std::chrono::system_clock::time_point now) {
    const int folder = ::open(folderFsPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    const std::unique_ptr<DIR, DirClose> dir(::fdopendir(folder));
    if (!dir) {
        ::close(folder);
        return;
    }
    size_t examined = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (++examined > kMaxCleanUpEntries) return;
        const std::string_view name = entry->d_name;
        const bool part = StartsWith(name, kPartFilePrefix);
        if (!part && !StartsWith(name, env::kPromptCopyPrefix)) continue;
        struct stat info {};
        // With AT_SYMLINK_NOFOLLOW a link reports itself, fails both type checks and is left
        // alone.
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (part) {
            RemoveStalePart(folder, entry->d_name, info, now);
        } else {
            RemoveStalePromptCopy(folder, entry->d_name, info, now);
        }
    }
}

// Results of the flush and close are ignored. If the rename fails, path_ stays set and the
// destructor removes the part file, so the target keeps what it had.
void PartFile::KeepAs(const std::string& target) {
    if (path_.empty()) return;
    if (fd_ >= 0) {
        FlushGathered();
        CloseFile();
    }
    if (::rename(path_.c_str(), target.c_str()) == 0) path_.clear();
}

}  // namespace vexlo::client
