// What an animation frame and a clock second cost the window's thread, against a full
// paint of the same window: the gallery's "values_window" (520 x 372, 30 controls) on the
// headless display. A tick of the animation repaints only its 24 x 24 control; the LED
// clock's second sets its text and repaints its 112 x 22 panel.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/headless/harness.h"
#include "platform/win/window_api.h"
#include "ui/controls/register_controls.h"
#include "ui/controls/values/animated_pictures.h"
#include "ui/controls/values/register_values.h"
#include "ui/controls/values/value_displays.h"
#include "ui/core/library.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_manager.h"

namespace {

using namespace vexlo;

intptr_t HostProc(win::Window w, uint32_t m, uintptr_t wp, intptr_t lp) { return win::DefWindowProc(w, m, wp, lp); }

struct ValuesWindow {
    ValuesWindow() {
        ui::RegisterButtonAndTextControls();
        ui::RegisterValueAndAnimationControls();
        ui::InitUILibrary();
        std::ifstream in(VEXLO_GALLERY_ZIP, std::ios::binary);
        package.assign(std::istreambuf_iterator<char>(in), {});
        manager = ui::LoadSkinFromMemory(package.data(), static_cast<int64_t>(package.size()));
        win::WindowClass c;
        c.proc = &HostProc;
        c.name = u"BenchValuesHost";
        win::RegisterClass(c);
        host = win::CreateWindowEx(0, u"BenchValuesHost", u"", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 10, 10, {}, 0,
                                   0, nullptr);
        if (manager) manager->AttachWindow(host, u"values_window");
        record = ui::GetWindowRecord(host);
        animation = dynamic_cast<ui::duAnimation*>(ui::FindPlugin(host, u"spinner_anim"));
        clock = dynamic_cast<ui::duLEDTimer*>(ui::FindPlugin(host, u"led_clock"));
        if (record) ui::PaintWindow(record, nullptr);
    }
    ~ValuesWindow() {
        win::DestroyWindow(host);
        manager.reset();
        ui::UninitUILibrary();
    }
    bool ok() const { return record && animation && clock; }
    static headless::HeadlessConfig Config() {
        headless::HeadlessConfig c;
        c.keepFrames = false;
        return c;
    }
    headless::HeadlessHarness harness{Config()};
    std::vector<uint8_t> package;
    ui::ObjectPtr<ui::duWindowManager> manager;
    win::Window host;
    ui::WindowRecord* record = nullptr;
    ui::duAnimation* animation = nullptr;
    ui::duLEDTimer* clock = nullptr;
};

void BM_PaintValuesWindow(benchmark::State& state) {
    ValuesWindow w;
    if (!w.ok()) return state.SkipWithError("the gallery's values window did not open");
    for (auto _ : state) ui::PaintWindow(w.record, nullptr);
}
BENCHMARK(BM_PaintValuesWindow);

// The tick as the worker posts it, taken from the queue by the window's thread.
void BM_AnimationTick(benchmark::State& state) {
    ValuesWindow w;
    if (!w.ok()) return state.SkipWithError("the gallery's values window did not open");
    for (auto _ : state) {
        win::PostMessage(w.host, ui::kAnimationTickMessage, reinterpret_cast<uintptr_t>(w.animation), 0);
        w.harness.Pump();
    }
}
BENCHMARK(BM_AnimationTick);

void BM_LedClockSecond(benchmark::State& state) {
    ValuesWindow w;
    if (!w.ok()) return state.SkipWithError("the gallery's values window did not open");
    for (auto _ : state) w.clock->OnTimer(w.clock->timerId());
}
BENCHMARK(BM_LedClockSecond);

}  // namespace

BENCHMARK_MAIN();
