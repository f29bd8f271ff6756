#pragma once
// duReportView: a grid of text cells in rows and columns under a built-in column header,
// scrolled with the two bars of its scroll view base. The header scrolls sideways with the
// grid and stays at the top; columns are resized by dragging their right edges. Rows light
// up under the mouse and are selected by clicks (Shift and Ctrl extend the selection when
// `multiselect` is on). The host fills the grid through the view's operations; the view
// sends no notifications.
//
// Rows sit in a RowSequence, which keeps their order and heights in a balanced tree: a row
// inserted or deleted anywhere, the top of a row and the row at a point each cost O(log n),
// so painting, hit testing and filling from the front cost the same for 100 rows as for
// 100,000. A row's own data (state, style, cells) lives in a slot that never moves.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/controls/scroll/scroll_view.h"
#include "ui/controls/shared/row_sequence.h"
#include "ui/core/object_model/script_host.h"
#include "ui/core/support/wide_text.h"

namespace vexlo::ui {

// What a host or a skin script can feed a report view; larger requests are refused
// (rows, columns) or cut to the bound (sizes, texts).
inline constexpr int32_t kMaxReportRows = 1'000'000;
inline constexpr int32_t kMaxReportColumns = 256;
// Rows times columns: what the cells may take together (100,000 rows of 20 columns).
inline constexpr int64_t kMaxReportCells = 2'000'000;
inline constexpr int32_t kMaxReportRowHeight = 4096;
inline constexpr int32_t kMaxReportHeaderHeight = 4096;
inline constexpr size_t kMaxReportCellText = 4096;
// A column's limits while its edge is dragged (also the bounds of a given width).
inline constexpr int32_t kReportColumnMinWidth = 4;
inline constexpr int32_t kReportColumnMaxWidth = 65535;
inline constexpr int32_t kReportDefaultRowHeight = 20;
// Half the width of the band around a column's right edge that grabs it (79 to 81 for an
// edge at 80).
inline constexpr int32_t kReportEdgeGrab = 2;

// Row states.
inline constexpr uint32_t kReportRowNormal = 1;
inline constexpr uint32_t kReportRowHot = 2;
inline constexpr uint32_t kReportRowSelected = 4;

struct ReportColumn {
    std::u16string text;
    int32_t width = kReportColumnMinWidth;
    uint32_t state = 1;  // 1 normal, 2 under the mouse
    int32_t minWidth = kReportColumnMinWidth;
    int32_t maxWidth = kReportColumnMaxWidth;
    std::vector<std::u16string> cells;  // by row slot (see duReportView::rowData_)
};

// A row's own data; its height is kept with its place (RowSequence).
struct ReportRow {
    uint32_t state = kReportRowNormal;
    bool selected = false;
    uint32_t style = 0;  // index into the view's row style names
};

// The built-in header: its style, the column under the mouse and the edge drag.
struct ReportHeader {
    NameField style;
    int32_t hotColumn = -1;
    bool dragging = false;
    int32_t dragStartX = 0;  // content coordinates
    int32_t dragStartY = 0;
    int32_t edgeColumn = -1;  // the column whose right edge is under the mouse (or dragged)
    int32_t widthAtDragStart = 0;
};

class duReportView : public duScrollView {
public:
    const char16_t* GetTypeName() const override { return u"duReportView"; }
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnMouseRDown(int32_t x, int32_t y) override;
    void OnMouseRUp(int32_t x, int32_t y) override;
    void OnMouseHover(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnMouseDbClick(int32_t x, int32_t y) override;
    void OnCaptureChanged(duPlugin* next) override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;
    // The view paints its rows and header itself (DrawObject).
    void PaintContent(gfx::DrawContext&) override {}
    void GetContentSize(int32_t* width, int32_t* height) override;
    void ContentLeftDown(int32_t x, int32_t y) override;
    void ContentMouseMove(int32_t x, int32_t y) override;
    bool ContentSetCursor(int32_t x, int32_t y) override;

    // 1, or 0 when `position` (−1: at the end) is outside 0 .. column count.
    // The UTF-16 units of every cell's text together, and the share of the skin's creation
    // budget that scripts' cell texts hold (kept by the script interface).
    size_t CellTextUnits() const { return cellTextUnits_; }
    CreationCharge& CellTextCharge() { return cellTextCharge_; }

    virtual int InsertColumn(int32_t position, int32_t width, const char16_t* text);
    virtual int32_t GetRowCount() const { return order_.size(); }
    // The row's position, or −1 when `position` (−1: at the end) is outside 0 .. row count.
    virtual int32_t InsertRow(int32_t position, int32_t height);
    virtual int32_t GetColumnCount() const { return static_cast<int32_t>(columns_.size()); }
    virtual int32_t GetColumnWidth(int32_t column) const;
    // The column's heading; none out of range.
    const char16_t* GetColumnText(int32_t column) const {
        return column >= 0 && column < GetColumnCount() ? columns_[static_cast<size_t>(column)].text.c_str() : nullptr;
    }
    virtual void GetHeaderRect(gfx::Rect* out) const;
    virtual int DeleteColumn(int32_t column);
    virtual int DeleteRow(int32_t row);
    // None when either index is out of range.
    virtual const char16_t* GetCellText(int32_t row, int32_t column) const;
    virtual void SetCellText(int32_t row, int32_t column, const char16_t* text);
    virtual const char16_t* GetCellStyle() const { return cellStyle_.c_str(); }
    virtual void SetCellStyle(const char16_t* name) { StoreName(cellStyle_, name); }
    virtual int32_t GetHeaderHeight() const { return headerHeight_; }
    virtual const char16_t* GetLineStyle() const { return lineStyle_.c_str(); }
    // Rows already inserted keep their own style.
    virtual void SetLineStyle(const char16_t* name) { StoreName(lineStyle_, name); }
    virtual int GetMultiSelect() const { return multiSelect_; }
    virtual void SetMultiSelect(int on) { multiSelect_ = on ? 1 : 0; }

    const char16_t* GetHeaderStyle() const { return header_.style.c_str(); }
    int32_t hotRow() const { return hotRow_; }
    int32_t hotColumn() const { return header_.hotColumn; }
    int32_t edgeColumn() const { return header_.edgeColumn; }
    bool dragging() const { return header_.dragging; }
    // 0 for a row out of range.
    uint32_t GetRowState(int32_t row) const;
    bool IsRowSelected(int32_t row) const;
    uint32_t GetColumnState(int32_t column) const;
    // The row's style name (none out of range).
    const char16_t* GetRowStyle(int32_t row) const;
    // Column and row edges in content coordinates (row tops include the header band).
    int32_t ColumnLeft(int32_t column) const;
    int32_t ColumnRight(int32_t column) const;
    int64_t RowTop(int32_t row) const;
    int32_t ContentWidth() const;
    // The column whose resize band holds content x, or −1 (the last column has none).
    int32_t EdgeColumnAt(int32_t x) const;
    // The first row whose bottom, without the header band, lies below vertical offset v.
    int32_t FirstRowBelow(int32_t v) const;

private:
    int32_t HeaderBand() const;
    // The data of the row at a position in range.
    ReportRow& RowData(int32_t row) { return rowData_[order_.SlotAt(row)]; }
    const ReportRow& RowData(int32_t row) const { return rowData_[order_.SlotAt(row)]; }
    uint32_t TakeSlot();
    void FreeSlot(uint32_t slot);
    int32_t ColumnAt(int32_t x) const;
    int32_t RowAt(int32_t x, int32_t y) const;
    uint32_t RestingState(const ReportRow& row) const;
    void SetHotColumn(int32_t column);
    void ClearHotColumn();
    void ClearHotRow();
    void HeaderMouseMove(int32_t x, int32_t y);
    void EndDrag();
    void Select(int32_t row);
    void Deselect(int32_t row);
    uint32_t StyleIndexForNewRow();

    ReportHeader header_;
    int32_t headerHeight_ = 0;
    NameField lineStyle_;
    NameField cellStyle_;
    int32_t multiSelect_ = 0;
    int32_t hotRow_ = -1;
    std::vector<ReportColumn> columns_;
    // The rows in order (slot and height), and their data by slot; freed slots are reused.
    RowSequence order_;
    std::vector<ReportRow> rowData_;
    std::vector<uint32_t> freeSlots_;
    size_t cellTextUnits_ = 0;
    CreationCharge cellTextCharge_;
    int32_t selectedCount_ = 0;
    // Row style names, each kept once: rows refer to them by index.
    std::vector<std::u16string> styleNames_;
    std::unordered_map<std::u16string, uint32_t> styleIndex_;
};

}  // namespace vexlo::ui
