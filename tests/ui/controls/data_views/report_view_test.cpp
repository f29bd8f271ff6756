// The report view: column edges, the grab band and edge drags; rows inserted, deleted and
// their content height; hot rows and their states; single and multiple selection with
// Shift and Ctrl; the header on top of scrolled rows; the hot row kept valid across
// deletions; bounds on what a host feeds it; 100,000 rows (fewer under ASan).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/data_views/report_view.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/scroll/scroll_protocol.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

using testing::SkinWindow;
using testing::StandardTheme;

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer build uses a tenth of the rows, so the scale test at the end stays short
// there.
constexpr int kManyRows = 10000;
#else
constexpr int kManyRows = 100000;
#endif

// Turns an int into the UTF-16 text the view's cell and title calls take, going through UTF-8.
std::u16string Num(int v) { return platform::Utf8ToWide(std::to_string(v)); }

// Pixel values the paint checks compare against; each is read from the bitmap the window paints.
constexpr uint32_t kHeaderColour = 0xFFC8C8C8;  // "box", normal
// Matches the normal rect of the line style added in Theme, RGB(255,255,255).
constexpr uint32_t kRowColour = 0xFFFFFFFF;
// Matches the over rect of the line style, RGB(220,235,255), which a hot row shows.
constexpr uint32_t kHotColour = 0xFFDCEBFF;
// Matches the press rect of the line style, RGB(0,120,215), which a selected row shows.
constexpr uint32_t kSelectedColour = 0xFF0078D7;

// Adds a "line" style with normal, over and press fills to the standard theme, so the painted row
// colours can be checked against known values.
std::u16string Theme() {
    std::u16string theme = StandardTheme();
    const std::u16string line =
        u"<style name=\"line\">"
        u"<rect state=\"normal\" fillcolor=\"RGB(255,255,255)\" fill=\"true\"/>"
        u"<rect state=\"over\" fillcolor=\"RGB(220,235,255)\" fill=\"true\"/>"
        u"<rect state=\"press\" fillcolor=\"RGB(0,120,215)\" fill=\"true\"/>"
        u"</style>";
    // The new style goes just before the closing tag, so it lands inside the theme's list of
    // styles rather than after it.
    theme.insert(theme.find(u"</dsstyle>"), line);
    return theme;
}

// A 300 x 200 report view at the window's origin with a 24-pixel header and its two bars.
std::u16string View(bool multiselect = true) {
    return u"<reportview name=\"rv\" width=\"300\" height=\"200\" horzanchor=\"3\" vertanchor=\"3\" "
           u"headerheight=\"24\" headerstyle=\"box\" linestyle=\"line\" cellstyle=\"inset\" multiselect=\"" +
           std::u16string(multiselect ? u"true" : u"false") +
           u"\" vertscrollbar=\"vb\" horzscrollbar=\"hb\">"
           u"<scrollbar name=\"vb\" style=\"box\" left=\"-10\" width=\"10\" vertanchor=\"2\" step=\"20\" "
           u"arrowheight=\"10\"/><scrollbar name=\"hb\" style=\"box\" vert=\"false\" top=\"-10\" height=\"10\" "
           u"horzanchor=\"2\" step=\"20\" arrowheight=\"10\"/></reportview>";
}

struct ReportWindow {
    // A 320 x 240 window holding the view. view stays null if the skin does not build, so each
    // test asserts on it before use.
    explicit ReportWindow(bool multiselect = true) : w(Theme(), View(multiselect), 320, 240) {
        view = w.FindAs<duReportView>(u"rv");
    }
    // Columns are appended (-1) and titled "Column 0", "Column 1" and so on. UpdateScrollBars runs
    // once at the end so the bars see the final content width.
    void Columns(std::initializer_list<int> widths) {
        int i = 0;
        for (int width : widths) view->InsertColumn(-1, width, (u"Column " + Num(i++)).c_str());
        view->UpdateScrollBars();
    }
    void Rows(int count) {
        // A height of 0 gives the default 20-pixel row; this is why row k's middle is at 24 + 20k
        // + 10.
        for (int i = 0; i < count; ++i) view->InsertRow(-1, 0);
    }
    // Converts window coordinates to the screen coordinates that Press and Release take.
    gfx::Point Screen(int x, int y) { return w.harness().ToScreen(w.host(), x, y); }
    void Move(int x, int y) { w.harness().MoveTo(w.host(), x, y); }
    void Press(int x, int y) { w.harness().Press(Screen(x, y).x, Screen(x, y).y); }
    void Release(int x, int y) { w.harness().Release(Screen(x, y).x, Screen(x, y).y); }
    // Window y of row k's middle (nothing scrolled).
    static int RowY(int k) { return 24 + 20 * k + 10; }
    // The held keys go down before the move and the click and come up after, so the view sees them
    // during the click. A Shift-click on row 5 sends Shift down, a move to y 144, the click, then
    // Shift up.
    void ClickRow(int k, const std::vector<uint32_t>& held = {}) {
        for (uint32_t key : held) w.harness().KeyDown(key);
        Move(100, RowY(k));
        w.harness().Click(w.host(), 100, RowY(k));
        for (uint32_t key : held) w.harness().KeyUp(key);
        w.harness().Advance(600);  // the next click is not a double click
    }
    // Asks every row in turn, so the set is ordered and the cost grows with the row count.
    std::set<int> Selected() const {
        std::set<int> s;
        for (int k = 0; k < view->GetRowCount(); ++k) {
            if (view->IsRowSelected(k)) s.insert(k);
        }
        return s;
    }
    SkinWindow w;
    duReportView* view = nullptr;
};

TEST(ReportView, ColumnsSpanTheirWidthsTheLastReachesTheEndAndOnlyInnerEdgesGrab) {
    ReportWindow r;
    ASSERT_TRUE(r.w.ok() && r.view);
    r.Columns({80, 120});
    // The two widths sum to 200, yet the content is 300 wide: the last column is stretched to the
    // view's width.
    EXPECT_EQ(r.view->ContentWidth(), 300);
    EXPECT_EQ(r.view->ColumnLeft(1), 80);
    EXPECT_EQ(r.view->ColumnRight(1), 300) << "the last column reaches the right end of the header";
    gfx::Rect header;
    r.view->GetHeaderRect(&header);
    EXPECT_EQ(header, (gfx::Rect{0, 0, 300, 24}));
    // The grab band is one pixel either side of the inner edge at 80, so x 79 to 81 grab column 0.
    // Column 1's stored end at 200 and its stretched end at 299 never grab.
    const struct {
        int x;
        int edge;
    } cases[] = {{77, -1}, {78, -1}, {79, 0}, {80, 0}, {81, 0}, {82, -1}, {198, -1}, {200, -1}, {202, -1}, {299, -1}};
    for (const auto& c : cases) EXPECT_EQ(r.view->EdgeColumnAt(c.x), c.edge) << "x " << c.x;
    // An index past the columns, or a negative one, reads as width 0.
    EXPECT_EQ(r.view->GetColumnWidth(2), 0);
    EXPECT_EQ(r.view->GetColumnWidth(-1), 0);
}

TEST(ReportView, DraggingAnEdgeFollowsTheMouseDownToTheMinimumAndTheLastEdgeDoesNotMove) {
    // The width changes by the mouse's travel, not by where the mouse ends up. A press at 79 moved
    // to 149 gives 80 + 70 = 150, and a press at 81 moved to 31 gives 80 - 50 = 30. The width
    // never goes below 4, as the moves to 2 and -40 show. Presses at 200 and 299 miss any inner
    // edge, so nothing changes. Column 1 keeps 120 in every case.
    const struct {
        int pressX, toX;
        int width0, width1;
    } cases[] = {
        {80, 30, 30, 120},  {80, 2, 4, 120},  {80, 10, 10, 120},   {80, -40, 4, 120}, {79, 149, 150, 120},
        {81, 31, 30, 120},  {200, 150, 80, 120}, {299, 250, 80, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "press " << c.pressX << " to " << c.toX);
        ReportWindow r;
        r.Columns({80, 120});
        // The pointer is moved onto the point before the press, as a real mouse would be.
        r.Move(c.pressX, 10);
        r.Press(c.pressX, 10);
        r.Move(c.toX, 12);
        EXPECT_EQ(r.view->GetColumnWidth(0), c.width0);
        EXPECT_EQ(r.view->GetColumnWidth(1), c.width1);
        r.Release(c.toX, 12);
        EXPECT_FALSE(r.view->dragging());
        // A move after the release must leave the width where the drag left it.
        r.Move(c.toX + 40, 12);
        EXPECT_EQ(r.view->GetColumnWidth(0), c.width0) << "the drag ended with the release";
    }
}

TEST(ReportView, InsertedRowsAndTheContentHeight) {
    ReportWindow r;
    r.Columns({80, 120});
    // Each step gives an insert position and height, the index InsertRow should return, and the
    // content height after it. The header alone is 24, so the first row gives 44. Position 4 with
    // three rows, and position -2, are refused (-1). A height of 30 adds 30 (84 to 114). A height
    // of -5 falls back to the default 20 (134). Position 5 with five rows appends a 10-pixel row
    // (144). Position 7 is refused.
    const struct {
        int position, height;
        int result;
        int contentHeight;
    } steps[] = {
        {-1, 0, 0, 44},  {-1, 0, 1, 64},  {-1, 0, 2, 84},  {4, 0, -1, 84},  {-2, 20, -1, 84},
        {1, 30, 1, 114}, {0, -5, 0, 134}, {5, 10, 5, 144}, {7, 10, -1, 144},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(r.view->InsertRow(s.position, s.height), s.result) << s.position << "," << s.height;
        int32_t width = 0, height = 0;
        r.view->GetContentSize(&width, &height);
        EXPECT_EQ(height, s.contentHeight) << s.position << "," << s.height;
    }
    EXPECT_EQ(r.view->GetRowCount(), 6);
    // After the steps, rows 0 and 1 are both default rows (the -5 one and the first appended one),
    // so row 2 starts at 24 + 20 + 20.
    EXPECT_EQ(r.view->RowTop(2), 24 + 20 + 20);
    // A row takes the line style that is current when it is inserted. Changing the style later
    // touches only rows made after the change.
    EXPECT_EQ(std::u16string(r.view->GetRowStyle(0)), u"line");
    r.view->SetLineStyle(u"other");
    r.view->InsertRow(-1, 0);
    EXPECT_EQ(std::u16string(r.view->GetRowStyle(0)), u"line") << "rows keep the style they were made with";
    EXPECT_EQ(std::u16string(r.view->GetRowStyle(6)), u"other");

    r.view->SetCellText(1, 1, u"b");
    EXPECT_EQ(std::u16string(r.view->GetCellText(1, 1)), u"b");
    // DeleteRow and DeleteColumn return 1 on success and 0 for an index out of range.
    EXPECT_EQ(r.view->DeleteRow(0), 1);
    EXPECT_EQ(std::u16string(r.view->GetCellText(0, 1)), u"b") << "the cells move with their row";
    EXPECT_EQ(r.view->DeleteColumn(0), 1);
    EXPECT_EQ(std::u16string(r.view->GetCellText(0, 0)), u"b");
    // Seven rows less one leaves six, so index 6 is out of range. With one column left, index 1 is
    // out of range too.
    EXPECT_EQ(r.view->DeleteRow(6), 0);
    EXPECT_EQ(r.view->DeleteColumn(1), 0);
    // A cell outside the rows or columns reads as nullptr, not as an empty string.
    EXPECT_EQ(r.view->GetCellText(6, 0), nullptr);
    EXPECT_EQ(r.view->GetCellText(0, 1), nullptr);
    r.view->SetCellText(0, 3, u"x");  // out of range: nothing
}

TEST(ReportView, ClicksSelectWithShiftAndCtrlExtendingOnlyWhenMultipleSelectionIsOn) {
    using win::VK_CONTROL;
    using win::VK_SHIFT;
    struct Click {
        int row;
        std::vector<uint32_t> held;
    };
    const struct {
        const char* what;
        bool multiselect;
        std::vector<Click> clicks;
        std::set<int> selected;
    } cases[] = {
        {"shift without multiselect", false, {{2, {}}, {5, {VK_SHIFT}}}, {5}},
        {"ctrl without multiselect", false, {{1, {VK_CONTROL}}, {3, {VK_CONTROL}}}, {3}},
        {"shift extends up to the nearest selected row", true, {{2, {}}, {5, {VK_SHIFT}}}, {2, 3, 4, 5}},
        {"ctrl then toggles", true, {{2, {}}, {5, {VK_SHIFT}}, {3, {VK_CONTROL}}}, {2, 4, 5}},
        {"shift with nothing above adds the row", true, {{4, {VK_SHIFT}}, {1, {VK_SHIFT}}}, {1, 4}},
        {"shift on the selected row changes nothing", true, {{5, {}}, {5, {VK_SHIFT}}}, {5}},
        {"shift extends from the nearest, others stay", true, {{0, {}}, {3, {VK_CONTROL}}, {6, {VK_SHIFT}}}, {0, 3, 4, 5, 6}},
        {"a plain click clears the rest", true, {{1, {VK_CONTROL}}, {3, {VK_CONTROL}}, {2, {}}}, {2}},
        {"ctrl twice deselects", true, {{1, {VK_CONTROL}}, {1, {VK_CONTROL}}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReportWindow r(c.multiselect);
        r.Columns({80, 120});
        r.Rows(8);
        for (const Click& click : c.clicks) r.ClickRow(click.row, click.held);
        EXPECT_EQ(r.Selected(), c.selected);
        for (int k = 0; k < 8; ++k) {
            // The mouse is still over the last clicked row, and that row shows the hot state
            // instead of selected or normal, so it is skipped.
            if (k == r.view->hotRow()) continue;
            EXPECT_EQ(r.view->GetRowState(k), c.selected.count(k) ? kReportRowSelected : kReportRowNormal) << k;
        }
    }
}

TEST(ReportView, RowStatesFollowTheMouseAndAClickSelectsAtOnce) {
    ReportWindow r;
    r.Columns({80, 120});
    r.Rows(5);
    r.ClickRow(1);
    struct Step {
        const char* what;
        int y;  // window y
        std::vector<uint32_t> states;
        int hot;
    };
    // Each step has the window y, the expected state of each of the five rows, and the hot row.
    // Row 1 was selected by the click above. While the mouse is over row 1 it shows the hot value,
    // and it goes back to the selected value once the mouse moves on. Five rows end at 24 + 100 =
    // 124, so y 190 is below every row and leaves no hot row; so does the header.
    const Step steps[] = {
        {"onto row 2", ReportWindow::RowY(2), {1, 4, 2, 1, 1}, 2},
        {"onto the selected row", ReportWindow::RowY(1), {1, 2, 1, 1, 1}, 1},
        {"off it again", ReportWindow::RowY(3), {1, 4, 1, 2, 1}, 3},
        {"below the last row", 190, {1, 4, 1, 1, 1}, -1},
        {"into the header", 10, {1, 4, 1, 1, 1}, -1},
        {"onto row 0", ReportWindow::RowY(0), {2, 4, 1, 1, 1}, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        r.Move(100, s.y);
        EXPECT_EQ(r.view->hotRow(), s.hot);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(r.view->GetRowState(k), s.states[k]) << k;
    }
    // No Advance separates this click from the last ClickRow, but that call already advanced 600,
    // so this is a single click. It moves the selection from row 1 to row 0.
    r.w.harness().Click(r.w.host(), 100, ReportWindow::RowY(0));
    EXPECT_EQ(r.view->GetRowState(0), kReportRowSelected) << "the click shows at once";
    EXPECT_EQ(r.view->GetRowState(1), kReportRowNormal);
    // Moving out of the window clears the hot row.
    r.Move(600, 600);
    EXPECT_EQ(r.view->hotRow(), -1);
}

TEST(ReportView, TheHotRowFollowsItsRowWhenRowsAreInsertedOrDeleted) {
    const struct {
        const char* what;
        bool insert;
        int row;
        int hotAfter;
    } cases[] = {
        {"deleted above", false, 1, 2}, {"deleted below", false, 5, 3}, {"the hot row deleted", false, 3, -1},
        {"inserted above", true, 0, 4}, {"inserted at it", true, 3, 4}, {"inserted below", true, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReportWindow r;
        r.Columns({80, 120});
        r.Rows(6);
        r.view->SetCellText(3, 0, u"hot");
        r.Move(100, ReportWindow::RowY(3));
        ASSERT_EQ(r.view->hotRow(), 3);
        if (c.insert) r.view->InsertRow(c.row, 0);
        else r.view->DeleteRow(c.row);
        EXPECT_EQ(r.view->hotRow(), c.hotAfter);
        if (c.hotAfter >= 0) {
            EXPECT_EQ(std::u16string(r.view->GetCellText(c.hotAfter, 0)), u"hot");
            EXPECT_EQ(r.view->GetRowState(c.hotAfter), kReportRowHot);
        }
        // A click and a repaint after the change touch only rows that exist.
        r.w.harness().Click(r.w.host(), 100, ReportWindow::RowY(3));
        // Painting the whole window makes every row's state and style be read after the change.
        PaintWindow(GetWindowRecord(r.w.host()), nullptr);
    }
    // The last row hot, then every row deleted: nothing is left to point at.
    ReportWindow r;
    r.Columns({80});
    r.Rows(3);
    // Row 2 is the last of three rows, so every deletion below shifts nothing until the hot row
    // itself goes.
    r.Move(100, ReportWindow::RowY(2));
    while (r.view->GetRowCount() > 0) r.view->DeleteRow(r.view->GetRowCount() - 1);
    EXPECT_EQ(r.view->hotRow(), -1);
    r.w.harness().Click(r.w.host(), 100, ReportWindow::RowY(1));
    r.Move(600, 600);
}

TEST(ReportView, TheHeaderScrollsSidewaysWithTheRowsAndCoversThoseScrolledUnderIt) {
    ReportWindow r;
    // Three 200-pixel columns and 30 rows (24 + 600 = 624 high) are both larger than the 300 x 200
    // view, so both bars show.
    r.Columns({200, 200, 200});
    r.Rows(30);
    ASSERT_TRUE(r.view->horzShown() && r.view->vertShown());
    r.view->OnHScroll(kScrollThumb, 150);
    r.view->OnVScroll(kScrollThumb, 30);
    // Header x is content x: 10 in the window is 160 in the content, column 0.
    r.Move(10, 10);
    EXPECT_EQ(r.view->hotColumn(), 0);
    // The hot column shows its own state. Column 0's state changes again once the mouse moves to
    // column 1 at content x 210.
    EXPECT_EQ(r.view->GetColumnState(0), 2u);
    r.Move(60, 10);
    EXPECT_EQ(r.view->hotColumn(), 1);
    EXPECT_EQ(r.view->GetColumnState(0), 1u);
    r.Move(50, 10);
    // With the 150-pixel horizontal offset, window x 50 is content 200, column 0's right edge.
    EXPECT_EQ(r.view->edgeColumn(), 0) << "the edge at content 200 is at window 50";
    r.Move(60, 100);
    EXPECT_EQ(r.view->hotColumn(), -1) << "moving below the header clears the hot column";
    // Row under window y 100: content y 130, row (130 - 24) / 20 = 5.
    EXPECT_EQ(r.view->hotRow(), 5);

    const gfx::Bitmap picture = r.w.Paint(r.view);
    // Window y 10 is content y 40, which is row 0, yet the header's colour is painted there.
    EXPECT_EQ(picture.pixel(100, 10), kHeaderColour) << "the header stays on top of the rows";
    // Window y 40 is content y 70, which is row 2 ((70 - 24) / 20 = 2). That row is neither hot
    // nor selected.
    EXPECT_EQ(picture.pixel(100, 100), kHotColour);
    EXPECT_EQ(picture.pixel(100, 40), kRowColour);

    // Dragging column 0's edge while scrolled: the drag works in content coordinates.
    r.Move(50, 10);
    r.Press(50, 10);
    r.Move(80, 10);
    // The press is at content 200 and the release point is at content 230, so the 30-pixel travel
    // makes column 0 230 wide.
    EXPECT_EQ(r.view->GetColumnWidth(0), 230);
    r.Release(80, 10);
}

TEST(ReportView, HostInputIsBounded) {
    ReportWindow r;
    // InsertColumn returns 1 on success and 0 on refusal. Once kMaxReportColumns exist, both
    // appending and inserting at 0 are refused.
    for (int i = 0; i < kMaxReportColumns; ++i) ASSERT_EQ(r.view->InsertColumn(-1, 10, u""), 1);
    EXPECT_EQ(r.view->InsertColumn(-1, 10, u""), 0);
    EXPECT_EQ(r.view->InsertColumn(0, 10, u""), 0);
    while (r.view->GetColumnCount() > 0) r.view->DeleteColumn(0);
    const struct {
        int width;
        int stored;
    } widths[] = {{0, 4}, {-3, 4}, {1, 1}, {100000, kReportColumnMaxWidth}};
    for (const auto& c : widths) {
        ASSERT_EQ(r.view->InsertColumn(0, c.width, nullptr), 1);
        EXPECT_EQ(r.view->GetColumnWidth(0), c.stored) << c.width;
    }
    // Four columns exist after the loop, so position 7 is past the end and refused.
    EXPECT_EQ(r.view->InsertColumn(7, 10, u""), 0);
    EXPECT_EQ(r.view->InsertRow(-1, 1 << 30), 0);
    // The one row's height is cut to kMaxReportRowHeight. Row 1's top, where a second row would
    // begin, minus row 0's top gives that height.
    EXPECT_EQ(r.view->RowTop(1) - r.view->RowTop(0), kMaxReportRowHeight);
    r.view->SetCellText(0, 0, std::u16string(kMaxReportCellText + 100, u'x').c_str());
    // Text longer than kMaxReportCellText is cut to that length, not refused.
    EXPECT_EQ(std::u16string(r.view->GetCellText(0, 0)).size(), kMaxReportCellText);

    // The cells together are bounded: with 200 columns, the rows stop at 10,000; a column
    // more is refused once it would pass the bound.
    ReportWindow wide;
    for (int i = 0; i < 200; ++i) ASSERT_EQ(wide.view->InsertColumn(-1, 10, u""), 1);
    const int fit = static_cast<int>(kMaxReportCells / 200);
    // Each appended row returns its own index, so the k-th insert returns k.
    for (int k = 0; k < fit; ++k) ASSERT_EQ(wide.view->InsertRow(-1, 1), k);
    // Refusing a row returns -1 whether the row would be appended or inserted at 0. A refused
    // column returns 0.
    EXPECT_EQ(wide.view->InsertRow(-1, 1), -1);
    EXPECT_EQ(wide.view->InsertRow(0, 1), -1);
    EXPECT_EQ(wide.view->InsertColumn(-1, 10, u""), 0);
    EXPECT_EQ(wide.view->DeleteRow(0), 1);
    EXPECT_EQ(wide.view->InsertRow(0, 1), 0) << "room again after a deletion";
}

TEST(ReportView, ManyRowsAreInsertedScrolledToTheEndHitAndDeleted) {
    ReportWindow r;
    r.Columns({60, 60, 60, 60, 60});
    // Every row gets its index as text in column 0, so later reads can tell which row moved where.
    for (int i = 0; i < kManyRows; ++i) {
        ASSERT_EQ(r.view->InsertRow(-1, 0), i);
        r.view->SetCellText(i, 0, Num(i).c_str());
    }
    int32_t width = 0, height = 0;
    r.view->GetContentSize(&width, &height);
    EXPECT_EQ(height, 24 + 20 * kManyRows);
    auto* vb = r.w.FindAs<duScroll>(u"vb");
    ASSERT_TRUE(vb && r.view->vertShown());
    // The vertical bar's range is the whole content height. Scrolling to height minus the page
    // puts the last row at the bottom of the view.
    EXPECT_EQ(vb->GetMaxPos(), height);
    const int end = height - vb->GetPage();
    r.view->OnVScroll(kScrollThumb, end);
    EXPECT_EQ(r.view->FirstRowBelow(end), (end - 1) / 20 - 0);

    // The last row sits just above the bottom of the view (above the horizontal bar).
    const int lastY = 190 - 10;
    r.Move(100, lastY);
    EXPECT_EQ(r.view->hotRow(), kManyRows - 1);
    r.w.harness().Click(r.w.host(), 100, lastY);
    EXPECT_TRUE(r.view->IsRowSelected(kManyRows - 1));
    const gfx::Bitmap picture = r.w.Paint(r.view);
    // x 5 is inside column 0, which still paints the selected row's fill.
    EXPECT_EQ(picture.pixel(5, lastY), kSelectedColour);

    for (int i = 0; i < 10; ++i) ASSERT_EQ(r.view->DeleteRow(0), 1);
    // After the first ten rows go, the row holding "10" is first. The hot row, kManyRows - 1
    // before, shifts down by ten.
    EXPECT_EQ(std::u16string(r.view->GetCellText(0, 0)), u"10");
    EXPECT_EQ(r.view->hotRow(), kManyRows - 11);
    while (r.view->GetRowCount() > 0) ASSERT_EQ(r.view->DeleteRow(r.view->GetRowCount() - 1), 1);
    EXPECT_EQ(r.view->hotRow(), -1);
    r.view->GetContentSize(&width, &height);
    // With no rows left, only the 24-pixel header remains as content.
    EXPECT_EQ(height, 24);
    r.view->UpdateScrollBars();
    // A move and a paint with no rows at all must touch no row.
    r.Move(100, 100);
    PaintWindow(GetWindowRecord(r.w.host()), nullptr);
}

}  // namespace
}  // namespace vexlo::ui
