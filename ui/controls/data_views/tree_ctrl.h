#pragma once
// The tree control: a hierarchy of text items kept in memory (not controls), one row per
// item whose ancestors are all expanded, each row an expand box, an icon and a text. It
// tracks the hot item under the mouse and the selected item and tells the host about
// clicks (40), double clicks (41), right clicks (42) and hovering (43), the item's handle
// in the first parameter.
//
// Scale: the number of visible rows and the widest row are kept up to date as items come
// and go (each text is measured once), and the rows in pre-order are gathered into an
// array only when painting or hit testing needs them after a change, so painting and the
// mouse cost the rows in view, and building or expanding costs the items touched.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls/data_views/item_tree.h"
#include "ui/controls/scroll/scroll_view.h"

namespace vexlo::ui {

// Where in the hot row the mouse is.
enum TreeHotPart : int32_t { kTreePartRow = 1, kTreePartExpandBox = 3, kTreePartIcon = 5, kTreePartText = 7 };

// The boxes of one row, for an item of `level` in the row (x0, y0) .. (x1, y0 + itemheight).
struct TreeRowMetrics {
    int32_t itemHeight = 18;
    int32_t indentWidth = 0, indentHeight = 0;
    int32_t iconWidth = 16, iconHeight = 16;
    int32_t indentIconSpace = 0, iconTextSpace = 0;
    bool operator==(const TreeRowMetrics&) const = default;
};
struct TreeRowBoxes {
    gfx::Rect expandBox, iconBox, textBox;
};
TreeRowBoxes TreeRowGeometry(const TreeRowMetrics& m, int32_t level, int32_t x0, int32_t y0, int32_t x1);
// indentwidth × level + the gaps + the icon + the text, clamped to 32 bits.
int32_t TreeRowWidth(const TreeRowMetrics& m, int32_t level, int32_t textWidth);

class duTreeCtrl : public duScrollView {
public:
    duTreeCtrl();
    ~duTreeCtrl() override;
    const char16_t* GetTypeName() const override { return u"duTreeCtrl"; }
    void OnMouseIn(int32_t, int32_t) override {}
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t, int32_t) override {}
    void OnMouseRDown(int32_t x, int32_t y) override;
    void OnMouseRUp(int32_t, int32_t) override {}
    void OnMouseHover(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnMouseDbClick(int32_t x, int32_t y) override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;
    void GetContentSize(int32_t* width, int32_t* height) override;

    ItemHandle GetRootItem() const { return kRootItemHandle; }
    // None when the parent names no item, when a parent other than the root is given
    // while the root has no children, or when the tree holds kMaxTreeItems items.
    ItemHandle InsertItem(const char16_t* text, const char16_t* icon, ItemHandle parent, ItemHandle insertAfter);
    int32_t DeleteItem(ItemHandle item);
    int32_t DeleteAllItems() { return DeleteItem(kRootItemHandle); }
    bool HasChildren(ItemHandle item) const;
    int32_t GetItemCount() const { return items_.count(); }

    const char16_t* GetItemStyle() const { return itemStyle_.c_str(); }
    void SetItemStyle(const char16_t* v) { StoreName(itemStyle_, v); }
    const char16_t* GetIndentStyle() const { return indentStyle_.c_str(); }
    void SetIndentStyle(const char16_t* v) { StoreName(indentStyle_, v); }
    const char16_t* GetFont() const { return font_.c_str(); }
    void SetFont(const char16_t* v);
    int32_t GetIndentWidth() const { return metrics_.indentWidth; }
    void SetIndentWidth(int32_t v) { metrics_.indentWidth = v; }
    int32_t GetIndentHeight() const { return metrics_.indentHeight; }
    void SetIndentHeight(int32_t v) { metrics_.indentHeight = v; }
    int32_t GetItemHeight() const { return metrics_.itemHeight; }
    // Values below 1 are ignored.
    void SetItemHeight(int32_t v);
    int32_t GetIconWidth() const { return metrics_.iconWidth; }
    void SetIconWidth(int32_t v) { metrics_.iconWidth = v; }
    int32_t GetIconHeight() const { return metrics_.iconHeight; }
    void SetIconHeight(int32_t v) { metrics_.iconHeight = v; }
    int32_t GetIndentIconSpace() const { return metrics_.indentIconSpace; }
    void SetIndentIconSpace(int32_t v) { metrics_.indentIconSpace = v; }
    int32_t GetIconTextSpace() const { return metrics_.iconTextSpace; }
    void SetIconTextSpace(int32_t v) { metrics_.iconTextSpace = v; }
    uint32_t GetTextColor() const { return textColor_; }
    void SetTextColor(uint32_t v) { textColor_ = v; }
    int32_t GetHotPart() const { return hotPart_; }

    ItemHandle GetNextItem(ItemHandle item) const;
    // None for no item.
    const char16_t* GetItemText(ItemHandle item) const;
    void SetItemText(ItemHandle item, const char16_t* text);
    const char16_t* GetItemIcon(ItemHandle item) const;
    // The item's share of the skin's creation budget; none for no item.
    CreationCharge* ItemCharge(ItemHandle item);
    void SetItemIcon(ItemHandle item, const char16_t* icon);
    int32_t GetItemLevel(ItemHandle item) const;
    bool IsExpanded(ItemHandle item) const;
    void Expand(ItemHandle item, bool expanded);
    ItemHandle GetParentItem(ItemHandle item) const;
    ItemHandle GetNextSiblingItem(ItemHandle item) const;
    ItemHandle GetFirstChildItem(ItemHandle item) const;
    ItemHandle GetSelectedItem() const { return selected_; }
    ItemHandle GetHotItem() const { return hot_; }
    uint32_t GetItemData(ItemHandle item) const;
    int32_t SetItemData(ItemHandle item, uint32_t data);
    bool GetToolTip() const { return toolTip_ != 0; }
    // With a tip shown, a non-zero value removes it; 0 leaves it.
    void SetToolTip(bool v);
    // The visible row under a point of the host window, or none.
    ItemHandle HitTest(int32_t x, int32_t y);

    // The visible rows, for tests and the painting: how many, and the content height.
    int32_t visibleRowCount() const { return visibleCount_; }
    // The items of the visible rows in order.
    const std::vector<ItemHandle>& VisibleRows();

private:
    struct TreeItem {
        std::u16string text;
        std::u16string icon;
        int32_t textWidth = 0;  // 0: not measured yet
        uint32_t itemData = 0;
        // The item's share of the skin's creation budget when a script made it.
        CreationCharge charge;
    };
    using Tree = ItemTree<TreeItem>;

    // The first visible row at the vertical offset and how far the offset lies inside it.
    struct FirstRow {
        int32_t index = -1;
        int32_t overlap = 0;
    };
    FirstRow FirstVisibleRow();
    int32_t TextWidth(Tree::Node& node);
    int32_t RowWidth(Tree::Node& node) { return TreeRowWidth(metrics_, node.level, TextWidth(node)); }
    // Adds or takes away the rows below an item (as its expansion changes, or with it).
    void CountRowsBelow(ItemHandle item, bool added);
    void RowGone(Tree::Node& node);
    void RowCame(Tree::Node& node);
    // Changes the flag and the row bookkeeping; no scroll bars, no repaint.
    bool SetExpanded(ItemHandle item, bool expanded);
    void ForgetItem(ItemHandle item);
    // The hot item and part for a point of the host window.
    void TrackHot(int32_t x, int32_t y, ItemHandle& hot, int32_t& part);
    void ClickedAt(int32_t code);
    void RemoveTip();

    Tree items_;
    ItemHandle hot_ = kNoItem;
    ItemHandle selected_ = kNoItem;
    NameField itemStyle_;
    NameField indentStyle_;
    NameField font_;
    TreeRowMetrics metrics_;
    uint32_t textColor_ = 0;
    int32_t tipShown_ = 0;
    int32_t toolTip_ = 0;
    int32_t hotPart_ = kTreePartRow;

    int32_t visibleCount_ = 0;
    // The widest visible row and the metrics it was measured with; recomputed when stale.
    int32_t widest_ = 0;
    bool widestStale_ = false;
    TreeRowMetrics widestMetrics_;
    std::vector<ItemHandle> rows_;
    bool rowsStale_ = true;
};

}  // namespace vexlo::ui
