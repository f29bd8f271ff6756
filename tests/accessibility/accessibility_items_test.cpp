// The items controls draw themselves, as assistive technology sees and uses them: a list
// box's rows, a tree's shown items, a report view's cells under its headings, a pager's
// pages; and the values a slider and a scroll bar take as a drag gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "tests/ui/controls/skin_window.h"
#include "ui/controls/data_views/data_view_limits.h"
#include "ui/controls/data_views/header_ctrl.h"
#include "ui/controls/data_views/list_ctrl.h"
#include "ui/controls/data_views/report_view.h"
#include "ui/controls/data_views/tree_ctrl.h"
#include "ui/controls/lists/list_box.h"
#include "ui/controls/pager/pager.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/values/slider.h"
#include "ui/core/accessibility/accessibility_service.h"
#include "ui/core/accessibility/describe.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using testing::SkinWindow;
using testing::StandardTheme;

// Five controls placed so none overlap, in a 300 by 140 window. The list's item height of 18 means
// all three rows fit its 60-pixel height (3 × 18 = 54). The slider and the pager get their ranges
// in SetUp, not here.
constexpr std::u16string_view kViews =
    u"<listbox name=\"list\" style=\"box\" left=\"0\" top=\"0\" width=\"80\" height=\"60\" itemheight=\"18\"/>"
    u"<treectrl name=\"tree\" style=\"box\" left=\"80\" top=\"0\" width=\"80\" height=\"60\"/>"
    u"<reportview name=\"table\" style=\"box\" left=\"0\" top=\"60\" width=\"160\" height=\"60\"/>"
    u"<slider name=\"slider\" style=\"box\" left=\"160\" top=\"0\" width=\"80\" height=\"20\"/>"
    u"<page name=\"pager\" style=\"box\" left=\"160\" top=\"40\" width=\"120\" height=\"20\"/>";

// Builds the window from kViews and fills every control before each test, so each test starts from
// the same items, selection and open folder.
class Items : public ::testing::Test {
protected:
    void SetUp() override {
        // The FindAs results below are used without checks, so a window that failed to load must
        // stop the test here.
        ASSERT_TRUE(window_.ok());
        auto* list = window_.FindAs<duListBox>(u"list");
        // With -1 each item lands after the last, so "One", "Two" and "Three" take items 0, 1 and
        // 2, as the cases below expect.
        for (auto text : {u"One", u"Two", u"Three"}) list->InsertItem(-1, text, nullptr);
        // Row 1 ("Two") starts selected, so the cases expect "Two" to be selected and "One" only
        // selectable.
        list->SetCurSel(1);
        auto* tree = window_.FindAs<duTreeCtrl>(u"tree");
        // The handle is kept so a later test can ask the tree whether this folder is still
        // expanded. "Inside" goes under it and "Beside" at the root, so the shown order is Folder,
        // Inside, Beside.
        folder_ = tree->InsertItem(u"Folder", nullptr, kRootItemHandle, kInsertLastHandle);
        tree->InsertItem(u"Inside", nullptr, folder_, kInsertLastHandle);
        tree->InsertItem(u"Beside", nullptr, kRootItemHandle, kInsertLastHandle);
        auto* table = window_.FindAs<duReportView>(u"table");
        table->InsertColumn(-1, 60, u"Name");
        table->InsertColumn(-1, 60, u"Size");
        // A single row with two cells: the table tells 1 row and 2 columns, and its items 0 and 1
        // are that row's cells.
        table->InsertRow(-1, 18);
        table->SetCellText(0, 0, u"a.txt");
        table->SetCellText(0, 1, u"12 KB");
        // Ten is both the value maximum the service reports and the end a too-large value is held
        // to.
        window_.FindAs<duSlider>(u"slider")->SetMaxPos(10);
        auto* pager = window_.FindAs<duPage>(u"pager");
        // With 30 entries at 10 per page the pager has three pages, shown as items 0 to 2 named
        // "1" to "3".
        pager->SetPerPage(10);
        pager->SetTotal(30);
        // The service learns a control's id only once that control's parent has been read. Reading
        // the windows and then the list's parent makes every control's id known before a test asks
        // for it.
        service_.Windows();
        service_.Node({window_.Find(u"list")->GetParent()->serial(), -1});
    }

    // Looks up a control by its skin name; with item -1 it returns the control itself, otherwise
    // one of its drawn items. A missing node is a non-fatal failure naming the control and item,
    // and it yields an empty node, so the caller's checks fail instead of dereferencing nothing.
    AccessibleNode Node(std::u16string_view name, int32_t item = -1) {
        auto node = service_.Node({window_.Find(name)->serial(), item});
        EXPECT_TRUE(node) << std::string(name.begin(), name.end()) << " " << item;
        return node ? *node : AccessibleNode{};
    }
    // The children that are items, after the child controls.
    static std::vector<AccessibleNodeId> ItemsOf(const AccessibleNode& node) {
        std::vector<AccessibleNodeId> items;
        // Child controls carry item -1, so only drawn items pass this filter.
        for (const AccessibleNodeId& id : node.children)
            if (id.item >= 0) items.push_back(id);
        return items;
    }

    SkinWindow window_{StandardTheme(), kViews, 300, 140};
    // Its event sink drops everything: these tests only read nodes and act on them.
    AccessibilityService service_{[](AccessibleEvent) {}};
    ItemHandle folder_ = 0;
};

// `has` bits must all be set and `lacks` bits all clear; a 0 in either checks nothing.
struct ItemCase {
    const char16_t* control;
    int32_t item;
    AccessibleRole role;
    const char16_t* name;
    uint32_t has;
    uint32_t lacks;
};

TEST_F(Items, EachDrawnItemTellsItsRoleNameAndState) {
    const ItemCase cases[] = {
        {u"list", 0, AccessibleRole::kListItem, u"One", kAccessibleSelectable, kAccessibleSelected},
        {u"list", 1, AccessibleRole::kListItem, u"Two", kAccessibleSelected | kAccessibleShowing, 0},
        // A new folder is open: its child shows next.
        {u"tree", 0, AccessibleRole::kTreeItem, u"Folder", kAccessibleExpandable | kAccessibleExpanded,
         kAccessibleCollapsed},
        {u"tree", 1, AccessibleRole::kTreeItem, u"Inside", kAccessibleSelectable, kAccessibleExpandable},
        {u"table", 0, AccessibleRole::kTableCell, u"a.txt", kAccessibleSelectable, 0},
        {u"table", 1, AccessibleRole::kTableCell, u"12 KB", kAccessibleSelectable, 0},
        {u"pager", 0, AccessibleRole::kPageTab, u"1", kAccessibleSelectable, 0},
        {u"pager", 2, AccessibleRole::kPageTab, u"3", kAccessibleSelectable, 0},
    };
    for (const ItemCase& c : cases) {
        const AccessibleNode node = Node(c.control, c.item);
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        EXPECT_EQ(node.description.role, c.role);
        EXPECT_EQ(node.description.name, c.name);
        // Masking with `has` and comparing with `has` requires every listed bit, not just one of
        // them.
        EXPECT_EQ(node.description.states & c.has, c.has);
        EXPECT_EQ(node.description.states & c.lacks, 0u);
    }
    // The tree counts three items because the folder is open and its child is shown.
    EXPECT_EQ(ItemsOf(Node(u"list")).size(), 3u);
    EXPECT_EQ(ItemsOf(Node(u"tree")).size(), 3u);
    EXPECT_EQ(ItemsOf(Node(u"pager")).size(), 3u);
    const AccessibleNode table = Node(u"table");
    ASSERT_TRUE(table.description.table);
    EXPECT_EQ(table.description.table->rows, 1);
    EXPECT_EQ(table.description.table->columns, 2);
    EXPECT_EQ(table.description.table->columnHeaders, (std::vector<std::u16string>{u"Name", u"Size"}));
    // The list has rows 0 to 2, so item 3 gives no node at all.
    EXPECT_FALSE(service_.Node({window_.Find(u"list")->serial(), 3}));  // past the last row
}

TEST_F(Items, ItemsAreChosenAndOpenedAsTheMouseDoes) {
    const AccessibleNode list = Node(u"list");
    // The single selected child is row 1, from SetCurSel in SetUp.
    ASSERT_EQ(list.selectedChildren.size(), 1u);
    // The third drawn item is "Three". Action 0 works as a click does, so it selects the row and
    // sends the click's notification.
    const AccessibleNodeId third = ItemsOf(list)[2];
    ASSERT_TRUE(service_.DoAction(third, 0));
    EXPECT_EQ(window_.FindAs<duListBox>(u"list")->GetCurSel(), 2);
    EXPECT_EQ(window_.notifications.back().code, 18);  // the click's selection change

    const AccessibleNodeId folder = ItemsOf(Node(u"tree"))[0];
    // The folder starts open, so action 0 closes it.
    ASSERT_TRUE(service_.DoAction(folder, 0));
    EXPECT_FALSE(window_.FindAs<duTreeCtrl>(u"tree")->IsExpanded(folder_));
    // Item indexes count shown items, not tree positions: with the folder closed, index 1 moves
    // from "Inside" to "Beside".
    EXPECT_EQ(ItemsOf(Node(u"tree")).size(), 2u);  // the closed folder hides its child
    EXPECT_EQ(Node(u"tree", 1).description.name, u"Beside");
    EXPECT_TRUE(Node(u"tree", 0).description.states & kAccessibleCollapsed);

    const AccessibleNode pager = Node(u"pager");
    // The pager has three page items, so lastPage is 2.
    const int32_t lastPage = static_cast<int32_t>(pager.children.size()) - 1;
    ASSERT_TRUE(service_.SelectChild(pager.id, lastPage, true));
    EXPECT_EQ(window_.FindAs<duPage>(u"pager")->GetSelectedPage(), 2);
    // Index 3 is one past the last page and is refused.
    EXPECT_FALSE(service_.SelectChild(pager.id, lastPage + 1, true));
}

TEST_F(Items, ValuesAreSetAsADragSetsThemWithinTheirRange) {
    const AccessibleNodeId slider{window_.Find(u"slider")->serial(), -1};
    const AccessibleNode before = Node(u"slider");
    ASSERT_TRUE(before.description.value);
    EXPECT_EQ(before.description.value->maximum, 10);
    // Setting 4 moves the slider to 4 and sends the same notification code (32) that a drag does.
    ASSERT_TRUE(service_.SetValue(slider, 4));
    EXPECT_EQ(window_.FindAs<duSlider>(u"slider")->GetPos(), 4);
    EXPECT_EQ(window_.notifications.back().code, 32);
    // Beyond the range: held to its end, as a drag past the track is.
    ASSERT_TRUE(service_.SetValue(slider, 1e9));
    // A value of 1e9 is held to the maximum of 10 set in SetUp.
    EXPECT_EQ(window_.FindAs<duSlider>(u"slider")->GetPos(), 10);
    // NaN has no place in the range and is refused rather than held to an end.
    EXPECT_FALSE(service_.SetValue(slider, std::numeric_limits<double>::quiet_NaN()));
}

// A list control under a header: its rows in view are the table's rows, each row's cells
// (its children) the table's cells, under the header's headings.
TEST(RowList, RowsInViewAreATableUnderTheHeadersHeadings) {
    // The header and the list name each other through the headerctrl and listctrl attributes. The
    // hidden "row" layout is the template for each row, with two statics at x 0 and x 50 as its
    // cells.
    SkinWindow w(StandardTheme(),
                 u"<headerctrl name=\"h\" width=\"200\" height=\"20\" itemstyle=\"box\" listctrl=\"l\"/>"
                 u"<listctrl name=\"l\" top=\"20\" width=\"200\" height=\"100\" headerctrl=\"h\"/>"
                 u"<layout name=\"row\" type=\"1\" visible=\"false\" width=\"150\" height=\"20\" style=\"box\">"
                 u"<static name=\"c0\" width=\"50\" height=\"20\"/>"
                 u"<static name=\"c1\" left=\"50\" width=\"50\" height=\"20\"/></layout>",
                 240, 140);
    ASSERT_TRUE(w.ok());
    auto* header = w.FindAs<duHeaderCtrl>(u"h");
    auto* list = w.FindAs<duListCtrl>(u"l");
    header->InsertColumn(-1, u"Name", 0, 100, u"");
    header->InsertColumn(-1, u"Size", 0, 50, u"");
    for (auto [name, size] : {std::pair{u"a.txt", u"1 KB"}, {u"b.txt", u"2 KB"}, {u"c.txt", u"3 KB"}}) {
        // Each row is built from the "row" template; its cells are the row's accessible child
        // controls, filled in order as name then size.
        duPlugin* row = list->InsertRow(-1, u"row");
        ASSERT_TRUE(row);
        const std::vector<duPlugin*> cells = AccessibleChildControls(*row);
        ASSERT_EQ(cells.size(), 2u);
        cells[0]->SetText(name);
        cells[1]->SetText(size);
    }
    AccessibilityService service([](AccessibleEvent) {});
    service.Windows();
    // Reading the list's parent makes the list's own id known to this fresh service.
    service.Node({w.Find(u"l")->GetParent()->serial(), -1});
    const AccessibleNodeId id{list->serial(), -1};
    auto node = service.Node(id);
    ASSERT_TRUE(node && node->description.table);
    EXPECT_EQ(node->description.role, AccessibleRole::kTable);
    EXPECT_EQ(node->description.table->rows, 3);
    EXPECT_EQ(node->description.table->columns, 2);
    EXPECT_EQ(node->description.table->columnHeaders, (std::vector<std::u16string>{u"Name", u"Size"}));
    // The arguments are row 1 and column 1: "b.txt"'s size, "2 KB".
    auto cell = service.TableCell(id, 1, 1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(service.Node(*cell)->description.name, u"2 KB");
    // Three rows and two columns make row 3, column 2 and row -1 each out of range.
    EXPECT_FALSE(service.TableCell(id, 3, 0));
    EXPECT_FALSE(service.TableCell(id, 0, 2));
    EXPECT_FALSE(service.TableCell(id, -1, 0));

    // The third row chosen as a click chooses it, then told as the table's selection.
    const duPlugin* third = list->shownRows()[2];
    // SelectChild takes an index into the node's children, so the third row's position in that
    // list is found first.
    const auto at = std::find(node->children.begin(), node->children.end(), AccessibleNodeId{third->serial(), -1});
    ASSERT_NE(at, node->children.end());
    const auto index = static_cast<int32_t>(at - node->children.begin());
    ASSERT_TRUE(service.SelectChild(id, index, true));
    EXPECT_EQ(list->GetSelectedRowIndex(), 2);
    // The selection is reported by that same child index, not by row number.
    EXPECT_EQ(service.Node(id)->selectedChildren, std::vector<int32_t>{index});
}

}  // namespace
}  // namespace vexlo::ui
