// The skin viewer's two figures, in one run:
//  1. process start to the first frame of the gallery's first window on the headless
//     display, against the updater's start to its first popup frame (alternating runs);
//  2. --watch on the gallery folder: from writing a changed attribute to the first frame of
//     the rebuilt window, as a process writing frame files, and the same rebuild in this
//     process on the headless display with frames kept in memory.
//   build/bench/bench_skin_view_timing [runs]
#include <poll.h>
#include <time.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/harness.h"
#include "tests/tools/viewer_process.h"
#include "tools/skin-view/skin_viewer.h"
#include "ui/controls/register_controls.h"
#include "ui/core/library.h"
#include "tests/x11/updater_run.h"
#include "tools/update-service/update_service.h"

namespace {

using vexlo::testing::ViewerProcess;
using vexlo::x11::testing::UpdaterProcess;
using vexlo::x11::testing::UpdaterSandbox;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    std::vector<double> runs;
    double Median() const {
        auto v = runs;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double Min() const { return runs.empty() ? 0 : *std::min_element(runs.begin(), runs.end()); }
    double Max() const { return runs.empty() ? 0 : *std::max_element(runs.begin(), runs.end()); }
};

// Frame files written into a folder, as inotify reports them.
class FrameWatch {
public:
    explicit FrameWatch(const fs::path& folder) : fd_(inotify_init1(IN_CLOEXEC)) {
        inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE);
    }
    ~FrameWatch() { close(fd_); }
    // The moment a frame whose name holds `window` is complete; none after the limit.
    std::optional<Clock::time_point> Next(const std::string& window, int limitMs = 20000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
        alignas(inotify_event) char buffer[8192];
        while (Clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            const auto when = Clock::now();
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len && std::string(e->name).find("-" + window + "-") != std::string::npos) return when;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return std::nullopt;
    }

private:
    int fd_;
};

fs::path FreshFolder(const fs::path& root, const char* name) {
    const fs::path p = root / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// `window`: show only that window (empty: all nine).
std::optional<double> ViewerFirstFrame(const fs::path& root, const std::string& window) {
    const fs::path frames = FreshFolder(root, "viewer-frames");
    FrameWatch watch(frames);
    std::vector<std::string> args = {"--exit-after", "20000", VEXLO_GALLERY_ZIP};
    if (!window.empty()) args.push_back(window);
    const auto start = Clock::now();
    ViewerProcess viewer(args, {"VEXLO_FRAMES=" + frames.string()});
    const auto frame = watch.Next("buttons_window");
    viewer.Kill();
    return frame ? std::optional<double>(Ms(*frame - start)) : std::nullopt;
}

std::optional<double> UpdaterFirstFrame(const std::vector<std::string>& baseEnv, const fs::path& root) {
    const fs::path frames = FreshFolder(root, "updater-frames");
    FrameWatch watch(frames);
    std::vector<std::string> env = baseEnv;
    env.push_back("VEXLO_DISPLAY=headless");
    env.push_back("VEXLO_FRAMES=" + frames.string());
    const auto start = Clock::now();
    UpdaterProcess updater(VEXLO_UPDATER_PATH, env, {"VEXLO_HEADLESS_SCRIPT"}, root);
    const auto frame = watch.Next("update_window");
    return frame ? std::optional<double>(Ms(*frame - start)) : std::nullopt;
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Writes the changed attribute and rebuilds, as the watcher's wake-up would, until the
// rebuilt window's frame is presented (kept in memory, not written as a file).
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The in-process rebuilds: wall time, and the thread's processor time (which a machine
// shared with other work does not inflate).
Figures InProcessReloads(const fs::path& skin, const std::string& original, int runs, Figures* cpu) {
    vexlo::ui::RegisterButtonAndTextControls();
    vexlo::ui::InitUILibrary();
    Figures figures;
    {
        vexlo::headless::HeadlessHarness harness;
        vexlo::skinview::ViewerOptions options;
        options.package = skin;
        options.windows = {u"buttons_window"};
        vexlo::skinview::SkinViewer viewer(options, {[](std::string_view) {}, [](std::string_view) {}});
        if (viewer.Start() != -1) return figures;
        harness.Pump();
        for (int i = 0; i < runs + 2; ++i) {
            std::string edited = original;
            const std::string from = "text=\"Primary\"";
            edited.replace(edited.find(from), from.size(), "text=\"Primary " + std::to_string(i) + "\"");
            const uint64_t before = harness.backend().FrameCount();
            const auto start = Clock::now();
            const double cpuStart = ThreadCpuMs();
            WriteText(skin / "config.xml", edited);
            viewer.Reload();
            harness.Pump();
            const bool presented = harness.backend().FrameCount() > before;
            if (i >= 2 && presented) {
                figures.runs.push_back(Ms(Clock::now() - start));
                cpu->runs.push_back(ThreadCpuMs() - cpuStart);
            }
            harness.backend().ClearFrames();
        }
    }
    vexlo::ui::UninitUILibrary();
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const fs::path root = fs::temp_directory_path() / ("bench-skin-view-" + std::to_string(getpid()));
    fs::create_directories(root);

    // 1. Start to the first frame, the viewer with the gallery against the updater's popup.
    vexlo::service::UpdateService service;
    if (!service.Start()) return 1;
    Json::Value offer;
    offer["version_number"] = "3";
    offer["update_type"] = "1";
    offer["file_32"] = "{base}/gen/1048576";
    service.SetCheckReply(vexlo::service::ReplyPlan::Json(offer));
    UpdaterSandbox sandbox;
    const std::vector<std::string> env = sandbox.Environment(service.BaseUrl());
    Figures viewerStart, viewerOneWindow, updaterStart;
    for (int i = 0; i < runs + 2; ++i) {
        const auto v = ViewerFirstFrame(root, "");
        const auto one = ViewerFirstFrame(root, "buttons_window");
        const auto u = UpdaterFirstFrame(env, sandbox.root());
        if (i < 2) continue;  // warm-up
        if (v) viewerStart.runs.push_back(*v);
        if (one) viewerOneWindow.runs.push_back(*one);
        if (u) updaterStart.runs.push_back(*u);
    }
    service.Stop();

    // 2. --watch: one attribute of the gallery changes; until the rebuilt window's frame.
    const fs::path skin = FreshFolder(root, "gallery");
    fs::copy(VEXLO_GALLERY_FOLDER, skin, fs::copy_options::recursive);
    const std::string original = ReadText(skin / "config.xml");
    const fs::path frames = FreshFolder(root, "watch-frames");
    FrameWatch watch(frames);
    ViewerProcess viewer({"--watch", skin.string(), "buttons_window"}, {"VEXLO_FRAMES=" + frames.string()});
    Figures reload;
    if (watch.Next("buttons_window")) {
        for (int i = 0; i < runs + 2; ++i) {
            std::string edited = original;
            const std::string from = "text=\"Primary\"";
            edited.replace(edited.find(from), from.size(), "text=\"Primary " + std::to_string(i) + "\"");
            const auto start = Clock::now();
            WriteText(skin / "config.xml", edited);
            const auto frame = watch.Next("buttons_window", 5000);
            if (i >= 2 && frame) reload.runs.push_back(Ms(*frame - start));
            // Let frames of the same rebuild drain before the next change.
            while (watch.Next("buttons_window", 150)) {
            }
        }
    }
    viewer.Kill();
    WriteText(skin / "config.xml", original);
    Figures inProcessCpu;
    const Figures inProcess = InProcessReloads(skin, original, runs, &inProcessCpu);
    fs::remove_all(root);

    std::printf("| measurement | runs | median | fastest | slowest |\n|---|---|---|---|---|\n");
    auto row = [](const char* what, const Figures& f) {
        std::printf("| %s | %zu | %.1f ms | %.1f ms | %.1f ms |\n", what, f.runs.size(), f.Median(), f.Min(), f.Max());
    };
    row("viewer start to the gallery's first frame (nine windows)", viewerStart);
    row("viewer start to the first frame, buttons_window alone", viewerOneWindow);
    row("updater start to its popup's first frame", updaterStart);
    row("--watch: attribute written to the rebuilt frame file", reload);
    row("rebuild in process: attribute written to the frame in memory", inProcess);
    row("the same, processor time of the thread", inProcessCpu);
    return viewerStart.runs.empty() || updaterStart.runs.empty() || reload.runs.empty() || inProcess.runs.empty()
               ? 1
               : 0;
}
