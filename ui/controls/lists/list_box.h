#pragma once
// duListBox: a list of uniform text rows with optional icons, one selected row and a hover
// highlight that can fade in, scrolled by its vertical bar through the scroll protocol
// (scroll_protocol.h). Only the rows inside the list are drawn and hit-tested, so the cost
// of a frame does not grow with the number of rows.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/core/support/wide_text.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

class duScroll;

// One row: its icon placement relative to the row, icon, text and disabled flag, and the
// data a combo box hands on with its items.
struct ListRow {
    int32_t iconX = 0;
    int32_t iconY = 0;
    int32_t iconWidth = 0;
    int32_t iconHeight = 0;
    std::u16string icon;
    std::u16string text;
    bool disabled = false;
    int32_t data = 0;
    // The row's share of the skin's creation budget when a script made it.
    CreationCharge charge;
};

class duListBox : public duPlugin {
public:
    ~duListBox() override;
    const char16_t* GetTypeName() const override { return u"duListBox"; }
    void Resize(const gfx::Rect* parent) override;
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseRDown(int32_t x, int32_t y) override;
    void OnMouseHover(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnMouseDbClick(int32_t x, int32_t y) override;
    void OnMouseWheel(uint32_t keys, int32_t delta, int32_t x, int32_t y) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnTimer(uint32_t id) override;
    void OnVScroll(int32_t code, int32_t position) override;
    bool TakesKeyboardFocus() const override { return true; }
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    // ---- Own operations. An index outside the rows does nothing and answers 0. ----
    void UpdateScrollBar();
    // In selection-follows-hover mode these read and write the hot row.
    int32_t GetCurSel() const;
    void SetCurSel(int32_t index);
    int32_t GetCount() const { return static_cast<int32_t>(rows_.size()); }
    // −1 appends; valid indexes are 0 to the count. Returns the new row's index or −1.
    int32_t InsertItem(int32_t index, const char16_t* text, const char16_t* icon);
    bool DeleteItem(int32_t index);
    void ResetContent();
    const char16_t* GetItemText(int32_t index) const;
    // The row's share of the skin's creation budget; none for an index out of range.
    CreationCharge* RowCharge(int32_t index) {
        return index >= 0 && index < GetCount() ? &rows_[static_cast<size_t>(index)].charge : nullptr;
    }
    bool SetItemText(int32_t index, const char16_t* text);
    const char16_t* GetItemIcon(int32_t index) const;
    bool SetItemIcon(int32_t index, const char16_t* icon);
    // The row's icon placement; the list's own attribute for an invalid index.
    int32_t GetItemIconX(int32_t index) const;
    int32_t GetItemIconY(int32_t index) const;
    int32_t GetItemIconWidth(int32_t index) const;
    int32_t GetItemIconHeight(int32_t index) const;
    bool SetItemIconX(int32_t index, int32_t v);
    bool SetItemIconY(int32_t index, int32_t v);
    bool SetItemIconWidth(int32_t index, int32_t v);
    bool SetItemIconHeight(int32_t index, int32_t v);
    bool IsItemDisabled(int32_t index) const;
    bool SetItemDisabled(int32_t index, bool disabled);
    int32_t GetItemData(int32_t index) const;
    bool SetItemData(int32_t index, int32_t data);

    // Scrolls the least distance that shows the whole row (when the bar can).
    void ScrollRowIntoView(int32_t index);

    // The combo box's drop-down turns this on: the current row follows the mouse.
    void SetFollowHover(bool on) { followHover_ = on; }
    bool followHover() const { return followHover_; }

    // ---- Attributes ----
    const char16_t* GetVertScrollBar() const { return vertBar_.c_str(); }
    void SetVertScrollBar(const char16_t* v);
    int32_t GetItemHeight() const { return itemHeight_; }
    void SetItemHeight(int32_t v);
    const char16_t* GetItemStyle() const { return itemStyle_.c_str(); }
    void SetItemStyle(const char16_t* v);
    int32_t GetIconX() const { return iconX_; }
    int32_t GetIconY() const { return iconY_; }
    int32_t GetIconWidth() const { return iconWidth_; }
    int32_t GetIconHeight() const { return iconHeight_; }
    bool GetFade() const { return fade_ != 0; }
    void SetFade(bool v) { fade_ = v; }

    // ---- For tests and the viewer ----
    int32_t hotIndex() const { return hot_; }
    int32_t selectedIndex() const { return selected_; }
    int32_t offset() const { return offset_; }
    bool barShown() const { return barShown_; }
    int32_t hoverAlpha() const { return hoverAlpha_; }
    bool fading() const { return fading_; }
    uint32_t timerId() const { return timerId_; }
    // The row under a window point, −1 for none.
    int32_t RowAt(int32_t x, int32_t y) const;
    // The rows [first, last) that show in the list at its offset.
    void VisibleRows(int32_t* first, int32_t* last) const;

    static constexpr uint32_t kFadePeriodMs = 30;
    static constexpr int32_t kFadeStep = 10;

private:
    bool Valid(int32_t index) const { return index >= 0 && index < GetCount(); }
    duScroll* Bar() const;
    int32_t HitTestWidth() const;
    // The hot row becomes `row`, with the highlight the new row needs.
    void SetHot(int32_t row);
    void StartHighlight();
    void StopFade();
    void RedrawNow();
    void DrawRow(gfx::DrawContext& dc, int32_t index, const gfx::Rect& rowRect) const;
    // The look a row is drawn with: disabled, selected (press), hot (over) or normal.
    uint32_t RowLook(int32_t index) const;
    // While the list has the keyboard focus: over the row the arrow keys start from (the
    // selected one, or the first), the item style's "focus" items that its look did not
    // draw already, so a skin can mark the focus above the rows.
    void DrawFocusMark(gfx::DrawContext& dc, int32_t first, int32_t last, int32_t right) const;

    NameField vertBar_;
    int32_t itemHeight_ = 0;
    NameField itemStyle_;
    int32_t iconX_ = 0;
    int32_t iconY_ = 0;
    int32_t iconWidth_ = 0;
    int32_t iconHeight_ = 0;
    int32_t fade_ = 0;

    std::vector<ListRow> rows_;
    int32_t hot_ = -1;
    int32_t selected_ = -1;
    int32_t offset_ = 0;
    bool barShown_ = false;
    int32_t hoverAlpha_ = 255;
    bool fading_ = false;
    uint32_t timerId_ = 0;
    bool followHover_ = false;
};

}  // namespace vexlo::ui
