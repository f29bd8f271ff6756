// What a scroll step costs against repainting the whole window, side by side: a 300 x 200
// scroll container over a column of 200 texts (300 x 6000 pixels) with its vertical bar,
// in a 340 x 240 window on the headless display. A thumb drag step (a mouse move under
// capture: the new position, the content moved and its subtree laid out, the container and
// the bar repainted), a wheel notch through the bar, and the full window paint.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/base/text.h"
#include "platform/win/messages.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace {

using namespace vexlo;
using namespace vexlo::ui;
using namespace vexlo::ui::testing;

constexpr int kRows = 200;

std::u16string Controls() {
    std::u16string rows;
    for (int i = 0; i < kRows; ++i) {
        rows += u"<static style=\"box\" top=\"" + platform::Utf8ToWide(std::to_string(i * 30)) +
                u"\" width=\"280\" height=\"28\" text=\"Row " + platform::Utf8ToWide(std::to_string(i)) + u"\"/>";
    }
    return u"<scrollcontainer name=\"c\" left=\"20\" top=\"20\" width=\"300\" height=\"200\" vertscrollbar=\"vb\" "
           u"horzscrollbar=\"hb\" view=\"rows\"><layout name=\"rows\" width=\"280\" height=\"" +
           platform::Utf8ToWide(std::to_string(kRows * 30)) + u"\">" + rows +
           u"</layout><scrollbar name=\"vb\" style=\"box\" left=\"-14\" width=\"14\" vertanchor=\"2\" "
           u"arrowheight=\"14\" step=\"30\"/><scrollbar name=\"hb\" style=\"box\" vert=\"false\" top=\"-14\" "
           u"height=\"14\" horzanchor=\"2\"/></scrollcontainer>";
}

struct ScrolledWindow {
    ScrolledWindow() : w(StandardTheme(), Controls(), 340, 240) {
        bar = w.FindAs<duScroll>(u"vb");
        record = GetWindowRecord(w.host());
        PaintWindow(record, nullptr);
    }
    SkinWindow w;
    duScroll* bar = nullptr;
    WindowRecord* record = nullptr;
};

void BM_ThumbDragStep(benchmark::State& state) {
    ScrolledWindow s;
    const gfx::Rect thumb = s.bar->PartRect(kScrollPartThumb);
    gfx::Rect bar;
    s.bar->GetRect(&bar);
    const int x = bar.left + 7, y = bar.top + thumb.top + 1;
    DispatchPluginMessage(s.bar, kPluginMouseLDown, 0, win::MakeLParam(x, y));
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 100;  // down the track and back, a new position every move
        DispatchPluginMessage(s.bar, kPluginMouseMove, 0, win::MakeLParam(x, y + step));
    }
    DispatchPluginMessage(s.bar, kPluginMouseLUp, 0, win::MakeLParam(x, y));
    state.SetLabel(std::to_string(kRows) + " rows moved per step");
}
BENCHMARK(BM_ThumbDragStep)->Unit(benchmark::kMicrosecond);

void BM_WheelNotch(benchmark::State& state) {
    ScrolledWindow s;
    int notch = 0;
    for (auto _ : state) {
        const int delta = (notch++ / 50) % 2 ? 120 : -120;  // 50 notches down, 50 back up
        DispatchPluginMessage(s.bar, kPluginMouseWheel, win::MakeWParam(0, static_cast<uint16_t>(delta)), 0);
    }
}
BENCHMARK(BM_WheelNotch)->Unit(benchmark::kMicrosecond);

void BM_PaintWholeWindow(benchmark::State& state) {
    ScrolledWindow s;
    for (auto _ : state) PaintWindow(s.record, nullptr);
}
BENCHMARK(BM_PaintWholeWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
