// What the list boxes cost as they grow: filling a list box with 100,000 rows, and one
// scrolled frame (a wheel notch, a thumb drag step: the new offset and the list and its bar
// repainted and presented) for 1,000 and for 100,000 rows, which should cost the same since
// only the rows in view are drawn and hit-tested; and a scrolled frame of an extended list
// box of 2,000 rows made of child controls. A 240 x 300 list in a 300 x 340 window on the
// headless display.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/base/text.h"
#include "platform/win/messages.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/lists/list_box.h"
#include "ui/controls/lists/list_box_ex.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace {

using namespace vexlo;
using namespace vexlo::ui;
using namespace vexlo::ui::testing;

std::u16string Num(int v) { return platform::Utf8ToWide(std::to_string(v)); }

const std::u16string kBar =
    u"<scrollbar name=\"vb\" style=\"box\" left=\"-14\" width=\"14\" vertanchor=\"2\" arrowheight=\"14\" step=\"24\"/>";

std::u16string ListControls() {
    return u"<listbox name=\"l\" left=\"20\" top=\"20\" width=\"240\" height=\"300\" style=\"box\" itemstyle=\"box\" "
           u"itemheight=\"24\" itemiconx=\"4\" itemicony=\"4\" itemiconwidth=\"16\" itemiconheight=\"16\" "
           u"vertscrollbar=\"vb\">" + kBar + u"</listbox>";
}

void Fill(duListBox& list, int rows) {
    for (int i = 0; i < rows; ++i) list.InsertItem(-1, u"A row of the list", u"ico");
}

void BM_FillListBox100k(benchmark::State& state) {
    SkinWindow w(StandardTheme(), ListControls(), 300, 340);
    auto* list = w.FindAs<duListBox>(u"l");
    for (auto _ : state) {
        list->ResetContent();
        Fill(*list, 100000);
    }
    state.SetLabel(std::to_string(list->GetCount()) + " rows");
}
BENCHMARK(BM_FillListBox100k)->Unit(benchmark::kMillisecond);

struct FilledList {
    explicit FilledList(int rows) : w(StandardTheme(), ListControls(), 300, 340) {
        list = w.FindAs<duListBox>(u"l");
        bar = w.FindAs<duScroll>(u"vb");
        Fill(*list, rows);
        PaintWindow(GetWindowRecord(w.host()), nullptr);
    }
    SkinWindow w;
    duListBox* list = nullptr;
    duScroll* bar = nullptr;
};

void BM_ListWheelNotch(benchmark::State& state) {
    FilledList s(static_cast<int>(state.range(0)));
    int notch = 0;
    for (auto _ : state) {
        const int delta = (notch++ / 50) % 2 ? 120 : -120;  // 50 notches down, 50 back up
        DispatchPluginMessage(s.list, kPluginMouseWheel, win::MakeWParam(0, static_cast<uint16_t>(delta)), 0);
    }
}
BENCHMARK(BM_ListWheelNotch)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ListThumbDragStep(benchmark::State& state) {
    FilledList s(static_cast<int>(state.range(0)));
    const gfx::Rect thumb = s.bar->PartRect(kScrollPartThumb);
    gfx::Rect bar;
    s.bar->GetRect(&bar);
    const int x = bar.left + 7, y = bar.top + thumb.top + 1;
    const int travel = bar.height() - 2 * 14 - thumb.height();
    DispatchPluginMessage(s.bar, kPluginMouseLDown, 0, win::MakeLParam(x, y));
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % travel;  // down the whole track and again, a new position every move
        DispatchPluginMessage(s.bar, kPluginMouseMove, 0, win::MakeLParam(x, y + step));
    }
    DispatchPluginMessage(s.bar, kPluginMouseLUp, 0, win::MakeLParam(x, y));
}
BENCHMARK(BM_ListThumbDragStep)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// 2,000 rows, each a layout holding a text and a check box, under 20 panel nodes.
std::u16string ExControls() {
    std::u16string rows;
    for (int i = 0; i < 2000; ++i) {
        if (i % 100 == 0) rows += u"<impanelnode level=\"1\" height=\"24\" style=\"box\" text=\"Group\"/>";
        rows += u"<layout height=\"28\"><static left=\"8\" top=\"4\" width=\"150\" height=\"20\" style=\"inset\" "
                u"text=\"Row " + Num(i) + u"\"/><checkbox left=\"170\" top=\"4\" width=\"20\" height=\"20\" "
                u"style=\"box\"/></layout>";
    }
    return u"<listboxex name=\"x\" left=\"20\" top=\"20\" width=\"240\" height=\"300\" style=\"box\" "
           u"itemstyle=\"box\" vertscrollbar=\"vb\">" + rows + kBar + u"</listboxex>";
}

void BM_ListBoxExWheelNotch2000(benchmark::State& state) {
    SkinWindow w(StandardTheme(), ExControls(), 300, 340);
    auto* bar = w.FindAs<duScroll>(u"vb");
    PaintWindow(GetWindowRecord(w.host()), nullptr);
    int notch = 0;
    for (auto _ : state) {
        const int delta = (notch++ / 50) % 2 ? 120 : -120;
        DispatchPluginMessage(bar, kPluginMouseWheel, win::MakeWParam(0, static_cast<uint16_t>(delta)), 0);
    }
}
BENCHMARK(BM_ListBoxExWheelNotch2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
