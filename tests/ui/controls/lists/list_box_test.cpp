// List boxes: the bar's range and the rows at the top for a scroll offset, indexes that
// move with insertions and deletions, out-of-range indexes, hover and selection with their
// notifications, the fading highlight on the virtual clock, keyboard selection at both
// ends, the focus mark on the row the keys start from, row arithmetic that does not wrap,
// and the extended list's stacked rows, hook input, folding panel nodes and a selection
// that follows the keyboard focus.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/lists/list_box.h"
#include "ui/controls/lists/list_box_ex.h"
#include "ui/controls/lists/list_limits.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/core/object_model/state.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

using testing::Notification;
using testing::SkinWindow;
using testing::StandardTheme;

// Writes an int as decimal UTF-16 text for attributes, e.g. 20 becomes u"20".
std::u16string Num(int v) { return platform::Utf8ToWide(std::to_string(v)); }

// A list of the given height at (0, 0), 100 wide, with a 10 wide bar on its right edge.
std::u16string List(int height, int itemHeight, bool fade = false) {
    return u"<listbox name=\"l\" width=\"100\" height=\"" + Num(height) + u"\" itemheight=\"" + Num(itemHeight) +
           u"\" itemstyle=\"box\" vertscrollbar=\"vb\" itemiconx=\"2\" itemicony=\"2\" itemiconwidth=\"16\" "
           u"itemiconheight=\"16\" fade=\"" + (fade ? u"true" : u"false") + u"\">"
           u"<scrollbar name=\"vb\" style=\"box\" left=\"-10\" width=\"10\" vertanchor=\"2\" arrowheight=\"10\"/>"
           u"</listbox>";
}

// Index -1 appends, so rows keep the order i = 0..rows-1, each with the text "row i" and the icon
// "ico".
void Fill(duListBox& l, int rows) {
    for (int i = 0; i < rows; ++i) l.InsertItem(-1, (u"row " + Num(i)).c_str(), u"ico");
}

// Eight rows of 20 make 160 pixels of content over a page of 100, so positions run 0..60. A
// position of 60 puts row 60/20 = 3 on top, and 59 rounds down to row 2.
TEST(ListBox, TheBarFollowsTheRowsAndTheOffsetPicksTheTopRow) {
    const struct {
        int height, itemHeight, rows;
        bool shown;
        int maxpos, page, scrollTo, topRow;
    } cases[] = {
        {100, 20, 8, true, 160, 100, 60, 3},
        {100, 20, 5, false, 0, 0, 0, 0},   // content equal to the height: no bar
        {100, 20, 0, false, 0, 0, 0, 0},
        {100, 20, 8, true, 160, 100, 59, 2},
        {100, 20, 8, true, 160, 100, 500, 3},  // the list brings the bar's position back into the range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " rows, to " << c.scrollTo);
        SkinWindow w(StandardTheme(), List(c.height, c.itemHeight), 200, 200);
        auto* l = w.FindAs<duListBox>(u"l");
        auto* vb = w.FindAs<duScroll>(u"vb");
        ASSERT_TRUE(w.ok() && l && vb);
        Fill(*l, c.rows);
        EXPECT_EQ(l->barShown(), c.shown);
        EXPECT_EQ(vb->IsVisible() != 0, c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(vb->GetMaxPos(), c.maxpos);
        EXPECT_EQ(vb->GetPage(), c.page);
        vb->SetPos(c.scrollTo);
        l->UpdateScrollBar();
        int first = -1, last = -1;
        l->VisibleRows(&first, &last);
        EXPECT_EQ(first, c.topRow);
        EXPECT_EQ(l->RowAt(5, 0), c.topRow);
        // x = 95 lies in the bar's columns 90..100, so no row answers there.
        EXPECT_EQ(l->RowAt(95, 50), -1) << "the bar's column is not a row";
    }
}

TEST(ListBox, RowArithmeticDoesNotWrapAndOnlyVisibleRowsAreVisited) {
    // 100000 rows of 30000 pixels would need 3,000,000,000, more than int32 can hold
    // (2,147,483,647).
    SkinWindow w(StandardTheme(), List(100, 30000), 200, 200);
    auto* l = w.FindAs<duListBox>(u"l");
    auto* vb = w.FindAs<duScroll>(u"vb");
    ASSERT_TRUE(w.ok() && l && vb);
    Fill(*l, 100000);
    EXPECT_EQ(l->GetCount(), 100000);
    EXPECT_EQ(vb->GetMaxPos(), std::numeric_limits<int32_t>::max()) << "clamped, not wrapped";
    EXPECT_GT(vb->GetMaxPos() - vb->GetPage(), 0);
    vb->SetPos(vb->GetMaxPos());
    // OnVScroll is given the bar's position after SetPos, which may already have been limited by
    // the bar, and the list scrolls to it.
    l->OnVScroll(3, vb->GetPos());
    int first = 0, last = 0;
    l->VisibleRows(&first, &last);
    EXPECT_GE(first, 0);
    // A 100-pixel list over 30000-pixel rows can touch at most two or three rows, so first and
    // last differ by at most 2.
    EXPECT_LE(last - first, 2);
    EXPECT_EQ(l->RowAt(5, 99), last - 1);
    // The keyboard at the last row puts the bar at its end, not at a negative position.
    l->SetCurSel(99998);
    l->OnKeyDown(win::VK_DOWN, 1, 0);
    EXPECT_EQ(l->GetCurSel(), 99999);
    EXPECT_EQ(vb->GetPos(), vb->GetMaxPos() - vb->GetPage());
    w.Paint(l);  // draws the two rows in reach without overflowing their rectangles
}

TEST(ListBox, IndexesOutOfRangeAreIgnored) {
    SkinWindow w(StandardTheme(), List(100, 20), 200, 200);
    auto* l = w.FindAs<duListBox>(u"l");
    ASSERT_TRUE(w.ok() && l);
    Fill(*l, 2);
    // The values cover just outside both ends of two rows (-2, -1, 2), far out (100) and the int32
    // extremes.
    for (int bad : {-2, -1, 2, 100, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(l->GetItemText(bad), nullptr);
        EXPECT_FALSE(l->SetItemText(bad, u"x"));
        EXPECT_EQ(l->GetItemIcon(bad), nullptr);
        EXPECT_FALSE(l->SetItemIcon(bad, u"x"));
        // For icon placement a bad index falls back to the list's own itemiconx and itemiconwidth
        // rather than answering 0 or nullptr.
        EXPECT_EQ(l->GetItemIconX(bad), 2) << "the list's own attribute";
        EXPECT_EQ(l->GetItemIconWidth(bad), 16);
        EXPECT_FALSE(l->SetItemIconY(bad, 5));
        EXPECT_FALSE(l->IsItemDisabled(bad));
        EXPECT_FALSE(l->SetItemDisabled(bad, true));
        EXPECT_FALSE(l->DeleteItem(bad));
        // -1 is skipped because it is the valid value for no selection; any other bad index must
        // leave -1 in place.
        if (bad != -1) l->SetCurSel(bad);
        EXPECT_EQ(l->GetCurSel(), -1);
    }
    // InsertItem answers the new index or -1. Position 3 is past a count of 2, while 2 itself
    // appends and 0 prepends.
    EXPECT_EQ(l->InsertItem(3, u"x", nullptr), -1);
    EXPECT_EQ(l->InsertItem(-2, u"x", nullptr), -1);
    EXPECT_EQ(l->InsertItem(2, u"end", nullptr), 2);
    EXPECT_EQ(l->InsertItem(0, u"first", nullptr), 0);
    EXPECT_EQ(std::u16string(l->GetItemText(0)), u"first");
    EXPECT_EQ(std::u16string(l->GetItemText(3)), u"end");
    EXPECT_EQ(l->GetCount(), 4);
}

// Selecting "row 2" at index 2 and inserting at 0 moves it to 3. Deleting index 1 ("row 0") brings
// it back to 2, and deleting index 2, the selected row itself, clears the selection to -1.
TEST(ListBox, SelectionMovesWithInsertionsAndDeletingItClearsIt) {
    SkinWindow w(StandardTheme(), List(100, 20), 200, 200);
    auto* l = w.FindAs<duListBox>(u"l");
    ASSERT_TRUE(w.ok() && l);
    Fill(*l, 4);
    l->SetCurSel(2);
    l->InsertItem(0, u"new", nullptr);
    EXPECT_EQ(l->GetCurSel(), 3);
    EXPECT_EQ(std::u16string(l->GetItemText(l->GetCurSel())), u"row 2");
    l->DeleteItem(1);
    EXPECT_EQ(l->GetCurSel(), 2);
    l->DeleteItem(2);
    EXPECT_EQ(l->GetCurSel(), -1);
    l->SetCurSel(0);
    l->ResetContent();
    EXPECT_EQ(l->GetCurSel(), -1);
    EXPECT_EQ(l->GetCount(), 0);
}

// With rows 20 high, y = 25 is disabled row 1, y = 45 is row 2, y = 5 is row 0, and y = 80 is
// below the three rows.
TEST(ListBox, HoverClickAndTheRowNotifications) {
    SkinWindow w(StandardTheme(), List(100, 20), 200, 200);
    auto* l = w.FindAs<duListBox>(u"l");
    ASSERT_TRUE(w.ok() && l);
    Fill(*l, 3);
    l->SetItemDisabled(1, true);
    w.MouseMove(l, 10, 25);
    EXPECT_EQ(l->hotIndex(), -1) << "a disabled row never becomes hot";
    w.MouseMove(l, 10, 45);
    EXPECT_EQ(l->hotIndex(), 2);
    w.MouseMove(l, 10, 25);
    EXPECT_EQ(l->hotIndex(), -1) << "moving onto a disabled row clears the hot row";
    w.MouseMove(l, 10, 45);
    w.MouseDown(l);
    // A second left press on the selected row adds nothing. The right press, hover and double
    // click that follow account for codes 20, 19 and 21 in that order, each naming row 2.
    DispatchPluginMessage(l, kPluginMouseLDown, 0, win::MakeLParam(10, 45));  // same row again: no change
    DispatchPluginMessage(l, kPluginMouseRDown, 0, win::MakeLParam(10, 45));
    DispatchPluginMessage(l, kPluginMouseHover, 0, win::MakeLParam(10, 45));
    DispatchPluginMessage(l, kPluginMouseDbClick, 0, win::MakeLParam(10, 45));
    w.MouseMove(l, 10, 5);
    DispatchPluginMessage(l, kPluginMouseLDown, 0, win::MakeLParam(10, 5));
    w.MouseMove(l, 10, 80);  // below the rows
    DispatchPluginMessage(l, kPluginMouseLDown, 0, win::MakeLParam(10, 80));
    // Code 18 carries the old and the new index: -1 to 2 for the first press, 2 to 0 for the press
    // on row 0, and 0 to -1 for the press below the rows, which clears the selection.
    EXPECT_EQ(w.notifications, (std::vector<Notification>{{u"l", 18, -1, 2},
                                                          {u"l", 20, 2, 0},
                                                          {u"l", 19, 2, 0},
                                                          {u"l", 21, 2, 0},
                                                          {u"l", 18, 2, 0},
                                                          {u"l", 18, 0, -1}}));
    w.MouseMove(l, 10, 5);
    w.MouseLeave(l);
    EXPECT_EQ(l->hotIndex(), -1);
}

// Each kFadePeriodMs tick adds 10 to the alpha. Twenty-five ticks reach 250, and the twenty-sixth
// stops at 255 instead of 260, which also ends the fade.
TEST(ListBox, TheHighlightFadesInOverTwentySixTicks) {
    SkinWindow w(StandardTheme(), List(100, 20, true), 200, 200);
    auto* l = w.FindAs<duListBox>(u"l");
    ASSERT_TRUE(w.ok() && l);
    Fill(*l, 3);
    w.MouseMove(l, 10, 5);
    EXPECT_TRUE(l->fading());
    EXPECT_EQ(l->hoverAlpha(), 0);
    for (int tick = 1; tick <= 25; ++tick) {
        w.harness().Advance(duListBox::kFadePeriodMs);
        EXPECT_EQ(l->hoverAlpha(), tick * 10);
    }
    EXPECT_TRUE(l->fading());
    w.harness().Advance(duListBox::kFadePeriodMs);
    EXPECT_EQ(l->hoverAlpha(), 255);
    EXPECT_FALSE(l->fading());
    w.harness().Advance(10 * duListBox::kFadePeriodMs);
    EXPECT_EQ(l->hoverAlpha(), 255) << "it stays";

    // The selected row needs no highlight; another row starts the fade again.
    w.MouseDown(l);
    w.MouseMove(l, 10, 25);
    EXPECT_EQ(l->hoverAlpha(), 0);
    w.MouseMove(l, 10, 5);
    EXPECT_FALSE(l->fading());
}

TEST(ListBox, ArrowKeysStopAtBothEnds) {
    SkinWindow w(StandardTheme(), List(100, 20), 200, 200);
    auto* l = w.FindAs<duListBox>(u"l");
    auto* vb = w.FindAs<duScroll>(u"vb");
    ASSERT_TRUE(w.ok() && l && vb);
    l->OnKeyDown(win::VK_DOWN, 1, 0);
    EXPECT_EQ(l->GetCurSel(), -1) << "an empty list does nothing";
    Fill(*l, 8);
    // Eight rows give positions 0..60. Each case starts at 60, showing rows 3..7, and pos -1 means
    // the bar is not checked.
    const struct {
        uint32_t key;
        int from, to, pos;
    } cases[] = {
        {win::VK_DOWN, -1, 0, 0}, {win::VK_DOWN, 6, 7, 60},  {win::VK_DOWN, 7, 7, 60},
        {win::VK_UP, 0, 0, 0},    {win::VK_UP, 5, 4, 60},    {win::VK_UP, -1, 0, 0},
        {win::VK_LEFT, 3, 3, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << " from " << c.from);
        l->SetCurSel(c.from);
        vb->SetPos(60);
        l->OnVScroll(3, 60);
        l->OnKeyDown(c.key, 1, 0);
        EXPECT_EQ(l->GetCurSel(), c.to);
        if (c.pos >= 0) {
            EXPECT_EQ(vb->GetPos(), c.pos);
            EXPECT_EQ(l->offset(), c.pos);
        }
    }
}

// Four rows need 80 pixels, less than the 100 of the list, so no bar shows and x = 92 is still
// inside each row. The y values 10, 30, 50 and 70 are the middles of rows 0..3.
TEST(ListBox, RowsAreDrawnInTheirStatesAndTheHotRowOnlyInItsOverLook) {
    SkinWindow w(StandardTheme(), List(100, 20), 200, 200);
    auto* l = w.FindAs<duListBox>(u"l");
    ASSERT_TRUE(w.ok() && l);
    Fill(*l, 4);
    l->SetItemDisabled(3, true);
    l->SetCurSel(1);
    w.MouseMove(l, 10, 45);
    const gfx::Bitmap b = w.Paint(l);
    const auto rgb = [&b](int y) { return b.pixel(92, y) & 0xFFFFFF; };
    EXPECT_EQ(rgb(10), 0xC8C8C8u) << "normal";
    EXPECT_EQ(rgb(30), 0x142878u) << "selected: press";
    EXPECT_EQ(rgb(50), 0x3C78F0u) << "hot: over";
    EXPECT_EQ(rgb(70), 0xF05050u) << "disabled";
    // (4, 4) lies inside row 0's icon at 2..18, so it does not show the row's plain colour.
    EXPECT_NE(b.pixel(4, 4) & 0xFFFFFF, 0xC8C8C8u) << "the icon";
}

TEST(ListBox, RowsStopWhereTheShownBarBegins) {
    // A bar whose look leaves any pixel open must not show a row's highlight through it.
    SkinWindow w(StandardTheme(), List(100, 20), 200, 200);
    auto* l = w.FindAs<duListBox>(u"l");
    ASSERT_TRUE(w.ok() && l);
    Fill(*l, 3);
    l->SetCurSel(1);
    EXPECT_EQ(w.Paint(l).pixel(95, 30) & 0xFFFFFF, 0x142878u) << "no bar: the row spans the list";
    // Five more rows make eight, 160 pixels over 100, so the bar appears and the rows end at
    // column 90.
    Fill(*l, 5);
    const gfx::Bitmap b = w.Paint(l);  // the list alone, without its bar
    EXPECT_EQ(b.pixel(89, 30) & 0xFFFFFF, 0x142878u);
    EXPECT_EQ(b.pixel(90, 30), 0u) << "under the bar";
    EXPECT_EQ(b.pixel(99, 30), 0u) << "under the bar";
}

TEST(ListBox, AFocusedListMarksTheRowTheKeysStartFrom) {
    // Rows in grey, the selected one dark; the focus look is a black frame over the row.
    std::u16string theme = StandardTheme();
    // The "rows" style goes into the theme's style block, just before its closing tag.
    theme.insert(theme.find(u"</dsstyle>"),
                 u"<style name=\"rows\">"
                 u"<rect state=\"normal\" fillcolor=\"RGB(200,200,200)\" fill=\"true\"/>"
                 u"<rect state=\"press\" fillcolor=\"RGB(20,40,120)\" fill=\"true\"/>"
                 u"<rect state=\"focus\" fill=\"false\" border=\"true\" bordercolor=\"RGB(0,0,0)\" borderwidth=\"2\"/>"
                 u"</style>");
    std::u16string list = List(100, 20);
    // 15 is the length of itemstyle="box", the exact text being swapped for the new style.
    list.replace(list.find(u"itemstyle=\"box\""), 15, u"itemstyle=\"rows\"");
    SkinWindow w(theme, list + u"<button name=\"b\" style=\"box\" top=\"120\" width=\"20\" height=\"20\"/>", 200, 200);
    auto* l = w.FindAs<duListBox>(u"l");
    ASSERT_TRUE(w.ok() && l);
    // A pixel of each row's frame (its left edge, inside the icon's column) tells where the
    // mark is; the frame is black, over rows drawn grey or on an empty list's transparency.
    auto marked = [&](const gfx::Bitmap& b) {
        std::vector<int> rows;
        for (int row = 0; row < 4; ++row) {
            const uint32_t p = b.pixel(0, row * 20 + 10);
            if ((p & 0xFFFFFF) == 0 && (p >> 24) != 0) rows.push_back(row);
        }
        return rows;
    };
    SetFocusPlugin(GetWindowRecord(w.host()), l);
    EXPECT_EQ(marked(w.Paint(l)), std::vector<int>{0}) << "an empty list: where its first row would be";
    SetFocusPlugin(GetWindowRecord(w.host()), w.Find(u"b"));
    Fill(*l, 4);
    EXPECT_EQ(marked(w.Paint(l)), std::vector<int>{}) << "without the focus";
    SetFocusPlugin(GetWindowRecord(w.host()), l);
    EXPECT_EQ(marked(w.Paint(l)), std::vector<int>{0}) << "nothing selected: the first row";
    // The first Down goes from no selection to row 0 and the second to row 1.
    w.harness().Key(win::VK_DOWN);
    w.harness().Key(win::VK_DOWN);
    EXPECT_EQ(l->GetCurSel(), 1);
    const gfx::Bitmap selected = w.Paint(l);
    EXPECT_EQ(marked(selected), std::vector<int>{1});
    EXPECT_EQ(selected.pixel(50, 30) & 0xFFFFFF, 0x142878u) << "the selected look stays under the mark";
    w.harness().Key(win::VK_TAB);
    EXPECT_EQ(marked(w.Paint(l)), std::vector<int>{}) << "the focus left";
}

// ---- The extended list box and its panel nodes --------------------------------------

std::u16string Row(const std::u16string& name, int height = 20) {
    // A plain static row of the given height, default 20.
    return u"<static name=\"" + name + u"\" height=\"" + Num(height) + u"\"/>";
}
// A panel node whose level sets how far its group reaches.
std::u16string Node(const std::u16string& name, int level) {
    return u"<impanelnode name=\"" + name + u"\" level=\"" + Num(level) + u"\" height=\"20\" style=\"box\"/>";
}

// Eight rows of 20 stack to 160 pixels in this order: n1, a, n2, b, c, m1, d, e. Both n1 and n2
// reach up to m1.
std::u16string ExList() {
    return u"<listboxex name=\"x\" width=\"100\" height=\"100\" itemstyle=\"box\" vertscrollbar=\"vb\">" +
           Node(u"n1", 1) + Row(u"a") + Node(u"n2", 2) + Row(u"b") + Row(u"c") + Node(u"m1", 1) + Row(u"d") +
           Row(u"e") +
           u"<scrollbar name=\"vb\" style=\"box\" left=\"-10\" width=\"10\" vertanchor=\"2\" arrowheight=\"10\"/>"
           u"</listboxex>";
}

TEST(ListBoxEx, RowsStackAndScrollWithTheBar) {
    SkinWindow w(StandardTheme(), ExList(), 200, 200);
    auto* x = w.FindAs<duListBoxEx>(u"x");
    auto* vb = w.FindAs<duScroll>(u"vb");
    ASSERT_TRUE(w.ok() && x && vb);
    EXPECT_EQ(x->contentHeight(), 160);
    EXPECT_TRUE(vb->IsVisible());
    EXPECT_EQ(vb->GetMaxPos(), 160);
    EXPECT_EQ(vb->GetPage(), 100);
    gfx::Rect r;
    w.Find(u"c")->GetRect(&r);
    // c is the fifth row: 4 * 20 = 80 to 100. It is 90 wide because the bar takes columns 90..100.
    EXPECT_EQ(r, (gfx::Rect{0, 80, 90, 100})) << "rows leave the bar's column free";
    // At offset 50, c's content top of 80 shows at 30, and host y = 5 is content y = 55.
    x->OnVScroll(3, 50);
    w.Find(u"c")->GetRect(&r);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(x->RowAt(10, 35), w.Find(u"c"));
    EXPECT_EQ(x->RowAt(10, 5), w.Find(u"n2")) << "n2, from 40 to 60 in the content, shows at the top";
}

TEST(ListBoxEx, NodesFoldTheirGroupIncludingNestedGroups) {
    const struct {
        const char16_t* node;
        bool expand;
        const char16_t* hidden;  // the rows hidden afterwards, in order
        int content;
    } steps[] = {
        {u"n2", false, u"b c", 120},
        {u"n1", false, u"a n2 b c", 80},
        {u"n1", true, u"", 160},  // unfolding shows all, whatever the nested fold
        {u"m1", false, u"d e", 120},
    };
    SkinWindow w(StandardTheme(), ExList(), 200, 200);
    auto* x = w.FindAs<duListBoxEx>(u"x");
    ASSERT_TRUE(w.ok() && x);
    for (const auto& s : steps) {
        // Every node name is two characters long, so copying the first two narrows the name for
        // the trace.
        SCOPED_TRACE(::testing::Message() << std::string(s.node, s.node + 2) << " " << s.expand);
        auto* node = w.FindAs<duIMPanelNode>(s.node);
        ASSERT_TRUE(node);
        w.notifications.clear();
        node->Fold(s.expand);
        std::u16string hidden;
        for (const char16_t* name : {u"n1", u"a", u"n2", u"b", u"c", u"m1", u"d", u"e"}) {
            if (!w.Find(name)->IsVisible()) hidden += (hidden.empty() ? u"" : u" ") + std::u16string(name);
        }
        EXPECT_EQ(hidden, s.hidden);
        EXPECT_EQ(x->contentHeight(), s.content);
        // Code 17 names the node, with 1 for expanding and 0 for folding.
        EXPECT_EQ(w.notifications, (std::vector<Notification>{{s.node, 17, s.expand ? 1 : 0, 0}}));
        EXPECT_EQ(node->IsFolded(), !s.expand);
    }
}

TEST(ListBoxEx, PanelNodeClicksToggleTheFold) {
    SkinWindow w(StandardTheme(), ExList(), 200, 200);
    auto* n = w.FindAs<duIMPanelNode>(u"m1");
    ASSERT_TRUE(w.ok() && n);
    // The first press on the unfolded node shows kStatePress. Once the release has folded it, a
    // press shows kStateCheckedPress.
    w.MouseDown(n);
    EXPECT_EQ(n->stateField(), static_cast<uint32_t>(kStatePress));
    w.MouseUp(n);
    EXPECT_TRUE(n->IsFolded());
    EXPECT_FALSE(w.Find(u"d")->IsVisible());
    w.MouseDown(n);
    EXPECT_EQ(n->stateField(), static_cast<uint32_t>(kStateCheckedPress));
    w.MouseUp(n);
    EXPECT_FALSE(n->IsFolded());
    EXPECT_TRUE(w.Find(u"d")->IsVisible());
    // A double click toggles on its own, without a press and release.
    DispatchPluginMessage(n, kPluginMouseDbClick, 0, 0);
    EXPECT_TRUE(n->IsFolded());
    DispatchPluginMessage(n, kPluginMouseDbClick, 0, 0);
    EXPECT_FALSE(n->IsFolded());
}

TEST(ListBoxEx, HookInputHoversPressesAndSelectsRows) {
    SkinWindow w(StandardTheme(), ExList(), 200, 200);
    auto* x = w.FindAs<duListBoxEx>(u"x");
    ASSERT_TRUE(w.ok() && x);
    auto& h = w.harness();
    // y = 25 falls in a (20..40), and y = 65 falls in b (60..80).
    h.MoveTo(w.host(), 10, 25);
    EXPECT_EQ(x->hotRow(), w.Find(u"a"));
    const gfx::Point a = h.ToScreen(w.host(), 10, 25);
    h.Click(a.x, a.y);
    EXPECT_EQ(x->selectedRow(), w.Find(u"a"));
    // The virtual clock moves one second on before the next click.
    h.Advance(1000);
    h.MoveTo(w.host(), 10, 65);
    const gfx::Point b = h.ToScreen(w.host(), 10, 65);
    h.Click(b.x, b.y);
    EXPECT_EQ(x->selectedRow(), w.Find(u"b"));
    h.Click(b.x, b.y, win::MouseButton::Right);
    std::vector<Notification> rows;
    for (const auto& n : w.notifications)
        if (n.control == u"x") rows.push_back(n);
    // Rows are counted in stacking order with the nodes included, so a is 1 and b is 3. Code 22
    // carries old and new index. Code 25 follows the right click on row 3.
    EXPECT_EQ(rows, (std::vector<Notification>{{u"x", 22, -1, 1}, {u"x", 24, 1, 0}, {u"x", 22, 1, 3}, {u"x", 25, 3, 0}}));

    // The host deletes the selected row: the list forgets it.
    DeletePlugin(w.Find(u"b"));
    EXPECT_EQ(x->selectedRow(), nullptr);
    EXPECT_EQ(x->hotRow(), nullptr);
    // (150, 150) lies outside the 100 by 100 list, so no row can become hot.
    h.MoveTo(w.host(), 150, 150);
    EXPECT_EQ(x->hotRow(), nullptr);
}

// A list of six tab rows, 20 high in a list 100 high, each naming a page.
std::u16string TabList() {
    std::u16string rows;
    for (int i = 0; i < 6; ++i) {
        rows += u"<tabbutton name=\"t" + Num(i) + u"\" style=\"box\" height=\"20\" tabpage=\"p" + Num(i) + u"\"" +
                (i == 0 ? u" selected=\"true\"" : u"") + u"/>";
    }
    std::u16string pages;
    for (int i = 0; i < 6; ++i) pages += u"<static name=\"p" + Num(i) + u"\" left=\"120\" width=\"20\" height=\"20\"/>";
    return u"<button name=\"b\" style=\"box\" left=\"150\" width=\"20\" height=\"20\"/>"
           u"<listboxex name=\"x\" width=\"100\" height=\"100\" itemstyle=\"box\" vertscrollbar=\"vb\">" + rows +
           u"<scrollbar name=\"vb\" style=\"box\" left=\"-10\" width=\"10\" vertanchor=\"2\" arrowheight=\"10\"/>"
           u"</listboxex>" + pages;
}

TEST(ListBoxEx, TheSelectionFollowsTheKeyboardFocusAndScrollsIntoView) {
    SkinWindow w(StandardTheme(), TabList(), 200, 200);
    auto* x = w.FindAs<duListBoxEx>(u"x");
    ASSERT_TRUE(w.ok() && x);
    auto& h = w.harness();
    SetFocusPlugin(GetWindowRecord(w.host()), w.Find(u"b"));
    h.Key(win::VK_TAB);  // into the list: its selected tab
    EXPECT_EQ(x->selectedRow(), w.Find(u"t0"));
    // Five presses walk t0 to t5 one row at a time, and each press sends its own code-22
    // notification.
    for (int i = 0; i < 5; ++i) h.Key(win::VK_DOWN);
    EXPECT_EQ(x->selectedRow(), w.Find(u"t5"));
    EXPECT_TRUE(w.Find(u"t5")->IsFocus());
    EXPECT_TRUE(w.Find(u"p5")->IsVisible());
    // 120 - 100 = 20 is the smallest offset that shows t5's 100..120.
    EXPECT_EQ(x->offset(), 20) << "the last row scrolled into view, no further";
    h.Key(win::VK_HOME);
    EXPECT_EQ(x->selectedRow(), w.Find(u"t0"));
    EXPECT_EQ(x->offset(), 0);
    std::vector<Notification> rows;
    for (const auto& n : w.notifications)
        if (n.control == u"x") rows.push_back(n);
    // Entering from b sends -1 to 0, each Down adds one step, and Home sends 5 to 0.
    EXPECT_EQ(rows, (std::vector<Notification>{{u"x", 22, -1, 0},
                                                {u"x", 22, 0, 1},
                                                {u"x", 22, 1, 2},
                                                {u"x", 22, 2, 3},
                                                {u"x", 22, 3, 4},
                                                {u"x", 22, 4, 5},
                                                {u"x", 22, 5, 0}}));

    // A click still selects on the release alone, with one notification.
    w.notifications.clear();
    h.Advance(1000);
    // Host y = 30 falls in t1 (20..40) while the offset is 0.
    const gfx::Point second = h.ToScreen(w.host(), 10, 30);
    h.MoveTo(second.x, second.y);
    h.Click(second.x, second.y);
    rows.clear();
    for (const auto& n : w.notifications)
        if (n.control == u"x") rows.push_back(n);
    EXPECT_EQ(rows, (std::vector<Notification>{{u"x", 22, 0, 1}}));
    EXPECT_EQ(x->selectedRow(), w.Find(u"t1"));
}

TEST(ListBoxEx, AHostThatDeletesTheRowInTheSelectionNotificationIsSafe) {
    SkinWindow w(StandardTheme(), TabList(), 200, 200);
    auto* x = w.FindAs<duListBoxEx>(u"x");
    ASSERT_TRUE(w.ok() && x);
    // The handler deletes t1 from within the selection notification that focusing t1 raises.
    w.onNotify = [&](const Notification& n) {
        if (n.code == 22) DeletePlugin(w.Find(u"t1"));
    };
    SetFocusPlugin(GetWindowRecord(w.host()), w.Find(u"t1"));
    EXPECT_EQ(w.Find(u"t1"), nullptr);
    EXPECT_EQ(x->selectedRow(), nullptr);
    // Tab is pressed after t1 is gone, with the list no longer holding t1 as its selection.
    w.harness().Key(win::VK_TAB);
}

}  // namespace
}  // namespace vexlo::ui
