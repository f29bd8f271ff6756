// A window of 10,000 live controls (a 100 x 100 grid of 8 x 4 pixel cells, 800 x 400) on
// the headless display: one mouse move that changes the hover control (the library's
// window procedure: hit test, leave, enter, move and their notifications; buttons also
// repaint themselves), beside the hit test as it was done before (a copy of the whole
// list per mouse message); and deleting every control one by one, as a host clears a list.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/base/text.h"
#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace {

using namespace vexlo;
using namespace vexlo::ui;
using namespace vexlo::ui::testing;

constexpr int kControls = 10000;
constexpr int kColumns = 100;

std::u16string Grid(const char16_t* element) {
    std::u16string cells;
    for (int i = 0; i < kControls; ++i) {
        cells += u"<" + std::u16string(element) + u" style=\"box\" left=\"" +
                 platform::Utf8ToWide(std::to_string(i % kColumns * 8)) + u"\" top=\"" +
                 platform::Utf8ToWide(std::to_string(i / kColumns * 4)) +
                 u"\" width=\"8\" height=\"4\" horzanchor=\"3\" vertanchor=\"3\"/>";
    }
    return u"<layout name=\"grid\" left=\"0\" top=\"0\" right=\"0\" bottom=\"0\" horzanchor=\"2\" vertanchor=\"2\">" +
           cells + u"</layout>";
}

struct GridWindow {
    explicit GridWindow(const char16_t* element) : w(StandardTheme(), Grid(element), 800, 400) {
        record = GetWindowRecord(w.host());
        PaintWindow(record, nullptr);
    }
    void MoveTo(int x, int y) { win::SendMessage(w.host(), win::WM_MOUSEMOVE, 0, win::MakeLParam(x, y)); }
    SkinWindow w;
    WindowRecord* record = nullptr;
};

// The first two cells of the grid are the first controls of their layer, so the front to
// back walk reaches them last: the worst case of the hit test.
void HoverChange(benchmark::State& state, const char16_t* element) {
    GridWindow g(element);
    int i = 0;
    for (auto _ : state) g.MoveTo((i++ % 2) * 8 + 2, 1);
    state.SetLabel(std::to_string(kControls) + " controls");
}

void BM_HoverChangeStatics(benchmark::State& state) { HoverChange(state, u"static"); }
BENCHMARK(BM_HoverChangeStatics)->Unit(benchmark::kMicrosecond);

void BM_HoverChangeButtons(benchmark::State& state) { HoverChange(state, u"button"); }
BENCHMARK(BM_HoverChangeButtons)->Unit(benchmark::kMicrosecond);

// The hit test as it was: the whole list copied, then every control checked in full.
void BM_HitTestByCopyingTheList(benchmark::State& state) {
    GridWindow g(u"static");
    duPlugin* hit = nullptr;
    for (auto _ : state) {
        for (duPlugin* p : g.record->zorder->FrontToBack()) {
            if (!IsPluginShown(p)) continue;
            gfx::Rect rect, visible;
            p->GetRect(&rect);
            GetVisibleRect(p, &visible);
            if (rect.Contains(2, 1) && visible.Contains(2, 1)) {
                hit = p;
                break;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HitTestByCopyingTheList)->Unit(benchmark::kMicrosecond);

void BM_DeleteAllControls(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<GridWindow>(u"button");
        duPlugin* grid = g->w.Find(u"grid");
        state.ResumeTiming();
        while (duPlugin* first = grid->GetFirstChild()) DeletePlugin(first);
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(kControls) + " controls");
}
BENCHMARK(BM_DeleteAllControls)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
