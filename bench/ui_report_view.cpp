// A 600 x 440 report view of 100,000 rows x 5 columns (each cell a short text) in a
// 640 x 480 window on the headless display: one scrolled frame (a thumb position reported
// by the bar: the new offset and the view's partial repaint), beside the same frame with
// 1,000 rows, the row under a mouse move, and filling the view.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/base/text.h"
#include "platform/win/messages.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/data_views/report_view.h"
#include "ui/controls/scroll/scroll_protocol.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace {

using namespace vexlo;
using namespace vexlo::ui;
using namespace vexlo::ui::testing;

std::u16string Controls() {
    return u"<reportview name=\"rv\" left=\"20\" top=\"20\" width=\"600\" height=\"440\" horzanchor=\"3\" "
           u"vertanchor=\"3\" headerheight=\"24\" headerstyle=\"box\" linestyle=\"box\" cellstyle=\"inset\" "
           u"multiselect=\"true\" vertscrollbar=\"vb\" horzscrollbar=\"hb\">"
           u"<scrollbar name=\"vb\" style=\"box\" left=\"-14\" width=\"14\" vertanchor=\"2\" arrowheight=\"14\"/>"
           u"<scrollbar name=\"hb\" style=\"box\" vert=\"false\" top=\"-14\" height=\"14\" horzanchor=\"2\" "
           u"arrowheight=\"14\"/></reportview>";
}

void Fill(duReportView* view, int rows) {
    for (int c = 0; c < 5; ++c) view->InsertColumn(-1, 120, u"Column");
    for (int r = 0; r < rows; ++r) {
        view->InsertRow(-1, 0);
        const std::u16string text = platform::Utf8ToWide("row " + std::to_string(r));
        for (int c = 0; c < 5; ++c) view->SetCellText(r, c, text.c_str());
    }
    view->UpdateScrollBars();
}

struct ReportWindow {
    explicit ReportWindow(int rows) : w(StandardTheme(), Controls(), 640, 480) {
        view = w.FindAs<duReportView>(u"rv");
        Fill(view, rows);
        PaintWindow(GetWindowRecord(w.host()), nullptr);
    }
    SkinWindow w;
    duReportView* view = nullptr;
};

void ScrolledFrame(benchmark::State& state) {
    ReportWindow r(static_cast<int>(state.range(0)));
    int32_t width = 0, height = 0;
    r.view->GetContentSize(&width, &height);
    int step = 0;
    for (auto _ : state) {
        // Positions spread over the whole range, a different one every frame.
        step = (step + 7919) % 1000;
        r.view->OnVScroll(kScrollThumb, static_cast<int32_t>(int64_t{height - 400} * step / 1000));
    }
    state.SetLabel(std::to_string(state.range(0)) + " rows");
}
BENCHMARK(ScrolledFrame)->Name("BM_ScrolledFrame")->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_HotRowMove(benchmark::State& state) {
    ReportWindow r(100000);
    r.view->OnVScroll(kScrollThumb, 1000000);
    int i = 0;
    for (auto _ : state) {
        // Between two rows: each move changes the hot row and repaints the view.
        const int y = 20 + 24 + 10 + (i++ % 2) * 20;
        DispatchPluginMessage(r.view, kPluginMouseMove, 0, win::MakeLParam(100, y));
    }
}
BENCHMARK(BM_HotRowMove)->Unit(benchmark::kMicrosecond);

void BM_Fill100000Rows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<SkinWindow>(StandardTheme(), Controls(), 640, 480);
        auto* view = w->FindAs<duReportView>(u"rv");
        state.ResumeTiming();
        Fill(view, 100000);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Fill100000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
