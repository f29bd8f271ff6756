#pragma once
// Watches a skin folder and its sub-folders with inotify on a thread of its own, and calls
// back from that thread whenever a file in it is written, created, removed or renamed. A
// sub-folder made later is watched from then on (with whatever it already holds), so
// pictures put into a new folder are noticed like any other. The callback must only post
// to the UI thread.
#include <filesystem>
#include <functional>
#include <thread>
#include <unordered_map>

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
    // Watches `folder` (at `depth` below the root) and the folders under it, within the
    // viewer's bounds on folders and depth.
    void WatchTree(const std::filesystem::path& folder, int depth);
    // Reads the queued events; true when any of them was a change.
    bool Drain();

    Callback onChange_;
    int inotify_ = -1;
    int stop_ = -1;  // an eventfd that ends the thread
    // Each watched folder with its depth, by watch descriptor; the thread's alone once it runs.
    struct Watched {
        std::filesystem::path path;
        int depth = 0;
    };
    std::unordered_map<int, Watched> folders_;
    std::thread thread_;
};

}  // namespace vexlo::skinview
