#include "tools/skin-view/folder_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "tools/skin-view/viewer_limits.h"

namespace vexlo::skinview {
namespace {

constexpr uint32_t kChanges = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;

}  // namespace

FolderWatcher::FolderWatcher(const std::filesystem::path& folder, Callback onChange)
    : onChange_(std::move(onChange)) {
    inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (inotify_ < 0 || stop_ < 0) return;
    if (inotify_add_watch(inotify_, folder.c_str(), kChanges) < 0) return;
    std::error_code ec;
    size_t folders = 0;
    std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied,
                                                     ec),
        end;
    for (; !ec && it != end && folders < ViewerLimits::kMaxFolderFiles; it.increment(ec)) {
        if (it.depth() >= ViewerLimits::kMaxFolderDepth) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory(ec) && inotify_add_watch(inotify_, it->path().c_str(), kChanges) >= 0) ++folders;
    }
    thread_ = std::thread([this] { Run(); });
}

FolderWatcher::~FolderWatcher() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(stop_, &one, sizeof one);
        thread_.join();
    }
    if (inotify_ >= 0) close(inotify_);
    if (stop_ >= 0) close(stop_);
}

void FolderWatcher::Run() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;  // the descriptors are gone: nothing more will be reported
        }
        if (fds[1].revents) return;
        bool changed = false;
        // Drain everything queued: one wake-up per burst of writes is enough.
        while (read(inotify_, buffer, sizeof buffer) > 0) changed = true;
        if (changed) onChange_();
    }
}

}  // namespace vexlo::skinview
