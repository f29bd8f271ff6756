#pragma once
// The viewer: loads a skin package or folder, attaches each chosen skin window to a host
// window of its own, prints what the controls report, and (for folders) rebuilds the
// windows in place when the folder changes. It runs on the thread that owns the windows;
// the caller runs the message loop until the quit message.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/rect.h"
#include "platform/win/types.h"
#include "tools/skin-view/skin_check.h"
#include "tools/skin-view/viewer_windows.h"
#include "ui/core/windows/notification_observer.h"
#include "ui/core/windows/window_manager.h"

namespace vexlo::skinview {

class FolderWatcher;

struct ViewerOptions {
    std::filesystem::path package;
    std::vector<std::u16string> windows;  // empty: every duwindow in document order
    int64_t exitAfterMs = -1;             // -1: no limit
    bool check = false;
    bool watch = false;
    bool list = false;  // print the windows with their sizes and exit
};

// Where the viewer writes: standard output takes one line per notification (and the
// problems of --check), standard error the rest. Each line is written whole.
struct ViewerOutput {
    std::function<void(std::string_view line)> out;
    std::function<void(std::string_view line)> err;
};

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitProblems = 1;   // --check found problems, or nothing could be shown
inline constexpr int kExitUnopenable = 2;  // the package cannot be opened at all

// Windows that overlap one another are laid out in rows over the work area, in their
// order; windows that do not overlap keep their places.
std::vector<gfx::Rect> TileWhenOverlapping(std::vector<gfx::Rect> rects, const gfx::Rect& workArea);

class SkinViewer : private HostEvents, private ui::NotificationObserver {
public:
    SkinViewer(ViewerOptions options, ViewerOutput output);
    ~SkinViewer() override;
    SkinViewer(const SkinViewer&) = delete;
    SkinViewer& operator=(const SkinViewer&) = delete;

    // Loads the skin and shows its windows (or, with --check, reports and finishes).
    // Returns the exit code when the viewer is already finished, or -1 while it runs and
    // the caller's message loop should go on until the quit message.
    int Start();

    // Reads the package again and rebuilds the windows in place, and says so on standard
    // error ("reloaded: N windows"); a skin that fails to load keeps the windows shown.
    // True when the windows were rebuilt.
    bool Reload();

    // The host windows in the order they were shown.
    std::vector<win::Window> HostWindows() const;

private:
    struct Session;  // one loaded skin: the package bytes and its window manager

    int RunCheck(const SkinCheck& check);
    void ReportProblems(const SkinCheck& check, bool toOut);
    std::vector<std::u16string> WindowsToShow(const SkinCheck& check);
    // Creates and attaches the host windows of a session; none attached gives false.
    bool ShowWindows(Session& session, const std::vector<std::u16string>& names,
                     const std::vector<std::pair<std::u16string, gfx::Rect>>& placesByName);
    void DestroyHosts(std::vector<std::unique_ptr<SkinHostWindow>>& hosts);
    void OnControlMessage(uint32_t message, uintptr_t wParam);

    // Every window's notifications, the pop-ups' included, in the order they happen.
    void OnNotification(std::u16string_view window, const ui::duPlugin& control, int32_t code, int32_t first,
                        int32_t second) override;
    // HostEvents.
    void OnNotify(const SkinHostWindow& host, const std::u16string& control, int32_t code, int32_t first,
                  int32_t second) override;
    // A click on a control named "open_<window>" opens the menu of the pop-up window
    // <window> below the control, and prints what was chosen.
    void OpenMenuFor(const SkinHostWindow& host, const std::u16string& control);
    void OnMenuCommand(const SkinHostWindow& host, uint32_t command) override;
    void OnCloseCommand() override;
    void OnHostGone(SkinHostWindow* host) override;

    ViewerOptions options_;
    ViewerOutput output_;
    std::unique_ptr<Session> session_;
    std::vector<std::pair<std::u16string, std::u16string>> menuWindows_;  // of the skin shown
    std::unique_ptr<ViewerControlWindow> control_;
    std::unique_ptr<FolderWatcher> watcher_;
    bool replacing_ = false;  // old hosts going away during a reload do not end the viewer
    bool probing_ = false;    // --check builds windows only to see that they build
    bool finished_ = false;
};

}  // namespace vexlo::skinview
