// The tree control at the scale programs feed it: a 300 x 400 tree (rows 18 high, both
// bars) in a 320 x 420 window on the headless display. Building a tree of 100,000 items
// (100 folders of 990 files and one folder of 10,000); expanding that folder of 10,000
// children and collapsing it again, each with the rows array the next paint gathers; one
// scrolled frame (a new offset from the bar and the tree's repaint) with 1,000 and 100,000
// items, which must cost the same.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/ui/controls/skin_window.h"
#include "ui/controls/data_views/header_ctrl.h"
#include "ui/controls/data_views/list_ctrl.h"
#include "ui/controls/data_views/tree_ctrl.h"
#include "ui/core/windows/plugin_functions.h"

namespace {

using namespace vexlo;
using namespace vexlo::ui;
using namespace vexlo::ui::testing;

constexpr std::u16string_view kTree =
    u"<treectrl name=\"t\" left=\"10\" top=\"10\" width=\"300\" height=\"400\" itemstyle=\"box\" indentstyle=\"box\" "
    u"font=\"f\" indentwidth=\"16\" indentheight=\"16\" indenticonspace=\"2\" icontextspace=\"4\" "
    u"vertscrollbar=\"vb\" horzscrollbar=\"hb\">"
    u"<scrollbar name=\"vb\" style=\"box\" left=\"-14\" width=\"14\" vertanchor=\"2\" step=\"18\" arrowheight=\"14\"/>"
    u"<scrollbar name=\"hb\" style=\"box\" vert=\"false\" top=\"-14\" height=\"14\" horzanchor=\"2\" step=\"20\" "
    u"arrowheight=\"14\"/></treectrl>";

struct TreeWindow {
    TreeWindow() : w(StandardTheme(), kTree, 320, 420) { tree = w.FindAs<duTreeCtrl>(u"t"); }
    // `items` in all: one folder of 10,000 files (when there is room), the rest in folders
    // of 990. Returns the big folder.
    ItemHandle Fill(int items) {
        ItemHandle big = kNoItem;
        int made = 0;
        if (items >= 20000) {
            big = tree->InsertItem(u"big folder", u"ico", kRootItemHandle, kInsertLastHandle);
            for (int i = 0; i < 10000; ++i) tree->InsertItem(u"file.txt", u"ico", big, kInsertLastHandle);
            made = 10001;
        }
        while (made < items) {
            const ItemHandle folder = tree->InsertItem(u"folder", u"ico", kRootItemHandle, kInsertLastHandle);
            ++made;
            for (int i = 0; i < 990 && made < items; ++i, ++made) {
                tree->InsertItem(u"document.txt", u"ico", folder, kInsertLastHandle);
            }
        }
        return big;
    }
    SkinWindow w;
    duTreeCtrl* tree = nullptr;
};

void BM_TreeBuild(benchmark::State& state) {
    TreeWindow t;
    for (auto _ : state) {
        t.Fill(static_cast<int>(state.range(0)));
        state.PauseTiming();
        t.tree->DeleteAllItems();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(state.range(0)) + " items");
}
BENCHMARK(BM_TreeBuild)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TreeExpandBigFolder(benchmark::State& state) {
    TreeWindow t;
    const ItemHandle big = t.Fill(100000);
    const bool expand = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        t.tree->Expand(big, !expand);
        t.tree->VisibleRows();
        state.ResumeTiming();
        t.tree->Expand(big, expand);
        benchmark::DoNotOptimize(t.tree->VisibleRows().size());
    }
    state.SetLabel(expand ? "expand 10,000 children" : "collapse 10,000 children");
}
BENCHMARK(BM_TreeExpandBigFolder)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_TreeScrolledFrame(benchmark::State& state) {
    TreeWindow t;
    t.Fill(static_cast<int>(state.range(0)));
    int32_t height = 0;
    t.tree->GetContentSize(nullptr, &height);
    t.tree->VisibleRows();
    int step = 0;
    for (auto _ : state) {
        // A new offset every frame, half a row apart, through the whole content.
        step = (step + 1) % 2000;
        t.tree->OnVScroll(5, static_cast<int32_t>(int64_t{height - 400} * step / 2000));
    }
    state.SetLabel(std::to_string(state.range(0)) + " items");
}
BENCHMARK(BM_TreeScrolledFrame)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A header over a list of 10,000 rows cloned from a row of two cells, 300 x 400: one
// scrolled frame (a new offset, the rows in view placed and shown, those out of view
// hidden, the list repainted), and one step of a column drag (every row in view resized).
constexpr std::u16string_view kList =
    u"<headerctrl name=\"h\" left=\"10\" width=\"300\" height=\"20\" itemstyle=\"box\" listctrl=\"l\"/>"
    u"<listctrl name=\"l\" left=\"10\" top=\"20\" width=\"300\" height=\"400\" headerctrl=\"h\" "
    u"vertscrollbar=\"vb\" horzscrollbar=\"hb\">"
    u"<scrollbar name=\"vb\" style=\"box\" left=\"-14\" width=\"14\" vertanchor=\"2\" step=\"20\" arrowheight=\"14\"/>"
    u"<scrollbar name=\"hb\" style=\"box\" vert=\"false\" top=\"-14\" height=\"14\" horzanchor=\"2\" step=\"20\" "
    u"arrowheight=\"14\"/></listctrl>"
    u"<layout name=\"row\" type=\"1\" visible=\"false\" width=\"280\" height=\"20\" style=\"box\">"
    u"<static width=\"180\" height=\"20\" text=\"name\"/><static width=\"100\" height=\"20\" text=\"size\"/></layout>";

struct ListWindow {
    explicit ListWindow(int rows) : w(StandardTheme(), kList, 320, 440) {
        header = w.FindAs<duHeaderCtrl>(u"h");
        list = w.FindAs<duListCtrl>(u"l");
        header->InsertColumn(-1, u"Name", 0, 180, u"");
        header->InsertColumn(-1, u"Size", 0, 100, u"");
        for (int i = 0; i < rows; ++i) list->InsertRow(-1, u"row");
    }
    SkinWindow w;
    duHeaderCtrl* header = nullptr;
    duListCtrl* list = nullptr;
};

void BM_ListScrolledFrame(benchmark::State& state) {
    ListWindow l(static_cast<int>(state.range(0)));
    const int64_t height = l.list->GetTotalHeight();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 2000;
        l.list->OnVScroll(5, static_cast<int32_t>((height - 400) * step / 2000));
    }
    state.SetLabel(std::to_string(state.range(0)) + " rows");
}
BENCHMARK(BM_ListScrolledFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ListColumnDragStep(benchmark::State& state) {
    ListWindow l(static_cast<int>(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 100;
        l.header->SetColumnWidth(0, 130 + step);
    }
    state.SetLabel(std::to_string(state.range(0)) + " rows");
}
BENCHMARK(BM_ListColumnDragStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
