#pragma once
// The list control: a scrolled stack of rows, each an ordinary control cloned from a
// template of the skin, whose cells (the row's children) take their widths from the
// columns of the header it names. Rows live as hidden controls; only those in view are
// shown, placed and sized, so scrolling, a column drag and a paint cost the rows in view
// (the rows out of view get their widths and place when they come into view).
//
// The first visible row and the content y of its top are kept beside the vertical offset;
// every change (a scroll, an insertion above it, a deletion) leaves them naming the row
// that contains the offset.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "ui/controls/scroll/scroll_view.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {

class duHeaderCtrl;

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

    // Position −1 appends. None for a position out of range, no template name, no control
    // of that name in the window, or a list already holding kMaxListRows rows.
    duPlugin* InsertRow(int32_t position, const char16_t* templateName);
    duPlugin* GetRow(int32_t index) const;
    int32_t GetRowCount() const { return static_cast<int32_t>(rows_.size()); }
    int32_t GetTotalHeight() const { return gfx::SaturateToInt(totalHeight_); }
    duPlugin* GetFirstVisibleRow() const { return GetRow(firstIndex_); }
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
    duPlugin* GetSelectedRow() const { return selected_.get(); }
    duPlugin* GetHotRow() const { return hot_.get(); }
    const char16_t* GetHeaderCtrl() const { return headerCtrl_.c_str(); }
    void SetHeaderCtrl(const char16_t* v) { StoreName(headerCtrl_, v); }
    bool wheelFocus() const { return wheelFocus_; }
    // The rows shown now, top to bottom.
    const std::vector<duPlugin*>& shownRows() const { return shown_; }

protected:
    duHeaderCtrl* Header() const;
    // A hidden clone of the template, a child of the list but in no row position.
    duPlugin* MakeRow(const char16_t* templateName);
    // Puts a made row at a position, moving the first visible row as needed.
    void AddRowAt(int32_t position, duPlugin* row);
    // Takes rows out of the row list (hidden, heights taken off) without deleting them.
    void TakeOutRows(int32_t first, int32_t count);
    // Puts rows back after position `first` − 1 (they stay hidden until placed).
    void PutBackRows(int32_t first, const std::vector<duPlugin*>& rows);
    // Finds the first visible row anew from the top and places the rows.
    void Relayout();
    int32_t IndexOfRow(const duPlugin* row) const;
    // Takes every row of the set out of the row list and deletes it.
    void DeleteRows(const std::unordered_set<const duPlugin*>& gone);
    // The previous selected row gets state 1, the new one state 2.
    void SetSelectedRow(duPlugin* row);
    void ForgetRowReferences(const duPlugin* row);

private:
    static int32_t HeightOf(const duPlugin* row);
    // Moves the first visible row to the one that contains content y `offset`.
    void SeekFirstRow(int64_t offset);
    // Shows and sizes the rows from the first visible one for the vertical offset; hides
    // the rows that were shown and are no longer in view.
    void PlaceRows(int64_t offset);
    void SizeRow(duPlugin* row, const duHeaderCtrl* header) const;
    duPlugin* RowAt(int32_t x, int32_t y) const;
    bool OnShownBar(int32_t x, int32_t y) const;
    void SetRowState(duPlugin* row, uint32_t state);
    // The children that are not rows, in child order. Found by one walk over the children
    // and kept: whatever is added later (a row or a clone a host makes) is linked first,
    // so a first child that is neither a row nor known tells that the walk is due again.
    const std::vector<duPlugin*>& OtherChildren() const;

    int32_t rowCounter_ = 0;
    PluginRef selected_;
    PluginRef hot_;
    int32_t firstIndex_ = 0;
    // Row heights come from the skin: their sums are kept in 64 bits.
    int64_t firstTop_ = 0;
    int64_t totalHeight_ = 0;
    int32_t rowsLeft_ = 0;
    NameField headerCtrl_;
    std::vector<duPlugin*> rows_;
    std::vector<duPlugin*> shown_;
    // Every row made and not deleted, in the row list or not: the rows the list places
    // itself, which its own layout leaves alone.
    std::unordered_set<const duPlugin*> madeRows_;
    bool wheelFocus_ = false;
    bool hooked_ = false;
    mutable std::vector<duPlugin*> others_;
    mutable bool othersKnown_ = false;
    // Set when someone else shows a row out of view: the walks then look at every child.
    bool strayRowShown_ = false;
};

}  // namespace vexlo::ui
