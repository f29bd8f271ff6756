/*
 * Watches a folder tree with inotify and reports changes through the callback from a background
 * thread. The constructor opens a non-blocking inotify descriptor and an eventfd, watches the root
 * at depth 0 and each sub-folder through WatchTree, and only then starts Run; if any of those
 * first steps fails, no thread starts and ok() stays false. Run sleeps in poll on both
 * descriptors, and Drain reads the queued events, forgets watches the kernel dropped, adds watches
 * for folders created or moved in, and says whether anything changed. The destructor signals the
 * eventfd, joins the thread and only then closes both descriptors.
 */
#include "tools/skin-view/folder_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "tools/skin-view/viewer_limits.h"

namespace vexlo::skinview {
namespace {

// Removals and renames away are included, so a picture deleted or moved out also triggers the
// callback.
constexpr uint32_t kChanges = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;

}  // namespace

FolderWatcher::FolderWatcher(const std::filesystem::path& folder, Callback onChange)
    : onChange_(std::move(onChange)) {
    inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Returning before the thread starts leaves ok() false, and the destructor then only closes
    // whichever descriptor did open.
    if (inotify_ < 0 || stop_ < 0) return;
    const int root = inotify_add_watch(inotify_, folder.c_str(), kChanges);
    if (root < 0) return;
    folders_[root] = {folder, 0};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_directory(ec)) WatchTree(entry.path(), 1);
    }
    // Started last, so folders_ is complete before the thread first reads or changes it.
    thread_ = std::thread([this] { Run(); });
}

FolderWatcher::~FolderWatcher() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        // Any nonzero count makes the eventfd readable, which wakes poll in Run; joining before
        // the closes below keeps Run from polling closed descriptors.
        [[maybe_unused]] ssize_t n = write(stop_, &one, sizeof one);
        thread_.join();
    }
    if (inotify_ >= 0) close(inotify_);
    if (stop_ >= 0) close(stop_);
}

void FolderWatcher::WatchTree(const std::filesystem::path& folder, int depth) {
    // The count bound is checked against the watched folders, so the watches added stay within the
    // viewer's limits however wide or deep the tree is.
    if (depth > ViewerLimits::kMaxFolderDepth || folders_.size() >= ViewerLimits::kMaxFolderFiles) return;
    const int wd = inotify_add_watch(inotify_, folder.c_str(), kChanges);
    if (wd < 0) return;
    // A folder watched again (renamed back, say) keeps its descriptor: nothing more to do.
    if (!folders_.emplace(wd, Watched{folder, depth}).second) return;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_directory(ec)) WatchTree(entry.path(), depth + 1);  // depth is bounded above
    }
}

bool FolderWatcher::Drain() {
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    for (;;) {
        const ssize_t n = read(inotify_, buffer, sizeof buffer);
        if (n <= 0) return changed;
        // Each record is the fixed header followed by event.len bytes of NUL-padded name; the loop
        // ends when no whole header is left in what was read.
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof(inotify_event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            if (event.mask & IN_IGNORED) {
                folders_.erase(event.wd);  // a removed folder: its watch went with it
                continue;
            }
            if (!(event.mask & kChanges)) continue;
            changed = true;
            const bool newFolder = (event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO));
            const auto parent = folders_.find(event.wd);
            if (newFolder && parent != folders_.end() && event.len > 0) {
                // Copied so the map may grow under it.
                const Watched where = parent->second;
                // The name is cut at its first NUL within event.len, so a folder "new" padded to
                // 16 bytes is watched as where.path/"new", one level deeper than its parent.
                WatchTree(where.path / std::string(name, strnlen(name, event.len)), where.depth + 1);
            }
        }
    }
}

void FolderWatcher::Run() {
    for (;;) {
        pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            // Failing poll ends the thread, so ok() still reports true though no further changes
            // are reported.
            return;  // the descriptors are gone: nothing more will be reported
        }
        // The stop signal is checked before draining, so queued changes are dropped once the
        // destructor asks the thread to end.
        if (fds[1].revents) return;
        // Everything queued at once: one wake-up per burst of writes is enough.
        if (Drain()) onChange_();
    }
}

}  // namespace vexlo::skinview
