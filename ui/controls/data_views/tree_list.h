#pragma once
// The tree list: a list control whose rows belong to a tree of items. Collapsing an item
// takes its descendants' rows out of the row list, expanding puts them back after its
// row; a row made under a collapsed item stays out until its parent opens. Check states
// propagate down to the descendants, up to the ancestors (mixed when the children
// disagree) and to the header's check box.
//
// duTreeListItem is the first child of each row: it paints the expand box and the check
// box, indents the row's content and turns clicks on its boxes into the tree list's
// Expand and SetCheck.
#include <cstdint>
#include <vector>

#include "ui/controls/data_views/header_ctrl.h"
#include "ui/controls/data_views/item_tree.h"
#include "ui/controls/data_views/list_ctrl.h"

namespace vexlo::ui {

class duTreeListItem;

class duTreeListCtrl : public duListCtrl {
public:
    ~duTreeListCtrl() override;
    const char16_t* GetTypeName() const override { return u"duTreeListCtrl"; }

    ItemHandle GetRootItem() const { return kRootItemHandle; }
    // None without a template name, for a parent that names no item, or when the row
    // cannot be made.
    ItemHandle InsertItem(ItemHandle parent, ItemHandle insertAfter, const char16_t* templateName);
    // None or the root's handle: every item. 0 for a handle that names no item.
    int32_t DeleteItem(ItemHandle item);
    // Its row's index among the rows, −1 when it has none there.
    int32_t GetItemIndex(ItemHandle item) const;
    ItemHandle GetNextItem(ItemHandle item) const { return items_.NextPreOrder(item); }
    ItemHandle GetNextVisibleItem(ItemHandle item) const { return items_.NextVisible(item); }
    int32_t Expand(ItemHandle item, bool expanded);
    ItemHandle GetSelectedItem() const;
    int32_t SelectItem(ItemHandle item);
    // The item's row, made a control if need be (as the list's GetRow).
    duPlugin* GetItemRow(ItemHandle item);
    bool IsExpanded(ItemHandle item) const;
    ItemHandle GetParentItem(ItemHandle item) const;
    ItemHandle GetNextSiblingItem(ItemHandle item) const;
    ItemHandle GetFirstChildItem(ItemHandle item) const;
    void SetCheck(ItemHandle item, bool checked, bool repaint);
    int32_t GetItemCount() const { return items_.count(); }
    // The item control of an item's row, none without one (made as GetItemRow makes it).
    duTreeListItem* ItemControl(ItemHandle item);
    // The item's check state (kUnchecked for a handle that names no item).
    int32_t CheckStateOf(ItemHandle item) const;

protected:
    void OnRowMade(RowSlot slot, duPlugin& row) override;
    void OnRowUnmaking(RowSlot slot, duPlugin& row) override;
    void OnRowDropped(RowSlot slot, uint32_t tag) override;

private:
    // What the item controls show is kept with the item, so it outlives their rows.
    struct ListItem {
        RowSlot row = kNoRowSlot;
        int32_t checkState = kUnchecked;
        int32_t hasCheckBox = 1;
    };
    using Tree = ItemTree<ListItem>;

    // The row index an item's row goes to: right after the rows of the items before it.
    int32_t RowPositionFor(ItemHandle item) const;
    RowSlot SlotOf(ItemHandle item) const;
    void SetItemCheckState(ItemHandle item, int32_t state);
    // Whether any child of `parent` disagrees with `checked` (only state 2 counts as checked).
    bool AnyChildDisagrees(ItemHandle parent, bool checked) const;

    Tree items_;
};

class duTreeListItem : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duTreeListItem"; }
    void OnMouseLDown(int32_t x, int32_t y) override;
    void RegisterControlProperty() override;
    void OnCreate() override {}
    void DrawObject(gfx::DrawContext& dc) override;

    int32_t GetLevel() const { return level_; }
    void SetLevel(int32_t v) { level_ = v; }
    int32_t GetExpanded() const { return expanded_; }
    void SetExpanded(int32_t v) { expanded_ = v; }
    int32_t GetHasCheckBox() const { return hasCheckBox_; }
    void SetHasCheckBox(int32_t v) { hasCheckBox_ = v; }
    int32_t GetCheckState() const { return checkState_; }
    void SetCheckState(int32_t v) { checkState_ = v; }
    ItemHandle GetItem() const { return item_; }
    void SetItem(ItemHandle v) { item_ = v; }
    // Places the first child at the content's left and lays it out.
    void LayoutContent();

    // The boxes relative to the control's top-left corner.
    gfx::Rect ExpandBox() const;
    gfx::Rect CheckBox() const;
    int32_t ContentLeft() const;

private:
    duTreeListCtrl* TreeList() const;
    bool HasChildren() const;

    int32_t level_ = 0;
    int32_t expanded_ = 0;
    int32_t hasCheckBox_ = 0;
    int32_t checkState_ = kUnchecked;
    ItemHandle item_ = kNoItem;
    int32_t indentX_ = 0;
    NameField indentStyle_;
    int32_t expandSpace_ = 0;
    int32_t indentWidth_ = 0;
    int32_t indentHeight_ = 0;
    NameField checkBoxImage_;
    int32_t checkBoxWidth_ = 0;
    int32_t checkBoxHeight_ = 0;
    int32_t indentSpace_ = 0;
    int32_t checkBoxSpace_ = 0;
};

}  // namespace vexlo::ui
