#include "client/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdint>

#include "platform/sys/unique_fd.h"

namespace vexlo::client {

MappedFile::~MappedFile() {
    if (address_) ::munmap(address_, size_);
}

bool MappedFile::Open(const std::string& fsPath) {
    if (address_) return false;
    // O_NONBLOCK: opening a FIFO planted at the name must not wait for a writer.
    platform::UniqueFd fd(::open(fsPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd.Valid()) return false;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return false;
    if (static_cast<uint64_t>(info.st_size) > SIZE_MAX) return false;
    size_ = static_cast<size_t>(info.st_size);
    if (size_ == 0) return true;
    void* address = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd.Get(), 0);
    if (address == MAP_FAILED) {
        size_ = 0;
        return false;
    }
    // Read once from start to end: the kernel reads ahead and may drop pages behind.
    ::madvise(address, size_, MADV_SEQUENTIAL);
    address_ = address;
    return true;
}

std::string_view MappedFile::Bytes() const {
    if (!address_) return {};
    return {static_cast<const char*>(address_), size_};
}

}  // namespace vexlo::client
