// What the data views tell assistive technology: the report view is a table whose cells
// (drawn by the view) are its table cells, row by row, under its column headings; the
// header a table of column headers; the tree a tree; the list control and the tree list
// tables of their rows in view.
#include "ui/controls/data_views/register_data_views.h"
#include "ui/controls/data_views/register_report_view.h"

#include <algorithm>
#include <memory>

#include "ui/controls/data_views/header_ctrl.h"
#include "ui/controls/data_views/list_ctrl.h"
#include "ui/controls/data_views/report_view.h"
#include "ui/controls/data_views/tree_ctrl.h"
#include "ui/core/accessibility/accessibility_limits.h"
#include "ui/core/accessibility/describe.h"
#include "ui/core/accessibility/role_behaviour.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

// A table of `rows` under the view's column headings (at most kMaxAccessibleColumns named).
template <typename View>
AccessibleTable TableUnderHeadings(const View& view, int32_t rows) {
    // The caller supplies the row count: the report view passes its own, and the header passes 0.
    AccessibleTable table;
    table.rows = rows;
    // columns is the full count even when only the first kMaxAccessibleColumns get headings.
    table.columns = view.GetColumnCount();
    for (int32_t c = 0; c < table.columns && static_cast<size_t>(c) < kMaxAccessibleColumns; ++c) {
        const char16_t* text = view.GetColumnText(c);
        // A null heading is named as empty so the headings stay lined up with the column indices.
        table.columnHeaders.emplace_back(text ? text : u"");
    }
    return table;
}

class ReportViewBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        // Role and text are set before the cast, so a control of another class still reads as an
        // empty table.
        out.role = AccessibleRole::kTable;
        out.shownText.clear();
        out.selectionContainer = true;
        const auto* view = dynamic_cast<const duReportView*>(&control);
        if (!view) return;
        out.table = TableUnderHeadings(*view, view->GetRowCount());
    }
    // Cells row by row; a table too large to list is cut at whole rows.
    int32_t ItemCount(const duPlugin& control) const override {
        const auto* view = dynamic_cast<const duReportView*>(&control);
        // No columns means no cells, and this return also keeps the division below from dividing
        // by zero.
        if (!view || view->GetColumnCount() <= 0) return 0;
        const int64_t columns = view->GetColumnCount();
        // Rows are cut so that rows × columns stays within kMaxAccessibleChildren, worked out in
        // 64 bits. Were the cap 1000, 7 columns would give 142 whole rows and 994 cells, never a
        // partial row.
        const int64_t rows = std::min<int64_t>(view->GetRowCount(), kMaxAccessibleChildren / columns);
        return static_cast<int32_t>(rows * columns);
    }
    void DescribeItem(const duPlugin& control, int32_t index, AccessibleDescription& out) const override {
        const auto* view = dynamic_cast<const duReportView*>(&control);
        if (!view || view->GetColumnCount() <= 0) return;
        // Maps the cell index to a row and a column: with 4 columns, index 9 is row 2, column 1.
        const int32_t row = index / view->GetColumnCount(), column = index % view->GetColumnCount();
        out.role = AccessibleRole::kTableCell;
        const char16_t* text = view->GetCellText(row, column);
        out.shownText = text ? text : u"";
        out.states |= kAccessibleSelectable;
        // A cell reads as selected when its whole row is selected.
        if (view->IsRowSelected(row)) out.states |= kAccessibleSelected;
        // Each cell reports the view's own rectangle.
        control.GetRect(&out.clientRect);
    }
};

class HeaderBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        out.role = AccessibleRole::kTable;
        out.shownText.clear();
        const auto* header = dynamic_cast<const duHeaderCtrl*>(&control);
        if (!header) return;
        // A header is a table of headings with no rows.
        out.table = TableUnderHeadings(*header, 0);
    }
    int32_t ItemCount(const duPlugin& control) const override {
        const auto* header = dynamic_cast<const duHeaderCtrl*>(&control);
        // Capped at kMaxAccessibleColumns, the same number of headings that Describe names.
        return header ? std::min<int32_t>(header->GetColumnCount(), static_cast<int32_t>(kMaxAccessibleColumns)) : 0;
    }
    void DescribeItem(const duPlugin& control, int32_t index, AccessibleDescription& out) const override {
        const auto* header = dynamic_cast<const duHeaderCtrl*>(&control);
        if (!header) return;
        out.role = AccessibleRole::kColumnHeader;
        const char16_t* text = header->GetColumnText(index);
        out.shownText = text ? text : u"";
        control.GetRect(&out.clientRect);
    }
};

// The tree's shown items in the order they are drawn.
class TreeBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin&, AccessibleDescription& out) const override {
        out.role = AccessibleRole::kTree;
        out.shownText.clear();
        out.selectionContainer = true;
    }
    int32_t ItemCount(const duPlugin& control) const override {
        const auto* tree = dynamic_cast<const duTreeCtrl*>(&control);
        // The count of rows the tree reports visible, capped at kMaxAccessibleChildren.
        return tree ? std::min<int32_t>(tree->visibleRowCount(), static_cast<int32_t>(kMaxAccessibleChildren)) : 0;
    }
    void DescribeItem(const duPlugin& control, int32_t index, AccessibleDescription& out) const override {
        const auto* tree = dynamic_cast<const duTreeCtrl*>(&control);
        if (!tree) return;
        // Found by walking from the first item each time, so describing item n takes n steps.
        const ItemHandle item = ShownItem(*tree, index);
        out.role = AccessibleRole::kTreeItem;
        const char16_t* text = tree->GetItemText(item);
        out.shownText = text ? text : u"";
        out.states |= kAccessibleSelectable;
        if (tree->GetSelectedItem() == item) out.states |= kAccessibleSelected;
        // Only items with a child are expandable and get the expand action.
        if (tree->GetFirstChildItem(item)) {
            out.states |= kAccessibleExpandable | (tree->IsExpanded(item) ? kAccessibleExpanded : kAccessibleCollapsed);
            out.actions = {AccessibleAction::kExpandOrContract};
        }
        control.GetRect(&out.clientRect);
        // One item height tall, stacked down from the control's top by index: index 3 with
        // 20-pixel items spans 60 to 80 below the top.
        out.clientRect.top += index * tree->GetItemHeight();
        out.clientRect.bottom = out.clientRect.top + tree->GetItemHeight();
    }
    bool DoItemAction(duPlugin& control, int32_t index, AccessibleAction) const override {
        auto* tree = dynamic_cast<duTreeCtrl*>(&control);
        if (!tree) return false;
        const ItemHandle item = ShownItem(*tree, index);
        // No item at that index, or a leaf: there is nothing to toggle.
        if (!item || !tree->GetFirstChildItem(item)) return false;
        // Toggles the item (an open one closes, a closed one opens), then invalidates the tree so
        // it repaints.
        tree->Expand(item, !tree->IsExpanded(item));
        InvalidatePlugin(tree, 1);
        return true;
    }

private:
    // Walks the shown items in drawing order: an item shows when every ancestor is open.
    static ItemHandle ShownItem(const duTreeCtrl& tree, int32_t index) {
        // The walk starts at the root's first child, since the root itself is never shown. A null
        // handle ends the walk early and is what gets returned.
        ItemHandle item = tree.GetFirstChildItem(tree.GetRootItem());
        for (int32_t i = 0; item && i < index; ++i) item = NextShown(tree, item);
        return item;
    }
    static ItemHandle NextShown(const duTreeCtrl& tree, ItemHandle item) {
        // An open item that has a child steps down into it.
        if (tree.IsExpanded(item)) {
            if (ItemHandle child = tree.GetFirstChildItem(item)) return child;
        }
        // Otherwise the walk climbs from the item through its ancestors, stopping below the root,
        // and takes the first next sibling it finds. So the last child of an item A continues with
        // A's next sibling.
        for (ItemHandle at = item; at && at != tree.GetRootItem(); at = tree.GetParentItem(at)) {
            if (ItemHandle next = tree.GetNextSiblingItem(at)) return next;
        }
        // Nothing follows, so this was the last shown item.
        return {};
    }
};

// The list control and the tree list: tables of the rows in view (the others are not
// controls until they come into view), each row's shown children its cells, under the
// headings of the header the list names; a row is chosen as the host chooses it.
class RowListBehaviour final : public AccessibleBehaviour {
public:
    // The role tells the plain list (a table) from the tree list (a tree).
    explicit RowListBehaviour(AccessibleRole role) : role_(role) {}

    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        out.role = role_;
        out.shownText.clear();
        out.selectionContainer = true;
        const auto* list = dynamic_cast<const duListCtrl*>(&control);
        if (!list) return;
        AccessibleTable table;
        // Only the rows currently shown count, not the list's full row count.
        table.rows = static_cast<int32_t>(list->shownRows().size());
        if (const duHeaderCtrl* header = HeaderOf(*list)) {
            // With a named header, the header supplies the column count and the headings.
            table.columns = header->GetColumnCount();
            for (int32_t c = 0; c < table.columns && static_cast<size_t>(c) < kMaxAccessibleColumns; ++c) {
                const char16_t* text = header->GetColumnText(c);
                table.columnHeaders.emplace_back(text ? text : u"");
            }
        } else if (!list->shownRows().empty()) {
            // Without a header, the first shown row's child controls set the column count. It is
            // at least 1, so a row with no cells still counts as one column.
            table.columns = std::max<int32_t>(1, static_cast<int32_t>(AccessibleChildControls(*list->shownRows()[0]).size()));
        }
        out.table = std::move(table);
    }
    duPlugin* TableCell(duPlugin& control, int32_t row, int32_t column) const override {
        auto* list = dynamic_cast<duListCtrl*>(&control);
        // A negative row converts to a huge size_t and so also gives null.
        if (!list || static_cast<size_t>(row) >= list->shownRows().size()) return nullptr;
        duPlugin* rowControl = list->shownRows()[static_cast<size_t>(row)];
        const std::vector<duPlugin*> cells = AccessibleChildControls(*rowControl);
        // A row with no child controls stands as its own single cell at column 0.
        if (cells.empty()) return column == 0 ? rowControl : nullptr;
        return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : nullptr;
    }
    bool ChildSelected(const duPlugin& control, const duPlugin& child) const override {
        const auto* list = dynamic_cast<const duListCtrl*>(&control);
        if (!list) return false;
        const auto& rows = list->shownRows();
        auto at = std::find(rows.begin(), rows.end(), &child);
        // The shown position is offset by firstVisibleIndex to compare it with the list's absolute
        // selection. With the first visible row at 10, the child at position 2 is selected when
        // row 12 is.
        return at != rows.end() && list->GetSelectedRowIndex() == list->firstVisibleIndex() + (at - rows.begin());
    }
    bool SelectChild(duPlugin& control, int32_t index, bool select) const override {
        auto* list = dynamic_cast<duListCtrl*>(&control);
        // Only selecting is supported; a request to deselect returns false.
        if (!list || !select) return false;
        // The index counts the list's accessible children, and the child found must be one of the
        // shown rows.
        const std::vector<duPlugin*> children = AccessibleChildControls(control);
        if (static_cast<size_t>(index) >= children.size()) return false;
        duPlugin* child = children[static_cast<size_t>(index)];
        const auto& rows = list->shownRows();
        auto at = std::find(rows.begin(), rows.end(), child);
        if (at == rows.end()) return false;
        // The list's selection is the host's to set (a click reaches the row's own
        // controls): set as a host sets it, and shown.
        list->SelectRow(list->firstVisibleIndex() + static_cast<int32_t>(at - rows.begin()));
        InvalidatePlugin(list, 1);
        return true;
    }

private:
    static const duHeaderCtrl* HeaderOf(const duListCtrl& list) {
        const char16_t* name = list.GetHeaderCtrl();
        // A null or empty name means no header. A name that finds no header control in the list's
        // window gives none either.
        if (!name || !*name) return nullptr;
        return dynamic_cast<const duHeaderCtrl*>(FindPlugin(list.GetHwnd(), name));
    }

    // Set once at construction and never changed.
    AccessibleRole role_;
};

}  // namespace

// The report view registers on its own, under its element name.
void RegisterReportViewAccessibility() {
    RegisterAccessibleBehaviour(u"reportview", std::make_shared<ReportViewBehaviour>());
}

void RegisterDataViewAccessibility() {
    RegisterAccessibleBehaviour(u"headerctrl", std::make_shared<HeaderBehaviour>());
    RegisterAccessibleBehaviour(u"treectrl", std::make_shared<TreeBehaviour>());
    RegisterAccessibleBehaviour(u"listctrl", std::make_shared<RowListBehaviour>(AccessibleRole::kTable));
    RegisterAccessibleBehaviour(u"treelistctrl", std::make_shared<RowListBehaviour>(AccessibleRole::kTree));
    // The tree-list item has no behaviour of its own: it gets a RoleBehaviour with the tree-item
    // role.
    RegisterAccessibleBehaviour(u"treelistitem", std::make_shared<RoleBehaviour>(AccessibleRole::kTreeItem));
}

}  // namespace vexlo::ui
