#pragma once
// The list control: a scrolled stack of rows, each an ordinary control cloned from a
// template of the skin, whose cells (the row's children) take their widths from the
// columns of the header it names. Only the rows in view are shown, placed and sized, so
// scrolling, a column drag and a paint cost the rows in view.
//
// The rows live in a row store: a small record per row (its template, the number its
// clone is named with, its height and what differs from a fresh clone). A row is made a
// control (hydrated) when it comes into view or when someone asks for it, and unmade
// when the turn ends with it out of view and in nobody's hands (the list posts itself
// WM_UI_ROWS_RETURN): its differences go back into its record and its controls are
// deleted. Made again it has the same names and state. Selection and hover are kept as
// records, not controls.
//
// The first visible row and the content y of its top are kept beside the vertical offset;
// every change (a scroll, an insertion above it, a deletion) leaves them naming the row
// that contains the offset.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ui/controls/data_views/row_state.h"
#include "ui/controls/scroll/scroll_view.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {

class duHeaderCtrl;

// A row's place in the row store: stable while the row exists, reused after.
using RowSlot = uint32_t;
inline constexpr RowSlot kNoRowSlot = 0xFFFFFFFFu;

class duListCtrl : public duScrollView {
public:
    ~duListCtrl() override;
    const char16_t* GetTypeName() const override { return u"duListCtrl"; }
    void Resize(const gfx::Rect* parent) override;
    void OnMouseLDown(int32_t, int32_t) override {}
    void OnMouseLUp(int32_t, int32_t) override {}
    void OnMouseRDown(int32_t, int32_t) override {}
    void OnMouseRUp(int32_t, int32_t) override {}
    void OnMouseHover(int32_t, int32_t) override {}
    void OnMouseMove(int32_t, int32_t) override {}
    void OnMouseDbClick(int32_t, int32_t) override {}
    void OnMouseWheel(uint32_t, int32_t, int32_t, int32_t) override {}
    void OnVScroll(int32_t code, int32_t position) override;
    void OnHScroll(int32_t code, int32_t position) override;
    intptr_t OnWndProc(win::Window window, uint32_t message, uintptr_t first, intptr_t second) override;
    void OnChildDelete(duPlugin* child) override;
    void OnChildShow(duPlugin* child, int32_t visible) override;
    // The bars and other children, and the rows in view: the rows out of view are hidden.
    bool ListShowableChildren(std::vector<duPlugin*>& out) const override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext&) override {}
    void GetContentSize(int32_t* width, int32_t* height) override;

    // The calls that give out a row make it a control if it is not one: it stays one at
    // least until the library is back in its message loop (deleting it or its list ends
    // it sooner).
    // Position −1 appends. None for a position out of range, no template name, no control
    // of that name in the window, or a list already holding kMaxListRows rows.
    duPlugin* InsertRow(int32_t position, const char16_t* templateName);
    duPlugin* GetRow(int32_t index);
    int32_t GetRowCount() const { return static_cast<int32_t>(rows_.size()); }
    int32_t GetTotalHeight() const { return gfx::SaturateToInt(totalHeight_); }
    duPlugin* GetFirstVisibleRow() { return GetRow(firstIndex_); }
    int32_t firstVisibleIndex() const { return firstIndex_; }
    int32_t firstVisibleTop() const { return gfx::SaturateToInt(firstTop_); }
    int32_t SwapRows(int32_t a, int32_t b);
    int32_t DeleteRow(int32_t index);
    void ScrollToTop();
    // Places the rows as for a vertical offset `delta` pixels from the current one.
    void ScrollRows(int32_t delta);
    void ScrollHorz(int32_t offset);
    void SyncColumnWidths();
    void SetColumnWidth(int32_t column, int32_t width);
    int32_t GetSelectedRowIndex() const;
    void SelectRow(int32_t index);
    duPlugin* GetSelectedRow() { return HandOut(selected_); }
    duPlugin* GetHotRow() { return HandOut(hot_); }
    const char16_t* GetHeaderCtrl() const { return headerCtrl_.c_str(); }
    void SetHeaderCtrl(const char16_t* v) { StoreName(headerCtrl_, v); }
    bool wheelFocus() const { return wheelFocus_; }
    // The rows shown now, top to bottom.
    const std::vector<duPlugin*>& shownRows() const { return shown_; }
    // How many rows are controls now (those in view, those given out this turn, and those
    // that cannot be unmade).
    size_t liveRowCount() const { return liveSlots_.size(); }
    // Unmakes every row that is out of view and no longer given out: what the end of a
    // turn does.
    void ReturnRows();

protected:
    duHeaderCtrl* Header() const;
    // A new row record of the template, in no row position yet (its control is not made).
    RowSlot MakeRow(const char16_t* templateName);
    // Puts a made row at a position, moving the first visible row as needed.
    void AddRowAt(int32_t position, RowSlot slot);
    // Takes rows out of the row list (hidden, heights taken off) without deleting them.
    void TakeOutRows(int32_t first, int32_t count);
    // Puts rows back after position `first` − 1 (they stay hidden until placed).
    void PutBackRows(int32_t first, const std::vector<RowSlot>& slots);
    // Finds the first visible row anew from the top and places the rows.
    void Relayout();
    int32_t IndexOfSlot(RowSlot slot) const;
    // The slot of a row control the list made; none for any other control.
    RowSlot SlotOfRow(const duPlugin* row) const;
    // Takes every row of the set out of the row list and deletes it.
    void DeleteRows(const std::unordered_set<RowSlot>& gone);
    // The previous selected row gets state 1, the new one state 2.
    void SetSelectedRow(RowSlot slot);
    RowSlot selectedSlot() const { return selected_; }
    // The row's control when it is one now; never makes one.
    duPlugin* LiveRow(RowSlot slot) const;
    // The row's control, made if need be and kept until the turn ends.
    duPlugin* HandOut(RowSlot slot);
    // What a derived view ties to a row (the tree list: its item).
    void SetRowTag(RowSlot slot, uint32_t tag);
    uint32_t RowTag(RowSlot slot) const;
    // Called when a row's control has been made (its recorded state applied) and before it
    // is unmade: a derived view puts in and takes back what it keeps outside the controls.
    virtual void OnRowMade(RowSlot, duPlugin&) {}
    virtual void OnRowUnmaking(RowSlot, duPlugin&) {}
    // A host deleted a row's control itself: the row is gone from the store.
    virtual void OnRowDropped(RowSlot, uint32_t /*tag*/) {}

private:
    struct Template {
        std::u16string type;
        ElementRef element;
        uint64_t serial = 0;
        std::unique_ptr<RowBaseline> baseline;
        int32_t height = 0;
    };
    struct RowRecord {
        PluginRef live;
        // What differs from a fresh clone while the row is no control.
        std::unique_ptr<RowDelta> delta;
        int32_t number = 0;
        int32_t height = 0;
        uint32_t tag = 0;
        uint16_t templ = 0;
        bool used = false;
        bool handedOut = false;
    };

    int32_t HeightAt(int32_t index) const { return slots_[rows_[static_cast<size_t>(index)]].height; }
    // Makes the row's control when it has none.
    duPlugin* Hydrate(RowSlot slot);
    // Unmakes the row when it is out of view and nobody holds it; false when it stays.
    bool Dehydrate(RowSlot slot);
    void FreeSlot(RowSlot slot);
    void ForgetRowReferences(RowSlot slot);
    void ScheduleReturn();
    // The row's recorded height follows a change made to its control.
    void AdoptHeight(RowSlot slot, const duPlugin& row);
    // Moves the first visible row to the one that contains content y `offset`.
    void SeekFirstRow(int64_t offset);
    // Shows and sizes the rows from the first visible one for the vertical offset; hides
    // the rows that were shown and are no longer in view.
    void PlaceRows(int64_t offset);
    void SizeRow(duPlugin* row, const duHeaderCtrl* header) const;
    duPlugin* RowAt(int32_t x, int32_t y) const;
    bool OnShownBar(int32_t x, int32_t y) const;
    void SetRowState(RowSlot slot, uint32_t state);
    // The children that are not rows, in child order. Found by one walk over the children
    // and kept: whatever is added later (a row or a clone a host makes) is linked first,
    // so a first child that is neither a row nor known tells that the walk is due again.
    const std::vector<duPlugin*>& OtherChildren() const;

    int32_t rowCounter_ = 0;
    RowSlot selected_ = kNoRowSlot;
    RowSlot hot_ = kNoRowSlot;
    int32_t firstIndex_ = 0;
    // Row heights come from the skin: their sums are kept in 64 bits.
    int64_t firstTop_ = 0;
    int64_t totalHeight_ = 0;
    int32_t rowsLeft_ = 0;
    NameField headerCtrl_;
    std::vector<Template> templates_;
    std::vector<RowRecord> slots_;
    std::vector<RowSlot> freeSlots_;
    // The slots of the rows in row order.
    std::vector<RowSlot> rows_;
    std::vector<duPlugin*> shown_;
    // Every row that is a control now, in the row list or not: the rows the list places
    // itself, which its own layout leaves alone.
    std::unordered_map<const duPlugin*, RowSlot> liveSlots_;
    bool wheelFocus_ = false;
    bool hooked_ = false;
    bool returnPosted_ = false;
    mutable std::vector<duPlugin*> others_;
    mutable bool othersKnown_ = false;
    // Set when someone else shows a row out of view: the walks then look at every child.
    bool strayRowShown_ = false;
};

}  // namespace vexlo::ui
