// Time from process start to the popup's first frame on the screen: the updater on the
// ordinary road under Xvfb (until the server maps the popup) against the same updater on
// the headless display (until its first frame file is written), alternating, in one run;
// each also at the display scale factor 2 (VEXLO_SCALE=2: the popup in device pixels of a
// 4K screen at 200 %), which should cost at most half as much again.
//   build/bench/bench_x11_first_frame [runs]
#include "platform/x11/connection.h"
#include "tests/x11/updater_run.h"
#include "tests/x11/xvfb_server.h"
#include "tools/update-service/update_service.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using vexlo::x11::testing::UpdaterProcess;
using vexlo::x11::testing::UpdaterSandbox;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Converts a steady-clock duration to fractional milliseconds, the unit of every figure in the
// table.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Until a window of the updater's is mapped on the server.
std::optional<double> X11Run(Display* probe, const std::vector<std::string>& env, const fs::path& folder) {
    // Drains events already queued on the probe before the clock starts, so that a MapNotify left
    // from an earlier run's popup cannot be taken as this run's window.
    while (XPending(probe)) {
        XEvent e;
        XNextEvent(probe, &e);
    }
    // The clock starts before the updater process is created, so process start-up is inside the
    // measured time.
    const auto start = Clock::now();
    UpdaterProcess updater(VEXLO_UPDATER_PATH, env,
                           {"VEXLO_DISPLAY", "VEXLO_FRAMES", "VEXLO_HEADLESS_SCRIPT", "VEXLO_HEADLESS_SCREEN"}, folder);
    // Each run gets twenty seconds; a popup that is never mapped by then gives nullopt rather than
    // a time.
    const auto deadline = start + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        // Waits at most 100 ms for the connection's socket to become readable, so the loop
        // rechecks the deadline even when no events arrive.
        pollfd p{ConnectionNumber(probe), POLLIN, 0};
        poll(&p, 1, 100);
        while (XPending(probe)) {
            XEvent e;
            XNextEvent(probe, &e);
            // The probe selected SubstructureNotify on the root window in main, so it receives the
            // map of every top-level window; other event types are skipped.
            if (e.type != MapNotify) continue;
            XClassHint hint{};
            // A mapped window with no class hint cannot be identified and is skipped.
            if (!XGetClassHint(probe, e.xmap.window, &hint)) continue;
            // Only a class of "Vexlo" counts; both hint strings are freed before the possible
            // return.
            const bool ours = hint.res_class && std::string(hint.res_class) == "Vexlo";
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
            if (ours) return Ms(Clock::now() - start);
        }
    }
    return std::nullopt;
}

// Until the headless display has written its first frame.
std::optional<double> HeadlessRun(const std::vector<std::string>& baseEnv, const fs::path& folder) {
    // Each run starts with an empty frames folder.
    const fs::path frames = folder / "frames";
    fs::remove_all(frames);
    fs::create_directories(frames);
    // The watch is in place before the updater starts, so its first finished frame file cannot be
    // missed; IN_CLOSE_WRITE fires when a file opened for writing is closed.
    const int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, frames.c_str(), IN_CLOSE_WRITE);
    std::vector<std::string> env = baseEnv;
    env.push_back("VEXLO_DISPLAY=headless");
    env.push_back("VEXLO_FRAMES=" + frames.string());
    const auto start = Clock::now();
    UpdaterProcess updater(VEXLO_UPDATER_PATH, env, {"VEXLO_HEADLESS_SCRIPT"}, folder);
    pollfd p{watch, POLLIN, 0};
    // poll is above 0 once an inotify event is readable and 0 after the 20 s timeout; the time is
    // taken either way but returned only when a frame was written.
    const bool written = poll(&p, 1, 20000) > 0;
    const double ms = Ms(Clock::now() - start);
    close(watch);
    return written ? std::optional<double>(ms) : std::nullopt;
}

struct Figures {
    std::vector<double> runs;
    // The upper middle for an even count: sorted runs of 1, 2, 3 and 4 ms give v[2] = 3 ms; no
    // runs gives 0.
    double Median() const {
        auto v = runs;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double Min() const { return runs.empty() ? 0 : *std::min_element(runs.begin(), runs.end()); }
};

}  // namespace

int main(int argc, char** argv) {
    // At least one run; a non-numeric argument gives atoi 0 and so 1 run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::string why;
    auto server = vexlo::x11::testing::XvfbServer::Start("1280x800x24", &why);
    if (!server) {
        std::fprintf(stderr, "no X server: %s\n", why.c_str());
        return 1;
    }
    auto probe = vexlo::x11::OpenDisplay(server->display());
    XSelectInput(probe.get(), DefaultRootWindow(probe.get()), SubstructureNotifyMask);
    vexlo::service::UpdateService service;
    if (!service.Start()) return 1;
    Json::Value offer;
    offer["version_number"] = "3";
    offer["update_type"] = "1";
    offer["file_32"] = "{base}/gen/1048576";
    // Every update check the updater makes is answered with this JSON offer.
    service.SetCheckReply(vexlo::service::ReplyPlan::Json(offer));

    UpdaterSandbox sandbox;
    std::vector<std::string> env = sandbox.Environment(service.BaseUrl());
    // Four environments from one sandbox: headless, X11 (DISPLAY added), and each with
    // VEXLO_SCALE=2.
    std::vector<std::string> x11Env = env;
    x11Env.push_back("DISPLAY=" + server->display());
    std::vector<std::string> scaledEnv = env;
    scaledEnv.push_back("VEXLO_SCALE=2");
    std::vector<std::string> scaledX11Env = x11Env;
    scaledX11Env.push_back("VEXLO_SCALE=2");
    Figures x11, headless, x11Scaled, headlessScaled;
    // The four kinds alternate within each round, so drift over the run affects all alike; the
    // first two rounds are discarded.
    for (int i = 0; i < runs + 2; ++i) {
        const auto h = HeadlessRun(env, sandbox.root());
        const auto x = X11Run(probe.get(), x11Env, sandbox.root());
        const auto hs = HeadlessRun(scaledEnv, sandbox.root());
        const auto xs = X11Run(probe.get(), scaledX11Env, sandbox.root());
        if (i < 2) continue;  // warm-up
        // A run that timed out is left out, which leaves that kind short of runs figures.
        if (h) headless.runs.push_back(*h);
        if (x) x11.runs.push_back(*x);
        if (hs) headlessScaled.runs.push_back(*hs);
        if (xs) x11Scaled.runs.push_back(*xs);
    }
    service.Stop();
    std::printf("| display | runs | median | fastest |\n|---|---|---|---|\n");
    auto row = [](const char* name, const Figures& f) {
        std::printf("| %s | %zu | %.1f ms | %.1f ms |\n", name, f.runs.size(), f.Median(), f.Min());
    };
    row("headless (first frame written)", headless);
    row("Xvfb (popup mapped)", x11);
    row("headless at scale 2", headlessScaled);
    row("Xvfb at scale 2", x11Scaled);
    // Exit 1 when any kind has fewer than runs figures, that is, when any counted run timed out.
    const size_t want = static_cast<size_t>(runs);
    return x11.runs.size() == want && headless.runs.size() == want && x11Scaled.runs.size() == want &&
                   headlessScaled.runs.size() == want
               ? 0
               : 1;
}
