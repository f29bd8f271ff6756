#include "ui/controls/data_views/list_ctrl.h"

#include <algorithm>

#include "platform/win/messages.h"
#include "ui/controls/data_views/data_view_limits.h"
#include "ui/controls/data_views/header_ctrl.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/support/debug_print.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using controls::RectOf;
using gfx::SaturateToInt;

bool Shown(const duScroll* bar) { return bar && bar->IsVisible(); }

// Where hidden rows wait: far above any window, so a repaint's rectangle test rules them
// (and their cells) out before any other check, however many rows the list holds.
constexpr int32_t kParkedRowTop = -(1 << 30);

void ParkRow(duPlugin* row) {
    controls::ShowPlugin(row, false);
    if (!controls::IsAlive(row)) return;
    row->SetPosTop(kParkedRowTop);
    row->Resize(nullptr);
}

}  // namespace

duListCtrl::~duListCtrl() {
    if (hooked_ && controls::IsAlive(this)) controls::RemoveHook(this);
}

duHeaderCtrl* duListCtrl::Header() const {
    return dynamic_cast<duHeaderCtrl*>(controls::FindInWindow(*this, headerCtrl_.c_str()));
}

int32_t duListCtrl::HeightOf(const duPlugin* row) { return std::max(row->GetPosHeight(), 0); }

duPlugin* duListCtrl::GetRow(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < rows_.size() ? rows_[static_cast<size_t>(index)] : nullptr;
}

int32_t duListCtrl::IndexOfRow(const duPlugin* row) const {
    if (!row) return -1;
    const auto it = std::find(rows_.begin(), rows_.end(), row);
    return it == rows_.end() ? -1 : static_cast<int32_t>(it - rows_.begin());
}

// ---- Rows in and out ------------------------------------------------------------------

duPlugin* duListCtrl::MakeRow(const char16_t* templateName) {
    if (!templateName || !*templateName || static_cast<int32_t>(madeRows_.size()) >= kMaxListRows) return nullptr;
    // A clone made by someone else since the last look would hide behind the new row.
    OtherChildren();
    duPlugin* templ = controls::FindInWindow(*this, templateName);
    if (!templ) return nullptr;
    duPlugin* row = ClonePlugin(templ, this, RecordOf(this), rowCounter_);
    if (!row) return nullptr;
    ++rowCounter_;
    row->SetVisible(0);
    // Rows are placed by their offsets alone: a row above the view has a negative top,
    // which the other anchor modes would count from the far edge.
    row->SetHorzAnchor(3);
    row->SetVertAnchor(3);
    ParkRow(row);
    madeRows_.insert(row);
    return row;
}

void duListCtrl::AddRowAt(int32_t position, duPlugin* row) {
    const int32_t h = HeightOf(row);
    const bool aboveFirst = !rows_.empty() && position <= firstIndex_;
    rows_.insert(rows_.begin() + position, row);
    totalHeight_ += h;
    // The first visible row moved down with the content: it keeps naming the same row and
    // its new top; placing then seeks from it to the row that holds the unchanged offset.
    if (aboveFirst) {
        ++firstIndex_;
        firstTop_ += h;
    }
    UpdateScrollBars();
    PlaceRows(yOffset());
}

duPlugin* duListCtrl::InsertRow(int32_t position, const char16_t* templateName) {
    if (position == -1) position = GetRowCount();
    if (position < 0 || position > GetRowCount()) return nullptr;
    duPlugin* row = MakeRow(templateName);
    if (!row) return nullptr;
    AddRowAt(position, row);
    return row;
}

void duListCtrl::ForgetRowReferences(const duPlugin* row) {
    if (selected_.address() == row) selected_.reset();
    if (hot_.address() == row) hot_.reset();
    std::erase(shown_, row);
}

int32_t duListCtrl::DeleteRow(int32_t index) {
    duPlugin* row = GetRow(index);
    if (!row) return 0;
    const int32_t h = HeightOf(row);
    totalHeight_ -= h;
    if (index < firstIndex_) {
        firstTop_ -= h;
        --firstIndex_;
    }
    rows_.erase(rows_.begin() + index);
    UpdateScrollBars();
    ForgetRowReferences(row);
    madeRows_.erase(row);
    DeletePlugin(row);
    // The first visible row and its top were kept naming a row above: seeking from them
    // finds the same row a walk from the top would, without walking every row.
    if (controls::IsAlive(this)) PlaceRows(yOffset());
    return 1;
}

void duListCtrl::DeleteRows(const std::unordered_set<const duPlugin*>& gone) {
    if (gone.empty()) return;
    std::erase_if(rows_, [this, &gone](duPlugin* row) {
        if (!gone.contains(row)) return false;
        totalHeight_ -= HeightOf(row);
        return true;
    });
    firstIndex_ = 0;
    firstTop_ = 0;
    const PluginRef self(this);
    for (const duPlugin* row : gone) {
        ForgetRowReferences(row);
        madeRows_.erase(row);
    }
    for (const duPlugin* row : gone) {
        if (!self.alive()) return;
        // Deleting a row may run a host's handler that deletes others.
        if (controls::IsAlive(row)) DeletePlugin(const_cast<duPlugin*>(row));
    }
}

void duListCtrl::SetSelectedRow(duPlugin* row) {
    if (duPlugin* previous = selected_.get()) SetRowState(previous, kStateNormal);
    selected_ = row;
    if (row) SetRowState(row, kStateOver);
}

const std::vector<duPlugin*>& duListCtrl::OtherChildren() const {
    const duPlugin* first = GetFirstChild();
    const bool current = othersKnown_ && (!first || madeRows_.contains(first) ||
                                          std::find(others_.begin(), others_.end(), first) != others_.end());
    if (current) return others_;
    others_.clear();
    for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!madeRows_.contains(c)) others_.push_back(c);
    }
    othersKnown_ = true;
    return others_;
}

bool duListCtrl::ListShowableChildren(std::vector<duPlugin*>& out) const {
    if (strayRowShown_) return false;
    const std::vector<duPlugin*>& others = OtherChildren();
    out.insert(out.end(), others.begin(), others.end());
    out.insert(out.end(), shown_.begin(), shown_.end());
    return true;
}

void duListCtrl::OnChildShow(duPlugin* child, int32_t visible) {
    duScrollView::OnChildShow(child, visible);
    if (visible && madeRows_.contains(child) && std::find(shown_.begin(), shown_.end(), child) == shown_.end()) {
        strayRowShown_ = true;
    }
}

void duListCtrl::OnChildDelete(duPlugin* child) {
    std::erase(others_, child);
    // A host may delete a row itself: the row list must not keep it.
    if (madeRows_.erase(child) == 0) return;
    ForgetRowReferences(child);
    const int32_t index = IndexOfRow(child);
    if (index < 0) return;
    totalHeight_ -= HeightOf(child);
    rows_.erase(rows_.begin() + index);
    firstIndex_ = 0;
    firstTop_ = 0;
}

void duListCtrl::TakeOutRows(int32_t first, int32_t count) {
    if (first < 0 || count <= 0 || first + count > GetRowCount()) return;
    for (int32_t i = first; i < first + count; ++i) {
        duPlugin* row = rows_[static_cast<size_t>(i)];
        totalHeight_ -= HeightOf(row);
        std::erase(shown_, row);
        ParkRow(row);
    }
    rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
    firstIndex_ = 0;
    firstTop_ = 0;
}

void duListCtrl::PutBackRows(int32_t first, const std::vector<duPlugin*>& rows) {
    if (first < 0 || first > GetRowCount()) return;
    for (const duPlugin* row : rows) totalHeight_ += HeightOf(row);
    rows_.insert(rows_.begin() + first, rows.begin(), rows.end());
    firstIndex_ = 0;
    firstTop_ = 0;
}

int32_t duListCtrl::SwapRows(int32_t a, int32_t b) {
    if (a == b || !GetRow(a) || !GetRow(b)) return 0;
    std::swap(rows_[static_cast<size_t>(a)], rows_[static_cast<size_t>(b)]);
    // Rows of other heights above the first visible one move its top.
    if (std::min(a, b) < firstIndex_) {
        firstIndex_ = 0;
        firstTop_ = 0;
    }
    return 1;
}

// ---- Placing --------------------------------------------------------------------------

void duListCtrl::SeekFirstRow(int64_t offset) {
    if (rows_.empty() || firstIndex_ < 0 || firstIndex_ >= GetRowCount()) {
        firstIndex_ = 0;
        firstTop_ = 0;
        if (rows_.empty()) return;
    }
    const int32_t last = GetRowCount() - 1;
    while (firstIndex_ < last && offset >= firstTop_ + HeightOf(rows_[static_cast<size_t>(firstIndex_)])) {
        firstTop_ += HeightOf(rows_[static_cast<size_t>(firstIndex_)]);
        ++firstIndex_;
    }
    while (firstIndex_ > 0 && offset < firstTop_) {
        --firstIndex_;
        firstTop_ -= HeightOf(rows_[static_cast<size_t>(firstIndex_)]);
    }
    if (firstIndex_ == 0) firstTop_ = 0;
}

void duListCtrl::SizeRow(duPlugin* row, const duHeaderCtrl* header) const {
    row->SetPosLeft(rowsLeft_);
    if (!header) return;
    row->SetPosWidth(header->GetTotalWidth());
    int32_t column = 0;
    for (duPlugin* cell = row->GetFirstChild(); cell && column < header->GetColumnCount();
         cell = cell->GetNextSibling(), ++column) {
        cell->SetPosWidth(SaturateToInt(int64_t{header->GetColumnWidth(column)} + header->GetSepWidth()));
    }
}

void duListCtrl::PlaceRows(int64_t offset) {
    std::vector<duPlugin*> before;
    before.swap(shown_);
    SeekFirstRow(offset);
    const int32_t height = RectOf(*this).height();
    const duHeaderCtrl* header = Header();
    int64_t y = firstTop_ - offset;
    for (size_t i = static_cast<size_t>(firstIndex_); i < rows_.size() && y < height; ++i) {
        duPlugin* row = rows_[i];
        row->SetPosTop(SaturateToInt(y));
        SizeRow(row, header);
        row->Resize(nullptr);
        shown_.push_back(row);
        y += HeightOf(row);
    }
    for (duPlugin* row : before) {
        if (std::find(shown_.begin(), shown_.end(), row) == shown_.end() && controls::IsAlive(row)) ParkRow(row);
    }
    // Shown last: a host reacting to a row's show notification sees the rows in place.
    const std::vector<duPlugin*> now = shown_;
    for (duPlugin* row : now) {
        if (controls::IsAlive(row) && !row->IsVisible()) controls::ShowPlugin(row, true);
    }
}

void duListCtrl::Relayout() {
    firstIndex_ = 0;
    firstTop_ = 0;
    PlaceRows(yOffset());
}

void duListCtrl::ScrollRows(int32_t delta) { PlaceRows(int64_t{yOffset()} + delta); }

void duListCtrl::ScrollToTop() {
    if (duScroll* bar = VertBar()) bar->SetPos(0);
    ApplyVertCode(0, 0);
    firstIndex_ = 0;
    firstTop_ = 0;
    if (duPlugin* hot = hot_.get()) SetRowState(hot, kStateNormal);
    UpdateScrollBars();
    PlaceRows(yOffset());
}

void duListCtrl::ScrollHorz(int32_t offset) {
    rowsLeft_ = SaturateToInt(-int64_t{offset});
    if (duHeaderCtrl* header = Header()) {
        header->SetHorzOffset(offset);
        controls::Redraw(header, true);
    }
    if (controls::IsAlive(this)) Resize(nullptr);
}

void duListCtrl::SyncColumnWidths() {
    Resize(nullptr);
    ScrollRows(0);
}

void duListCtrl::SetColumnWidth(int32_t, int32_t) {
    // Rows out of view take the header's widths when they are placed.
    Resize(nullptr);
    controls::Redraw(this, true);
}

void duListCtrl::Resize(const gfx::Rect* parentRect) {
    duPlugin* parent = GetParent();
    if (!parent) {
        duPlugin::Resize(parentRect);
    } else {
        // The base's layout of the list itself and of its other children; the rows are
        // placed below, only those in view.
        gfx::Rect p;
        if (parentRect) p = *parentRect;
        else parent->GetRect(&p);
        gfx::Rect r;
        GetRect(&r);
        const AnchorSpan h = LayoutAxis(p.left, p.right, GetPosLeft(), GetPosRight(), GetPosWidth(), GetHorzAnchor(),
                                        {r.left, r.right});
        const AnchorSpan v = LayoutAxis(p.top, p.bottom, GetPosTop(), GetPosBottom(), GetPosHeight(), GetVertAnchor(),
                                        {r.top, r.bottom});
        const gfx::Rect laid{h.first, v.first, h.second, v.second};
        SetRect(&laid);
        const std::vector<duPlugin*> others = OtherChildren();
        for (duPlugin* c : others) {
            if (controls::IsAlive(c)) c->Resize(nullptr);
        }
    }
    UpdateScrollBars();
    if (!rows_.empty()) ScrollRows(0);
}

void duListCtrl::GetContentSize(int32_t* width, int32_t* height) {
    const duHeaderCtrl* header = Header();
    if (width) *width = header ? header->GetTotalWidth() : 0;
    if (height) *height = SaturateToInt(totalHeight_);
}

void duListCtrl::OnVScroll(int32_t code, int32_t position) {
    switch (ApplyVertCode(code, position)) {
        case OffsetChange::kRepaint:
            PlaceRows(yOffset());
            controls::Redraw(this, true);
            break;
        case OffsetChange::kUnknownCode: DebugPrint(u"OnVScroll Error pos[%d]\n", position); break;
        default: break;
    }
}

void duListCtrl::OnHScroll(int32_t code, int32_t position) {
    if (ApplyHorzCode(code, position) != OffsetChange::kRepaint) return;
    const PluginRef self(this);
    ScrollHorz(xOffset());
    if (self.alive()) controls::Redraw(this, true);
}

// ---- Selection and the mouse ----------------------------------------------------------

int32_t duListCtrl::GetSelectedRowIndex() const { return IndexOfRow(selected_.get()); }

void duListCtrl::SetRowState(duPlugin* row, uint32_t state) {
    row->SetState(state);
    if (IsPluginShown(row)) controls::Redraw(row, true);
}

void duListCtrl::SelectRow(int32_t index) {
    if (duPlugin* row = GetRow(index)) SetSelectedRow(row);
}

duPlugin* duListCtrl::RowAt(int32_t x, int32_t y) const {
    for (duPlugin* row : shown_) {
        if (controls::IsAlive(row) && RectOf(*row).Contains(x, y)) return row;
    }
    return nullptr;
}

bool duListCtrl::OnShownBar(int32_t x, int32_t y) const {
    for (const duScroll* bar : {VertBar(), HorzBar()}) {
        if (Shown(bar) && RectOf(*bar).Contains(x, y)) return true;
    }
    return false;
}

intptr_t duListCtrl::OnWndProc(win::Window, uint32_t message, uintptr_t first, intptr_t second) {
    if (!controls::IsShownWithAncestors(this)) return 0;
    const int32_t x = win::SignedLowWord(second), y = win::SignedHighWord(second);
    if (message == win::WM_LBUTTONDOWN) {
        wheelFocus_ = RectOf(*this).Contains(x, y) && !OnShownBar(x, y);
        if (!wheelFocus_) return 0;
        duPlugin* row = RowAt(x, y);
        if (!row || selected_.Is(row)) return 0;
        if (duPlugin* previous = selected_.get()) SetRowState(previous, kStateNormal);
        selected_ = row;
        if (hot_.Is(row)) hot_.reset();
        SetRowState(row, kStatePress);
    } else if (message == win::WM_MOUSEMOVE) {
        const bool inside = RectOf(*this).Contains(x, y) && !OnShownBar(x, y);
        duPlugin* row = inside ? RowAt(x, y) : nullptr;
        duPlugin* hot = hot_.get();
        if (row && row == hot) return 0;
        if (hot && !selected_.Is(hot)) SetRowState(hot, kStateNormal);
        hot_.reset();
        if (row && !selected_.Is(row)) {
            hot_ = row;
            SetRowState(row, kStateOver);
        }
        if (hot || hot_.alive()) controls::Redraw(this, true);
    } else if (message == win::WM_MOUSEWHEEL && wheelFocus_ && vertShown()) {
        duScroll* bar = VertBar();
        if (Shown(bar)) {
            bar->OnMouseWheel(win::LowWord(first), win::WheelDelta(first), win::SignedLowWord(second),
                              win::SignedHighWord(second));
        }
    }
    return 0;
}

// ---- Skin -----------------------------------------------------------------------------

void duListCtrl::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyControlName, 0, u"headerctrl", TextField(headerCtrl_));
    duScrollView::RegisterControlProperty();
}

void duListCtrl::OnCreate() {
    UpdateScrollBars();
    SetCached(1);
    hooked_ = controls::AddHook(this);
}

}  // namespace vexlo::ui
