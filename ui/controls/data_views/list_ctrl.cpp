/*
 * Keeps every row as a small record in slots_, ordered by rows_, and makes a row a control only
 * when placing, a state change or a caller needs it. Hydrate clones the row's template, replays
 * its recorded delta and registers the control in liveSlots_; Dehydrate captures what differs from
 * the template's baseline back into the record and deletes the control. Each path that makes,
 * gives out or parks a row calls ScheduleReturn, which posts WM_UI_ROWS_RETURN at most once;
 * OnWndProc answers it with ReturnRows. PlaceRows walks from firstIndex_ and firstTop_, which
 * insertions, deletions and swaps keep in step with totalHeight_, and shows only rows whose tops
 * fall inside the view.
 */
#include "ui/controls/data_views/list_ctrl.h"

#include <algorithm>

#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "ui/controls/data_views/data_view_limits.h"
#include "ui/controls/data_views/header_ctrl.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/support/debug_print.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

using controls::RectOf;
using gfx::SaturateToInt;

// A null bar counts as hidden, so callers can pass VertBar() or HorzBar() unchecked.
bool Shown(const duScroll* bar) { return bar && bar->IsVisible(); }

// Where hidden rows wait: far above any window, so a repaint's rectangle test rules them
// (and their cells) out before any other check, however many rows the list holds.
constexpr int32_t kParkedRowTop = -(1 << 30);

// A negative position height counts as zero, so a row never takes height off totalHeight_ or
// firstTop_.
int32_t HeightOf(const duPlugin* row) { return std::max(row->GetPosHeight(), 0); }

// Hiding may run a host handler that deletes the row; only a row still alive is moved to
// kParkedRowTop and laid out again so its cells follow.
void ParkRow(duPlugin* row) {
    controls::ShowPlugin(row, false);
    if (!controls::IsAlive(row)) return;
    row->SetPosTop(kParkedRowTop);
    row->Resize(nullptr);
}

}  // namespace

// The hook is removed only when OnCreate took it and this control is still registered as alive.
duListCtrl::~duListCtrl() {
    if (hooked_ && controls::IsAlive(this)) controls::RemoveHook(this);
}

// Looked up by name on each call, so a renamed or deleted header is seen at once; null when the
// named control is absent or is not a header.
duHeaderCtrl* duListCtrl::Header() const {
    return dynamic_cast<duHeaderCtrl*>(controls::FindInWindow(*this, headerCtrl_.c_str()));
}

// An out-of-range index gives null; an in-range row is made a control and marked handed out, so it
// outlives the current turn.
duPlugin* duListCtrl::GetRow(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < rows_.size() ? HandOut(rows_[static_cast<size_t>(index)]) : nullptr;
}

// A linear search of the row order; -1 for kNoRowSlot or for a slot taken out of the list.
int32_t duListCtrl::IndexOfSlot(RowSlot slot) const {
    if (slot == kNoRowSlot) return -1;
    const auto it = std::find(rows_.begin(), rows_.end(), slot);
    return it == rows_.end() ? -1 : static_cast<int32_t>(it - rows_.begin());
}

// Only controls recorded in liveSlots_ map to a slot; null and controls the list did not make give
// kNoRowSlot.
RowSlot duListCtrl::SlotOfRow(const duPlugin* row) const {
    const auto it = row ? liveSlots_.find(row) : liveSlots_.end();
    return it == liveSlots_.end() ? kNoRowSlot : it->second;
}

// Null for out-of-range slots and for rows that are records only.
duPlugin* duListCtrl::LiveRow(RowSlot slot) const { return slot < slots_.size() ? slots_[slot].live.get() : nullptr; }

void duListCtrl::SetRowTag(RowSlot slot, uint32_t tag) {
    if (slot < slots_.size()) slots_[slot].tag = tag;
}

// Out-of-range slots read as tag 0, the same as an untagged row.
uint32_t duListCtrl::RowTag(RowSlot slot) const { return slot < slots_.size() ? slots_[slot].tag : 0; }

// ---- The row store --------------------------------------------------------------------

RowSlot duListCtrl::MakeRow(const char16_t* templateName) {
    // Fails, returning kNoRowSlot, for a null or empty name.
    if (!templateName || !*templateName) return kNoRowSlot;
    // Rows in use are slots minus free slots: 10 slots with 3 free hold 7 rows, so a limit of 7
    // refuses the new row.
    if (slots_.size() - freeSlots_.size() >= static_cast<size_t>(kMaxListRows)) return kNoRowSlot;
    duPlugin* templ = controls::FindInWindow(*this, templateName);
    // The template's property group source is what every clone is made from, so a template without
    // one cannot make rows.
    if (!templ || !templ->propertyGroup() || !templ->propertyGroup()->source()) return kNoRowSlot;
    // Templates match by serial, so rows of one template control share one entry, baseline and
    // height.
    auto known = std::find_if(templates_.begin(), templates_.end(),
                              [templ](const Template& t) { return t.serial == templ->serial(); });
    if (known == templates_.end()) {
        if (templates_.size() >= kMaxListTemplates) return kNoRowSlot;
        templates_.push_back(Template{templ->GetType(), templ->propertyGroup()->source(), templ->serial(), nullptr, 0});
        known = templates_.end() - 1;
    }
    // Freed slots are reused last-freed first before the store grows.
    RowSlot slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<RowSlot>(slots_.size());
        slots_.emplace_back();
    }
    RowRecord& r = slots_[slot];
    // Resets every field, so a reused slot keeps no stale delta, tag or live control.
    r = RowRecord{};
    r.used = true;
    // rowCounter_ advances only on success: with the counter at 5 and a failed first clone, the
    // next row is numbered 5 again.
    r.number = rowCounter_;
    r.templ = static_cast<uint16_t>(known - templates_.begin());
    // Zero for a template never made; Hydrate sets the real height on its first clone.
    r.height = known->height;
    // The first row of a template is made at once: its fresh state is what every later
    // row of the template is compared with, and its height every row's until it changes.
    if (!known->baseline) {
        // A failed first clone gives the slot back; a made one is out of view, so it is queued for
        // unmaking.
        if (!Hydrate(slot)) {
            FreeSlot(slot);
            return kNoRowSlot;
        }
        ScheduleReturn();
    }
    ++rowCounter_;
    return slot;
}

duPlugin* duListCtrl::Hydrate(RowSlot slot) {
    if (slot >= slots_.size() || !slots_[slot].used) return nullptr;
    // Already a control: returned as is, its state untouched.
    if (duPlugin* live = slots_[slot].live.get()) return live;
    // A clone made by someone else since the last look would hide behind the new row.
    OtherChildren();
    const Template& t = templates_[slots_[slot].templ];
    // The clone may run host code that deletes the list; self tells whether this object still
    // exists.
    const PluginRef self(this);
    // The record's number names the clone, so a row unmade and made again gets the same names.
    duPlugin* row = CloneElement(t.type.c_str(), t.element, this, RecordOf(this), slots_[slot].number);
    if (!row || !self.alive()) return nullptr;
    // Kept hidden until PlaceRows shows it in view.
    row->SetVisible(0);
    // Rows are placed by their offsets alone: a row above the view has a negative top,
    // which the other anchor modes would count from the far edge.
    row->SetHorzAnchor(3);
    row->SetVertAnchor(3);
    ParkRow(row);
    // Hiding in ParkRow may have deleted the row.
    if (!controls::IsAlive(row)) return nullptr;
    // Taken anew after the clone, since code run during it may have grown templates_ or slots_ and
    // moved their storage.
    Template& known = templates_[slots_[slot].templ];
    RowRecord& r = slots_[slot];
    // The template's first clone sets its baseline and height; every later row is measured against
    // them.
    if (!known.baseline) {
        known.baseline = std::make_unique<RowBaseline>(RowBaseline::Of(*row));
        known.height = HeightOf(row);
        r.height = known.height;
    }
    // The recorded height overrides the clone's, so a height change survives unmaking.
    if (r.height != HeightOf(row)) row->SetPosHeight(r.height);
    // The delta is replayed once and dropped; while a control exists the control itself holds the
    // state.
    if (r.delta) {
        r.delta->ApplyTo(*row);
        r.delta.reset();
    }
    r.live = row;
    liveSlots_[row] = slot;
    // The hook may delete the row, hence the final liveness check.
    OnRowMade(slot, *row);
    return controls::IsAlive(row) ? row : nullptr;
}

// The handed-out flag keeps Dehydrate away until ReturnRows clears it at the end of the turn.
duPlugin* duListCtrl::HandOut(RowSlot slot) {
    duPlugin* row = Hydrate(slot);
    if (!row) return nullptr;
    slots_[slot].handedOut = true;
    ScheduleReturn();
    return row;
}

// returnPosted_ takes the post's result, so a failed post leaves it false and the next call tries
// again.
void duListCtrl::ScheduleReturn() {
    if (returnPosted_) return;
    returnPosted_ = win::PostMessage(GetHwnd(), win::WM_UI_ROWS_RETURN, 0, 0);
}

// Only rows in the row list count toward totalHeight_: a row recorded at 20 whose control is now
// 32 adds 12.
void duListCtrl::AdoptHeight(RowSlot slot, const duPlugin& row) {
    RowRecord& r = slots_[slot];
    const int32_t h = HeightOf(&row);
    if (h == r.height) return;
    if (IndexOfSlot(slot) >= 0) totalHeight_ += int64_t{h} - r.height;
    r.height = h;
}

bool duListCtrl::Dehydrate(RowSlot slot) {
    RowRecord& r = slots_[slot];
    duPlugin* row = r.live.get();
    if (!row) return true;
    // A row given out this turn or shown in the view stays a control.
    if (r.handedOut || std::find(shown_.begin(), shown_.end(), row) != shown_.end()) return false;
    // Focus and capture belong to controls: a row holding either stays one.
    if (WindowRecord* record = RecordOf(this)) {
        for (const PluginRef* held : {&record->focus, &record->capture}) {
            for (const duPlugin* p = held->get(); p; p = p->GetParent()) {
                if (p == row) return false;
            }
        }
    }
    const Template& t = templates_[r.templ];
    // Without a baseline no delta can be measured, so the row stays made.
    if (!t.baseline) return false;
    const PluginRef self(this);
    // The hook may delete the list or the row; either ends the unmaking.
    OnRowUnmaking(slot, *row);
    if (!self.alive() || !r.live.alive()) return false;
    // The height is taken first so the record keeps the control's last height.
    AdoptHeight(slot, *row);
    // A capture that fails leaves the row a control.
    std::optional<RowDelta> delta = RowDelta::Capture(*t.baseline, *row);
    if (!delta) return false;
    // An empty delta is stored as null, so Hydrate replays nothing.
    r.delta = delta->empty() ? nullptr : std::make_unique<RowDelta>(std::move(*delta));
    // The row leaves liveSlots_ before deletion, so OnChildDelete finds no slot for it.
    r.live.reset();
    liveSlots_.erase(row);
    DeletePlugin(row);
    return true;
}

void duListCtrl::ReturnRows() {
    // Cleared first, so a ScheduleReturn made while returning posts a new message.
    returnPosted_ = false;
    std::vector<RowSlot> live;
    live.reserve(liveSlots_.size());
    // Slots are copied because Dehydrate erases from liveSlots_; sorting gives a fixed order.
    for (const auto& [row, slot] : liveSlots_) live.push_back(slot);
    std::sort(live.begin(), live.end());
    const PluginRef self(this);
    for (RowSlot slot : live) {
        if (!self.alive()) return;
        // Host code run by an earlier unmaking may have freed this slot.
        if (slot >= slots_.size() || !slots_[slot].used) continue;
        // Every live row loses its handed-out mark; Dehydrate then keeps only shown, focused or
        // capturing rows.
        slots_[slot].handedOut = false;
        Dehydrate(slot);
    }
}

// The record is reset and the slot freed before deletion, so OnChildDelete sees no slot for the
// control.
void duListCtrl::FreeSlot(RowSlot slot) {
    RowRecord& r = slots_[slot];
    duPlugin* row = r.live.get();
    if (row) liveSlots_.erase(row);
    r = RowRecord{};
    freeSlots_.push_back(slot);
    if (row) DeletePlugin(row);
}

// position must be in 0..GetRowCount(); aboveFirst is read before the insert shifts indices.
void duListCtrl::AddRowAt(int32_t position, RowSlot slot) {
    const int32_t h = slots_[slot].height;
    const bool aboveFirst = !rows_.empty() && position <= firstIndex_;
    rows_.insert(rows_.begin() + position, slot);
    totalHeight_ += h;
    // The first visible row moved down with the content: it keeps naming the same row and
    // its new top; placing then seeks from it to the row that holds the unchanged offset.
    if (aboveFirst) {
        // With firstIndex_ 3 at top 60, a 20-pixel row inserted at 2 gives firstIndex_ 4 at top
        // 80.
        ++firstIndex_;
        firstTop_ += h;
    }
    UpdateScrollBars();
    PlaceRows(yOffset());
}

duPlugin* duListCtrl::InsertRow(int32_t position, const char16_t* templateName) {
    // -1 becomes the row count, so the row is appended.
    if (position == -1) position = GetRowCount();
    if (position < 0 || position > GetRowCount()) return nullptr;
    const RowSlot slot = MakeRow(templateName);
    if (slot == kNoRowSlot) return nullptr;
    const PluginRef self(this);
    AddRowAt(position, slot);
    // Placing in AddRowAt may run host code that deletes the list.
    return self.alive() ? HandOut(slot) : nullptr;
}

// Clears selection, hover and view entries naming the slot, so no freed slot is reached through
// them later.
void duListCtrl::ForgetRowReferences(RowSlot slot) {
    if (selected_ == slot) selected_ = kNoRowSlot;
    if (hot_ == slot) hot_ = kNoRowSlot;
    if (duPlugin* row = LiveRow(slot)) std::erase(shown_, row);
}

// Returns 1 when a row was deleted, 0 for an index out of range.
int32_t duListCtrl::DeleteRow(int32_t index) {
    if (index < 0 || index >= GetRowCount()) return 0;
    const RowSlot slot = rows_[static_cast<size_t>(index)];
    const int32_t h = slots_[slot].height;
    totalHeight_ -= h;
    // A row above the first visible one moves it up; deleting the first visible row lets the next
    // one take its index and top unchanged.
    if (index < firstIndex_) {
        firstTop_ -= h;
        --firstIndex_;
    }
    rows_.erase(rows_.begin() + index);
    UpdateScrollBars();
    ForgetRowReferences(slot);
    // Deleting the control may run host code, so placing checks the list is still alive.
    FreeSlot(slot);
    // The first visible row and its top were kept naming a row above: seeking from them
    // finds the same row a walk from the top would, without walking every row.
    if (controls::IsAlive(this)) PlaceRows(yOffset());
    return 1;
}

void duListCtrl::DeleteRows(const std::unordered_set<RowSlot>& gone) {
    // An empty set changes nothing, not even the first visible row.
    if (gone.empty()) return;
    std::erase_if(rows_, [this, &gone](RowSlot slot) {
        if (!gone.contains(slot)) return false;
        totalHeight_ -= slots_[slot].height;
        return true;
    });
    // Several deletions may sit above the first visible row, so placing seeks again from the top.
    firstIndex_ = 0;
    firstTop_ = 0;
    // Slots are freed before any control is deleted, so OnChildDelete finds no slot for these
    // rows.
    std::vector<PluginRef> controls;
    for (RowSlot slot : gone) {
        ForgetRowReferences(slot);
        if (duPlugin* row = LiveRow(slot)) {
            liveSlots_.erase(row);
            controls.emplace_back(row);
        }
        slots_[slot] = RowRecord{};
        freeSlots_.push_back(slot);
    }
    const PluginRef self(this);
    // PluginRef skips controls a handler has already deleted.
    for (const PluginRef& row : controls) {
        if (!self.alive()) return;
        // Deleting a row may run a host's handler that deletes others.
        if (duPlugin* p = row.get()) DeletePlugin(p);
    }
}

// The new selection gets kStateOver and the old one kStateNormal, whether or not either is in
// view.
void duListCtrl::SetSelectedRow(RowSlot slot) {
    if (selected_ != kNoRowSlot) SetRowState(selected_, kStateNormal);
    selected_ = slot;
    if (slot != kNoRowSlot) SetRowState(slot, kStateOver);
}

// The cache holds when the first child is absent, a row, or an already known other child; anything
// else means a new child, and the children are walked again.
const std::vector<duPlugin*>& duListCtrl::OtherChildren() const {
    const duPlugin* first = GetFirstChild();
    const bool current = othersKnown_ && (!first || liveSlots_.contains(first) ||
                                          std::find(others_.begin(), others_.end(), first) != others_.end());
    if (current) return others_;
    others_.clear();
    for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!liveSlots_.contains(c)) others_.push_back(c);
    }
    othersKnown_ = true;
    return others_;
}

bool duListCtrl::ListShowableChildren(std::vector<duPlugin*>& out) const {
    // False once a row was shown by someone else; otherwise appends, without clearing out, the
    // other children and then the rows in view.
    if (strayRowShown_) return false;
    const std::vector<duPlugin*>& others = OtherChildren();
    out.insert(out.end(), others.begin(), others.end());
    out.insert(out.end(), shown_.begin(), shown_.end());
    return true;
}

void duListCtrl::OnChildShow(duPlugin* child, int32_t visible) {
    duScrollView::OnChildShow(child, visible);
    // A live row shown by anyone but PlaceRows is marked, since it is not in shown_.
    if (visible && liveSlots_.contains(child) && std::find(shown_.begin(), shown_.end(), child) == shown_.end()) {
        strayRowShown_ = true;
    }
}

// A deleted child leaves the cache of other children whether it is a row or not.
void duListCtrl::OnChildDelete(duPlugin* child) {
    std::erase(others_, child);
    // A host may delete a row itself: the row store must not keep it. (The list's own
    // unmaking takes the row out of liveSlots_ first, so it never comes here.)
    const RowSlot slot = SlotOfRow(child);
    if (slot == kNoRowSlot) return;
    ForgetRowReferences(slot);
    liveSlots_.erase(child);
    // Read before the record is reset so OnRowDropped still receives the tag.
    const uint32_t tag = slots_[slot].tag;
    if (const int32_t index = IndexOfSlot(slot); index >= 0) {
        totalHeight_ -= slots_[slot].height;
        rows_.erase(rows_.begin() + index);
        // The first visible row is reset because the deleted row may have been above it.
        firstIndex_ = 0;
        firstTop_ = 0;
    }
    slots_[slot] = RowRecord{};
    freeSlots_.push_back(slot);
    OnRowDropped(slot, tag);
}

void duListCtrl::TakeOutRows(int32_t first, int32_t count) {
    // The whole range must lie inside the list; otherwise nothing moves.
    if (first < 0 || count <= 0 || first + count > GetRowCount()) return;
    bool parked = false;
    for (int32_t i = first; i < first + count; ++i) {
        const RowSlot slot = rows_[static_cast<size_t>(i)];
        // Records and slots stay, so PutBackRows can reinsert the same slots later.
        totalHeight_ -= slots_[slot].height;
        // Live rows are hidden and parked at once; the posted return unmakes them.
        if (duPlugin* row = LiveRow(slot)) {
            std::erase(shown_, row);
            ParkRow(row);
            parked = true;
        }
    }
    rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
    firstIndex_ = 0;
    firstTop_ = 0;
    if (parked) ScheduleReturn();
}

void duListCtrl::PutBackRows(int32_t first, const std::vector<RowSlot>& slots) {
    // first may equal the count, which appends; the slots must be records taken out earlier.
    if (first < 0 || first > GetRowCount()) return;
    for (RowSlot slot : slots) totalHeight_ += slots_[slot].height;
    rows_.insert(rows_.begin() + first, slots.begin(), slots.end());
    firstIndex_ = 0;
    firstTop_ = 0;
}

int32_t duListCtrl::SwapRows(int32_t a, int32_t b) {
    // Returns 1 after a swap, 0 for equal or out-of-range indices.
    if (a == b || a < 0 || b < 0 || a >= GetRowCount() || b >= GetRowCount()) return 0;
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
    // An index left outside the list restarts the walk from the first row.
    if (rows_.empty() || firstIndex_ < 0 || firstIndex_ >= GetRowCount()) {
        firstIndex_ = 0;
        firstTop_ = 0;
        if (rows_.empty()) return;
    }
    const int32_t last = GetRowCount() - 1;
    // The forward walk stops at the last row: heights 20, 30, 25 and offset 45 from row 0 end at
    // row 1 with top 20.
    while (firstIndex_ < last && offset >= firstTop_ + HeightAt(firstIndex_)) {
        firstTop_ += HeightAt(firstIndex_);
        ++firstIndex_;
    }
    // Walks back when the offset lies above the kept row, as after scrolling up.
    while (firstIndex_ > 0 && offset < firstTop_) {
        --firstIndex_;
        firstTop_ -= HeightAt(firstIndex_);
    }
    // Row 0 always starts at content y 0, whatever rounding the walk left.
    if (firstIndex_ == 0) firstTop_ = 0;
}

void duListCtrl::SizeRow(duPlugin* row, const duHeaderCtrl* header) const {
    // rowsLeft_ carries the horizontal scroll; without a header only the left edge is set.
    row->SetPosLeft(rowsLeft_);
    if (!header) return;
    row->SetPosWidth(header->GetTotalWidth());
    int32_t column = 0;
    // Cells take column widths in child order; cells beyond the header's columns keep their own
    // widths.
    for (duPlugin* cell = row->GetFirstChild(); cell && column < header->GetColumnCount();
         cell = cell->GetNextSibling(), ++column) {
        cell->SetPosWidth(SaturateToInt(int64_t{header->GetColumnWidth(column)} + header->GetSepWidth()));
    }
}

void duListCtrl::PlaceRows(int64_t offset) {
    std::vector<duPlugin*> before;
    // The previous view is kept in before so rows no longer in view can be parked afterwards.
    before.swap(shown_);
    SeekFirstRow(offset);
    const int32_t height = RectOf(*this).height();
    const duHeaderCtrl* header = Header();
    // y is a row's top relative to the view: offset 45 with firstTop_ 20 puts the first row at
    // -25.
    int64_t y = firstTop_ - offset;
    const PluginRef self(this);
    for (size_t i = static_cast<size_t>(firstIndex_); i < rows_.size() && y < height; ++i) {
        const RowSlot slot = rows_[i];
        duPlugin* row = Hydrate(slot);
        // Making a row may run host code that deletes the list.
        if (!self.alive()) return;
        // A row that could not be made, or a list reordered meanwhile, still advances y by the
        // recorded height.
        if (!row || i >= rows_.size() || rows_[i] != slot) {
            y += slots_[slot].height;
            continue;
        }
        AdoptHeight(slot, *row);
        // The vertical anchor set at cloning makes this top an offset from the list's top.
        row->SetPosTop(SaturateToInt(y));
        SizeRow(row, header);
        row->Resize(nullptr);
        shown_.push_back(row);
        y += slots_[slot].height;
    }
    bool left = false;
    // Rows shown before and not now go to the parked position, not just hidden.
    for (duPlugin* row : before) {
        if (std::find(shown_.begin(), shown_.end(), row) == shown_.end() && controls::IsAlive(row)) {
            ParkRow(row);
            left = true;
        }
    }
    // The rows that left the view are unmade once the turn ends.
    if (left) ScheduleReturn();
    // Shown last: a host reacting to a row's show notification sees the rows in place.
    const std::vector<duPlugin*> now = shown_;
    // Shown from a copy, since a host's show handler may change shown_.
    for (duPlugin* row : now) {
        if (controls::IsAlive(row) && !row->IsVisible()) controls::ShowPlugin(row, true);
    }
}

void duListCtrl::Relayout() {
    // Forgets the kept first row, so the seek walks from the top.
    firstIndex_ = 0;
    firstTop_ = 0;
    PlaceRows(yOffset());
}

void duListCtrl::ScrollRows(int32_t delta) { PlaceRows(int64_t{yOffset()} + delta); }

void duListCtrl::ScrollToTop() {
    // Resets the bar and the vertical offset before placing from the top.
    if (duScroll* bar = VertBar()) bar->SetPos(0);
    ApplyVertCode(0, 0);
    firstIndex_ = 0;
    firstTop_ = 0;
    // Only the hot row's state is reset; hot_ still names it.
    if (duPlugin* hot = LiveRow(hot_)) hot->SetState(kStateNormal);
    UpdateScrollBars();
    PlaceRows(yOffset());
}

void duListCtrl::ScrollHorz(int32_t offset) {
    // An offset of 120 sets rowsLeft_ to -120; rows take it when Resize places them.
    rowsLeft_ = SaturateToInt(-int64_t{offset});
    if (duHeaderCtrl* header = Header()) {
        header->SetHorzOffset(offset);
        controls::Redraw(header, true);
    }
    if (controls::IsAlive(this)) Resize(nullptr);
}

void duListCtrl::SyncColumnWidths() {
    // Resize lays out and places; the extra zero scroll places the rows again with the header's
    // current widths.
    Resize(nullptr);
    ScrollRows(0);
}

// The arguments are not used; the header already holds the widths, and Resize places the rows with
// them.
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
        // Without a given rectangle the parent's current one is used.
        if (parentRect) p = *parentRect;
        else parent->GetRect(&p);
        gfx::Rect r;
        GetRect(&r);
        // Both axes are laid out from the parent's edges, the position fields and the anchor, with
        // the current edges passed alongside.
        const AnchorSpan h = LayoutAxis(p.left, p.right, GetPosLeft(), GetPosRight(), GetPosWidth(), GetHorzAnchor(),
                                        {r.left, r.right});
        const AnchorSpan v = LayoutAxis(p.top, p.bottom, GetPosTop(), GetPosBottom(), GetPosHeight(), GetVertAnchor(),
                                        {r.top, r.bottom});
        const gfx::Rect laid{h.first, v.first, h.second, v.second};
        SetRect(&laid);
        // Resized from a copy, since a child's resize may change the cache.
        const std::vector<duPlugin*> others = OtherChildren();
        for (duPlugin* c : others) {
            if (controls::IsAlive(c)) c->Resize(nullptr);
        }
    }
    UpdateScrollBars();
    // An empty list has nothing to place.
    if (!rows_.empty()) ScrollRows(0);
}

void duListCtrl::GetContentSize(int32_t* width, int32_t* height) {
    const duHeaderCtrl* header = Header();
    // Width comes from the header, 0 without one; height is the row sum, saturated to 32 bits.
    if (width) *width = header ? header->GetTotalWidth() : 0;
    if (height) *height = SaturateToInt(totalHeight_);
}

void duListCtrl::OnVScroll(int32_t code, int32_t position) {
    // Only a changed offset places rows again and repaints; a code the scroll view does not know
    // is only printed.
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
    // Horizontal scrolling that changes nothing does no layout.
    if (ApplyHorzCode(code, position) != OffsetChange::kRepaint) return;
    const PluginRef self(this);
    ScrollHorz(xOffset());
    if (self.alive()) controls::Redraw(this, true);
}

// ---- Selection and the mouse ----------------------------------------------------------

int32_t duListCtrl::GetSelectedRowIndex() const { return IndexOfSlot(selected_); }

void duListCtrl::SetRowState(RowSlot slot, uint32_t state) {
    // A row out of view is made for the change and unmade with it at the end of the turn.
    duPlugin* row = LiveRow(slot);
    if (!row) {
        row = Hydrate(slot);
        if (!row) return;
        ScheduleReturn();
    }
    row->SetState(state);
    // Rows out of view keep the new state in their delta without a redraw.
    if (IsPluginShown(row)) controls::Redraw(row, true);
}

void duListCtrl::SelectRow(int32_t index) {
    // Out-of-range indices leave the selection as is.
    if (index >= 0 && index < GetRowCount()) SetSelectedRow(rows_[static_cast<size_t>(index)]);
}

duPlugin* duListCtrl::RowAt(int32_t x, int32_t y) const {
    // Only rows in view are hit-tested; the first containing the point wins.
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
    // Handled even when hidden; the flag makes a message arriving after a direct ReturnRows do
    // nothing.
    if (message == win::WM_UI_ROWS_RETURN) {
        if (returnPosted_) ReturnRows();
        return 0;
    }
    // Mouse input is ignored while the list or an ancestor is hidden.
    if (!controls::IsShownWithAncestors(this)) return 0;
    const int32_t x = win::SignedLowWord(second), y = win::SignedHighWord(second);
    if (message == win::WM_LBUTTONDOWN) {
        // A click inside the list but off a shown bar gives it wheel focus; any other click takes
        // it away.
        wheelFocus_ = RectOf(*this).Contains(x, y) && !OnShownBar(x, y);
        if (!wheelFocus_) return 0;
        const RowSlot slot = SlotOfRow(RowAt(x, y));
        // Clicking empty space or the selected row leaves the selection as is.
        if (slot == kNoRowSlot || selected_ == slot) return 0;
        if (selected_ != kNoRowSlot) SetRowState(selected_, kStateNormal);
        selected_ = slot;
        // The pressed row stops being hot, so leaving it does not set it back to normal.
        if (hot_ == slot) hot_ = kNoRowSlot;
        SetRowState(slot, kStatePress);
    } else if (message == win::WM_MOUSEMOVE) {
        const bool inside = RectOf(*this).Contains(x, y) && !OnShownBar(x, y);
        const RowSlot slot = inside ? SlotOfRow(RowAt(x, y)) : kNoRowSlot;
        const RowSlot hot = hot_;
        // Staying on the same hot row does nothing.
        if (slot != kNoRowSlot && slot == hot) return 0;
        // The old hot row returns to normal unless it is the selected one, which keeps its state.
        if (hot != kNoRowSlot && hot != selected_) SetRowState(hot, kStateNormal);
        hot_ = kNoRowSlot;
        if (slot != kNoRowSlot && slot != selected_) {
            hot_ = slot;
            SetRowState(slot, kStateOver);
        }
        // Repaints only when a hot row was cleared or set.
        if (hot != kNoRowSlot || hot_ != kNoRowSlot) controls::Redraw(this, true);
    } else if (message == win::WM_MOUSEWHEEL && wheelFocus_ && vertShown()) {
        // The wheel reaches the vertical bar only while the list has wheel focus and the bar is
        // shown.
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
    // Binds the skin's headerctrl property to headerCtrl_, the name Header looks up.
    group->AddProperty(kPropertyControlName, 0, u"headerctrl", TextField(headerCtrl_));
    duScrollView::RegisterControlProperty();
}

void duListCtrl::OnCreate() {
    UpdateScrollBars();
    SetCached(1);
    // The result is kept so the destructor removes only a hook that was taken.
    hooked_ = controls::AddHook(this);
}

}  // namespace vexlo::ui
