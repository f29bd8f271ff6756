#pragma once
// The column header: captions, icons and a sort mark per column, separators that can be
// dragged to resize the columns of the list control it names, and an optional
// three-state check box in the first column. A click sorts (code 45, the column and the
// direction); a click on the check box toggles it (code 46, the new state).
#include <cstdint>
#include <string>
#include <vector>

#include "ui/core/object_model/script_host.h"
#include "ui/core/support/wide_text.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

class duListCtrl;

// Check states shared by the header and the tree-list items.
enum CheckState : int32_t { kUnchecked = 1, kChecked = 2, kMixed = 3 };

struct HeaderColumn {
    int32_t keptValueFlag = 0;
    // Stored for the host; nothing in the header reads it.
    int32_t keptValue = 0;
    int32_t width = 0;
    int32_t sorted = 0;
    int32_t direction = 0;
    uint32_t state = 1;
    std::u16string text;
    std::u16string icon;
    CreationCharge charge;  // its share of the skin's creation budget, when a script made it
};

class duHeaderCtrl : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duHeaderCtrl"; }
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnCaptureChanged(duPlugin* newCapture) override;
    int OnSetCursor() override;
    void RegisterControlProperty() override;
    void OnCreate() override {}
    void DrawObject(gfx::DrawContext& dc) override;

    // Position −1 appends. With the kept-value flag the value is kept and the width is 0;
    // otherwise the value is the width (never below 0). 0 for a position out of range or
    // a header already holding kMaxHeaderColumns.
    int32_t InsertColumn(int32_t position, const char16_t* text, int32_t keptValueFlag, int32_t value,
                         const char16_t* icon);
    int32_t GetColumnCount() const { return static_cast<int32_t>(columns_.size()); }
    // The column's share of the skin's creation budget; none for an index out of range.
    CreationCharge* ColumnCharge(int32_t index) {
        return index >= 0 && index < GetColumnCount() ? &columns_[static_cast<size_t>(index)].charge : nullptr;
    }
    // Column widths, separators and both borders; 0 without columns.
    int32_t GetTotalWidth() const;
    // Where column `index` starts, in content coordinates.
    int32_t ColumnLeft(int32_t index) const;
    int32_t GetHorzOffset() const { return horzOffset_; }
    void SetHorzOffset(int32_t v) { horzOffset_ = v; }
    int32_t GetCheckState() const { return checkState_; }
    void SetCheckState(int32_t v) { checkState_ = v; }
    int32_t GetColumnWidth(int32_t index) const;
    // Stores (never below 0) and passes the width to the list control.
    void SetColumnWidth(int32_t index, int32_t width);
    const char16_t* GetColumnText(int32_t index) const;
    void SetColumnText(int32_t index, const char16_t* text);
    const char16_t* GetColumnIcon(int32_t index) const;
    void SetColumnIcon(int32_t index, const char16_t* icon);
    const HeaderColumn* Column(int32_t index) const;

    int32_t GetSepWidth() const { return sepWidth_; }
    void SetSepWidth(int32_t v) { sepWidth_ = v; }
    const char16_t* GetSepImage() const { return sepImage_.c_str(); }
    void SetSepImage(const char16_t* v) { SetName(sepImage_, v); }
    const char16_t* GetListCtrl() const { return listCtrl_.c_str(); }
    void SetListCtrl(const char16_t* v) { SetName(listCtrl_, v); }
    int32_t GetBorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int32_t v) { borderWidth_ = v; }
    const char16_t* GetItemStyle() const { return itemStyle_.c_str(); }
    void SetItemStyle(const char16_t* v) { SetName(itemStyle_, v); }
    int32_t GetItemIconX() const { return iconBox_.left; }
    void SetItemIconX(int32_t v) { iconBox_.left = v; }
    int32_t GetItemIconY() const { return iconBox_.top; }
    void SetItemIconY(int32_t v) { iconBox_.top = v; }
    int32_t GetItemIconWidth() const { return iconBox_.width; }
    void SetItemIconWidth(int32_t v) { iconBox_.width = v; }
    int32_t GetItemIconHeight() const { return iconBox_.height; }
    void SetItemIconHeight(int32_t v) { iconBox_.height = v; }
    const char16_t* GetSortStyle() const { return sortStyle_.c_str(); }
    void SetSortStyle(const char16_t* v) { SetName(sortStyle_, v); }
    int32_t GetSortX() const { return sortBox_.left; }
    void SetSortX(int32_t v) { sortBox_.left = v; }
    int32_t GetSortY() const { return sortBox_.top; }
    void SetSortY(int32_t v) { sortBox_.top = v; }
    int32_t GetSortWidth() const { return sortBox_.width; }
    void SetSortWidth(int32_t v) { sortBox_.width = v; }
    int32_t GetSortHeight() const { return sortBox_.height; }
    void SetSortHeight(int32_t v) { sortBox_.height = v; }
    const char16_t* GetCheckBoxImage() const { return checkBoxImage_.c_str(); }
    void SetCheckBoxImage(const char16_t* v) { SetName(checkBoxImage_, v); }
    int32_t GetShowCheckBox() const { return showCheckBox_; }
    void SetShowCheckBox(int32_t v) { showCheckBox_ = v; }
    int32_t GetCheckBoxX() const { return checkBox_.left; }
    void SetCheckBoxX(int32_t v) { checkBox_.left = v; }
    int32_t GetCheckBoxY() const { return checkBox_.top; }
    void SetCheckBoxY(int32_t v) { checkBox_.top = v; }
    int32_t GetCheckBoxWidth() const { return checkBox_.width; }
    void SetCheckBoxWidth(int32_t v) { checkBox_.width = v; }
    int32_t GetCheckBoxHeight() const { return checkBox_.height; }
    void SetCheckBoxHeight(int32_t v) { checkBox_.height = v; }

    int32_t hotColumn() const { return hot_; }
    int32_t separatorIndex() const { return separator_; }
    bool dragging() const { return dragging_; }

private:
    // A box inside a column: offsets from its top-left corner and a size.
    struct InnerBox {
        int32_t left = 0, top = 0, width = 0, height = 0;
    };
    static void SetName(NameField& field, const char16_t* v) { field.Set(v ? v : u""); }
    duListCtrl* List() const;
    // The point relative to the content (horizontal offset added).
    gfx::Point ToContent(int32_t x, int32_t y) const;
    void SetColumnState(int32_t index, uint32_t state);

    std::vector<HeaderColumn> columns_;
    int32_t hot_ = -1;
    bool dragging_ = false;
    gfx::Point dragStart_;
    int32_t separator_ = -1;
    int32_t dragStartWidth_ = 0;
    int32_t horzOffset_ = 0;
    int32_t checkState_ = kUnchecked;

    int32_t borderWidth_ = 1;
    NameField itemStyle_;
    InnerBox iconBox_;
    NameField sortStyle_;
    InnerBox sortBox_;
    NameField sepImage_;
    int32_t sepWidth_ = 0;
    int32_t showCheckBox_ = 0;
    InnerBox checkBox_;
    NameField checkBoxImage_;
    NameField listCtrl_;
};

}  // namespace vexlo::ui
