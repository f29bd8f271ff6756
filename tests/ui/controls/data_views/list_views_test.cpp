// The header, the list of cloned rows and the tree list in one skin window: the header's
// columns, separators, sort clicks (45) and check box (46), separator drags; the list's
// rows in and out of view, the first visible row as rows come above it, the cells taking
// the header's widths, selection and hover; the tree list's rows leaving and coming back
// with collapse and expand, rows made under collapsed items, and check states
// propagating down, up and to the header; rows out of view unmade at the end of a turn and
// made again with their state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/win/messages.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/data_views/data_view_limits.h"
#include "ui/controls/data_views/header_ctrl.h"
#include "ui/controls/data_views/list_ctrl.h"
#include "ui/controls/data_views/tree_list.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/core/object_model/state.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using testing::Notification;
using testing::SkinWindow;
using testing::StandardTheme;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kScale = 10;
#else
constexpr int kScale = 1;
#endif

constexpr uint32_t kGrey = 0xFFC8C8C8u;
constexpr uint32_t kGreen = 0xFF28A028u;

// The standard theme and a "mark" style: red when normal, green when checked.
std::u16string Theme() {
    std::u16string theme = StandardTheme();
    theme.insert(theme.rfind(u"</dsstyle>"),
                 u"<style name=\"mark\"><rect state=\"normal\" fillcolor=\"RGB(220,0,0)\" fill=\"true\"/>"
                 u"<rect state=\"checkedall\" fillcolor=\"RGB(40,160,40)\" fill=\"true\"/></style>");
    return theme;
}

// A header over a list at (0, 20), 200 by 100 with 10-pixel bars; row templates of 20
// pixels: a plain row of two cells and a tree-list row whose first cell is the item control.
constexpr std::u16string_view kControls =
    u"<headerctrl name=\"h\" width=\"220\" height=\"20\" itemstyle=\"box\" sepwidth=\"2\" borderwidth=\"1\" "
    u"listctrl=\"l\" showcheckbox=\"true\" checkboxx=\"2\" checkboxy=\"2\" checkboxwidth=\"16\" checkboxheight=\"16\" "
    u"checkboximage=\"ico\" sortstyle=\"mark\" sortx=\"-12\" sorty=\"6\" sortwidth=\"8\" sortheight=\"8\"/>"
    u"<TAG name=\"l\" top=\"20\" width=\"200\" height=\"100\" headerctrl=\"h\" vertscrollbar=\"vb\" horzscrollbar=\"hb\">"
    u"<scrollbar name=\"vb\" style=\"box\" left=\"-10\" width=\"10\" vertanchor=\"2\" step=\"20\" arrowheight=\"10\"/>"
    u"<scrollbar name=\"hb\" style=\"box\" vert=\"false\" top=\"-10\" height=\"10\" horzanchor=\"2\" step=\"20\" "
    u"arrowheight=\"10\"/></TAG>"
    u"<layout name=\"row\" type=\"1\" visible=\"false\" width=\"150\" height=\"20\" style=\"box\">"
    u"<static name=\"c0\" width=\"50\" height=\"20\"/><static name=\"c1\" width=\"50\" height=\"20\"/></layout>"
    u"<layout name=\"trow\" type=\"1\" visible=\"false\" width=\"150\" height=\"20\" style=\"box\">"
    u"<treelistitem name=\"ti\" width=\"100\" height=\"20\" indentx=\"2\" expandspace=\"16\" indentwidth=\"12\" "
    u"indentheight=\"12\" indentstyle=\"mark\" indentspace=\"2\" checkboximage=\"ico\" checkboxwidth=\"12\" "
    u"checkboxheight=\"12\" checkboxspace=\"2\"><static name=\"tt\" width=\"40\" height=\"20\"/></treelistitem>"
    u"<static name=\"tc\" width=\"50\" height=\"20\"/></layout>";

std::u16string Controls(std::u16string_view listElement) {
    std::u16string c(kControls);
    for (size_t at = c.find(u"TAG"); at != std::u16string::npos; at = c.find(u"TAG")) c.replace(at, 3, listElement);
    return c;
}

gfx::Rect RectOf(const duPlugin* p) {
    gfx::Rect r;
    p->GetRect(&r);
    return r;
}

void Move(duPlugin* p, int x, int y) { DispatchPluginMessage(p, kPluginMouseMove, 0, win::MakeLParam(x, y)); }
void Press(duPlugin* p, int x, int y) { DispatchPluginMessage(p, kPluginMouseLDown, 0, win::MakeLParam(x, y)); }
void Release(duPlugin* p, int x, int y) { DispatchPluginMessage(p, kPluginMouseLUp, 0, win::MakeLParam(x, y)); }
void Click(duPlugin* p, int x, int y) {
    Move(p, x, y);
    Press(p, x, y);
    Release(p, x, y);
}

struct Views {
    explicit Views(std::u16string_view list = u"listctrl") : w(Theme(), Controls(list), 240, 140) {
        h = w.FindAs<duHeaderCtrl>(u"h");
        l = w.FindAs<duListCtrl>(u"l");
        if (h) {
            h->InsertColumn(-1, u"Name", 0, 100, u"ico");
            h->InsertColumn(-1, u"Size", 0, 50, u"");
        }
    }
    // Indices of the rows shown, top to bottom.
    std::vector<int> Shown() const {
        std::vector<int> indices;
        for (duPlugin* row : l->shownRows()) {
            for (int i = 0; i < l->GetRowCount(); ++i) {
                if (l->GetRow(i) == row) indices.push_back(i);
            }
        }
        return indices;
    }
    // Scrolls as the user does: the bar moves and tells the list.
    void ScrollTo(int position) {
        auto* bar = w.FindAs<duScroll>(u"vb");
        bar->SetPos(position);
        l->OnVScroll(5, bar->GetPos());
    }
    int VisibleRowControls() const {
        int count = 0;
        for (int i = 0; i < l->GetRowCount(); ++i) count += l->GetRow(i)->IsVisible() ? 1 : 0;
        return count;
    }
    SkinWindow w;
    duHeaderCtrl* h = nullptr;
    duListCtrl* l = nullptr;
};

// ---- Header ---------------------------------------------------------------------------

TEST(HeaderCtrl, ColumnsSeparatorsAndTheTotalWidth) {
    Views v;
    ASSERT_TRUE(v.w.ok() && v.h);
    EXPECT_EQ(v.h->GetTotalWidth(), 156);
    EXPECT_EQ(v.h->ColumnLeft(1), 103);
    // Over a column it becomes hot; over a separator the hot column goes and the
    // separator is remembered; over neither, both stay.
    const struct {
        int x;
        int32_t hot, separator;
    } moves[] = {{1, 0, -1}, {100, 0, -1}, {101, 0, 0} /* hot cleared below */, {103, 1, 0}, {152, 1, 0},
                 {153, -1, 1}, {154, -1, 1}, {155, -1, 1}, {0, -1, 1}};
    for (const auto& m : moves) {
        Move(v.h, m.x, 10);
        if (m.x == 101) {
            EXPECT_EQ(v.h->hotColumn(), -1);
            EXPECT_EQ(v.h->separatorIndex(), 0);
            continue;
        }
        EXPECT_EQ(v.h->hotColumn(), m.hot) << m.x;
        EXPECT_EQ(v.h->separatorIndex(), m.separator) << m.x;
    }
    // The kept value is kept, and its column has no width; positions out of range fail.
    EXPECT_EQ(v.h->InsertColumn(1, u"Kept", 1, 77, u""), 1);
    EXPECT_EQ(v.h->GetColumnWidth(1), 0);
    EXPECT_EQ(v.h->Column(1)->keptValue, 77);
    EXPECT_EQ(v.h->InsertColumn(5, u"x", 0, 10, u""), 0);
    EXPECT_EQ(v.h->InsertColumn(-2, u"x", 0, 10, u""), 0);
    EXPECT_EQ(v.h->InsertColumn(0, u"neg", 0, -40, u""), 1);
    EXPECT_EQ(v.h->GetColumnWidth(0), 0) << "no negative widths";
    EXPECT_EQ(v.h->GetTotalWidth(), 156 + 2 + 2);
    // At most kMaxHeaderColumns columns, however many a script asks for.
    while (v.h->GetColumnCount() < kMaxHeaderColumns) ASSERT_EQ(v.h->InsertColumn(-1, u"c", 0, 1, u""), 1);
    EXPECT_EQ(v.h->InsertColumn(-1, u"one too many", 0, 1, u""), 0);
}

TEST(HeaderCtrl, SortClicksCycleTheDirectionAndTheMark) {
    Views v;
    ASSERT_TRUE(v.w.ok() && v.h);
    const uint32_t expectedMark[] = {kGreen, 0xFFDC0000u, kGreen};  // states 256, 1, 256
    for (int i = 0; i < 3; ++i) {
        Click(v.h, 120, 10);
        // The mark sits 12 pixels before the column's right edge (153), 6 from the top.
        EXPECT_EQ(v.w.Paint(v.h).pixel(145, 9), expectedMark[i]) << i;
    }
    EXPECT_EQ(v.w.notifications, (std::vector<Notification>{{u"h", 45, 1, 0}, {u"h", 45, 1, 1}, {u"h", 45, 1, 0}}));
    EXPECT_EQ(v.h->Column(0)->sorted, 0) << "other columns keep their flag";
    EXPECT_EQ(v.h->Column(1)->state, 1u);
}

TEST(HeaderCtrl, CheckBoxCyclesFromAnyStateAndReports) {
    Views v;
    ASSERT_TRUE(v.w.ok() && v.h);
    v.h->SetCheckState(kMixed);
    // The box: x from borderwidth + 2, y from 2, 16 by 16.
    Click(v.h, 5, 5);
    EXPECT_EQ(v.h->GetCheckState(), kUnchecked);
    Click(v.h, 5, 5);
    EXPECT_EQ(v.h->GetCheckState(), kChecked);
    EXPECT_EQ(v.w.notifications, (std::vector<Notification>{{u"h", 46, 1, 0}, {u"h", 46, 2, 0}}));
    // A hidden check box takes no clicks: the press sorts.
    v.h->SetShowCheckBox(0);
    v.w.notifications.clear();
    Click(v.h, 5, 5);
    EXPECT_EQ(v.w.notifications, (std::vector<Notification>{{u"h", 45, 0, 0}}));
}

TEST(HeaderCtrl, DraggingASeparatorResizesTheColumnAndItsCellsNeverBelowZero) {
    Views v;
    ASSERT_TRUE(v.w.ok() && v.h && v.l);
    ASSERT_NE(v.l->InsertRow(-1, u"row"), nullptr);
    Move(v.h, 101, 10);
    Press(v.h, 101, 10);
    ASSERT_TRUE(v.h->dragging());
    const struct {
        int x, width;
    } drags[] = {{131, 130}, {60, 59}, {4, 3}, {2, 1}, {1, 0} /* below 1 */, {-40, 0} /* past the start */};
    for (const auto& d : drags) {
        Move(v.h, d.x, 10);
        EXPECT_EQ(v.h->GetColumnWidth(0), d.width) << d.x;
        EXPECT_EQ(v.h->GetTotalWidth(), d.width + 50 + 4 + 2);
        EXPECT_EQ(RectOf(v.l->GetRow(0)->GetFirstChild()).width(), d.width + 2) << "the cell follows";
    }
    Release(v.h, -40, 10);
    EXPECT_FALSE(v.h->dragging());
    EXPECT_EQ(RectOf(v.l->GetRow(0)).width(), 56);
}

// ---- List -----------------------------------------------------------------------------

TEST(ListCtrl, OnlyTheRowsInViewAreShown) {
    Views v;
    ASSERT_TRUE(v.w.ok() && v.l);
    EXPECT_EQ(v.l->InsertRow(1, u"row"), nullptr) << "past the end";
    EXPECT_EQ(v.l->InsertRow(0, u"nothing"), nullptr);
    EXPECT_EQ(v.l->InsertRow(0, nullptr), nullptr);
    for (int i = 0; i < 10; ++i) ASSERT_NE(v.l->InsertRow(-1, u"row"), nullptr);
    EXPECT_EQ(v.l->GetTotalHeight(), 200);
    int32_t width = 0, height = 0;
    v.l->GetContentSize(&width, &height);
    EXPECT_EQ(width, 156);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(v.Shown(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(v.VisibleRowControls(), 5);
    EXPECT_EQ(RectOf(v.l->GetRow(2)).top, 20 + 40);
    // The cells take the header's widths and the rows its total width.
    EXPECT_EQ(RectOf(v.l->GetRow(0)).width(), 156);
    EXPECT_EQ(RectOf(v.l->GetRow(0)->GetFirstChild()).width(), 102);

    v.ScrollTo(30);
    EXPECT_EQ(v.l->firstVisibleIndex(), 1);
    EXPECT_EQ(v.l->firstVisibleTop(), 20);
    EXPECT_EQ(v.Shown(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(v.VisibleRowControls(), 6);
    EXPECT_EQ(RectOf(v.l->GetRow(1)).top, 20 - 10);
    v.ScrollTo(0);
    EXPECT_EQ(v.Shown(), (std::vector<int>{0, 1, 2, 3, 4}));
    v.l->OnVScroll(99, 5);
    EXPECT_EQ(v.l->yOffset(), 0) << "an unknown code changes nothing";
}

TEST(ListCtrl, ARowInsertedAboveTheFirstVisibleKeepsTheOffset) {
    Views v;
    ASSERT_TRUE(v.w.ok() && v.l);
    for (int i = 0; i < 10; ++i) v.l->InsertRow(-1, u"row");
    v.ScrollTo(50);
    duPlugin* atOffset = v.l->GetRow(2);  // content 40 to 60 holds the offset 50
    ASSERT_EQ(v.l->GetFirstVisibleRow(), atOffset);
    for (int position : {0, 2}) {
        SCOPED_TRACE(position);
        const int32_t first = v.l->firstVisibleIndex();
        v.l->InsertRow(position, u"row");
        EXPECT_EQ(v.l->yOffset(), 50);
        // The first visible row is again the one holding the offset, with its own top.
        EXPECT_EQ(v.l->firstVisibleIndex(), 2);
        EXPECT_EQ(v.l->firstVisibleTop(), 40);
        EXPECT_EQ(RectOf(v.l->GetFirstVisibleRow()).top, 20 - 10);
        EXPECT_EQ(v.l->GetRow(first + 1), atOffset) << "the rows moved down by one";
        atOffset = v.l->GetRow(2);
    }
    // A deletion above it does the same.
    v.l->DeleteRow(0);
    EXPECT_EQ(v.l->firstVisibleIndex(), 2);
    EXPECT_EQ(v.l->firstVisibleTop(), 40);
    EXPECT_EQ(v.l->GetTotalHeight(), 220);
    EXPECT_EQ(v.l->DeleteRow(11), 0);
    v.l->ScrollToTop();
    EXPECT_EQ(v.l->yOffset(), 0);
    EXPECT_EQ(v.Shown(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(ListCtrl, ClicksSelectAndMovesMakeOtherRowsHot) {
    Views v;
    ASSERT_TRUE(v.w.ok() && v.l);
    for (int i = 0; i < 4; ++i) v.l->InsertRow(-1, u"row");
    duPlugin* r0 = v.l->GetRow(0);
    duPlugin* r1 = v.l->GetRow(1);
    const auto send = [&](uint32_t message, int x, int y) { v.l->OnWndProc(v.w.host(), message, 0, win::MakeLParam(x, y)); };
    send(win::WM_MOUSEMOVE, 50, 30);
    EXPECT_EQ(v.l->GetHotRow(), r0);
    EXPECT_EQ(r0->stateField(), static_cast<uint32_t>(kStateOver));
    send(win::WM_LBUTTONDOWN, 50, 30);
    EXPECT_EQ(v.l->GetSelectedRow(), r0);
    EXPECT_EQ(r0->stateField(), static_cast<uint32_t>(kStatePress));
    EXPECT_TRUE(v.l->wheelFocus());
    send(win::WM_MOUSEMOVE, 50, 50);
    EXPECT_EQ(v.l->GetHotRow(), r1);
    EXPECT_EQ(r0->stateField(), static_cast<uint32_t>(kStatePress)) << "the selected row is never made hot";
    send(win::WM_MOUSEMOVE, 50, 30);
    EXPECT_EQ(v.l->GetHotRow(), nullptr);
    EXPECT_EQ(r1->stateField(), static_cast<uint32_t>(kStateNormal));
    send(win::WM_LBUTTONDOWN, 230, 30);  // outside: no wheel focus, no selection change
    EXPECT_FALSE(v.l->wheelFocus());
    v.l->SelectRow(1);
    EXPECT_EQ(v.l->GetSelectedRowIndex(), 1);
    EXPECT_EQ(r0->stateField(), static_cast<uint32_t>(kStateNormal));
    EXPECT_EQ(r1->stateField(), static_cast<uint32_t>(kStateOver));
    // A host deleting a row itself leaves no trace of it in the list.
    DeletePlugin(r1);
    EXPECT_EQ(v.l->GetRowCount(), 3);
    EXPECT_EQ(v.l->GetTotalHeight(), 60);
    EXPECT_EQ(v.l->GetSelectedRowIndex(), -1);
    EXPECT_EQ(v.l->SwapRows(0, 2), 1);
    EXPECT_EQ(v.l->SwapRows(1, 1), 0);
    EXPECT_EQ(v.l->SwapRows(0, 3), 0);
}

TEST(ListCtrl, TheWheelScrollsTheListAfterAClickInIt) {
    Views v;
    ASSERT_TRUE(v.w.ok() && v.l);
    for (int i = 0; i < 50; ++i) ASSERT_NE(v.l->InsertRow(-1, u"row"), nullptr);
    headless::HeadlessHarness& h = v.w.harness();
    const gfx::Rect list = RectOf(v.l);
    h.Click(v.w.host(), list.left + 20, list.top + 10);
    h.Pump();
    ASSERT_TRUE(v.l->wheelFocus());
    const gfx::Point at = h.ToScreen(v.w.host(), list.left + 20, list.top + 30);
    h.Wheel(at.x, at.y, -120);
    h.Pump();
    EXPECT_GT(v.l->yOffset(), 0) << "a notch down scrolls the rows";
    EXPECT_GT(v.l->firstVisibleIndex(), 0);
}

TEST(ListCtrl, TenThousandRowsScrollShowingOnlyThoseInView) {
    Views v;
    ASSERT_TRUE(v.w.ok() && v.l);
    const int n = 10'000 / kScale;
    for (int i = 0; i < n; ++i) ASSERT_NE(v.l->InsertRow(-1, u"row"), nullptr);
    v.ScrollTo(n * 20 - 90);
    EXPECT_EQ(v.VisibleRowControls(), 5);
    EXPECT_EQ(v.l->firstVisibleIndex(), n - 5);
    for (int i = n - 1; i >= 0; i -= 2) v.l->DeleteRow(i);
    EXPECT_EQ(v.l->GetRowCount(), n / 2);
    EXPECT_EQ(v.l->GetTotalHeight(), n / 2 * 20);
}

// ---- The row store: rows out of view are records, made again with their state ------------

// The text of a row's first cell.
std::u16string FirstCellText(duPlugin* row) {
    return row && row->GetFirstChild() ? row->GetFirstChild()->GetText() : u"<no row>";
}

TEST(ListCtrl, RowsOutOfViewAreUnmadeWhenTheTurnEndsAndComeBackWithTheirState) {
    Views v;
    ASSERT_TRUE(v.w.ok() && v.l);
    for (int i = 0; i < 10; ++i) ASSERT_NE(v.l->InsertRow(-1, u"row"), nullptr);
    // Changes to rows in view and out of it: a cell's text, a row's state and param, a
    // cell hidden, the selection.
    v.l->GetRow(0)->GetFirstChild()->SetText(u"first");
    duPlugin* seven = v.l->GetRow(7);
    seven->GetFirstChild()->SetText(u"seventh");
    seven->SetParam(77);
    seven->GetLastChild()->SetVisible(0);
    v.l->SelectRow(8);
    const PluginRef sevenRef(seven);
    const PluginRef sevenCell(v.w.Find(u"c07"));
    ASSERT_TRUE(sevenCell.alive());

    // Every row was given out this turn; when it ends, those out of view are unmade.
    EXPECT_EQ(v.l->liveRowCount(), 10u);
    v.w.harness().Pump();
    EXPECT_EQ(v.l->liveRowCount(), 5u);
    // A reference kept past the end of the turn (a script's, the C interface's) reads as gone.
    EXPECT_FALSE(sevenRef.alive());
    EXPECT_FALSE(sevenCell.alive());
    EXPECT_EQ(v.w.Find(u"c07"), nullptr) << "an unmade row's cells are not in the window's names";
    EXPECT_EQ(v.l->GetRowCount(), 10);
    EXPECT_EQ(v.l->GetTotalHeight(), 200);
    EXPECT_EQ(v.l->GetSelectedRowIndex(), 8);

    // Scrolled into view, the row is made again: same names, same state.
    v.ScrollTo(100);
    EXPECT_EQ(v.Shown(), (std::vector<int>{5, 6, 7, 8, 9}));
    duPlugin* again = v.w.Find(u"row7");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, v.l->GetRow(7));
    EXPECT_EQ(FirstCellText(again), u"seventh");
    EXPECT_EQ(again->GetParam(), 77);
    EXPECT_EQ(again->GetLastChild()->IsVisible(), 0);
    EXPECT_EQ(again->GetFirstChild()->IsVisible(), 1);
    EXPECT_EQ(v.w.Find(u"c07"), again->GetFirstChild());
    EXPECT_EQ(v.l->GetRow(8)->stateField(), static_cast<uint32_t>(kStateOver)) << "still selected";
    EXPECT_EQ(RectOf(v.l->GetRow(8)->GetFirstChild()).width(), 102) << "cells take the header's widths again";
    // A row out of view that is asked for comes back too, for the turn.
    v.w.harness().Pump();
    EXPECT_EQ(v.w.Find(u"row0"), nullptr);
    EXPECT_EQ(FirstCellText(v.l->GetRow(0)), u"first");
    EXPECT_EQ(FirstCellText(v.l->GetRow(1)), u"") << "an untouched row is the template's";

    // Selecting another row out of view takes the state off the old one, unmade or not.
    v.w.harness().Pump();
    v.l->SelectRow(2);
    v.w.harness().Pump();
    EXPECT_EQ(v.l->GetRow(8)->stateField(), static_cast<uint32_t>(kStateNormal));
    EXPECT_EQ(v.l->GetRow(2)->stateField(), static_cast<uint32_t>(kStateOver));

    // Deleting an unmade row deletes its record.
    v.w.harness().Pump();
    EXPECT_EQ(v.l->DeleteRow(0), 1);
    EXPECT_EQ(v.l->GetRowCount(), 9);
    EXPECT_EQ(v.l->GetTotalHeight(), 180);
    EXPECT_EQ(v.l->GetSelectedRowIndex(), 1);
    EXPECT_EQ(FirstCellText(v.l->GetRow(6)), u"seventh");
}

TEST(ListCtrl, ARowThatNoLongerHasItsTemplatesShapeOrHoldsTheFocusStaysAControl) {
    Views v;
    ASSERT_TRUE(v.w.ok() && v.l);
    for (int i = 0; i < 10; ++i) ASSERT_NE(v.l->InsertRow(-1, u"row"), nullptr);
    // A host deleting a cell: the row could not be made again as it is.
    const PluginRef reshaped(v.l->GetRow(8));
    DeletePlugin(v.l->GetRow(8)->GetFirstChild());
    const PluginRef focused(v.l->GetRow(9));
    SetFocusPlugin(RecordOf(v.l), v.l->GetRow(9)->GetLastChild());
    v.w.harness().Pump();
    EXPECT_EQ(v.l->liveRowCount(), 5u + 2u);
    EXPECT_TRUE(reshaped.alive());
    EXPECT_TRUE(focused.alive());
    // Scrolling through keeps them in place among the others.
    v.ScrollTo(100);
    EXPECT_EQ(v.l->GetRow(8), reshaped.get());
    EXPECT_EQ(RectOf(reshaped.get()).top, 20 + 60);
}

// ---- Tree list ------------------------------------------------------------------------

struct TreeListViews : Views {
    TreeListViews() : Views(u"treelistctrl") { t = w.FindAs<duTreeListCtrl>(u"l"); }
    ItemHandle Add(ItemHandle parent = kRootItemHandle) { return t->InsertItem(parent, kInsertLastHandle, u"trow"); }
    std::vector<ItemHandle> RowItems() const {
        std::vector<ItemHandle> items;
        for (int i = 0; i < t->GetRowCount(); ++i) {
            const auto* control = dynamic_cast<duTreeListItem*>(t->GetRow(i)->GetFirstChild());
            items.push_back(control ? control->GetItem() : kNoItem);
        }
        return items;
    }
    int32_t Check(ItemHandle item) const { return t->ItemControl(item)->GetCheckState(); }
    duTreeListCtrl* t = nullptr;
};

TEST(TreeListCtrl, CollapsingTakesDescendantRowsOutAndExpandingPutsThemBack) {
    TreeListViews v;
    ASSERT_TRUE(v.w.ok() && v.t);
    const ItemHandle a = v.Add();
    const ItemHandle a1 = v.Add(a);
    const ItemHandle a2 = v.Add(a);
    const ItemHandle a2x = v.Add(a2);
    const ItemHandle b = v.Add();
    EXPECT_EQ(v.RowItems(), (std::vector<ItemHandle>{a, a1, a2, a2x, b}));
    EXPECT_EQ(v.t->ItemControl(a2x)->GetLevel(), 3);
    EXPECT_EQ(v.t->GetTotalHeight(), 100);

    EXPECT_EQ(v.t->Expand(a2, false), 1);
    EXPECT_EQ(v.t->Expand(a2, false), 0) << "unchanged";
    EXPECT_EQ(v.t->Expand(b, false), 0) << "no children";
    EXPECT_EQ(v.t->Expand(a, false), 1);
    EXPECT_EQ(v.RowItems(), (std::vector<ItemHandle>{a, b}));
    EXPECT_EQ(v.t->GetTotalHeight(), 40);
    EXPECT_FALSE(v.t->GetItemRow(a1)->IsVisible());
    EXPECT_EQ(v.t->GetItemIndex(a1), -1);
    EXPECT_EQ(v.t->ItemControl(a)->GetExpanded(), 0);

    // A row made under a collapsed item waits outside the row list.
    const ItemHandle a3 = v.Add(a);
    ASSERT_NE(a3, kNoItem);
    EXPECT_EQ(v.RowItems(), (std::vector<ItemHandle>{a, b}));
    EXPECT_FALSE(v.t->GetItemRow(a3)->IsVisible());
    EXPECT_EQ(v.t->Expand(a, true), 1);
    EXPECT_EQ(v.RowItems(), (std::vector<ItemHandle>{a, a1, a2, a3, b})) << "a2's child stays out";
    EXPECT_EQ(RectOf(v.t->GetItemRow(a3)).top, 20 + 60);
    EXPECT_EQ(v.t->GetNextVisibleItem(a2), a3);
    EXPECT_EQ(v.t->GetNextItem(a2), a2x);

    // Deleting takes every row of the subtree, those outside the list too.
    ASSERT_EQ(v.t->SelectItem(a2), 1);
    EXPECT_EQ(v.t->GetSelectedItem(), a2);
    EXPECT_EQ(v.t->SelectItem(a2), 0);
    EXPECT_EQ(v.t->DeleteItem(a), 1);
    EXPECT_EQ(v.RowItems(), (std::vector<ItemHandle>{b}));
    EXPECT_EQ(v.t->GetSelectedItem(), kNoItem);
    EXPECT_EQ(v.t->GetItemCount(), 1);
    EXPECT_EQ(v.w.Find(u"trow1"), nullptr) << "the rows were deleted";
    EXPECT_EQ(v.t->DeleteItem(kNoItem), 1);
    EXPECT_EQ(v.t->GetRowCount(), 0);
}

TEST(TreeListCtrl, CheckStatesPropagateDownUpAndToTheHeader) {
    TreeListViews v;
    ASSERT_TRUE(v.w.ok() && v.t);
    const ItemHandle top[] = {v.Add(), v.Add(), v.Add()};
    const ItemHandle c1 = v.Add(top[0]);
    const ItemHandle c2 = v.Add(top[0]);
    const ItemHandle g = v.Add(c2);
    for (ItemHandle h : top) v.t->SetCheck(h, true, true);
    EXPECT_EQ(v.h->GetCheckState(), kChecked);
    EXPECT_EQ(v.Check(g), kChecked) << "down to every descendant";
    const struct {
        ItemHandle item;
        bool checked;
        int32_t header;
        int32_t top0, c2state;
    } steps[] = {
        {top[1], false, kMixed, kChecked, kChecked},
        {top[2], false, kMixed, kChecked, kChecked},
        {top[0], false, kUnchecked, kUnchecked, kUnchecked},
        // Up: one child of two checked makes its parent mixed; both, checked.
        {c1, true, kMixed, kMixed, kUnchecked},
        {g, true, kMixed, kChecked, kChecked},
        // A mixed item counts as unchecked: the header agrees with the unchecking.
        {g, false, kUnchecked, kMixed, kUnchecked},
    };
    for (const auto& s : steps) {
        v.t->SetCheck(s.item, s.checked, false);
        EXPECT_EQ(v.h->GetCheckState(), s.header);
        EXPECT_EQ(v.Check(top[0]), s.top0);
        EXPECT_EQ(v.Check(c2), s.c2state);
    }
}

TEST(TreeListCtrl, TheItemControlsBoxesExpandAndCheck) {
    TreeListViews v;
    ASSERT_TRUE(v.w.ok() && v.t);
    const ItemHandle a = v.Add();
    const ItemHandle a1 = v.Add(a);
    duTreeListItem* item = v.t->ItemControl(a1);
    ASSERT_TRUE(item);
    // Level 2: the expand box 2 + 16 from the left, the check box 2 after it, the content
    // after the check box and its gap.
    EXPECT_EQ(item->ExpandBox(), (gfx::Rect{18, 4, 30, 16}));
    EXPECT_EQ(item->CheckBox(), (gfx::Rect{32, 4, 44, 16}));
    EXPECT_EQ(RectOf(item->GetFirstChild()).left - RectOf(item).left, 16 + 2 + 12 + 2 + 2 + 12);

    duTreeListItem* top = v.t->ItemControl(a);
    const gfx::Rect r = RectOf(top);
    Press(top, r.left + 20, r.top + 10);  // the check box (16 to 28)
    EXPECT_EQ(v.Check(a), kChecked);
    EXPECT_EQ(v.Check(a1), kChecked);
    EXPECT_EQ(v.h->GetCheckState(), kChecked);
    Press(top, r.left + 8, r.top + 10);  // the expand box (2 to 14)
    EXPECT_FALSE(v.t->IsExpanded(a));
    EXPECT_EQ(v.t->GetRowCount(), 1);
    Press(top, r.left + 8, r.top + 10);
    EXPECT_TRUE(v.t->IsExpanded(a));
    EXPECT_EQ(v.t->GetRowCount(), 2);
}

TEST(TreeListCtrl, CheckStatesAndTheTreeSurviveRowsBeingUnmade) {
    TreeListViews v;
    ASSERT_TRUE(v.w.ok() && v.t);
    // Ten folders of two files: 30 rows, 5 in view.
    std::vector<ItemHandle> folders, files;
    for (int i = 0; i < 10; ++i) {
        folders.push_back(v.Add());
        files.push_back(v.Add(folders.back()));
        files.push_back(v.Add(folders.back()));
    }
    v.t->SetCheck(folders[8], true, false);
    // Set on the control alone, as a script does.
    v.t->ItemControl(files[19])->SetCheckState(kChecked);
    v.w.harness().Pump();
    EXPECT_EQ(v.t->liveRowCount(), 5u);
    EXPECT_EQ(v.t->CheckStateOf(files[16]), kChecked) << "kept with the item while its row is unmade";
    EXPECT_EQ(v.t->CheckStateOf(files[19]), kChecked);
    // Checking the other file of folder 9 (unmade) sees its sibling's state.
    v.t->SetCheck(files[18], true, false);
    EXPECT_EQ(v.t->CheckStateOf(folders[9]), kChecked);
    v.w.harness().Pump();

    // Collapsing and expanding an unmade folder, and scrolling to it.
    EXPECT_EQ(v.t->Expand(folders[9], false), 1);
    EXPECT_EQ(v.t->GetRowCount(), 28);
    EXPECT_EQ(v.t->Expand(folders[9], true), 1);
    v.w.harness().Pump();
    v.ScrollTo(v.t->GetTotalHeight() - 90);
    EXPECT_EQ(v.Shown(), (std::vector<int>{25, 26, 27, 28, 29}));
    EXPECT_EQ(v.RowItems()[29], files[19]);
    duTreeListItem* file = v.t->ItemControl(files[19]);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetCheckState(), kChecked);
    EXPECT_EQ(file->GetLevel(), 2);
    EXPECT_EQ(v.t->ItemControl(folders[9])->GetExpanded(), 1);
    EXPECT_EQ(v.t->ItemControl(files[16])->GetCheckState(), kChecked);
    // Selection by item outlives the row's control.
    ASSERT_EQ(v.t->SelectItem(files[1]), 1);
    v.w.harness().Pump();
    EXPECT_EQ(v.t->GetSelectedItem(), files[1]);
    EXPECT_EQ(v.t->DeleteItem(folders[0]), 1);
    EXPECT_EQ(v.t->GetSelectedItem(), kNoItem);
    EXPECT_EQ(v.t->GetRowCount(), 27);
}

}  // namespace
}  // namespace vexlo::ui
