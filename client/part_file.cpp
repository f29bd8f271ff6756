#include "client/part_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace vexlo::client {
namespace {

// Large enough that a download becomes few, large writes; small enough that the memory
// a download holds does not depend on the size of what it fetches.
constexpr size_t kGatherBytes = 256 * 1024;
constexpr int kNameAttempts = 100;

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

PartFile::~PartFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool PartFile::Create(const std::string& target) {
    if (target.empty() || target.back() == '/' || target.find('\0') != std::string::npos ||
        IsDirectory(target))
        return false;
    static std::atomic<unsigned> counter{0};
    // A short name of its own, so that a target name near the length limit still works.
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = folder + ".vexlo-part-" + std::to_string(::getpid()) + "-" +
                                std::to_string(counter.fetch_add(1));
        const int fd = ::open(candidate.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            path_ = std::move(candidate);
            gathered_ = std::make_unique<char[]>(kGatherBytes);
            return true;
        }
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

bool PartFile::FlushGathered() {
    if (failed_ || fd_ < 0) return false;
    const size_t length = gatheredBytes_;
    gatheredBytes_ = 0;
    if (length > 0 && !WriteAll(std::string_view(gathered_.get(), length))) failed_ = true;
    return !failed_;
}

bool PartFile::Append(std::string_view bytes) {
    if (failed_ || fd_ < 0) return false;
    if (gatheredBytes_ + bytes.size() > kGatherBytes && !FlushGathered()) return false;
    if (bytes.size() >= kGatherBytes) {
        if (!WriteAll(bytes)) failed_ = true;
    } else {
        std::memcpy(gathered_.get() + gatheredBytes_, bytes.data(), bytes.size());
        gatheredBytes_ += bytes.size();
    }
    if (!failed_) size_ += bytes.size();
    return !failed_;
}

bool PartFile::CloseFile() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

bool PartFile::CommitOver(const std::string& target) {
    if (fd_ < 0 || path_.empty()) return false;
    if (!FlushGathered() || ::fsync(fd_) != 0) return false;
    if (!CloseFile()) return false;
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
}

void PartFile::KeepAs(const std::string& target) {
    if (path_.empty()) return;
    if (fd_ >= 0) {
        FlushGathered();
        CloseFile();
    }
    if (::rename(path_.c_str(), target.c_str()) == 0) path_.clear();
}

}  // namespace vexlo::client
