/*
 * Implements the report view: geometry that turns column widths and the row sequence into content
 * coordinates, operations on rows, columns and cell text, hot rows, click selection, header edge
 * drags, and painting. Row order and heights live in order_, while each row's data and cells sit
 * in a slot found through order_.SlotAt. Deleted slots go to freeSlots_ for reuse, so rowData_ and
 * each column's cells never shrink and always stay the same length. Sums of widths and row tops
 * are taken in 64 bits and saturated to int32.
 */
#include "ui/controls/data_views/report_view.h"

#include <algorithm>
#include <limits>

#include "platform/win/keys.h"
#include "platform/win/styles.h"
#include "platform/win/window_api.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {
namespace {

using controls::RectOf;

// A negative result, the high bit set, means the key is down right now.
bool KeyHeld(uint32_t key) { return win::GetKeyState(static_cast<int>(key)) < 0; }

// Clamps a 64-bit sum into int32 so summed widths and tops never wrap: 3,000,000,000 becomes
// 2,147,483,647.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

// Copies at most kMaxReportCellText UTF-16 units of a null-terminated text, and null gives an
// empty string. A 5,000-unit text keeps its first 4,096.
std::u16string BoundedText(const char16_t* text) {
    if (!text) return {};
    std::u16string_view v(text);
    return std::u16string(v.substr(0, kMaxReportCellText));
}

}  // namespace

// ---- geometry -------------------------------------------------------------------------

int32_t duReportView::HeaderBand() const { return std::clamp(headerHeight_, 0, kMaxReportHeaderHeight); }

// With a 24-pixel header and rows of 20, row 3 starts at 24 + 60 = 84.
int64_t duReportView::RowTop(int32_t row) const { return HeaderBand() + order_.TopOf(row); }

// The columns' summed widths, but never narrower than the view, so the last column stretches to
// fill it. Columns of 100 and 50 in a 400-wide view give 400.
int32_t duReportView::ContentWidth() const {
    int64_t sum = 0;
    for (const ReportColumn& c : columns_) sum += c.width;
    return Saturate(std::max<int64_t>(sum, ViewRect().width()));
}

// Either output may be null. The height is the header band plus every row's height.
void duReportView::GetContentSize(int32_t* width, int32_t* height) {
    if (width) *width = ContentWidth();
    if (height) *height = Saturate(HeaderBand() + order_.totalHeight());
}

// Stops at the column count, so any index past the end gives the total of all widths.
int32_t duReportView::ColumnLeft(int32_t column) const {
    int64_t left = 0;
    for (int32_t i = 0; i < column && i < GetColumnCount(); ++i) left += columns_[i].width;
    return Saturate(left);
}

// The result is 0 out of range. Because of the stretch, the last column's right edge can lie
// beyond its own width.
int32_t duReportView::ColumnRight(int32_t column) const {
    if (column < 0 || column >= GetColumnCount()) return 0;
    // The last column reaches the right end of the header.
    if (column == GetColumnCount() - 1) return ContentWidth();
    return Saturate(int64_t{ColumnLeft(column)} + columns_[column].width);
}

// Uses the same right edges as ColumnRight, so the stretched tail belongs to the last column. With
// widths 100 and 50 in a 400 view, x=120 and x=300 both give 1. It returns −1 for a negative x or
// when there are no columns.
int32_t duReportView::ColumnAt(int32_t x) const {
    if (x < 0) return -1;
    int64_t left = 0;
    for (int32_t i = 0; i < GetColumnCount(); ++i) {
        const int64_t right = i == GetColumnCount() - 1 ? ContentWidth() : left + columns_[i].width;
        if (x >= left && x < right) return i;
        left += columns_[i].width;
    }
    return -1;
}

// Tests the right edge of every column but the last, in an open band of kReportEdgeGrab on each
// side. The first match wins, so with widths 80 and 2, x=81 falls in both bands and picks column
// 0.
int32_t duReportView::EdgeColumnAt(int32_t x) const {
    int64_t right = 0;
    for (int32_t i = 0; i + 1 < GetColumnCount(); ++i) {
        right += columns_[i].width;
        if (x > right - kReportEdgeGrab && x < right + kReportEdgeGrab) return i;
    }
    return -1;
}

int32_t duReportView::FirstRowBelow(int32_t v) const {
    return order_.RowBelow(v);
}

// Takes content coordinates, with y including the header band. A row is refused when it lies at or
// past the row count, above the first row at the current scroll, or when its top falls below the
// control's bottom, so only rows on screen can become hot.
int32_t duReportView::RowAt(int32_t x, int32_t y) const {
    if (x < 0 || x >= ContentWidth()) return -1;
    const int32_t first = FirstRowBelow(yOffset());
    const int64_t inRows = int64_t{y} - HeaderBand();
    if (inRows < 0 || order_.empty()) return -1;
    const int32_t row = order_.RowBelow(inRows);
    if (row >= GetRowCount() || row < first) return -1;
    // Rows whose top lies below the control's bottom edge are not in view.
    if (RowTop(row) - yOffset() > RectOf(*this).height()) return -1;
    return row;
}

// A null out is ignored.
void duReportView::GetHeaderRect(gfx::Rect* out) const {
    if (out) *out = {0, 0, ContentWidth(), HeaderBand()};
}

// ---- operations -----------------------------------------------------------------------

int duReportView::InsertColumn(int32_t position, int32_t width, const char16_t* text) {
    // Refuses the column at kMaxReportColumns or when the cells would pass kMaxReportCells. With
    // 100,000 rows a 20th column fits (2,000,000 cells), but a 21st is refused.
    const int32_t count = GetColumnCount();
    if (position == -1) position = count;
    if (position < 0 || position > count || count >= kMaxReportColumns) return 0;
    if (int64_t{count + 1} * GetRowCount() > kMaxReportCells) return 0;
    ReportColumn column;
    column.text = BoundedText(text);
    // A width of 0 or less takes the minimum, and larger widths are capped at
    // kReportColumnMaxWidth.
    column.width = width > 0 ? std::min(width, kReportColumnMaxWidth) : kReportColumnMinWidth;
    // One cell for every slot, free slots included, so any slot index is valid in every column.
    column.cells.resize(rowData_.size());
    columns_.insert(columns_.begin() + position, std::move(column));
    // Header indexes at or after the insertion point move right, so they keep naming the same
    // column; −1 is left alone.
    if (header_.hotColumn >= position) ++header_.hotColumn;
    if (header_.edgeColumn >= position) ++header_.edgeColumn;
    return 1;
}

int duReportView::DeleteColumn(int32_t column) {
    if (column < 0 || column >= GetColumnCount()) return 0;
    // A drag on the deleted column is ended first, which also releases capture.
    if (header_.dragging && header_.edgeColumn == column) EndDrag();
    // Takes the column's text out of the running unit total before its cells go away.
    for (const std::u16string& cell : columns_[column].cells) cellTextUnits_ -= cell.size();
    columns_.erase(columns_.begin() + column);
    // An index naming the deleted column becomes −1, and later ones move down by one.
    auto follow = [column](int32_t& index) {
        if (index == column) index = -1;
        else if (index > column) --index;
    };
    follow(header_.hotColumn);
    follow(header_.edgeColumn);
    return 1;
}

// Gives each distinct line style name one index, appended on first use. A row keeps the index it
// got, so a later SetLineStyle leaves existing rows unchanged.
uint32_t duReportView::StyleIndexForNewRow() {
    std::u16string name(lineStyle_.c_str());
    auto it = styleIndex_.find(name);
    if (it != styleIndex_.end()) return it->second;
    const auto index = static_cast<uint32_t>(styleNames_.size());
    styleNames_.push_back(name);
    styleIndex_.emplace(std::move(name), index);
    return index;
}

// Reuses the most recently freed slot when there is one. Otherwise it grows rowData_ and every
// column's cells together.
uint32_t duReportView::TakeSlot() {
    if (!freeSlots_.empty()) {
        const uint32_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }
    rowData_.emplace_back();
    for (ReportColumn& c : columns_) c.cells.emplace_back();
    return static_cast<uint32_t>(rowData_.size() - 1);
}

// Swapping with a temporary empty string frees each cell's memory, not just its length. The row
// data is reset before the slot joins the free list.
void duReportView::FreeSlot(uint32_t slot) {
    for (ReportColumn& c : columns_) {
        cellTextUnits_ -= c.cells[slot].size();
        std::u16string().swap(c.cells[slot]);
    }
    rowData_[slot] = {};
    freeSlots_.push_back(slot);
}

// Applies the same cell limit as InsertColumn, counted the other way. With 20 columns the
// 100,000th row fits, and the 100,001st is refused.
int32_t duReportView::InsertRow(int32_t position, int32_t height) {
    const int32_t count = GetRowCount();
    if (position == -1) position = count;
    if (position < 0 || position > count || count >= kMaxReportRows) return -1;
    if (int64_t{count + 1} * GetColumnCount() > kMaxReportCells) return -1;
    const uint32_t slot = TakeSlot();
    // The row takes the line style in force at this moment.
    rowData_[slot].style = StyleIndexForNewRow();
    // A height of 0 or less takes the default of 20, and larger heights are capped at
    // kMaxReportRowHeight.
    order_.Insert(position, slot, height > 0 ? std::min(height, kMaxReportRowHeight) : kReportDefaultRowHeight);
    // The hot row stays the same row.
    if (hotRow_ >= position) ++hotRow_;
    UpdateScrollBars();
    return position;
}

int duReportView::DeleteRow(int32_t row) {
    if (row < 0 || row >= GetRowCount()) return 0;
    if (RowData(row).selected) --selectedCount_;
    // order_.Erase hands back the slot that held the row, and it is freed here. selectedCount_ was
    // already corrected above, while the row data could still be read.
    FreeSlot(order_.Erase(row));
    // Left alone, the hot row index would name the next row, or none at all after the last.
    if (hotRow_ == row) hotRow_ = -1;
    else if (hotRow_ > row) --hotRow_;
    return 1;
}

int32_t duReportView::GetColumnWidth(int32_t column) const {
    return column >= 0 && column < GetColumnCount() ? columns_[column].width : 0;
}

const char16_t* duReportView::GetCellText(int32_t row, int32_t column) const {
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return nullptr;
    // Cells are stored by slot, so the row's position is first mapped through order_.
    return columns_[column].cells[order_.SlotAt(row)].c_str();
}

void duReportView::SetCellText(int32_t row, int32_t column, const char16_t* text) {
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return;
    std::u16string& cell = columns_[column].cells[order_.SlotAt(row)];
    // The total drops by the old length and rises by the new, already cut, length.
    cellTextUnits_ -= cell.size();
    cell = BoundedText(text);
    cellTextUnits_ += cell.size();
}

uint32_t duReportView::GetRowState(int32_t row) const {
    return row >= 0 && row < GetRowCount() ? RowData(row).state : 0;
}

bool duReportView::IsRowSelected(int32_t row) const { return row >= 0 && row < GetRowCount() && RowData(row).selected; }

uint32_t duReportView::GetColumnState(int32_t column) const {
    return column >= 0 && column < GetColumnCount() ? columns_[column].state : 0;
}

const char16_t* duReportView::GetRowStyle(int32_t row) const {
    // A row's style index always names an entry here, because StyleIndexForNewRow appends the name
    // before handing the index out.
    return row >= 0 && row < GetRowCount() ? styleNames_[RowData(row).style].c_str() : nullptr;
}

// ---- rows under the mouse and selection -----------------------------------------------

uint32_t duReportView::RestingState(const ReportRow& row) const {
    // The state a row returns to when it stops being hot.
    return row.selected ? kReportRowSelected : kReportRowNormal;
}

// Does nothing when no row is hot. The old row's state is reset only if its index is still in
// range.
void duReportView::ClearHotRow() {
    if (hotRow_ < 0) return;
    if (hotRow_ < GetRowCount()) RowData(hotRow_).state = RestingState(RowData(hotRow_));
    hotRow_ = -1;
    controls::Redraw(this, true);
}

void duReportView::ContentMouseMove(int32_t x, int32_t y) {
    // Moving onto a new row makes it hot and returns the previous one to its resting state.
    // Staying on the same row does nothing, and leaving every row clears the hot row.
    const int32_t row = RowAt(x, y);
    if (row < 0) {
        ClearHotRow();
        return;
    }
    if (row == hotRow_) return;
    RowData(row).state = kReportRowHot;
    if (hotRow_ >= 0 && hotRow_ < GetRowCount()) RowData(hotRow_).state = RestingState(RowData(hotRow_));
    hotRow_ = row;
    controls::Redraw(this, true);
}

void duReportView::Select(int32_t row) {
    ReportRow& r = RowData(row);
    // selectedCount_ moves only when the selected flag actually flips.
    if (!r.selected) ++selectedCount_;
    r.selected = true;
    r.state = kReportRowSelected;
}

void duReportView::Deselect(int32_t row) {
    ReportRow& r = RowData(row);
    if (r.selected) --selectedCount_;
    r.selected = false;
    r.state = kReportRowNormal;
}

void duReportView::ContentLeftDown(int32_t, int32_t) {
    // Acts on the hot row, not the click point, so a press selects only a row that a move has
    // already made hot.
    const int32_t r = hotRow_;
    if (r < 0 || r >= GetRowCount()) return;
    const bool shift = KeyHeld(win::VK_SHIFT);
    const bool ctrl = KeyHeld(win::VK_CONTROL);
    // Shift selects from the nearest selected row above r down to r and deselects nothing. With
    // rows 2 and 7 selected, a Shift click on 5 selects 3 to 5 and leaves 7. With no selected row
    // above, only r is selected.
    if (multiSelect_ && shift) {
        int32_t a = r;
        while (a >= 0 && !RowData(a).selected) --a;
        if (a < 0) Select(r);
        else for (int32_t k = a + 1; k <= r; ++k) Select(k);
    } else if (multiSelect_ && ctrl) {
        if (RowData(r).selected) Deselect(r);
        else Select(r);
    } else {
        // Stops once every selected row was met: a click costs what the selection holds.
        for (int32_t k = 0; k < GetRowCount() && selectedCount_ > 0; ++k) {
            if (RowData(k).selected) Deselect(k);
        }
        Select(r);
    }
    controls::Redraw(this, true);
}

// ---- header ---------------------------------------------------------------------------

void duReportView::SetHotColumn(int32_t column) {
    // The column must be in range. The previous hot column goes back to state 1 if it still
    // exists, and the new one takes state 2.
    if (header_.hotColumn >= 0 && header_.hotColumn < GetColumnCount()) columns_[header_.hotColumn].state = 1;
    columns_[column].state = 2;
    header_.hotColumn = column;
    controls::Redraw(this, true);
}

void duReportView::ClearHotColumn() {
    // During a drag the hot column is kept.
    if (header_.dragging || header_.hotColumn < 0) return;
    if (header_.hotColumn < GetColumnCount()) columns_[header_.hotColumn].state = 1;
    header_.hotColumn = -1;
    controls::Redraw(this, true);
}

// Takes x in content coordinates (scroll offset added) and y relative to the control's top.
void duReportView::HeaderMouseMove(int32_t x, int32_t y) {
    if (header_.dragging) {
        if (header_.edgeColumn < 0 || header_.edgeColumn >= GetColumnCount()) return;
        ReportColumn& column = columns_[header_.edgeColumn];
        // The width follows the pointer from the press, then is clamped to the column's limits. A
        // column 100 wide, pressed at 300 and moved to 340, becomes 140.
        int64_t width = int64_t{x} + header_.widthAtDragStart - header_.dragStartX;
        width = std::min<int64_t>(width, column.maxWidth);
        if (width < column.minWidth) width = column.minWidth;
        if (width != column.width) {
            column.width = static_cast<int32_t>(width);
            UpdateScrollBars();
            controls::Redraw(this, true);
        }
        return;
    }
    // Outside a drag, the column under the pointer in the header becomes hot; a spot with no
    // column leaves the hot column as it was. The edge under x is recorded whatever y is, ready
    // for the next press.
    if (y >= 0 && y <= HeaderBand()) {
        const int32_t column = ColumnAt(x);
        if (column >= 0 && column != header_.hotColumn) SetHotColumn(column);
    }
    header_.edgeColumn = EdgeColumnAt(x);
}

void duReportView::EndDrag() {
    // A second call does nothing.
    if (!header_.dragging) return;
    header_.dragging = false;
    header_.dragStartX = header_.dragStartY = 0;
    header_.widthAtDragStart = 0;
    controls::ReleaseCapture(this);
}

// Unlike EndDrag, this does not release capture, since capture has already moved off this view.
// The column keeps the width it last reached.
void duReportView::OnCaptureChanged(duPlugin* next) {
    // The capture taken elsewhere ends the drag where the edge now is.
    if (next != this && header_.dragging) {
        header_.dragging = false;
        header_.dragStartX = header_.dragStartY = 0;
        header_.widthAtDragStart = 0;
    }
}

bool duReportView::ContentSetCursor(int32_t x, int32_t y) {
    const int32_t inView = y - yOffset();
    // Shows the horizontal resize cursor over a column edge inside the header band, and anywhere
    // during a drag. Elsewhere it returns false and leaves the cursor alone.
    if (!header_.dragging && (inView < 0 || inView > HeaderBand() || EdgeColumnAt(x) < 0)) return false;
    win::SetCursor(win::LoadCursor(0, win::IDC_SIZEWE));
    return true;
}

// ---- mouse ----------------------------------------------------------------------------

void duReportView::OnMouseMove(int32_t x, int32_t y) {
    // Subtracting the control's rect brings x and y into the control; adding xOffset brings x into
    // scrolled content.
    const gfx::Rect r = RectOf(*this);
    const PluginRef self(this);
    HeaderMouseMove(Saturate(int64_t{x} + xOffset() - r.left), y - r.top);
    // The view's members are not touched again if a handler destroyed the view.
    if (!self.alive()) return;
    // Below the band, the header's hot column is cleared and the base class handles the move. Over
    // the band, the hot row is cleared instead.
    if (y - r.top > HeaderBand()) {
        ClearHotColumn();
        if (self.alive()) duScrollView::OnMouseMove(x, y);
    } else {
        ClearHotRow();
    }
}

void duReportView::OnMouseLDown(int32_t x, int32_t y) {
    const gfx::Rect r = RectOf(*this);
    // Presses below the header go to the base class. In the header, only a press on a column edge
    // starts a drag, recording the starting width and position and taking capture.
    if (y - r.top > HeaderBand()) {
        duScrollView::OnMouseLDown(x, y);
        return;
    }
    const int32_t hx = Saturate(int64_t{x} + xOffset() - r.left);
    // The band under the press, as a move there would have found it.
    header_.edgeColumn = EdgeColumnAt(hx);
    if (header_.edgeColumn < 0) return;
    header_.widthAtDragStart = columns_[header_.edgeColumn].width;
    header_.dragStartX = hx;
    header_.dragStartY = y - r.top;
    header_.dragging = true;
    controls::TakeCapture(this);
}

void duReportView::OnMouseLUp(int32_t x, int32_t y) {
    // The drag ends on any release, wherever it happens; only releases below the header reach the
    // base class.
    EndDrag();
    if (y - RectOf(*this).top > HeaderBand()) duScrollView::OnMouseLUp(x, y);
}

void duReportView::OnMouseRDown(int32_t x, int32_t y) {
    // The right button, hover and double click reach the base class only below the header band.
    if (y - RectOf(*this).top > HeaderBand()) duScrollView::OnMouseRDown(x, y);
}

void duReportView::OnMouseRUp(int32_t x, int32_t y) {
    if (y - RectOf(*this).top > HeaderBand()) duScrollView::OnMouseRUp(x, y);
}

void duReportView::OnMouseHover(int32_t x, int32_t y) {
    if (y - RectOf(*this).top > HeaderBand()) duScrollView::OnMouseHover(x, y);
}

void duReportView::OnMouseDbClick(int32_t x, int32_t y) {
    if (y - RectOf(*this).top > HeaderBand()) duScrollView::OnMouseDbClick(x, y);
}

void duReportView::OnMouseLeave(int32_t, int32_t) {
    const PluginRef self(this);
    ClearHotColumn();
    // The row is cleared only if the view survived clearing the column.
    if (self.alive()) ClearHotRow();
}

// ---- skin and painting ----------------------------------------------------------------

void duReportView::RegisterControlProperty() {
    // With no property group, only the base class registers its properties.
    if (duPropertyGroup* group = propertyGroup()) {
        group->AddProperty(kPropertyInt, 0, u"headerheight", Coordinate(headerHeight_));
        group->AddProperty(kPropertyStyle, 0, u"headerstyle", TextField(header_.style));
        group->AddProperty(kPropertyStyle, 0, u"linestyle", TextField(lineStyle_));
        group->AddProperty(kPropertyBool, 0, u"multiselect", &multiSelect_);
        group->AddProperty(kPropertyStyle, 0, u"cellstyle", TextField(cellStyle_));
    }
    duScrollView::RegisterControlProperty();
}

void duReportView::OnCreate() {
    // Sizes the scroll bars to the content present at creation.
    UpdateScrollBars();
    SetCached(1);
}

void duReportView::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect local = controls::LocalRectOf(*this);
    const int alpha = GetAlpha();
    // Paints the control's own style first, then, clipped to the view, the visible rows with their
    // cells, and last the header over them.
    if (duStyleGroup* own = controls::StyleGroupOf(*this)) own->Draw(dc, local, GetState(), GetText(), alpha);
    const gfx::Rect view = ViewRect();
    // An empty view paints nothing beyond the control's own style.
    if (view.width() <= 0 || view.height() <= 0) return;
    gfx::DrawContext::StateSaver saved(dc);
    dc.IntersectClipRect(view);
    const int32_t h = xOffset(), v = yOffset();
    const int32_t contentWidth = ContentWidth();
    const int32_t band = HeaderBand();
    // Only the columns that reach into the view are drawn.
    const int64_t viewLeft = h, viewRight = int64_t{h} + view.width();
    {
        gfx::DrawContext::StateSaver rowOrigin(dc);
        // Rows are drawn in content coordinates, shifted by both scroll offsets.
        dc.OffsetOrigin(-h, -v);
        duStyleGroup* cellStyle = controls::StyleGroupNamed(*this, cellStyle_.view());
        // Starts at the first row reaching below the vertical offset and stops at the first row
        // whose top lies below the control's bottom, so the cost follows the rows in view.
        for (int32_t k = FirstRowBelow(v); k < GetRowCount(); ++k) {
            const int64_t top = RowTop(k);
            if (top - v > local.height()) break;
            const uint32_t slot = order_.SlotAt(k);
            const ReportRow& row = rowData_[slot];
            const int32_t y0 = Saturate(top), y1 = Saturate(top + order_.HeightAt(k));
            if (duStyleGroup* style = controls::StyleGroupNamed(*this, styleNames_[row.style])) {
                // A selected row in the normal state paints as selected, while a hot row paints as
                // hot even when it is selected.
                const uint32_t state = row.state == kReportRowNormal && row.selected ? kReportRowSelected : row.state;
                style->Draw(dc, {0, y0, contentWidth, y1}, state, u"", alpha);
            }
            // Without a cell style, rows get only their background.
            if (!cellStyle) continue;
            int64_t left = 0;
            // Stops once a column starts past the view's right edge and skips columns that end
            // before its left edge. Cells always paint in the normal state.
            for (int32_t c = 0; c < GetColumnCount() && left < viewRight; ++c) {
                const int64_t right = c == GetColumnCount() - 1 ? contentWidth : left + columns_[c].width;
                if (right > viewLeft) {
                    cellStyle->Draw(dc, {Saturate(left), y0, Saturate(right), y1}, kReportRowNormal,
                                    columns_[c].cells[slot], alpha);
                }
                left += columns_[c].width;
            }
        }
    }
    // With no header band or no header style, nothing covers the rows.
    if (band <= 0) return;
    duStyleGroup* headerStyle = controls::StyleGroupNamed(*this, header_.style.view());
    if (!headerStyle) return;
    // The header covers the rows that scrolled under it.
    dc.OffsetOrigin(-h, 0);
    // Shifted only sideways, so the header stays at the top while the rows scroll; it is clipped
    // to the band.
    dc.IntersectClipRect({0, 0, contentWidth, band});
    int64_t left = 0;
    // Uses the same column walk as the cells, drawn with each column's hot or normal state and its
    // heading.
    for (int32_t c = 0; c < GetColumnCount() && left < viewRight; ++c) {
        const int64_t right = c == GetColumnCount() - 1 ? contentWidth : left + columns_[c].width;
        if (right > viewLeft) {
            headerStyle->Draw(dc, {Saturate(left), 0, Saturate(right), band}, columns_[c].state, columns_[c].text,
                              alpha);
        }
        left += columns_[c].width;
    }
}

}  // namespace vexlo::ui
