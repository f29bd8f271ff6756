// One key press through X to the presented frame: XTest presses and releases a letter (a
// and b in turn) on the test display, the backend reads it (through the input method), the window system
// turns it into WM_KEYDOWN and WM_CHAR, the window repaints, and the frame is uploaded;
// each iteration ends when the server has handled the upload.
//   build/bench/bench_x11_key_to_frame
#include <benchmark/benchmark.h>

#include "platform/win/window_api.h"
#include "platform/win/window_system.h"
#include "platform/x11/connection.h"
#include "platform/x11/x11_backend.h"
#include "tests/x11/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <functional>

namespace {

using namespace vexlo;

vexlo::x11::testing::XvfbServer* Server() {
    static std::string why;
    static auto server = x11::testing::XvfbServer::Start("1280x800x24", &why);
    return server.get();
}

int typed = 0;
int painted = 0;

// A 300 x 40 field that repaints on every character, as an edit would.
intptr_t Field(win::Window w, uint32_t m, uintptr_t wp, intptr_t lp) {
    if (m == win::WM_CHAR) {
        ++typed;
        win::InvalidateRect(w, nullptr, false);
        return 0;
    }
    if (m == win::WM_PAINT) {
        win::PaintStruct ps;
        if (gfx::Bitmap* surface = win::BeginPaint(w, &ps)) {
            const uint32_t colour = 0xFF000000u | static_cast<uint32_t>(typed * 2654435761u & 0xFFFFFFu);
            for (int y = 0; y < surface->height(); ++y) {
                for (int x = 0; x < std::min(surface->width(), 8 * (typed % 37 + 1)); ++x) surface->set_pixel(x, y, colour);
            }
        }
        win::EndPaint(w, &ps);
        ++painted;
        return 0;
    }
    return win::DefWindowProc(w, m, wp, lp);
}

void BM_KeyToFrameX11(benchmark::State& state) {
    if (!Server()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    auto user = x11::OpenDisplay(Server()->display());
    Display* u = user.get();
    x11::X11BackendOptions options;
    options.display = Server()->display();
    auto backend = x11::X11Backend::Open(options);
    x11::X11Backend* raw = backend.get();
    win::WindowSystem system(std::move(backend));
    win::WindowClass c;
    c.proc = &Field;
    c.name = u"BenchField";
    win::RegisterClass(c);
    const win::Window w = win::CreateWindowEx(win::WS_EX_APPWINDOW, u"BenchField", u"", win::WS_POPUP | win::WS_VISIBLE,
                                              200, 200, 300, 40, {}, 0, 0, nullptr);
    win::SetForegroundWindow(w);
    // Dispatches until `done`, for at most two seconds.
    auto pump = [&](const std::function<bool()>& done) {
        const int64_t deadline = raw->NowMs() + 2000;
        while (!done() && raw->NowMs() < deadline) {
            win::Msg m;
            while (win::PeekMessage(&m, win::Window{}, 0, 0, win::PM_REMOVE)) {
                win::TranslateMessage(&m);
                win::DispatchMessage(&m);
            }
            if (done()) break;
            raw->WaitForEvents(raw->NowMs() + 5);
        }
    };
    raw->Sync();
    pump([] { return painted > 0; });
    const unsigned keycodes[2] = {XKeysymToKeycode(u, XK_a), XKeysymToKeycode(u, XK_b)};
    int next = 0;
    auto typeOne = [&] {
        const int before = typed;
        const unsigned keycode = keycodes[next++ % 2];
        XTestFakeKeyEvent(u, keycode, True, CurrentTime);
        XTestFakeKeyEvent(u, keycode, False, CurrentTime);
        XSync(u, False);
        const int paintsBefore = painted;
        pump([&] { return typed > before && painted > paintsBefore; });
        raw->Sync();  // the server has the new frame
        return typed > before;
    };
    // Keys count once the server has given the window the keyboard.
    bool focused = false;
    for (int i = 0; i < 20 && !focused; ++i) focused = typeOne();
    if (!focused) {
        state.SkipWithError("the window never got the keyboard");
        return;
    }
    for (auto _ : state) {
        if (!typeOne()) {
            static std::string why;
            why = "a key press was lost after " + std::to_string(typed) + " characters, " + std::to_string(painted) + " paints";
            state.SkipWithError(why.c_str());
            break;
        }
    }
    win::DestroyWindow(w);
}

BENCHMARK(BM_KeyToFrameX11)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
