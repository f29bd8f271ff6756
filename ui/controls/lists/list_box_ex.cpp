/*
 * Stacks the list's row children (every child that is not a scroll bar) top to bottom in content
 * coordinates, fits the named vertical bar to the content height, and places each row shifted up
 * by the scroll offset. Resize runs PlaceSelf, StackRows, FitBar and PlaceChildren in that order,
 * while scrolling re-places only the rows in view and those that just left it. Hit testing,
 * painting and scrolling a row into view binary-search the stack, which is ordered by content
 * position. Mouse input comes through a window-procedure hook and moves three references (hot,
 * pressed, selected); deleting a child clears them, and after each notification, whose handler can
 * delete the list or a row, the code checks what is still alive. duIMPanelNode is a row that folds
 * by hiding the siblings after it up to the next node of the same or a shallower level, then has
 * its parent list rearrange.
 */
#include "ui/controls/lists/list_box_ex.h"

#include <algorithm>

#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "ui/controls/lists/list_limits.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/scroll/scroll_protocol.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/support/debug_print.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using controls::RectOf;

// A null value clears the field, so each attribute setter accepts null.
void StoreText(NameField& field, const char16_t* v) {
    if (v) field.Set(v);
    else field.Clear();
}

}  // namespace

// ---- duListBoxEx ------------------------------------------------------------------------

duListBoxEx::~duListBoxEx() {
    // The hook is removed only if OnCreate installed it and the object is still registered as
    // alive.
    if (hooked_ && controls::IsAlive(this)) controls::RemoveHook(this);
}

void duListBoxEx::SetItemStyle(const char16_t* v) { StoreText(itemStyle_, v); }
void duListBoxEx::SetVertScrollBar(const char16_t* v) { StoreText(vertBar_, v); }

// Looked up by name on each call; every caller handles null, the case of no bar.
duScroll* duListBoxEx::Bar() const { return ScrollBarNamed(*this, vertBar_.c_str()); }

// Hidden rows still count as rows, so RowIndex numbers them too.
bool duListBoxEx::IsRow(const duPlugin* child) { return child && !child->TypeIs(u"scrollbar"); }

// The index among row children in sibling order, skipping scroll bars; null or a child that is not
// a row gives −1.
int32_t duListBoxEx::RowIndex(const duPlugin* row) const {
    if (!row) return -1;
    int32_t index = 0;
    for (const duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!IsRow(c)) continue;
        if (c == row) return index;
        ++index;
    }
    return -1;
}

void duListBoxEx::RedrawNow() { controls::Redraw(this, true); }

// ---- Arrangement ----

void duListBoxEx::StackRows() {
    // arrangedFirst_ remembers the first child so ListShowableChildren can tell when the child
    // list changed under the stack.
    stacked_.clear();
    others_.clear();
    arrangedFirst_ = GetFirstChild();
    int64_t sum = 0;
    for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!IsRow(c)) others_.push_back(c);
        // Hidden rows take no space and are not stacked; scroll bars go to others_.
        if (!IsRow(c) || !c->IsVisible()) continue;
        // Tops and bottoms clamp to kMaxListContentHeight, so the sum cannot grow past it; heights
        // 20, 0, 30 give spans [0,20), [20,20), [20,50) and a content height of 50.
        const int32_t top = static_cast<int32_t>(std::min(sum, kMaxListContentHeight));
        c->SetPosTop(top);
        c->SetHorzAnchor(3);
        c->SetVertAnchor(3);
        const int64_t next = std::min(sum + std::max(c->GetPosHeight(), 0), kMaxListContentHeight);
        stacked_.push_back({c, sum, next});
        sum = next;
    }
    contentHeight_ = sum;
}

// With content 500 and a list 200 high the bar ranges 0 to 300 and keeps its position inside that;
// content that fits hides the bar and resets it to 0.
void duListBoxEx::FitBar() {
    duScroll* bar = Bar();
    if (!bar) {
        barShown_ = false;
        offset_ = 0;
        return;
    }
    // A negative height counts as 0.
    const int32_t height = std::max(RectOf(*this).height(), 0);
    if (height < contentHeight_) {
        const auto content = static_cast<int32_t>(contentHeight_);
        bar->SetVisible(1);
        bar->SetMaxPos(content);
        bar->SetPage(height);
        bar->SetPos(std::clamp(bar->GetPos(), 0, content - height));
        barShown_ = true;
    } else {
        bar->SetVisible(0);
        bar->SetPos(0);
        barShown_ = false;
    }
    // offset_ is read back from the bar, so any clamping the bar does wins.
    offset_ = bar->GetPos();
}

void duListBoxEx::PlaceSelf(const gfx::Rect* parent) {
    duPlugin* up = GetParent();
    if (!up) {
        // The root: the base takes the client rectangle, and with it every child.
        duPlugin::Resize(parent);
        return;
    }
    // With no rectangle given, the parent's current rectangle is the frame; only the list itself
    // is placed here.
    gfx::Rect p = parent ? *parent : RectOf(*up);
    gfx::Rect own = RectOf(*this);
    const AnchorSpan h = LayoutAxis(p.left, p.right, GetPosLeft(), GetPosRight(), GetPosWidth(), GetHorzAnchor(),
                                    {own.left, own.right});
    const AnchorSpan v = LayoutAxis(p.top, p.bottom, GetPosTop(), GetPosBottom(), GetPosHeight(), GetVertAnchor(),
                                    {own.top, own.bottom});
    own = {h.first, v.first, h.second, v.second};
    SetRect(&own);
}

// Without a bar every child, rows included, resizes against the list with no scroll shift.
void duListBoxEx::PlaceChildren() {
    duScroll* bar = Bar();
    if (!bar) {
        for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling()) c->Resize(nullptr);
        return;
    }
    const RowPlacement placement = PlacementBeside(*bar);
    for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling()) {
        if (IsRow(c)) placement.Place(*c);
        else c->Resize(nullptr);
    }
    // Remembered so PlaceScrolled knows which rows were in view before the next scroll.
    placedInView_ = RowsInView();
}

// For a list spanning 100 to 300 at offset 40 the frame spans 60 to 260, so a row with content top
// 50 lands at window y 110; saturation keeps extreme offsets from overflowing.
duListBoxEx::RowPlacement duListBoxEx::PlacementBeside(const duScroll& bar) const {
    const gfx::Rect own = RectOf(*this);
    RowPlacement placement;
    placement.width = own.width();
    if (barShown_) placement.width -= RectOf(bar).width();
    placement.shifted = {own.left, gfx::SaturateToInt(int64_t{own.top} - offset_), own.right,
                         gfx::SaturateToInt(int64_t{own.bottom} - offset_)};
    return placement;
}

void duListBoxEx::RowPlacement::Place(duPlugin& row) const {
    // The width is set before Resize so the row lays out with it; a shown bar narrows every row by
    // its own width.
    row.SetPosWidth(width);
    row.Resize(&shifted);
}

// Answers false and adds nothing when a child was deleted since the last arrangement, the first
// child changed, or there is no bar; otherwise adds the non-row children and just the rows in
// view.
bool duListBoxEx::ListShowableChildren(std::vector<duPlugin*>& out) const {
    if (!arrangedFirst_ || GetFirstChild() != arrangedFirst_ || !Bar()) return false;
    out.insert(out.end(), others_.begin(), others_.end());
    for (size_t i = placedInView_.first; i < placedInView_.second && i < stacked_.size(); ++i) {
        out.push_back(stacked_[i].row);
    }
    return true;
}

std::pair<size_t, size_t> duListBoxEx::RowsInView() const {
    // The view spans [offset, offset + height) in content coordinates.
    const int64_t viewTop = offset_, viewBottom = int64_t{offset_} + std::max(RectOf(*this).height(), 0);
    // The first row whose bottom lies below the view's top; this relies on bottoms never
    // decreasing, which StackRows ensures. For spans [0,20), [20,50), [50,80) at offset 25 and
    // height 30 the answer is [1,3).
    auto first = std::upper_bound(stacked_.begin(), stacked_.end(), viewTop,
                                  [](int64_t v, const StackedRow& s) { return v < s.bottom; });
    auto last = first;
    while (last != stacked_.end() && last->top < viewBottom) ++last;
    return {static_cast<size_t>(first - stacked_.begin()), static_cast<size_t>(last - stacked_.begin())};
}

// Rows outside both the old and the new view keep their earlier positions.
void duListBoxEx::PlaceScrolled() {
    duScroll* bar = Bar();
    // A child deleted since the last arrangement moved the stack's indices.
    if (!bar || !arrangedFirst_) {
        PlaceChildren();
        return;
    }
    const RowPlacement placement = PlacementBeside(*bar);
    const std::pair<size_t, size_t> before = placedInView_;
    const std::pair<size_t, size_t> now = RowsInView();
    auto place = [&](size_t from, size_t to) {
        for (size_t i = from; i < to && i < stacked_.size(); ++i) {
            // A row can be deleted between arrangements; dead ones are skipped.
            if (controls::IsAlive(stacked_[i].row)) placement.Place(*stacked_[i].row);
        }
    };
    place(now.first, now.second);
    // The rows that left the view, whichever side of it they left by.
    place(before.first, std::min(before.second, now.first));
    place(std::max(before.first, now.second), before.second);
    placedInView_ = now;
}

// The order matters: FitBar needs the content height from StackRows and the own height from
// PlaceSelf, and PlaceChildren needs the offset and bar width FitBar settles.
void duListBoxEx::Resize(const gfx::Rect* parent) {
    PlaceSelf(parent);
    StackRows();
    FitBar();
    PlaceChildren();
}

void duListBoxEx::Rearrange() { Resize(nullptr); }

void duListBoxEx::OnChildShow(duPlugin* child, int32_t) {
    // A scroll bar shown or hidden does not change the stack, so only rows trigger an arrangement.
    if (!IsRow(child)) return;
    Rearrange();
}

void duListBoxEx::OnVScroll(int32_t code, int32_t position) {
    switch (ApplyScrollCode(code, position, offset_)) {
        case OffsetChange::kRepaint:
            PlaceScrolled();
            RedrawNow();
            break;
        // The rows move, but no redraw is forced here.
        case OffsetChange::kQuiet: PlaceScrolled(); break;
        case OffsetChange::kUnknownCode: DebugPrint(u"OnVScroll Error pos[%d]\n", position); break;
        default: break;
    }
}

// Does nothing when there is no bar, the bar is hidden, or the row is not stacked (hidden or not a
// child).
void duListBoxEx::ScrollRowIntoView(const duPlugin* row) {
    duScroll* bar = Bar();
    if (!bar || !barShown_) return;
    // The stack is ordered by content position, and each row's top is its place in it.
    auto it = std::lower_bound(stacked_.begin(), stacked_.end(), int64_t{row->GetPosTop()},
                               [](const StackedRow& s, int64_t top) { return s.top < top; });
    while (it != stacked_.end() && it->row != row && it->top == row->GetPosTop()) ++it;
    if (it == stacked_.end() || it->row != row) return;
    const int64_t height = std::max(RectOf(*this).height(), 0);
    int64_t pos = offset_;
    // Height 200, offset 0, row [250,300): the offset becomes 100; a row taller than the view ends
    // up with its top at the view's top.
    if (it->bottom > pos + height) pos = it->bottom - height;
    if (it->top < pos) pos = it->top;
    if (pos == offset_) return;
    bar->SetPos(static_cast<int32_t>(std::clamp<int64_t>(pos, 0, contentHeight_)));
    offset_ = bar->GetPos();
    PlaceScrolled();
}

// Climbs from the focused plugin to this list's direct child; the pressed row is left for
// WM_LBUTTONUP to select.
void duListBoxEx::OnFocusWithin(duPlugin* focused) {
    duPlugin* inner = focused;
    while (inner && inner->GetParent() != this) inner = inner->GetParent();
    if (!inner || !IsRow(inner) || !inner->IsVisible() || pressed_.Is(inner)) return;
    const PluginRef self(this);
    const PluginRef row(inner);
    const bool change = !selected_.Is(inner);
    if (change) {
        // The notification carries the old and new row before the selection changes; its handler
        // may delete either, so both are checked first.
        NotifyRows(kNotifyLbExSelChanged, selected_.get(), inner);
        if (!self.alive() || !row.alive()) return;
        selected_ = row;
    }
    const int32_t before = offset_;
    ScrollRowIntoView(inner);
    // Redraws only when the selection or the offset changed.
    if (change || offset_ != before) RedrawNow();
}

void duListBoxEx::OnChildDelete(duPlugin* child) {
    if (!child) return;
    // References are cleared by address, so none keeps pointing at the deleted child.
    for (PluginRef* ref : {&hot_, &pressed_, &selected_}) {
        if (ref->address() == child) ref->reset();
    }
    std::erase_if(stacked_, [child](const StackedRow& s) { return s.row == child; });
    std::erase(others_, child);
    // The rows in view moved up a place or lost one: the walks see every child until the
    // next arrangement.
    arrangedFirst_ = nullptr;
}

duPlugin* duListBoxEx::RowAt(int32_t x, int32_t y) const {
    const gfx::Rect own = RectOf(*this);
    if (!own.Contains(x, y)) return nullptr;
    // With the list top at 100, offset 40 and y 130, the content y is 70.
    const int64_t contentY = int64_t{y} - own.top + offset_;
    // The stacked rows are in ascending order: the last one starting at or above the point.
    auto it = std::upper_bound(stacked_.begin(), stacked_.end(), contentY,
                               [](int64_t v, const StackedRow& s) { return v < s.top; });
    while (it != stacked_.begin()) {
        --it;
        // The point lies below the stacked row found, such as past the last row.
        if (contentY >= it->bottom) return nullptr;
        duPlugin* row = it->row;
        if (controls::IsAlive(row) && row->IsVisible() && RectOf(*row).Contains(x, y)) return row;
        if (it->bottom > it->top) return nullptr;  // a row of height 0 does not hide the one above
    }
    return nullptr;
}

// ---- Input ----

void duListBoxEx::Clear(PluginRef& ref, bool redraw) {
    if (!ref.address()) return;
    ref.reset();
    if (redraw) RedrawNow();
}

void duListBoxEx::NotifyRows(int32_t code, duPlugin* first, duPlugin* second) {
    // A missing first row gives index −1, a missing second one 0; both rows also ride along with
    // the notification.
    NotifyHost(this, code, RowIndex(first), second ? RowIndex(second) : 0, {first, second});
}

intptr_t duListBoxEx::OnWndProc(win::Window, uint32_t message, uintptr_t first, intptr_t second) {
    // While the list or any ancestor is hidden, every message is ignored and wheel focus drops.
    if (!controls::IsShownWithAncestors(this)) {
        wheelFocus_ = false;
        return 0;
    }
    const int32_t x = win::SignedLowWord(second), y = win::SignedHighWord(second);
    PluginRef self(this);
    switch (message) {
        case win::WM_MOUSEMOVE: {
            // Outside the list only the hot row clears; a press is kept.
            if (!RectOf(*this).Contains(x, y)) {
                if (hot_.address()) Clear(hot_, true);
                break;
            }
            duPlugin* row = RowAt(x, y);
            if (!row) {
                if (hot_.address() || pressed_.address()) {
                    hot_.reset();
                    pressed_.reset();
                    RedrawNow();
                }
            } else if (!hot_.Is(row)) {
                hot_ = row;
                pressed_.reset();
                RedrawNow();
            }
            break;
        }
        case win::WM_LBUTTONDOWN:
            // Only a press over a live hot row arms a selection and gives the wheel to the list.
            if (hot_.alive()) {
                pressed_ = hot_;
                wheelFocus_ = true;
                RedrawNow();
            } else {
                hot_.reset();
                wheelFocus_ = false;
            }
            break;
        case win::WM_LBUTTONUP:
            // The selection changes on release, not on press; the row is stored only if it
            // survived the notification.
            if (duPlugin* row = pressed_.get()) {
                NotifyRows(kNotifyLbExSelChanged, selected_.get(), row);
                if (!self.alive()) return 0;
                if (controls::IsAlive(row)) selected_ = row;
                pressed_.reset();
                RedrawNow();
            }
            break;
        case win::WM_LBUTTONDBLCLK:
        case win::WM_MOUSEHOVER:
            if (duPlugin* row = hot_.get()) {
                NotifyRows(message == win::WM_LBUTTONDBLCLK ? kNotifyLbExDbClick : kNotifyLbExHover, row, nullptr);
                if (!self.alive()) return 0;
                // The notification's handler may have deleted the hot row.
                if (!hot_.alive()) hot_.reset();
            }
            break;
        case win::WM_RBUTTONDOWN:
            // A context-menu notification needs both the press and the release inside the list; it
            // carries the hot row, which may be none.
            if (RectOf(*this).Contains(x, y)) rightPressed_ = true;
            break;
        case win::WM_RBUTTONUP:
            if (rightPressed_ && RectOf(*this).Contains(x, y)) {
                rightPressed_ = false;
                NotifyRows(kNotifyLbExContentMenu, hot_.get(), nullptr);
                if (!self.alive()) return 0;
            }
            rightPressed_ = false;
            break;
        case win::WM_MOUSEWHEEL:
            // The wheel scrolls only after a click on a row gave the list wheel focus, and only
            // while its bar shows.
            if (wheelFocus_ && barShown_) {
                if (duScroll* bar = Bar(); bar && bar->IsVisible()) {
                    bar->OnMouseWheel(win::LowWord(first), win::WheelDelta(first), x, y);
                }
            }
            break;
        case win::WM_MOUSELEAVE:
            if (hot_.address() || pressed_.address()) {
                hot_.reset();
                pressed_.reset();
                RedrawNow();
            }
            break;
        default: break;
    }
    return 0;
}

// ---- Loading and painting ----

void duListBoxEx::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    // Both properties bind straight to the fields, so a loaded skin fills them before OnCreate.
    group->AddProperty(kPropertyStyle, 0, u"itemstyle", TextField(itemStyle_));
    group->AddProperty(kPropertyControlName, 0, u"vertscrollbar", TextField(vertBar_));
}

void duListBoxEx::OnCreate() {
    // The bar restarts at 0 before the first arrangement; the hook is installed last and
    // remembered for the destructor.
    if (duScroll* bar = Bar()) bar->SetPos(0);
    Rearrange();
    hooked_ = controls::AddHook(this);
}

void duListBoxEx::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect own = RectOf(*this);
    const gfx::Rect local = controls::LocalRectOf(*this);
    // The list's own style comes first, under the rows.
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) style->Draw(dc, local, GetState(), GetText(), GetAlpha());
    duStyleGroup* item = controls::StyleGroupNamed(*this, itemStyle_.view());
    if (!item) return;
    // Row rectangles are turned from window coordinates into the list's local ones.
    auto rowRect = [&own](const duPlugin& row) {
        const gfx::Rect r = RectOf(row);
        return gfx::Rect{r.left - own.left, r.top - own.top, r.right - own.left, r.bottom - own.top};
    };
    // Only the rows that reach into the list: the stack is ordered by content position.
    const int64_t viewTop = offset_, viewBottom = int64_t{offset_} + own.height();
    auto first = std::upper_bound(stacked_.begin(), stacked_.end(), viewTop,
                                  [](int64_t v, const StackedRow& s) { return v < s.bottom; });
    // Drawn as normal first; the hot look and then the selected focus look are drawn over them, so
    // focus ends on top.
    for (auto it = first; it != stacked_.end() && it->top < viewBottom; ++it) {
        if (controls::IsAlive(it->row) && it->row->IsVisible()) {
            item->Draw(dc, rowRect(*it->row), kStateNormal, u"", GetAlpha());
        }
    }
    if (duPlugin* hot = hot_.get()) {
        // The hot row shows press while the button is down on it, over otherwise.
        item->Draw(dc, rowRect(*hot), pressed_.Is(hot) ? kStatePress : kStateOver, u"", GetAlpha());
    }
    if (duPlugin* selected = selected_.get(); selected && selected->IsVisible()) {
        item->Draw(dc, rowRect(*selected), kStateFocus, u"", GetAlpha());
    }
}

// ---- duIMPanelNode ----------------------------------------------------------------------

bool duIMPanelNode::IsFolded() const { return stateField() >= kStateChecked; }

void duIMPanelNode::RedrawNow() { controls::Redraw(this, true); }

void duIMPanelNode::Fold(bool expanded) {
    // Levels 0, 1, 1, 0: folding the first node hides the two level-1 rows and stops at the next
    // level 0. Unfolding shows every sibling of the group, also those under a nested node that is
    // itself folded.
    for (duPlugin* s = GetNextSibling(); s; s = s->GetNextSibling()) {
        if (s->TypeIs(u"scrollbar")) continue;
        // A shallower node ends the group too: a nested group never swallows the next outer one.
        if (auto* node = dynamic_cast<duIMPanelNode*>(s); node && node->GetLevel() <= level_) break;
        s->SetVisible(expanded ? 1 : 0);
    }
    // The state shows the fold, also when a script folds or unfolds the node.
    if (!expanded) SetState(kStateChecked);
    else if (IsFolded()) SetState(kStateNormal);
    // Row visibility changed, so the parent list restacks and redraws.
    if (duPlugin* parent = GetParent(); parent && parent->TypeIs(u"listboxex")) {
        if (auto* list = dynamic_cast<duListBoxEx*>(parent)) list->Rearrange();
        controls::Redraw(parent, true);
    }
    // The rearrangement or redraw may have deleted this node, so it is checked before notifying.
    if (!controls::IsAlive(this)) return;
    controls::Notify(this, kNotifyImpExpand, expanded ? 1 : 0, 0);
}

void duIMPanelNode::OnMouseLDown(int32_t, int32_t) {
    // A folded node keeps a distinct press look so the release knows which way to toggle.
    SetState(IsFolded() ? kStateCheckedPress : kStatePress);
    RedrawNow();
}

void duIMPanelNode::OnMouseLUp(int32_t, int32_t) {
    const uint32_t state = stateField();
    PluginRef self(this);
    // A press on a folded node unfolds it, a press on an open one folds it; other checked states
    // settle to checked, anything else to normal.
    if (state == kStateCheckedPress) {
        SetState(kStateNormal);
        Fold(true);
    } else if (state >= kStateChecked) {
        SetState(kStateChecked);
    } else if (state == kStatePress) {
        SetState(kStateChecked);
        Fold(false);
    } else {
        SetState(kStateNormal);
    }
    if (self.alive()) RedrawNow();
}

void duIMPanelNode::OnMouseDbClick(int32_t, int32_t) {
    PluginRef self(this);
    // A double click toggles the fold whichever way it stands.
    if (!IsFolded()) {
        SetState(kStateChecked);
        Fold(false);
    } else {
        SetState(kStateNormal);
        Fold(true);
    }
    if (self.alive()) RedrawNow();
}

void duIMPanelNode::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    // Both fields bind directly; level_ bounds the group Fold hides or shows.
    group->AddProperty(kPropertyInt, 0, u"level", &level_);
    group->AddProperty(kPropertyBool, 0, u"expand", &expand_);
}

void duIMPanelNode::DrawObject(gfx::DrawContext& dc) {
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) {
        style->Draw(dc, controls::LocalRectOf(*this), GetState(), GetText(), GetAlpha());
    }
}

}  // namespace vexlo::ui
