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
    platform::UniqueFd memory_;
    void* address_ = nullptr;
    size_t size_ = 0;
};

}  // namespace vexlo::client
