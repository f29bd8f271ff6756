#pragma once
// Watches a skin folder (and its sub-folders as they were at the start) with inotify on
// a thread of its own, and calls back from that thread whenever a file in it changes.
// The callback must only post to the UI thread.
#include <filesystem>
#include <functional>
#include <thread>

namespace vexlo::skinview {

class FolderWatcher {
public:
    using Callback = std::function<void()>;
    // Not watching (ok() false) when inotify refuses the folder.
    FolderWatcher(const std::filesystem::path& folder, Callback onChange);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    bool ok() const { return thread_.joinable(); }

private:
    void Run();

    Callback onChange_;
    int inotify_ = -1;
    int stop_ = -1;  // an eventfd that ends the thread
    std::thread thread_;
};

}  // namespace vexlo::skinview
