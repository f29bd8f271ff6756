// Views at scale, side by side: the list control, the tree list, the report view, the list
// box and the extended list box, each 300 x 400 in a 320 x 440 window on the headless
// display and filled with 1,000, 10,000 and 100,000 rows. For each: one wheel notch (the
// real route: the window's wheel message, the bar, the view's scroll and its repaint), one
// mouse move from one row to another (hit test, hover, the hot row's repaint) and one full
// frame of the window. The goal is a flat table: 100,000 rows within 1.2 times 1,000.
//
// Also: filling a report view of 100,000 rows from the front and from the back, a window
// of 100,000 controls in 10 panels under a moving mouse, and the memory a list control row
// takes (counter "bytes_per_row").
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "platform/win/window_api.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/data_views/header_ctrl.h"
#include "ui/controls/data_views/list_ctrl.h"
#include "ui/controls/data_views/report_view.h"
#include "ui/controls/data_views/tree_list.h"
#include "ui/controls/lists/list_box.h"
#include "ui/controls/lists/list_box_ex.h"
#include "ui/controls/scroll/scroll_view.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace {

using namespace vexlo;
using namespace vexlo::ui;
using namespace vexlo::ui::testing;

std::u16string Num(int v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

constexpr std::u16string_view kBar =
    u"<scrollbar name=\"vb\" style=\"box\" left=\"-14\" width=\"14\" vertanchor=\"2\" step=\"20\" arrowheight=\"14\"/>";
// The scrolled views lay out their bars only when they have both.
constexpr std::u16string_view kBars =
    u"<scrollbar name=\"vb\" style=\"box\" left=\"-14\" width=\"14\" vertanchor=\"2\" step=\"20\" arrowheight=\"14\"/>"
    u"<scrollbar name=\"hb\" style=\"box\" vert=\"false\" top=\"-14\" height=\"14\" horzanchor=\"2\" step=\"20\" "
    u"arrowheight=\"14\"/>";
constexpr std::u16string_view kRowTemplate =
    u"<layout name=\"row\" type=\"1\" visible=\"false\" width=\"280\" height=\"20\" style=\"box\">"
    u"<static width=\"180\" height=\"20\" text=\"name\"/><static width=\"100\" height=\"20\" text=\"size\"/></layout>";

enum class View { kListCtrl, kTreeList, kReportView, kListBox, kListBoxEx };

std::u16string Controls(View view) {
    const std::u16string bar(kBar);
    const std::u16string bars(kBars);
    const std::u16string header =
        u"<headerctrl name=\"h\" left=\"10\" width=\"300\" height=\"20\" itemstyle=\"box\" listctrl=\"v\"/>";
    switch (view) {
        case View::kListCtrl:
        case View::kTreeList: {
            const std::u16string element = view == View::kListCtrl ? u"listctrl" : u"treelistctrl";
            return header + u"<" + element +
                   u" name=\"v\" left=\"10\" top=\"20\" width=\"300\" height=\"400\" headerctrl=\"h\" "
                   u"vertscrollbar=\"vb\" horzscrollbar=\"hb\">" +
                   bars + u"</" + element + u">" + std::u16string(kRowTemplate) +
                   u"<layout name=\"trow\" type=\"1\" visible=\"false\" width=\"280\" height=\"20\" style=\"box\">"
                   u"<treelistitem width=\"180\" height=\"20\"><static width=\"150\" height=\"20\" text=\"name\"/>"
                   u"</treelistitem><static width=\"100\" height=\"20\" text=\"size\"/></layout>";
        }
        case View::kReportView:
            return u"<reportview name=\"v\" left=\"10\" top=\"20\" width=\"300\" height=\"400\" horzanchor=\"3\" "
                   u"vertanchor=\"3\" headerheight=\"20\" headerstyle=\"box\" linestyle=\"box\" cellstyle=\"box\" "
                   u"vertscrollbar=\"vb\" horzscrollbar=\"hb\">" +
                   bars + u"</reportview>";
        case View::kListBox:
            return u"<listbox name=\"v\" left=\"10\" top=\"20\" width=\"300\" height=\"400\" itemheight=\"20\" "
                   u"itemstyle=\"box\" vertscrollbar=\"vb\">" +
                   bar + u"</listbox>";
        case View::kListBoxEx:
            return u"<listboxex name=\"v\" left=\"10\" top=\"20\" width=\"300\" height=\"400\" itemstyle=\"box\" "
                   u"vertscrollbar=\"vb\">" +
                   bar + u"</listboxex>" +
                   u"<static name=\"xrow\" visible=\"false\" height=\"20\" style=\"box\" text=\"row\"/>";
    }
    return {};
}

const char* Name(View view) {
    switch (view) {
        case View::kListCtrl: return "list control";
        case View::kTreeList: return "tree list";
        case View::kReportView: return "report view";
        case View::kListBox: return "list box";
        case View::kListBoxEx: return "extended list box";
    }
    return "";
}

struct ViewWindow {
    ViewWindow(View view, int rows) : w(StandardTheme(), Controls(view), 320, 440) {
        duPlugin* v = w.Find(u"v");
        if (auto* header = w.FindAs<duHeaderCtrl>(u"h")) {
            header->InsertColumn(-1, u"Name", 0, 180, u"");
            header->InsertColumn(-1, u"Size", 0, 100, u"");
        }
        switch (view) {
            case View::kListCtrl: {
                auto* list = dynamic_cast<duListCtrl*>(v);
                for (int i = 0; i < rows; ++i) list->InsertRow(-1, u"row");
                break;
            }
            case View::kTreeList: {
                // Folders of 99 files, all open.
                auto* tree = dynamic_cast<duTreeListCtrl*>(v);
                ItemHandle folder = kRootItemHandle;
                for (int i = 0; i < rows; ++i) {
                    if (i % 100 == 0) folder = tree->InsertItem(kRootItemHandle, kInsertLastHandle, u"trow");
                    else tree->InsertItem(folder, kInsertLastHandle, u"trow");
                }
                break;
            }
            case View::kReportView: {
                auto* report = dynamic_cast<duReportView*>(v);
                report->InsertColumn(-1, 180, u"Name");
                report->InsertColumn(-1, 100, u"Size");
                for (int i = 0; i < rows; ++i) {
                    report->InsertRow(-1, 20);
                    report->SetCellText(i, 0, u"document.txt");
                    report->SetCellText(i, 1, u"12 KB");
                }
                break;
            }
            case View::kListBox: {
                auto* box = dynamic_cast<duListBox*>(v);
                for (int i = 0; i < rows; ++i) box->InsertItem(-1, u"document.txt", u"");
                break;
            }
            case View::kListBoxEx: {
                auto* box = dynamic_cast<duListBoxEx*>(v);
                duPlugin* templ = w.Find(u"xrow");
                for (int i = 0; i < rows; ++i) {
                    duPlugin* row = ClonePlugin(templ, box, RecordOf(box), i);
                    row->SetVisible(1);
                }
                box->Rearrange();
                break;
            }
        }
        // A click in the view gives it the wheel.
        w.harness().Click(w.host(), 100, 40);
        w.harness().Pump();
        // The presentation is measured, not the copies a test would keep.
        w.harness().backend().SetKeepFrames(false);
        w.harness().backend().ClearFrames();
    }
    SkinWindow w;
};

// Rows per case: 1,000, 10,000, 100,000; views by their enum value.
void Sizes(benchmark::internal::Benchmark* b) {
    for (int view = 0; view <= static_cast<int>(View::kListBoxEx); ++view) {
        for (int rows : {1000, 10000, 100000}) b->Args({view, rows});
    }
}

// The view's vertical offset, however the view keeps it.
int32_t Offset(ViewWindow& v) {
    duPlugin* view = v.w.Find(u"v");
    if (auto* scrolled = dynamic_cast<duScrollView*>(view)) return scrolled->yOffset();
    if (auto* box = dynamic_cast<duListBoxEx*>(view)) return box->offset();
    if (auto* box = dynamic_cast<duListBox*>(view)) return box->offset();
    return -1;
}

std::string Label(const benchmark::State& state) {
    return std::string(Name(static_cast<View>(state.range(0)))) + ", " + std::to_string(state.range(1)) + " rows";
}

void BM_WheelNotch(benchmark::State& state) {
    ViewWindow v(static_cast<View>(state.range(0)), static_cast<int>(state.range(1)));
    const gfx::Point at = v.w.harness().ToScreen(v.w.host(), 150, 200);
    int notch = 0;
    for (auto _ : state) {
        // Down and back up again, so every size scrolls through the same rows.
        v.w.harness().Wheel(at.x, at.y, (notch++ / 8) % 2 ? 120 : -120);
        v.w.harness().Pump();
    }
    // A notch that scrolled nothing would measure nothing.
    const int32_t before = Offset(v);
    v.w.harness().Wheel(at.x, at.y, -120);
    v.w.harness().Pump();
    if (Offset(v) == before) state.SkipWithError("the wheel did not scroll the view");
    state.SetLabel(Label(state));
}
BENCHMARK(BM_WheelNotch)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_MouseMove(benchmark::State& state) {
    ViewWindow v(static_cast<View>(state.range(0)), static_cast<int>(state.range(1)));
    int k = 0;
    for (auto _ : state) {
        v.w.harness().MoveTo(v.w.host(), 150, 100 + (k++ % 2) * 40);
        v.w.harness().Pump();
    }
    state.SetLabel(Label(state));
}
BENCHMARK(BM_MouseMove)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_FullFrame(benchmark::State& state) {
    ViewWindow v(static_cast<View>(state.range(0)), static_cast<int>(state.range(1)));
    WindowRecord* record = RecordOf(v.w.Find(u"v"));
    gfx::Bitmap target(320, 440);
    for (auto _ : state) PaintWindow(record, &target);
    state.SetLabel(Label(state));
}
BENCHMARK(BM_FullFrame)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_ReportViewFill(benchmark::State& state) {
    const bool front = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto v = std::make_unique<ViewWindow>(View::kReportView, 0);
        auto* report = v->w.FindAs<duReportView>(u"v");
        state.ResumeTiming();
        for (int i = 0; i < 100000; ++i) {
            const int32_t at = report->InsertRow(front ? 0 : -1, 20);
            report->SetCellText(at, 0, u"document.txt");
        }
        state.PauseTiming();
        v.reset();
        state.ResumeTiming();
    }
    state.SetLabel(front ? "100,000 rows, each at the front" : "100,000 rows, each at the back");
}
BENCHMARK(BM_ReportViewFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100,000 small controls in 10 panels side by side; the mouse moves inside one panel.
void BM_ManyControlsMouseMove(benchmark::State& state) {
    std::u16string controls;
    for (int p = 0; p < 10; ++p) {
        controls += u"<layout name=\"p" + Num(p) + u"\" left=\"" + Num(p * 50) +
                    u"\" top=\"0\" width=\"50\" height=\"500\" horzanchor=\"3\" vertanchor=\"3\">";
        for (int i = 0; i < 10000; ++i) {
            controls += u"<static left=\"" + Num(i % 10 * 5) + u"\" top=\"" + Num(i / 10 % 100 * 5) +
                        u"\" width=\"5\" height=\"5\" horzanchor=\"3\" vertanchor=\"3\"/>";
        }
        controls += u"</layout>";
    }
    SkinWindow w(StandardTheme(), controls, 500, 500);
    if (!w.ok()) {
        state.SkipWithError("the window of 100,000 controls did not load");
        return;
    }
    w.harness().backend().SetKeepFrames(false);
    w.harness().backend().ClearFrames();
    // The first visit of each control under the path builds what its painting caches.
    for (int i = 0; i < 200; ++i) {
        w.harness().MoveTo(w.host(), 120 + i % 7, 200 + (i % 5) * 3);
        w.harness().Pump();
    }
    int k = 0;
    for (auto _ : state) {
        w.harness().MoveTo(w.host(), 120 + k % 7, 200 + (k % 5) * 3);
        ++k;
        w.harness().Pump();
    }
    state.SetLabel("100,000 controls in 10 panels");
}
BENCHMARK(BM_ManyControlsMouseMove)->Unit(benchmark::kMicrosecond);

void BM_ListRowMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto v = std::make_unique<ViewWindow>(View::kListCtrl, 0);
        auto* list = v->w.FindAs<duListCtrl>(u"v");
        const size_t before = mallinfo2().uordblks;
        for (int i = 0; i < 10000; ++i) list->InsertRow(-1, u"row");
        // The turn ends: the rows out of view go back to the store.
        v->w.harness().Pump();
        const size_t after = mallinfo2().uordblks;
        state.counters["bytes_per_row"] = static_cast<double>(after - before) / 10000.0;
        state.counters["live_rows"] = static_cast<double>(list->liveRowCount());
    }
    state.SetLabel("list control, a row of two cells");
}
BENCHMARK(BM_ListRowMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
