// The tree control in a skin window: the rows, levels and content heights as items come,
// go and collapse; insertion places and handles; the row geometry; painting from a
// vertical offset; the mouse (expand box, selection, double click, hover) and its
// notifications 40 to 43; and trees at scale (100,000 items, a chain 100,000 deep).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/data_views/tree_ctrl.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/core/object_model/geometry_limits.h"
#include "ui/core/windows/notification.h"

namespace vexlo::ui {
namespace {

using testing::Notification;
using testing::SkinWindow;
using testing::StandardTheme;

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer build divides the 100,000-item counts in the scale tests by ten.
constexpr int kScale = 10;
#else
constexpr int kScale = 1;
#endif

// Turns an int into UTF-16 item text by way of UTF-8.
std::u16string Num(int v) { return platform::Utf8ToWide(std::to_string(v)); }

// A 200 by 100 tree at (0, 0) with 10-pixel bars, rows 18 high; the expand box is the
// first 16 pixels of a level-1 row, the icon follows 2 pixels later.
std::u16string Tree(std::u16string_view extra = u"") {
    // extra is pasted into the opening tag, so a test can add or override attributes such as
    // btooltip or itemheight. The vertical bar's step equals the 18-pixel row height.
    return u"<treectrl name=\"t\" width=\"200\" height=\"100\" itemstyle=\"box\" indentstyle=\"box\" font=\"f\" "
           u"indentwidth=\"16\" indentheight=\"16\" indenticonspace=\"2\" icontextspace=\"4\" "
           u"vertscrollbar=\"vb\" horzscrollbar=\"hb\" " + std::u16string(extra) + u">"
           u"<scrollbar name=\"vb\" style=\"box\" left=\"-10\" width=\"10\" vertanchor=\"2\" step=\"18\" arrowheight=\"10\"/>"
           u"<scrollbar name=\"hb\" style=\"box\" vert=\"false\" top=\"-10\" height=\"10\" horzanchor=\"2\" "
           u"step=\"20\" arrowheight=\"10\"/></treectrl>";
}

struct TreeWindow {
    // A 220 x 120 window holding the tree. t stays null if the skin does not build, so tests
    // assert on it first.
    explicit TreeWindow(std::u16string_view extra = u"") : w(StandardTheme(), Tree(extra), 220, 120) {
        t = w.FindAs<duTreeCtrl>(u"t");
    }
    // Only the height is read, since rows here are counted as multiples of 18.
    int ContentHeight() {
        int32_t width = 0, height = 0;
        t->GetContentSize(&width, &height);
        return height;
    }
    // VisibleRows lists the rows in display order, so a collapsed parent's children are missing
    // from the texts.
    std::vector<std::u16string> RowTexts() {
        std::vector<std::u16string> texts;
        for (ItemHandle h : t->VisibleRows()) texts.emplace_back(t->GetItemText(h));
        return texts;
    }
    // Every item gets the icon "ico". By default it is appended under the root.
    ItemHandle Add(const char16_t* text, ItemHandle parent = kRootItemHandle, ItemHandle after = kInsertLastHandle) {
        return t->InsertItem(text, u"ico", parent, after);
    }
    SkinWindow w;
    duTreeCtrl* t = nullptr;
};

TEST(TreeCtrl, RowsLevelsAndContentHeightFollowInsertionAndCollapse) {
    TreeWindow tw;
    ASSERT_TRUE(tw.w.ok() && tw.t);
    const ItemHandle a = tw.Add(u"A");
    const ItemHandle b = tw.Add(u"B");
    const ItemHandle a1 = tw.Add(u"A1", a);
    // A1 shows right after A with no Expand call, so a parent starts out expanded. Three rows of
    // 18 give the 54 below.
    EXPECT_EQ(tw.RowTexts(), (std::vector<std::u16string>{u"A", u"A1", u"B"}));
    EXPECT_EQ(tw.ContentHeight(), 54);
    EXPECT_EQ(tw.t->GetItemLevel(a), 1);
    EXPECT_EQ(tw.t->GetItemLevel(a1), 2);
    EXPECT_EQ(tw.t->GetItemLevel(b), 1);
    // Top-level items are level 1 and their children level 2. The no-item handle reads as -1.
    EXPECT_EQ(tw.t->GetItemLevel(kNoItem), -1);
    EXPECT_EQ(tw.t->GetItemCount(), 3);

    // Collapsing A hides A1 and leaves two rows, 36 pixels. The item count stays 3.
    tw.t->Expand(a, false);
    EXPECT_EQ(tw.RowTexts(), (std::vector<std::u16string>{u"A", u"B"}));
    EXPECT_EQ(tw.ContentHeight(), 36);
    EXPECT_EQ(tw.t->GetNextItem(a), a1) << "the pre-order walk ignores expansion";

    // An item added under a collapsed one has no row until it opens.
    tw.Add(u"A2", a);
    EXPECT_EQ(tw.ContentHeight(), 36);
    // Opening A shows A1 and A2, which makes four rows, 72 pixels.
    tw.t->Expand(a, true);
    EXPECT_EQ(tw.RowTexts(), (std::vector<std::u16string>{u"A", u"A1", u"A2", u"B"}));
    EXPECT_EQ(tw.ContentHeight(), 72);

    tw.t->SetItemHeight(0);
    EXPECT_EQ(tw.t->GetItemHeight(), 18) << "SetItemHeight(0) is ignored";
    // A negative height is ignored like 0, so the content stays 4 x 18. Only 20 takes effect,
    // giving 4 x 20 = 80.
    tw.t->SetItemHeight(-4);
    EXPECT_EQ(tw.ContentHeight(), 72);
    tw.t->SetItemHeight(20);
    EXPECT_EQ(tw.ContentHeight(), 80);
}

TEST(TreeCtrl, InsertionPlacesAndFallBacks) {
    TreeWindow tw;
    ASSERT_TRUE(tw.t);
    // A parent other than the root in an empty tree is refused.
    EXPECT_EQ(tw.t->InsertItem(u"x", u"", 0x00100001u, kInsertLastHandle), kNoItem);
    const ItemHandle a = tw.Add(u"A");
    const ItemHandle b = tw.Add(u"B");
    const ItemHandle c = tw.Add(u"C");
    const ItemHandle b1 = tw.Add(u"B1", b);
    const struct {
        const char16_t* text;
        ItemHandle parent, after;
        std::vector<std::u16string> rows;
    } cases[] = {
        {u"first", kRootItemHandle, kInsertFirstHandle, {u"first", u"A", u"B", u"B1", u"C"}},
        {u"afterA", kNoItem, a, {u"first", u"A", u"afterA", u"B", u"B1", u"C"}},
        // After an item that is not a child of the parent: appended.
        {u"foreign", kRootItemHandle, b1, {u"first", u"A", u"afterA", u"B", u"B1", u"C", u"foreign"}},
        {u"last", kRootItemHandle, kInsertLastHandle, {u"first", u"A", u"afterA", u"B", u"B1", u"C", u"foreign", u"last"}},
        {u"underC", c, kInsertFirstHandle,
         {u"first", u"A", u"afterA", u"B", u"B1", u"C", u"underC", u"foreign", u"last"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(platform::WideToUtf8(k.text));
        const ItemHandle h = tw.t->InsertItem(k.text, u"", k.parent, k.after);
        ASSERT_NE(h, kNoItem);
        // A real handle never equals the root handle or either of the two placement markers.
        for (ItemHandle reserved : {kRootItemHandle, kInsertFirstHandle, kInsertLastHandle}) EXPECT_NE(h, reserved);
        EXPECT_EQ(tw.RowTexts(), k.rows);
    }
    // A handle kept past its item's deletion names nothing, even when the slot is reused.
    tw.t->DeleteItem(b);
    EXPECT_EQ(tw.t->GetItemText(b1), nullptr);
    const ItemHandle again = tw.Add(u"again");
    EXPECT_NE(again, b);
    EXPECT_EQ(tw.t->GetItemText(b), nullptr);
    // InsertItem refuses a deleted parent; the tree is left as it was.
    EXPECT_EQ(tw.t->InsertItem(u"x", u"", b, kInsertLastHandle), kNoItem) << "a stale parent";
    EXPECT_EQ(tw.t->GetParentItem(a), kRootItemHandle);
    // The root is an item of its own, with the text "ROOT" and no row.
    EXPECT_EQ(tw.t->GetItemText(kRootItemHandle), std::u16string(u"ROOT"));
    // SetItemData returns 0 for a stale handle and 1 once the data is stored.
    EXPECT_EQ(tw.t->SetItemData(b, 5), 0);
    EXPECT_EQ(tw.t->SetItemData(a, 5), 1);
    EXPECT_EQ(tw.t->GetItemData(a), 5u);
}

TEST(TreeCtrl, RowGeometryPerLevel) {
    // The fields are row height, indent width and height, icon width and height, the
    // indent-to-icon space, and the icon-to-text space. The order matches the attributes in the
    // oblong test below. At level 2 the text starts at 16 + 16 + 2 + 16 + 4 = 54, so a 40-pixel
    // text makes the row 94 wide.
    const TreeRowMetrics m{18, 16, 16, 16, 16, 2, 4};
    EXPECT_EQ(TreeRowWidth(m, 2, 40), 94);
    const struct {
        int level;
        gfx::Rect expand, icon;
        int textLeft;
    } cases[] = {
        {1, {0, 1, 16, 17}, {18, 1, 34, 17}, 38},
        {2, {16, 1, 32, 17}, {34, 1, 50, 17}, 54},
        {3, {32, 1, 48, 17}, {50, 1, 66, 17}, 70},
    };
    for (const auto& c : cases) {
        // The text box reaches the right edge given to the call (200 here) and fills the row's
        // height.
        const TreeRowBoxes b = TreeRowGeometry(m, c.level, 0, 0, 200);
        EXPECT_EQ(b.expandBox, c.expand) << c.level;
        EXPECT_EQ(b.iconBox, c.icon) << c.level;
        EXPECT_EQ(b.textBox, (gfx::Rect{c.textLeft, 0, 200, 18})) << c.level;
    }
    // A skin's sizes cannot overflow the arithmetic.
    const TreeRowMetrics huge{18, INT32_MAX, 0, INT32_MAX, 0, INT32_MAX, INT32_MAX};
    // The width saturates at INT32_MAX instead of wrapping.
    EXPECT_EQ(TreeRowWidth(huge, 1000, INT32_MAX), INT32_MAX);
}

// Indent and icon boxes that are wider than high: each box steps by the indent's width
// and is centred by its own height, so a width mixed up with a height shows.
TEST(TreeCtrl, OblongIndentAndIconBoxesStepByTheIndentsWidth) {
    // The expand box is 20 wide and 10 high, so it sits (18 - 10) / 2 = 4 down. The icon is 16
    // wide and 12 high, so it sits 3 down and starts at 20 + 2 = 22. The text starts at 38 + 4 =
    // 42, and each level adds 20.
    const TreeRowMetrics m{18, 20, 10, 16, 12, 2, 4};
    const struct {
        int level;
        gfx::Rect expand, icon;
        int textLeft;
    } cases[] = {
        {1, {0, 4, 20, 14}, {22, 3, 38, 15}, 42},
        {2, {20, 4, 40, 14}, {42, 3, 58, 15}, 62},
    };
    for (const auto& c : cases) {
        const TreeRowBoxes b = TreeRowGeometry(m, c.level, 0, 0, 200);
        EXPECT_EQ(b.expandBox, c.expand) << c.level;
        EXPECT_EQ(b.iconBox, c.icon) << c.level;
        EXPECT_EQ(b.textBox.left, c.textLeft) << c.level;
    }
    // The level-2 text starts at 62, so a 30-pixel text gives 92.
    EXPECT_EQ(TreeRowWidth(m, 2, 30), 92);

    // The same through the control: the parts under the mouse on a level-2 row.
    SkinWindow w(StandardTheme(),
                 u"<treectrl name=\"t\" width=\"200\" height=\"100\" itemstyle=\"box\" indentstyle=\"box\" font=\"f\" "
                 u"itemheight=\"18\" indentwidth=\"20\" indentheight=\"10\" iconwidth=\"16\" iconheight=\"12\" "
                 u"indenticonspace=\"2\" icontextspace=\"4\"/>",
                 220, 120);
    auto* t = w.FindAs<duTreeCtrl>(u"t");
    ASSERT_TRUE(t);
    const ItemHandle a = t->InsertItem(u"A", u"ico", kRootItemHandle, kInsertLastHandle);
    const ItemHandle a1 = t->InsertItem(u"A1", u"ico", a, kInsertLastHandle);
    // A1a gives A1 a child, so A1's expand box is a real one; a childless row reports no expand
    // part.
    t->InsertItem(u"A1a", u"ico", a1, kInsertLastHandle);
    t->Expand(a, true);
    const struct {
        int x, y;
        int32_t part;
    } parts[] = {{30, 27, 3}, {45, 27, 5}, {57, 27, 5}, {70, 27, 7}, {10, 9, 3}, {25, 9, 5}};
    for (const auto& p : parts) {
        t->OnMouseMove(p.x, p.y);
        EXPECT_EQ(t->GetHotPart(), p.part) << p.x << "," << p.y;
    }
}

TEST(TreeCtrl, ContentWidthIsTheWidestVisibleRow) {
    TreeWindow tw;
    ASSERT_TRUE(tw.t);
    const ItemHandle a = tw.Add(u"A");
    const ItemHandle a1 = tw.Add(u"A much longer text", a);
    // GetContentSize takes nullptr for a size the caller does not want.
    int32_t width = 0, narrow = 0;
    tw.t->GetContentSize(&width, nullptr);
    tw.t->Expand(a, false);
    tw.t->GetContentSize(&narrow, nullptr);
    EXPECT_LT(narrow, width) << "the wide row went with the collapse";
    tw.t->Expand(a, true);
    tw.t->SetItemText(a1, u"x");
    int32_t after = 0;
    tw.t->GetContentSize(&after, nullptr);
    EXPECT_LT(after, width);
    // With an indent of 100, a level-2 row's text starts at 2 x 100 + 2 + 16 + 4 = 222, which is
    // past 200.
    tw.t->SetIndentWidth(100);
    tw.t->GetContentSize(&after, nullptr);
    EXPECT_GE(after, 200) << "a changed indentation widens every row";
}

// A random sequence of insertions, deletions and expansions keeps the counted rows, the
// content size and the visible rows equal to what a fresh walk finds.
TEST(TreeCtrl, KeptRowCountsMatchAWalkAfterAnySequence) {
    TreeWindow tw;
    ASSERT_TRUE(tw.t);
    // A fixed seed makes the 600 steps the same on every run.
    std::mt19937 random(7);
    std::vector<ItemHandle> items;
    for (int step = 0; step < 600; ++step) {
        // Values 0 to 5 insert: 0 to 2 at the top level, 3 to 5 under a random item. Values 6 and
        // 7 toggle a random item's expansion, and 8 and 9 delete it. With no items yet, the step
        // always inserts under the root.
        const int op = static_cast<int>(random() % 10);
        const ItemHandle pick = items.empty() ? kRootItemHandle : items[random() % items.size()];
        if (op < 6 || items.empty()) {
            const ItemHandle h = tw.t->InsertItem(std::u16string(1 + random() % 12, u'w').c_str(), u"",
                                                  op < 3 ? kRootItemHandle : pick, kInsertLastHandle);
            // Only handles of items that were actually made are kept.
            if (h != kNoItem) items.push_back(h);
        } else if (op < 8) {
            tw.t->Expand(pick, !tw.t->IsExpanded(pick));
        } else {
            tw.t->DeleteItem(pick);
            // Deleting an item removes its whole subtree, so every kept handle whose text now
            // reads null is dropped.
            std::erase_if(items, [&](ItemHandle h) { return tw.t->GetItemText(h) == nullptr; });
        }
        int32_t visible = 0;
        // The reference walk is built only from the parent, child and sibling calls and
        // IsExpanded, not from the tree's own row count.
        for (ItemHandle h = tw.t->GetFirstChildItem(kRootItemHandle); h != kNoItem;) {
            ++visible;
            // Next visible: first child when expanded, else the next sibling up the chain.
            if (tw.t->IsExpanded(h) && tw.t->GetFirstChildItem(h) != kNoItem) {
                h = tw.t->GetFirstChildItem(h);
                continue;
            }
            while (h != kRootItemHandle && tw.t->GetNextSiblingItem(h) == kNoItem) h = tw.t->GetParentItem(h);
            h = h == kRootItemHandle ? kNoItem : tw.t->GetNextSiblingItem(h);
        }
        ASSERT_EQ(tw.t->visibleRowCount(), visible) << "step " << step;
        ASSERT_EQ(static_cast<int>(tw.t->VisibleRows().size()), visible);
        // Every row is 18 high, so the content height must be 18 per counted row.
        ASSERT_EQ(tw.ContentHeight(), visible * 18);
        ASSERT_EQ(tw.t->GetItemCount(), static_cast<int>(items.size()));
    }
}

TEST(TreeCtrl, PaintingStartsAtTheRowTheOffsetFallsIn) {
    TreeWindow tw;
    ASSERT_TRUE(tw.t);
    for (int i = 0; i < 20; ++i) tw.Add((u"item" + Num(i)).c_str());
    // The offset of 20 moves the content up 20 pixels: row 1, at content 18 to 36, shows at window
    // y -2 to 16.
    tw.t->OnVScroll(5, 20);
    ASSERT_EQ(tw.t->yOffset(), 20);
    // Row 1 (the second) starts at y = -2: its last 16 pixels, then row 2 from y = 16.
    EXPECT_EQ(tw.t->GetItemText(tw.t->HitTest(50, 0)), std::u16string(u"item1"));
    EXPECT_EQ(tw.t->GetItemText(tw.t->HitTest(50, 15)), std::u16string(u"item1"));
    EXPECT_EQ(tw.t->GetItemText(tw.t->HitTest(50, 16)), std::u16string(u"item2"));
    // The selected row's background shows where painting put it.
    tw.t->OnMouseMove(50, 16);
    // Moving first makes item2 the hot item; the press then selects it.
    tw.t->OnMouseLDown(50, 16);
    const gfx::Bitmap frame = tw.w.Paint(tw.t, 0xFFFFFFFF);
    // The selected row spans window y 16 to 33, so the rows either side at 15 and 34 show another
    // colour.
    const uint32_t press = frame.pixel(100, 16);
    EXPECT_EQ(press, 0xFF142878u);
    EXPECT_EQ(frame.pixel(100, 33), press);
    EXPECT_NE(frame.pixel(100, 15), press);
    EXPECT_NE(frame.pixel(100, 34), press);
    // Past the last row: nothing to hit.
    tw.t->OnVScroll(5, 20 * 18);
    EXPECT_EQ(tw.t->HitTest(50, 5), kNoItem);
}

TEST(TreeCtrl, ExpandBoxClickSelectsAndToggles) {
    TreeWindow tw;
    ASSERT_TRUE(tw.t);
    const ItemHandle a = tw.Add(u"A");
    tw.Add(u"A1", a);
    const ItemHandle b = tw.Add(u"B");
    tw.t->Expand(a, false);
    const struct {
        int x, y;
        int32_t part;
    } parts[] = {{8, 9, 3}, {20, 9, 5}, {40, 9, 7}, {17, 9, 7} /* the gap keeps the last part */};
    for (const auto& p : parts) {
        tw.t->OnMouseMove(p.x, p.y);
        EXPECT_EQ(tw.t->GetHotPart(), p.part) << p.x;
    }
    tw.t->OnMouseMove(8, 9);
    // A press on the expand box both selects the item and flips its expansion. The notification
    // carries the item and the part that was pressed.
    tw.t->OnMouseLDown(8, 9);
    EXPECT_TRUE(tw.t->IsExpanded(a));
    EXPECT_EQ(tw.t->GetSelectedItem(), a);
    EXPECT_EQ(tw.w.notifications, (std::vector<Notification>{{u"t", 40, static_cast<int32_t>(a), 3}}));

    // The expand box of a row without children is no expand box; a part found on another
    // row does not carry over.
    tw.w.notifications.clear();
    // With A open, B is the third row (36 to 54). B has no children, so x 8 reports part 1 rather
    // than the expand part.
    tw.t->OnMouseMove(8, 36 + 9);
    EXPECT_EQ(tw.t->GetHotItem(), b);
    EXPECT_EQ(tw.t->GetHotPart(), 1);
    tw.t->OnMouseRDown(8, 45);
    EXPECT_EQ(tw.w.notifications, (std::vector<Notification>{{u"t", 42, static_cast<int32_t>(b), 1}}));

    // Below the last row: the selection goes, nothing is sent.
    tw.w.notifications.clear();
    // Three rows end at y 54, so y 80 hits no item.
    tw.t->OnMouseMove(60, 80);
    tw.t->OnMouseLDown(60, 80);
    EXPECT_EQ(tw.t->GetSelectedItem(), kNoItem);
    EXPECT_TRUE(tw.w.notifications.empty());
}

TEST(TreeCtrl, DoubleClickSelectsAndTogglesOnlyParents) {
    TreeWindow tw;
    ASSERT_TRUE(tw.t);
    const ItemHandle a = tw.Add(u"A");
    const ItemHandle a1 = tw.Add(u"A1", a);
    tw.t->OnMouseMove(60, 18 + 9);
    // A1 has no children, so the double click selects it and leaves its expansion flag as it was.
    // The flag stays true because items start expanded.
    tw.t->OnMouseDbClick(60, 27);
    EXPECT_EQ(tw.t->GetSelectedItem(), a1);
    EXPECT_TRUE(tw.t->IsExpanded(a1));
    EXPECT_EQ(tw.w.notifications, (std::vector<Notification>{{u"t", 41, static_cast<int32_t>(a1), 0}}));
    tw.t->OnMouseMove(60, 9);
    // A has a child, so a double click on it collapses it. Only A's own row remains.
    tw.t->OnMouseDbClick(60, 9);
    EXPECT_FALSE(tw.t->IsExpanded(a));
    EXPECT_EQ(tw.t->visibleRowCount(), 1);
}

TEST(TreeCtrl, HoverReportsAndShowsTheTipOnce) {
    TreeWindow tw(u"btooltip=\"true\"");
    ASSERT_TRUE(tw.t);
    const ItemHandle a = tw.Add(u"A");
    // Hovering reports the hot item, which is set only by a mouse move, so a hover before any move
    // sends nothing.
    tw.t->OnMouseHover(40, 9);
    EXPECT_TRUE(tw.w.notifications.empty()) << "no hot item yet";
    tw.t->OnMouseMove(40, 9);
    tw.t->OnMouseHover(40, 9);
    tw.t->OnMouseHover(40, 9);
    // Each hover sends a notification with the item and its part (7, the text at x 40), so two
    // hovers give two entries.
    EXPECT_EQ(tw.w.notifications, (std::vector<Notification>{{u"t", 43, static_cast<int32_t>(a), 7},
                                                             {u"t", 43, static_cast<int32_t>(a), 7}}));
    // Leaving clears the hot item and sets the hot part back to 1.
    tw.t->OnMouseLeave(0, 0);
    EXPECT_EQ(tw.t->GetHotItem(), kNoItem);
    EXPECT_EQ(tw.t->GetHotPart(), 1);
}

TEST(TreeCtrl, DeletingForgetsHotAndSelectedAndKeepsTheRoot) {
    TreeWindow tw;
    ASSERT_TRUE(tw.t);
    const ItemHandle a = tw.Add(u"A");
    const ItemHandle a1 = tw.Add(u"A1", a);
    tw.Add(u"B");
    tw.t->OnMouseMove(60, 27);
    // y 27 is row 1, A1, which becomes selected and hot.
    tw.t->OnMouseLDown(60, 27);
    ASSERT_EQ(tw.t->GetSelectedItem(), a1);
    // A1 lies inside A's subtree, so deleting A also clears the selection and the hot item that
    // pointed at A1.
    EXPECT_EQ(tw.t->DeleteItem(a), 1);
    EXPECT_EQ(tw.t->GetSelectedItem(), kNoItem);
    EXPECT_EQ(tw.t->GetHotItem(), kNoItem);
    EXPECT_EQ(tw.RowTexts(), (std::vector<std::u16string>{u"B"}));
    // DeleteAllItems empties the tree but keeps the root, so new items can still be added under
    // it.
    EXPECT_EQ(tw.t->DeleteAllItems(), 1);
    EXPECT_EQ(tw.t->GetItemCount(), 0);
    EXPECT_EQ(tw.ContentHeight(), 0);
    EXPECT_FALSE(tw.t->HasChildren(kRootItemHandle));
    EXPECT_NE(tw.Add(u"C"), kNoItem) << "the root stays";
}

TEST(TreeCtrl, HoldsAHundredThousandItems) {
    TreeWindow tw;
    ASSERT_TRUE(tw.t);
    const int n = 100'000 / kScale;
    const ItemHandle folder = tw.Add(u"folder");
    // Odd i go under the folder and even i go to the top level. The folder is expanded, so all n +
    // 1 items are rows.
    for (int i = 0; i < n; ++i) tw.t->InsertItem(u"file", u"", i % 2 ? folder : kRootItemHandle, kInsertLastHandle);
    EXPECT_EQ(tw.ContentHeight(), (n + 1) * 18);
    auto* vb = tw.w.FindAs<duScroll>(u"vb");
    ASSERT_TRUE(vb && vb->IsVisible());
    // The offset leaves 90 pixels of content from the view's top, so y 85 is content (n + 1) x 18
    // - 5, inside the last row.
    tw.t->OnVScroll(5, (n + 1) * 18 - 90);
    tw.t->OnMouseMove(60, 85);
    EXPECT_NE(tw.t->GetHotItem(), kNoItem);
    tw.t->Expand(folder, false);
    // Collapsing hides the n / 2 odd children. That leaves the n - n / 2 top-level items plus the
    // folder.
    EXPECT_EQ(tw.ContentHeight(), (n - n / 2 + 1) * 18);
    EXPECT_EQ(tw.t->DeleteAllItems(), 1);
    EXPECT_EQ(tw.t->GetItemCount(), 0);
}

TEST(TreeCtrl, AChainAHundredThousandDeepIsWalkedAndDeletedWithoutRecursion) {
    TreeWindow tw;
    ASSERT_TRUE(tw.t);
    ItemHandle parent = kRootItemHandle;
    const int n = 100'000 / kScale;
    // Each item goes under the one before, so the last is at level n. All are expanded, so every
    // item is a row.
    for (int i = 0; i < n; ++i) parent = tw.t->InsertItem(u"", u"", parent, kInsertLastHandle);
    EXPECT_EQ(tw.t->GetItemLevel(parent), n);
    EXPECT_EQ(tw.ContentHeight(), n * 18);
    // Collapsing the top item hides the whole chain below it, which leaves one row.
    tw.t->Expand(tw.t->GetFirstChildItem(kRootItemHandle), false);
    EXPECT_EQ(tw.ContentHeight(), 18);
    // Deleting the top item takes all n items in the chain.
    EXPECT_EQ(tw.t->DeleteItem(tw.t->GetFirstChildItem(kRootItemHandle)), 1);
    EXPECT_EQ(tw.t->GetItemCount(), 0);
}

// A skin's sizes are untrusted: a row height of 0 falls back to the default, and extreme
// sizes paint and hit-test without overflowing.
TEST(TreeCtrl, HostileSizesFromTheSkin) {
    const struct {
        const char16_t* attributes;
        int32_t itemHeight;
    } cases[] = {
        {u"itemheight=\"0\"", 18},
        {u"itemheight=\"-5\"", 18},
        {u"itemheight=\"2147483647\" indentwidth=\"2147483647\" iconwidth=\"-2147483647\"", kMaxCoordinate},
        {u"indentheight=\"-2147483647\" iconheight=\"2147483647\" icontextspace=\"2147483647\"", 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.attributes));
        TreeWindow tw(c.attributes);
        ASSERT_TRUE(tw.t);
        EXPECT_EQ(tw.t->GetItemHeight(), c.itemHeight);
        const ItemHandle a = tw.Add(u"A");
        tw.Add(u"A1", a);
        tw.Add(u"B");
        tw.t->OnMouseMove(5, 5);
        tw.t->OnMouseLDown(5, 5);
        tw.t->OnMouseDbClick(5, 5);
        // Asks for the largest offset, so the scroll code has to bound it.
        tw.t->OnVScroll(5, INT32_MAX);
        tw.w.Paint(tw.t);
        EXPECT_GE(tw.ContentHeight(), 0);
    }
}

// The item store on its own: at most kMaxTreeItems items, and however often a slot is
// reused, its handles never repeat soon and never take a reserved value.
TEST(ItemTree, HoldsAtMostItsBoundAndHandlesStayClearOfTheReservedValues) {
    ItemTree<int> tree;
    // The store refuses item kMaxTreeItems + 1 with the no-item handle.
    for (int i = 0; i < kMaxTreeItems; ++i) ASSERT_NE(tree.Insert(kRootItemHandle, kInsertLastHandle, i), kNoItem);
    EXPECT_EQ(tree.Insert(kRootItemHandle, kInsertLastHandle, 0), kNoItem);
    EXPECT_EQ(tree.count(), kMaxTreeItems);
    // Freeing the root's subtree with a callback that does nothing removes every item but keeps
    // the root.
    tree.FreeSubtree(kRootItemHandle, [](ItemHandle, ItemTree<int>::Node&) {});
    EXPECT_EQ(tree.count(), 0);

    ItemHandle previous = kNoItem;
    // Each round inserts one item, checks its handle against the last round's and the reserved
    // values, then removes it. Its slot can therefore be reused in the next round. In the first
    // round, previous is the no-item handle, which also reads as null.
    for (int round = 0; round < 10000; ++round) {
        const ItemHandle h = tree.Insert(kRootItemHandle, kInsertFirstHandle, round);
        ASSERT_NE(h, kNoItem);
        ASSERT_NE(h, previous) << "a reused slot gets a new handle";
        for (ItemHandle reserved : {kRootItemHandle, kInsertFirstHandle, kInsertLastHandle}) ASSERT_NE(h, reserved);
        EXPECT_EQ(tree.Get(previous), nullptr);
        // The item is unlinked from the root's children before its slot is freed.
        tree.Unlink(h);
        tree.FreeSubtree(h, [](ItemHandle, ItemTree<int>::Node&) {});
        previous = h;
    }
}

}  // namespace
}  // namespace vexlo::ui
