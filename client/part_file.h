#pragma once
// A new regular file of the updater's own, beside the file it is meant to become, into
// which a download (or any whole-file write) goes before it takes the target's name.
// It is created exclusively and never through a symbolic link, so nothing planted at the
// target's name or beside it is ever written through; the target's name is taken by
// renaming, which replaces whatever entry was there without following it.
//
// A process that is killed leaves its part file behind. Every open part file is locked by
// its writer, so a later start can tell the abandoned ones (RemoveStalePartFiles).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vexlo::client {

inline constexpr char kPartFilePrefix[] = ".vexlo-part-";
// A part file nobody has written for this long is abandoned even when locked.
inline constexpr std::chrono::seconds kStalePartAge{3600};
// At most this many entries of a folder are looked at per clean-up.
inline constexpr size_t kMaxCleanUpEntries = 10000;

class PartFile {
public:
    PartFile() = default;
    // Closes the file and removes it unless it has taken a name.
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // False when no file can be made beside target: an empty name, a name ending in "/",
    // a target that is a folder, a folder that is missing or not writable.
    bool Create(const std::string& target);
    bool IsOpen() const { return fd_ >= 0; }

    // Bytes are gathered into large writes; false once a write has failed (the disk is
    // full, the file too large), and every later call fails as well.
    bool Append(std::string_view bytes);
    uint64_t Size() const { return size_; }

    // Writes what is gathered, flushes the file to the disk, closes it and renames it over
    // target. False when any of these fails; the target then keeps what it had.
    bool CommitOver(const std::string& target);
    // Writes what it can, closes the file and renames it over target, no matter how the
    // transfer went: the target then holds what arrived (nothing is flushed to the disk).
    void KeepAs(const std::string& target);

private:
    bool WriteAll(std::string_view bytes);
    bool FlushGathered();
    bool CloseFile();

    int fd_ = -1;
    std::string path_;  // empty once the file has taken a name
    std::unique_ptr<char[]> gathered_;
    size_t gatheredBytes_ = 0;
    uint64_t size_ = 0;
    bool failed_ = false;
};

// Removes from the folder what killed updaters left behind: part files that no writer holds
// locked or that nobody has written for kStalePartAge, and the elevation prompt's copies
// (env/process_launch.h) older than that. `now` is the wall clock's time (a parameter, so
// that tests need no waiting). Entries that are not what their name says (a link, a FIFO,
// a folder named like a part file) are left alone.
void RemoveStalePartFiles(const std::string& folderFsPath, std::chrono::system_clock::time_point now);

}  // namespace vexlo::client
