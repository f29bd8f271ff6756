// Moving a layered skin window that holds a child window: one move is one frame of the
// layered window with the child's pixels in it (headless), or the layered window and its X
// child window moved together on Xvfb (opaque rendering, and the 32-bit visual under a
// compositing manager), against the same window without a child. The window has the
// gallery's hosted-windows size (520 x 300) and its child the held landscape's (216 x 116).
//   build/bench/bench_hosted_move
#include <benchmark/benchmark.h>

#include "platform/headless/harness.h"
#include "platform/win/window_api.h"
#include "platform/win/window_system.h"
#include "platform/x11/connection.h"
#include "platform/x11/x11_backend.h"
#include "tests/x11/xvfb_server.h"

#include <X11/Xlib.h>

#include <functional>

namespace {

using namespace vexlo;

// The window's size, shared by the card bitmap that Card() draws and by the size handed to
// UpdateLayeredWindow, so the bitmap always covers the whole window.
constexpr int kWidth = 520, kHeight = 300;

// One Xvfb for the whole run: the function-local static starts it on the first call, and every X11
// benchmark after that gets the same server. A null result means the start failed, and BM_MoveX11
// skips on that.
x11::testing::XvfbServer* Server() {
    static std::string why;
    static auto server = x11::testing::XvfbServer::Start("1280x800x24", &why);
    return server.get();
}

// A fully transparent 6-pixel border (pixel value 0) around an interior of alpha 255, whose last
// component follows x truncated to 8 bits, so it wraps every 256 columns: x = 300 gives 44.
gfx::Bitmap Card() {
    gfx::Bitmap b(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool edge = x < 6 || y < 6 || x >= kWidth - 6 || y >= kHeight - 6;
            b.set_pixel(x, y, edge ? 0u : gfx::PremultipliedPixel(255, 0xF8, 0xFA, static_cast<uint8_t>(x)));
        }
    }
    return b;
}

// The card's procedure paints nothing itself, because the card's pixels come only from
// UpdateLayeredWindow.
intptr_t Plain(win::Window w, uint32_t m, uintptr_t wp, intptr_t lp) { return win::DefWindowProc(w, m, wp, lp); }

// The child's procedure fills the whole surface that BeginPaint hands back: rows y < height / 2
// get one colour and the rest another. At 116 rows that is rows 0-57 and 58-115. EndPaint runs
// even when BeginPaint returns null.
intptr_t Landscape(win::Window w, uint32_t m, uintptr_t wp, intptr_t lp) {
    if (m != win::WM_PAINT) return win::DefWindowProc(w, m, wp, lp);
    win::PaintStruct ps;
    if (gfx::Bitmap* s = win::BeginPaint(w, &ps)) {
        for (int y = 0; y < s->height(); ++y)
            for (int x = 0; x < s->width(); ++x) s->set_pixel(x, y, y < s->height() / 2 ? 0xFF3B82F6u : 0xFF16A34Au);
    }
    win::EndPaint(w, &ps);
    return 0;
}

// Moves the window back and forth, one frame per move; `sync` waits for the display.
void MoveLoop(benchmark::State& state, bool withChild, const std::function<void()>& sync, const std::function<void()>& pump) {
    // One WindowClass value registers both classes, with only proc and name changed between the
    // two calls.
    win::WindowClass c;
    c.proc = &Plain;
    c.name = u"BenchHostedCard";
    win::RegisterClass(c);
    c.proc = &Landscape;
    c.name = u"BenchHostedChild";
    win::RegisterClass(c);
    const win::Window w = win::CreateWindowEx(win::WS_EX_LAYERED | win::WS_EX_TOOLWINDOW, u"BenchHostedCard", u"",
                                              win::WS_POPUP, 300, 200, kWidth, kHeight, {}, 0, 0, nullptr);
    const gfx::Bitmap card = Card();
    const gfx::Point at{300, 200}, from{0, 0};
    const gfx::Size size{kWidth, kHeight};
    win::BlendFunction blend;
    blend.alphaFormat = win::AC_SRC_ALPHA;
    // Gives the card its per-pixel-alpha pixels at its creation position before it is shown, so
    // the first frame already has content.
    win::UpdateLayeredWindow(w, &at, &size, &card, &from, 0, &blend, win::ULW_ALPHA);
    win::ShowWindow(w, win::SW_SHOWNOACTIVATE);
    // The child sits at (32, 116) and measures 216 x 116, which puts it in x 32-248 and y 116-232,
    // inside the 520 x 300 card.
    if (withChild) {
        win::CreateWindowEx(0, u"BenchHostedChild", u"", win::WS_CHILD | win::WS_VISIBLE, 32, 116, 216, 116, w, 0, 0,
                            nullptr);
    }
    // Creation and the first paints are pumped and synced before timing starts, so no iteration
    // pays for them.
    pump();
    sync();
    int i = 0;
    for (auto _ : state) {
        // x alternates between 300 and 340 (i = 1 gives 340, i = 2 gives 300), so every iteration
        // is a real 40-pixel move. SWP_NOSIZE makes the 0, 0 size ignored.
        const int x = 300 + (++i % 2) * 40;
        win::SetWindowPos(w, win::Window{}, x, 200, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        // Waiting inside the timed loop puts the display's catching up into each move's time.
        // Headless runs pass a sync that does nothing.
        sync();
    }
    win::DestroyWindow(w);
}

// Dispatches every queued message for any window without blocking, and returns once the queue is
// empty.
void PumpMessages() {
    win::Msg msg;
    while (win::PeekMessage(&msg, win::Window{}, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
}

void BM_MoveHeadless(benchmark::State& state, bool withChild) {
    headless::HeadlessConfig config;
    config.keepFrames = false;
    headless::HeadlessHarness h(config);
    // Headless has nothing to wait for, so sync is empty and pumping is the harness's own Pump.
    MoveLoop(state, withChild, [] {}, [&h] { h.Pump(); });
}

void BM_MoveX11(benchmark::State& state, bool withChild, bool compositor) {
    // A failed Xvfb start marks these benchmarks skipped instead of running them against no
    // display.
    if (!Server()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    // A separate connection owns a 1 x 1 window that holds the _NET_WM_CM_S0 selection, so a
    // compositing manager appears present while the backend runs.
    auto holder = x11::OpenDisplay(Server()->display());
    ::Window manager = 0;
    if (compositor) {
        manager = XCreateSimpleWindow(holder.get(), DefaultRootWindow(holder.get()), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(holder.get(), XInternAtom(holder.get(), "_NET_WM_CM_S0", False), manager, CurrentTime);
        // The selection is in place on the server before the backend opens its own connection.
        XSync(holder.get(), False);
    }
    x11::X11BackendOptions options;
    options.display = Server()->display();
    auto backend = x11::X11Backend::Open(options);
    // The pointer is taken before the backend moves into WindowSystem, and it is valid only while
    // `system` lives, hence the inner scope.
    x11::X11Backend* raw = backend.get();
    {
        win::WindowSystem system(std::move(backend));
        MoveLoop(state, withChild, [raw] { raw->Sync(); }, PumpMessages);
    }
    // The selection owner goes away after the WindowSystem is destroyed, so the next benchmark
    // sees no compositor.
    if (manager) XDestroyWindow(holder.get(), manager);
    XSync(holder.get(), False);
}

// Six registered variants: headless, and X11 with and without the compositor selection, each with
// and without the child.
void BM_MoveHeadlessWithChild(benchmark::State& s) { BM_MoveHeadless(s, true); }
void BM_MoveHeadlessAlone(benchmark::State& s) { BM_MoveHeadless(s, false); }
void BM_MoveX11OpaqueWithChild(benchmark::State& s) { BM_MoveX11(s, true, false); }
void BM_MoveX11OpaqueAlone(benchmark::State& s) { BM_MoveX11(s, false, false); }
void BM_MoveX11AlphaWithChild(benchmark::State& s) { BM_MoveX11(s, true, true); }
void BM_MoveX11AlphaAlone(benchmark::State& s) { BM_MoveX11(s, false, true); }

BENCHMARK(BM_MoveHeadlessWithChild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveHeadlessAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveX11OpaqueWithChild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveX11OpaqueAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveX11AlphaWithChild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveX11AlphaAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
