#pragma once
// A regular file's bytes, mapped read-only: the kernel streams them from the disk (or the
// page cache) as they are read, so a whole installer is never copied into the process.
#include <cstddef>
#include <string>
#include <string_view>

namespace vexlo::client {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False when the path is not a regular file that can be opened: missing, a folder, a
    // device or a FIFO (which could block for ever), or a symbolic link (never followed).
    bool Open(const std::string& fsPath);
    // The whole file as it was when opened; empty for an empty file.
    std::string_view Bytes() const;

private:
    void* address_ = nullptr;
    size_t size_ = 0;
};

}  // namespace vexlo::client
