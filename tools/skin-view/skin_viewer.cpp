#include "tools/skin-view/skin_viewer.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/win/messages.h"
#include "platform/win/styles.h"
#include "platform/win/window_api.h"
#include "tools/skin-view/folder_watcher.h"
#include "tools/skin-view/package_reader.h"
#include "tools/skin-view/viewer_limits.h"
#include "ui/controls/menus/skin_menu.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::skinview {
namespace {

constexpr uintptr_t kExitTimer = 1;
constexpr uintptr_t kReloadTimer = 2;
constexpr uint32_t kFolderChanged = win::WM_APP + 1;
// Editors write a file in several steps; the reload waits this long after the last one.
constexpr uint32_t kReloadSettleMs = 5;
// The gap between windows laid out side by side, and from the work area's edges.
constexpr int kTileGap = 16;
constexpr int32_t kClickCode = 13;
constexpr std::u16string_view kCloseButton = u"close_btn";
constexpr int kMenuGap = 4;  // between a control and the menu it opens

std::string Utf8(std::u16string_view s) { return platform::WideToUtf8(s); }

}  // namespace

std::vector<gfx::Rect> TileWhenOverlapping(std::vector<gfx::Rect> rects, const gfx::Rect& workArea) {
    bool overlap = false;
    for (size_t i = 0; i < rects.size() && !overlap; ++i) {
        for (size_t j = i + 1; j < rects.size() && !overlap; ++j) {
            overlap = rects[i].left < rects[j].right && rects[j].left < rects[i].right &&
                      rects[i].top < rects[j].bottom && rects[j].top < rects[i].bottom;
        }
    }
    if (!overlap) return rects;
    // Rows from the top-left of the work area; once the rows are full, the rest are
    // stacked from the bottom-right corner with a small offset, so each title stays
    // visible and the first rows, read first, stay uncovered.
    int x = workArea.left + kTileGap, y = workArea.top + kTileGap, rowHeight = 0, stacked = 0;
    for (gfx::Rect& r : rects) {
        const int w = r.width(), h = r.height();
        if (int64_t{x} + w > workArea.right - kTileGap && x > workArea.left + kTileGap) {
            x = workArea.left + kTileGap;
            y += rowHeight + kTileGap;
            rowHeight = 0;
        }
        int left = x, top = y;
        if (int64_t{y} + h > workArea.bottom - kTileGap) {
            const int64_t step = int64_t{kTileGap} * (1 + stacked);
            left = gfx::SaturateToInt(std::max<int64_t>(workArea.left + kTileGap, int64_t{workArea.right} - step - w));
            top = gfx::SaturateToInt(std::max<int64_t>(workArea.top + kTileGap, int64_t{workArea.bottom} - step - h));
            ++stacked;
        } else {
            x = gfx::SaturatingAdd(x, gfx::SaturatingAdd(w, kTileGap));
            rowHeight = std::max(rowHeight, h);
        }
        r = gfx::Rect::FromXYWH(left, top, w, h);
    }
    return rects;
}

struct SkinViewer::Session {
    explicit Session(std::vector<uint8_t> packageBytes) : bytes(std::move(packageBytes)) {
        // The manager reads the package from these bytes for as long as it lives.
        manager = ui::LoadSkinFromMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    ~Session() {
        // The skin windows go before their manager.
        std::vector<std::unique_ptr<SkinHostWindow>> going = std::move(hosts);
        for (auto& host : going) {
            if (win::IsWindow(host->GetHandle())) win::DestroyWindow(host->GetHandle());
        }
        going.clear();
        ui::ReleaseWindowManager(manager.release());
    }
    std::vector<uint8_t> bytes;
    ui::ObjectPtr<ui::duWindowManager> manager;
    std::vector<std::unique_ptr<SkinHostWindow>> hosts;
};

SkinViewer::SkinViewer(ViewerOptions options, ViewerOutput output)
    : options_(std::move(options)), output_(std::move(output)) {
    ui::SetNotificationObserver(this);
}

SkinViewer::~SkinViewer() {
    if (ui::CurrentNotificationObserver() == this) ui::SetNotificationObserver(nullptr);
    finished_ = true;
    watcher_.reset();
    session_.reset();
    if (control_ && win::IsWindow(control_->GetHandle())) win::DestroyWindow(control_->GetHandle());
}

int SkinViewer::Start() {
    PackageBytes package = ReadPackage(options_.package);
    if (!package.ok) {
        output_.err(package.error);
        return kExitUnopenable;
    }
    SkinCheck check = CheckSkin(package.bytes, options_.windows);
    if (check.unopenable) {
        output_.err(options_.package.string() + ": " + check.problems.front().text);
        return kExitUnopenable;
    }
    if (options_.list) {
        for (size_t i = 0; i < check.windows.size(); ++i) {
            output_.out(Utf8(check.windows[i]) + " " + check.windowSizes[i]);
        }
        return check.descriptionUnusable ? kExitProblems : kExitOk;
    }
    auto session = std::make_unique<Session>(std::move(package.bytes));
    if (options_.check) {
        session_ = std::move(session);
        return RunCheck(check);
    }
    ReportProblems(check, false);
    bool shown = false;
    if (!check.descriptionUnusable) {
        const std::vector<std::u16string> names = WindowsToShow(check);
        shown = !names.empty() && ShowWindows(*session, names, {});
    }
    session_ = std::move(session);

    control_ = std::make_unique<ViewerControlWindow>([this](uint32_t m, uintptr_t w) { OnControlMessage(m, w); });
    control_->Create(win::Window(), u"skin-view", win::WS_POPUP, 0, 0, 0, 0, 0);
    if (options_.exitAfterMs >= 0) {
        const int64_t ms = std::min(options_.exitAfterMs, ViewerLimits::kMaxExitAfterMs);
        win::SetTimer(control_->GetHandle(), kExitTimer, static_cast<uint32_t>(ms));
    }
    if (options_.watch) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::is_directory(options_.package, ec)
                                                 ? options_.package
                                                 : options_.package.parent_path();
        const win::Window control = control_->GetHandle();
        watcher_ = std::make_unique<FolderWatcher>(
            folder.empty() ? std::filesystem::path(".") : folder,
            [control] { win::PostMessage(control, kFolderChanged, 0, 0); });
        if (!watcher_->ok()) {
            output_.err(folder.string() + ": cannot watch the folder");
            watcher_.reset();
        }
    }
    if (!shown && !watcher_) {
        output_.err(options_.package.string() + ": no window could be shown");
        return kExitProblems;
    }
    return -1;
}

int SkinViewer::RunCheck(const SkinCheck& check) {
    SkinCheck result = check;
    // Building each window exercises the controls the way showing it would; a window the
    // library refuses to build is a problem of its own.
    probing_ = true;
    if (!check.descriptionUnusable) {
        for (const std::u16string& name : check.windows) {
            SkinHostWindow probe(*this, name);
            probe.Create(win::Window(), name, win::WS_POPUP, 0, 0, 0, 0, 0);
            if (!ui::AttachWindow(session_->manager.get(), probe.GetHandle(), name.c_str())) {
                result.problems.push_back({0, 0, "window \"" + Utf8(name) + "\" could not be built"});
            }
            if (win::IsWindow(probe.GetHandle())) win::DestroyWindow(probe.GetHandle());
        }
    }
    probing_ = false;
    ReportProblems(result, true);
    return HasFaults(result.problems) ? kExitProblems : kExitOk;
}

void SkinViewer::ReportProblems(const SkinCheck& check, bool toOut) {
    for (const SkinProblem& p : check.problems) (toOut ? output_.out : output_.err)(FormatProblem(p));
}

std::vector<std::u16string> SkinViewer::WindowsToShow(const SkinCheck& check) {
    std::vector<std::u16string> names;
    const std::vector<std::u16string>& wanted = options_.windows.empty() ? check.windows : options_.windows;
    menuWindows_ = check.menuWindows;
    const auto& dropDowns = check.dropDownWindows;
    for (const std::u16string& name : wanted) {
        if (std::find(check.windows.begin(), check.windows.end(), name) == check.windows.end()) continue;
        // A menu's pop-up shows when its menu opens; named on the command line it shows too.
        const bool menu = std::any_of(check.menuWindows.begin(), check.menuWindows.end(),
                                      [&](const auto& m) { return m.first == name; });
        if (menu && options_.windows.empty()) continue;
        // So does a combo box's drop-down when its combo box opens it.
        if (options_.windows.empty() && std::find(dropDowns.begin(), dropDowns.end(), name) != dropDowns.end())
            continue;
        if (names.size() >= ViewerLimits::kMaxWindows) {
            output_.err("only the first " + std::to_string(ViewerLimits::kMaxWindows) + " windows are shown");
            break;
        }
        names.push_back(name);
    }
    return names;
}

bool SkinViewer::ShowWindows(Session& session, const std::vector<std::u16string>& names,
                             const std::vector<std::pair<std::u16string, gfx::Rect>>& placesByName) {
    std::vector<std::unique_ptr<SkinHostWindow>> attached;
    std::vector<gfx::Rect> rects;
    for (const std::u16string& name : names) {
        auto host = std::make_unique<SkinHostWindow>(static_cast<HostEvents&>(*this), name);
        const win::Window handle = host->Create(win::Window(), name, win::WS_POPUP, 0, 0, 0, 0, 0);
        if (!handle) continue;
        if (!ui::AttachWindow(session.manager.get(), handle, name.c_str())) {
            output_.err("window \"" + Utf8(name) + "\" could not be built");
            win::DestroyWindow(handle);
            continue;
        }
        host->HoldSampleWindows();
        gfx::Rect rect;
        win::GetWindowRect(handle, &rect);
        auto previous = std::find_if(placesByName.begin(), placesByName.end(),
                                     [&](const auto& place) { return place.first == name; });
        if (previous != placesByName.end()) {
            rect = gfx::Rect::FromXYWH(previous->second.left, previous->second.top, rect.width(), rect.height());
        }
        rects.push_back(rect);
        attached.push_back(std::move(host));
    }
    // Skins often centre every window; shown together they would hide each other, so
    // overlapping windows are laid out side by side instead.
    if (placesByName.empty()) rects = TileWhenOverlapping(rects, win::GetWorkArea());
    for (size_t i = 0; i < attached.size(); ++i) {
        const win::Window handle = attached[i]->GetHandle();
        win::SetWindowPos(handle, win::Window(), rects[i].left, rects[i].top, 0, 0,
                          win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        win::ShowWindow(handle, i == 0 && placesByName.empty() ? win::SW_SHOW : win::SW_SHOWNOACTIVATE);
        session.hosts.push_back(std::move(attached[i]));
    }
    // The windows laid out in rows stay above those stacked when the rows are full: earlier
    // windows go on top, so a stacked window never hides one that has its own place.
    if (placesByName.empty()) {
        for (size_t i = session.hosts.size(); i-- > 0;) {
            win::SetWindowPos(session.hosts[i]->GetHandle(), win::HWND_TOP, 0, 0, 0, 0,
                              win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
        }
    }
    return !session.hosts.empty();
}

bool SkinViewer::Reload() {
    PackageBytes package = ReadPackage(options_.package);
    if (!package.ok) {
        output_.err(package.error + "; keeping the previous skin");
        return false;
    }
    SkinCheck check = CheckSkin(package.bytes, options_.windows);
    ReportProblems(check, false);
    if (check.unopenable || check.descriptionUnusable) {
        output_.err("the skin does not load; keeping the previous skin");
        return false;
    }
    const std::vector<std::u16string> names = WindowsToShow(check);
    std::vector<std::pair<std::u16string, gfx::Rect>> places;
    if (session_) {
        for (const auto& host : session_->hosts) {
            gfx::Rect rect;
            if (win::GetWindowRect(host->GetHandle(), &rect)) places.emplace_back(host->skinWindow(), rect);
        }
    }
    auto fresh = std::make_unique<Session>(std::move(package.bytes));
    replacing_ = true;
    const bool shown = !names.empty() && ShowWindows(*fresh, names, places);
    if (!shown) {
        fresh.reset();
        replacing_ = false;
        output_.err("no window of the changed skin could be shown; keeping the previous skin");
        return false;
    }
    std::swap(session_, fresh);
    fresh.reset();  // the previous windows and their manager
    replacing_ = false;
    // The author sees the edit took, also after a broken one that printed only problems.
    const size_t count = session_->hosts.size();
    output_.err("reloaded: " + std::to_string(count) + (count == 1 ? " window" : " windows"));
    return true;
}

std::vector<win::Window> SkinViewer::HostWindows() const {
    std::vector<win::Window> out;
    if (session_) {
        for (const auto& host : session_->hosts) out.push_back(host->GetHandle());
    }
    return out;
}

void SkinViewer::OnControlMessage(uint32_t message, uintptr_t wParam) {
    if (message == win::WM_TIMER && wParam == kExitTimer) {
        win::KillTimer(control_->GetHandle(), kExitTimer);
        win::PostQuitMessage(0);
    } else if (message == kFolderChanged) {
        // Restarting the timer on every change lets a burst of writes settle first.
        win::SetTimer(control_->GetHandle(), kReloadTimer, kReloadSettleMs);
    } else if (message == win::WM_TIMER && wParam == kReloadTimer) {
        win::KillTimer(control_->GetHandle(), kReloadTimer);
        Reload();
    }
}

void SkinViewer::OnNotification(std::u16string_view window, const ui::duPlugin& control, int32_t code, int32_t first,
                                int32_t second) {
    if (probing_) return;
    const char16_t* name = control.GetName();
    const std::u16string_view controlName = name ? name : u"";
    output_.out("notify " + (window.empty() ? std::string("-") : Utf8(window)) + " " +
                (controlName.empty() ? "-" : Utf8(controlName)) + " " + std::to_string(code) + " " +
                std::to_string(first) + " " + std::to_string(second));
}

void SkinViewer::OnNotify(const SkinHostWindow& host, const std::u16string& control, int32_t code, int32_t, int32_t) {
    if (probing_) return;
    if (code != kClickCode) return;
    // A skin's own close button ends the viewer as the window manager's close does, so a
    // window without a frame (the gallery's) can still be closed with the mouse.
    if (control == kCloseButton) {
        OnCloseCommand();
        return;
    }
    OpenMenuFor(host, control);
}

void SkinViewer::OpenMenuFor(const SkinHostWindow& host, const std::u16string& control) {
    constexpr std::u16string_view kPrefix = u"open_";
    if (!session_ || !control.starts_with(kPrefix)) return;
    const std::u16string window = control.substr(kPrefix.size());
    auto found = std::find_if(menuWindows_.begin(), menuWindows_.end(), [&](const auto& m) { return m.first == window; });
    if (found == menuWindows_.end()) return;
    const std::u16string menu = found->second;
    const win::Window owner = host.GetHandle();
    ui::duPlugin* opener = ui::FindPlugin(owner, control.c_str());
    if (!opener) return;
    gfx::Rect r;
    opener->GetRect(&r);
    gfx::Point at{r.left, r.bottom + kMenuGap};
    win::ClientToScreen(owner, &at);
    // The host, the skin or the viewer's session may change while the menu is open: only
    // copies are used after it.
    const std::u16string chosen = ui::TrackSkinMenu(session_->manager.get(), owner, window, menu, at);
    output_.out("menu " + Utf8(window) + " " + (chosen.empty() ? "-" : Utf8(chosen)));
}

void SkinViewer::OnMenuCommand(const SkinHostWindow& host, uint32_t command) {
    if (probing_) return;
    output_.out("command " + Utf8(host.skinWindow()) + " " + std::to_string(command));
}

void SkinViewer::OnCloseCommand() {
    if (!finished_) win::PostQuitMessage(0);
}

void SkinViewer::OnHostGone(SkinHostWindow* host) {
    if (!session_) return;
    auto& hosts = session_->hosts;
    auto it = std::find_if(hosts.begin(), hosts.end(), [&](const auto& h) { return h.get() == host; });
    if (it == hosts.end()) return;  // a window of a skin being replaced, or a probe
    hosts.erase(it);
    if (hosts.empty() && !replacing_ && !finished_) win::PostQuitMessage(0);
}

}  // namespace vexlo::skinview
