#include "client/installer_image.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace vexlo::client {
namespace {

// Large enough that an installer is copied in few system calls, small enough to be cheap.
constexpr size_t kCopyBlockBytes = 1 << 20;
// Kernels that restrict executing anonymous memory only let it run when asked for at
// creation; older kernels do not know the flag and refuse it.
constexpr unsigned kMemfdExec = 0x0010U;

int NewSealableMemory() {
    const int fd = ::memfd_create("vexlo-installer", MFD_CLOEXEC | MFD_ALLOW_SEALING | kMemfdExec);
    if (fd >= 0 || errno != EINVAL) return fd;
    return ::memfd_create("vexlo-installer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
}

bool WriteAll(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

InstallerImage::~InstallerImage() {
    if (address_) ::munmap(address_, size_);
}

bool InstallerImage::Adopt(platform::UniqueFd memory, uint64_t size) {
    if (memory_.Valid() || !memory.Valid()) return false;
    if (size > 0) {
        void* address = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, memory.Get(), 0);
        if (address == MAP_FAILED) return false;
        address_ = address;
        size_ = static_cast<size_t>(size);
    }
    memory_ = std::move(memory);
    return true;
}

bool InstallerImage::Load(const std::string& fsPath, const CopyObserver& observer) {
    if (memory_.Valid()) return false;
    // O_NONBLOCK: opening a FIFO planted at the name must not wait for a writer.
    const platform::UniqueFd source(::open(fsPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!source.Valid()) return false;
    struct stat info {};
    if (::fstat(source.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<uint64_t>(info.st_size) > kMaxInstallerImageBytes) {
        return false;
    }
    const uint64_t expected = static_cast<uint64_t>(info.st_size);

    InstallerImageWriter writer;
    if (!writer.Start()) return false;
    const std::unique_ptr<char[]> block = std::make_unique<char[]>(kCopyBlockBytes);
    // One byte past the expected end is asked for, so that a file that grew is noticed.
    while (writer.Size() <= expected) {
        const ssize_t got = ::read(source.Get(), block.get(), kCopyBlockBytes);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        if (writer.Size() + static_cast<uint64_t>(got) > expected ||
            !writer.Append(std::string_view(block.get(), static_cast<size_t>(got))))
            return false;
        if (observer) observer(writer.Size());
    }
    struct stat after {};
    if (writer.Size() != expected || ::fstat(source.Get(), &after) != 0 || after.st_size != info.st_size) return false;
    return writer.Finish(*this);
}

bool InstallerImageWriter::Start() {
    if (memory_.Valid() || failed_) return false;
    memory_ = platform::UniqueFd(NewSealableMemory());
    failed_ = !memory_.Valid();
    return !failed_;
}

bool InstallerImageWriter::Append(std::string_view bytes) {
    if (failed_ || !memory_.Valid()) return false;
    if (bytes.size() > kMaxInstallerImageBytes - size_ || !WriteAll(memory_.Get(), bytes.data(), bytes.size())) {
        failed_ = true;
        return false;
    }
    size_ += bytes.size();
    return true;
}

bool InstallerImageWriter::Finish(InstallerImage& image) {
    platform::UniqueFd memory = std::move(memory_);
    if (failed_ || !memory.Valid()) return false;
    failed_ = true;
    if (::fcntl(memory.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return false;
    return image.Adopt(std::move(memory), size_);
}

std::string_view InstallerImage::Bytes() const {
    if (!address_) return {};
    return {static_cast<const char*>(address_), size_};
}

}  // namespace vexlo::client
