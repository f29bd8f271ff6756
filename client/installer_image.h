#pragma once
// An installer's bytes, taken once from the file and then held where nobody can change
// them: copied through one descriptor (the name is opened once, never through a symbolic
// link) into anonymous memory that is sealed against every write, growth and shrinking.
// The signature is checked against those bytes and the installer is started from them
// (env::LaunchElevated with the image's descriptor), so whatever takes the file's name or
// rewrites it after the copy changes nothing that runs.
//
// The file itself is untrusted: another process may grow, cut or rewrite it while it is
// read. A copy whose length is not the length the file had when it was opened fails, and
// nothing in it is ever mapped from the file (a mapping of a file that is cut faults).
//
// An image can also be built from bytes as they arrive (InstallerImageWriter), so that a
// download and its check fill it from the very buffers they see.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/sys/unique_fd.h"

namespace vexlo::client {

// The largest installer an image holds: the largest a download writes.
inline constexpr uint64_t kMaxInstallerImageBytes = uint64_t{1} << 30;

class InstallerImage {
public:
    InstallerImage() = default;
    ~InstallerImage();
    InstallerImage(const InstallerImage&) = delete;
    InstallerImage& operator=(const InstallerImage&) = delete;

    // Called after every block copied, with the bytes copied so far; tests change the file
    // there, where only another process could otherwise.
    using CopyObserver = std::function<void(uint64_t copiedBytes)>;

    // False when the path is not a regular file that can be opened (missing, a folder, a
    // device, a FIFO, a symbolic link), is larger than kMaxInstallerImageBytes, or does not
    // read back as exactly the length it had when opened; also when no sealed memory can
    // be had. Loads once per object.
    bool Load(const std::string& fsPath, const CopyObserver& observer = {});

    // The bytes copied; empty for an empty file and before a successful Load.
    std::string_view Bytes() const;
    // The sealed memory's descriptor (close-on-exec), -1 before a successful Load. It can be
    // executed; it can never be written.
    int Descriptor() const { return memory_.Get(); }

private:
    friend class InstallerImageWriter;
    // Takes memory that is sealed and holds `size` bytes.
    bool Adopt(platform::UniqueFd memory, uint64_t size);

    platform::UniqueFd memory_;
    void* address_ = nullptr;
    size_t size_ = 0;
};

// Fills an image's memory piece by piece, then seals it and hands it over. Nothing else
// holds the memory while it is written, and once sealed it can never change.
class InstallerImageWriter {
public:
    // False when no sealable memory can be had; every later call then fails.
    bool Start();
    // Appends the bytes; false (and from then on) when the memory refuses them or they would
    // take the image past kMaxInstallerImageBytes.
    bool Append(std::string_view bytes);
    uint64_t Size() const { return size_; }
    // Seals the memory and gives it to `image` (which must not hold an image yet). False
    // after any failure; the writer is spent either way.
    bool Finish(InstallerImage& image);

private:
    platform::UniqueFd memory_;
    uint64_t size_ = 0;
    bool failed_ = false;
};

}  // namespace vexlo::client
