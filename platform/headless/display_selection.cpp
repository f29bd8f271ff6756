/*
 * Chooses the display backend at startup: the X11 backend from a factory installed through
 * SetX11BackendFactory, or the headless backend. The factory is kept behind a mutex and copied out
 * under the lock, so it runs with the lock released. The headless backend takes its clock, frame
 * directory, scale and screen size from the environment. It is also fed input parsed from an
 * optional script file.
 */
#include "platform/headless/display_selection.h"

#include "platform/headless/script.h"
#include "platform/win/display_scale.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace vexlo::headless {
namespace {

// This mutex guards the factory that X11Factory returns, both when it is set and when it is
// copied.
std::mutex g_factoryMutex;
BackendFactory& X11Factory() {
    static BackendFactory factory;
    return factory;
}

}  // namespace

DisplayKind ChooseDisplay(const char* vexloDisplay, const char* display, bool x11Available) {
    // The value "headless" forces the headless backend. Otherwise X11 is chosen only if DISPLAY is
    // non-empty and a factory has been installed.
    if (vexloDisplay && std::strcmp(vexloDisplay, "headless") == 0) return DisplayKind::Headless;
    if (display && *display && x11Available) return DisplayKind::X11;
    return DisplayKind::Headless;
}

void SetX11BackendFactory(BackendFactory factory) {
    std::lock_guard lock(g_factoryMutex);
    X11Factory() = std::move(factory);
}

HeadlessConfig HeadlessConfigFromEnvironment() {
    HeadlessConfig config;
    config.clock = ClockMode::Real;
    config.keepFrames = false;  // a long run must not collect every frame in memory
    config.scale = win::DisplayScaleFromEnvironment();
    if (const char* frames = std::getenv("VEXLO_FRAMES"); frames && *frames) config.framesDir = frames;
    if (const char* screen = std::getenv("VEXLO_HEADLESS_SCREEN"); screen && *screen) {
        int w = 0, h = 0;
        // Example: "1920x1080" sets the screen size. A malformed value, or one outside 320x240 to
        // 16384x16384, keeps the default size.
        if (std::sscanf(screen, "%dx%d", &w, &h) == 2 && w >= 320 && h >= 240 && w <= 16384 && h <= 16384) {
            config.screen = {w, h};
        }
    }
    return config;
}

std::unique_ptr<win::DisplayBackend> CreateDisplayBackendFromEnvironment(const ProgramClass& program) {
    BackendFactory x11;
    {
        std::lock_guard lock(g_factoryMutex);
        x11 = X11Factory();
    }
    if (ChooseDisplay(std::getenv("VEXLO_DISPLAY"), std::getenv("DISPLAY"), static_cast<bool>(x11)) == DisplayKind::X11) {
        // If the factory returns null, the headless backend is used instead.
        if (auto backend = x11(program)) return backend;
    }
    auto backend = std::make_unique<HeadlessBackend>(HeadlessConfigFromEnvironment());
    if (const char* path = std::getenv("VEXLO_HEADLESS_SCRIPT"); path && *path) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "headless: cannot read the script %s\n", path);
        } else {
            std::ostringstream text;
            text << file.rdbuf();
            std::vector<std::string> errors;
            // Each input that parses is scheduled even when other lines fail; each error is
            // printed with the script's path.
            for (const auto& input : ParseHeadlessScript(text.str(), &errors)) backend->ScheduleInput(input);
            for (const auto& e : errors) std::fprintf(stderr, "headless: %s: %s\n", path, e.c_str());
        }
    }
    return backend;
}

}  // namespace vexlo::headless
