// One key press through X to the presented frame: XTest presses and releases a letter on
// the test display, the backend reads it (through the input method), the window system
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
    auto pump = [&](const std::function<bool()>& done) {
        for (int guard = 0; guard < 100000 && !done(); ++guard) {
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
    const unsigned keycode = XKeysymToKeycode(u, XK_a);
    for (auto _ : state) {
        const int before = painted;
        XTestFakeKeyEvent(u, keycode, True, CurrentTime);
        XTestFakeKeyEvent(u, keycode, False, CurrentTime);
        XSync(u, False);
        pump([&] { return painted > before; });
        raw->Sync();  // the server has the new frame
    }
    win::DestroyWindow(w);
}

BENCHMARK(BM_KeyToFrameX11)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
