/*
 * A skinned list control whose rows carry text, an icon and its placement, user data and a
 * disabled flag. hot_ is the row under the mouse or keys, and selected_ is the pressed row; in
 * followHover_ mode, used by the combo drop-down, GetCurSel and SetCurSel work on hot_ instead and
 * Enter sends the selection notice. offset_ is the scroll position in pixels, and UpdateScrollBar
 * keeps it in step with a scroll bar found by name after every change to the count, the row height
 * or the size. A newly hot row's pictures fade in over timer ticks, and painting covers only the
 * visible rows.
 */
#include "ui/controls/lists/list_box.h"

#include <algorithm>

#include "platform/win/keys.h"
#include "ui/controls/lists/list_limits.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/scroll/scroll_protocol.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/draw_helpers.h"
#include "ui/core/resources/image_resource.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/support/debug_print.h"
#include "ui/core/windows/notification.h"

namespace vexlo::ui {
namespace {

using controls::RectOf;

// Brings any int alpha into 0..255 for StretchImage: 300 becomes 255 and −5 becomes 0.
uint8_t ClampAlpha(int32_t a) { return static_cast<uint8_t>(std::clamp(a, 0, 255)); }

// Saturates 64-bit pixel arithmetic, so a row far below the view gets a clamped rectangle instead
// of a wrapped one.
int32_t ClampToInt(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The stored index after a row was inserted at `at` (shifted) or removed there (cleared
// when it was that row, shifted when it lay below).
int32_t AfterInsert(int32_t index, int32_t at) { return index >= at ? index + 1 : index; }
// Examples: index 5 with row 2 removed gives 4, with row 5 removed gives −1, and with row 7
// removed stays 5.
int32_t AfterDelete(int32_t index, int32_t at) {
    if (index == at) return -1;
    return index > at ? index - 1 : index;
}

}  // namespace

duListBox::~duListBox() {
    // A timer exists only while a fade runs, and it is stopped only while the control is still in
    // the live registry.
    if (fading_ && controls::IsAlive(this)) controls::StopTimer(this, timerId_);
}

// The bar is looked up by name on every call, so it is null whenever no scroll bar matches
// vertBar_.
duScroll* duListBox::Bar() const { return ScrollBarNamed(*this, vertBar_.c_str()); }

void duListBox::SetVertScrollBar(const char16_t* v) {
    if (v) vertBar_.Set(v);
    else vertBar_.Clear();
}

void duListBox::SetItemStyle(const char16_t* v) {
    if (v) itemStyle_.Set(v);
    else itemStyle_.Clear();
}

// A negative height becomes 0, which makes RowAt return −1 and VisibleRows return an empty range.
void duListBox::SetItemHeight(int32_t v) {
    itemHeight_ = std::max(v, 0);
    UpdateScrollBar();
}

void duListBox::RedrawNow() { controls::Redraw(this, true); }

// ---- Geometry ----

void duListBox::Resize(const gfx::Rect* parent) {
    duPlugin::Resize(parent);
    UpdateScrollBar();
}

// Content height is rows × itemHeight, computed in 64 bits and capped at kMaxListContentHeight.
// Example: 10 rows of 20 in a 120-pixel view give content 200, so the bar shows with max 200, page
// 120, and its position clamped to 0..80.
void duListBox::UpdateScrollBar() {
    duScroll* bar = Bar();
    if (!bar) return;
    const int64_t content = std::min<int64_t>(int64_t{GetCount()} * std::max(itemHeight_, 0), kMaxListContentHeight);
    const int32_t visible = RectOf(*this).height();
    if (visible < content) {
        bar->SetVisible(1);
        bar->SetMaxPos(static_cast<int32_t>(content));
        bar->SetPage(std::max(visible, 0));
        bar->SetPos(std::clamp(bar->GetPos(), 0, static_cast<int32_t>(content - std::max(visible, 0))));
        bar->Resize(nullptr);
        barShown_ = true;
        // offset_ takes the bar's clamped position, so painting and hit testing match the bar.
        offset_ = bar->GetPos();
    } else {
        // When all rows fit, the bar hides and the list scrolls back to the top.
        bar->SetVisible(0);
        bar->SetPos(0);
        barShown_ = false;
        offset_ = 0;
    }
}

// While the bar is shown, its width is taken off the row area, so presses over the bar, at the
// right edge, hit no row.
int32_t duListBox::HitTestWidth() const {
    int32_t width = RectOf(*this).width();
    if (barShown_) {
        if (const duScroll* bar = Bar(); bar && bar->IsVisible()) width -= RectOf(*bar).width();
    }
    return width;
}

int32_t duListBox::RowAt(int32_t x, int32_t y) const {
    if (itemHeight_ <= 0) return -1;
    const gfx::Rect r = RectOf(*this);
    if (x < r.left || x >= r.left + HitTestWidth() || y < r.top || y >= r.bottom) return -1;
    // The scroll offset is added before dividing: a point 45 pixels below the top with offset 80
    // and itemHeight 20 lands in row (45+80)/20 = 6. A row at or past the count gives −1.
    const int64_t row = (int64_t{y} - r.top + offset_) / itemHeight_;
    return row < GetCount() ? static_cast<int32_t>(row) : -1;
}

void duListBox::VisibleRows(int32_t* first, int32_t* last) const {
    int64_t from = 0, to = 0;
    if (itemHeight_ > 0) {
        const int64_t height = std::max(RectOf(*this).height(), 0);
        // first is the row at the offset; last is one past the row holding the bottom pixel,
        // rounded up, and both are clamped to the count. Offset 30, height 50 and itemHeight 20
        // give rows 1 up to 4.
        from = std::clamp<int64_t>(offset_ / itemHeight_, 0, GetCount());
        to = std::clamp<int64_t>((int64_t{offset_} + height + itemHeight_ - 1) / itemHeight_, from, GetCount());
    }
    if (first) *first = static_cast<int32_t>(from);
    if (last) *last = static_cast<int32_t>(to);
}

// ---- Highlight ----

void duListBox::StopFade() {
    if (!fading_) return;
    fading_ = false;
    controls::StopTimer(this, timerId_);
}

// With fade on, the highlight restarts from transparent and the timer raises it; with fade off, it
// appears at full strength at once.
void duListBox::StartHighlight() {
    if (fade_) {
        hoverAlpha_ = 0;
        fading_ = true;
        controls::StartTimer(this, timerId_, kFadePeriodMs);
    } else {
        StopFade();
        hoverAlpha_ = 255;
    }
    RedrawNow();
}

void duListBox::SetHot(int32_t row) {
    if (row == hot_) return;
    // A disabled row can't be hot and counts as no row; the second check then skips the work when
    // no row was hot already.
    if (row >= 0 && rows_[static_cast<size_t>(row)].disabled) row = -1;
    if (row == hot_) return;
    hot_ = row;
    // No fade is needed when the hot row clears, or when it lands on the selected row outside a
    // drop-down, because the pressed look already covers that row.
    if (row < 0 || (row == selected_ && !followHover_)) {
        StopFade();
        hoverAlpha_ = 255;
        RedrawNow();
        return;
    }
    StartHighlight();
}

void duListBox::OnTimer(uint32_t id) {
    if (id != timerId_) return;
    // A tick that arrives after the fade stopped only cancels the timer.
    if (!fading_) {
        controls::StopTimer(this, timerId_);
        return;
    }
    // Each tick adds kFadeStep, and the fade ends once alpha reaches 255.
    hoverAlpha_ = std::min(hoverAlpha_ + kFadeStep, 255);
    if (hoverAlpha_ >= 255) StopFade();
    RedrawNow();
}

// ---- Input ----

void duListBox::OnMouseMove(int32_t x, int32_t y) { SetHot(RowAt(x, y)); }

void duListBox::OnMouseLeave(int32_t, int32_t) {
    if (hot_ < 0) return;
    hot_ = -1;
    StopFade();
    RedrawNow();
}

void duListBox::OnMouseLDown(int32_t, int32_t) {
    // The hot row is selected, not the press point. A press over no row clears the selection to
    // −1, and pressing the selected row again sends no notice.
    if (hot_ == selected_) return;
    const int32_t previous = selected_;
    selected_ = hot_;
    RedrawNow();
    // The redraw can run code that destroys the list, so it is checked before the notice carries
    // the old and new index.
    if (!controls::IsAlive(this)) return;
    controls::Notify(this, kNotifyLbSelChanged, previous, selected_);
}

void duListBox::OnMouseRDown(int32_t, int32_t) {
    // Right press, hover and double click send a notice only over a row, with that row's index as
    // the first value.
    if (hot_ >= 0) controls::Notify(this, kNotifyLbRButtonDown, hot_, 0);
}

void duListBox::OnMouseHover(int32_t, int32_t) {
    if (hot_ >= 0) controls::Notify(this, kNotifyLbHover, hot_, 0);
}

void duListBox::OnMouseDbClick(int32_t, int32_t) {
    if (hot_ >= 0) controls::Notify(this, kNotifyLbLButtonDbClick, hot_, 0);
}

void duListBox::OnMouseWheel(uint32_t keys, int32_t delta, int32_t x, int32_t y) {
    duScroll* bar = Bar();
    // The wheel is forwarded only while the bar is shown; otherwise it is ignored.
    if (barShown_ && bar && bar->IsVisible()) bar->OnMouseWheel(keys, delta, x, y);
}

void duListBox::OnKeyDown(uint32_t key, uint32_t, uint32_t) {
    if (key == win::VK_RETURN && followHover_) {
        // In a drop-down, Enter picks the row the keys or the mouse came to, as a click would.
        if (hot_ < 0) return;
        const int32_t previous = selected_;
        selected_ = hot_;
        // The second value is the new row, which the combo's drop-down reads as the pick.
        controls::Notify(this, kNotifyLbSelChanged, previous, selected_);
        return;
    }
    // Only Up and Down move the row, and only in a non-empty list.
    if ((key != win::VK_UP && key != win::VK_DOWN) || rows_.empty()) return;
    const int32_t current = GetCurSel();
    if (key == win::VK_DOWN) DebugPrint(u"nSel :%d\n", current);
    // From no selection (−1), Up gives −2 and Down gives 0, and both clamp to row 0.
    const int32_t index = std::clamp(key == win::VK_UP ? current - 1 : current + 1, 0, GetCount() - 1);
    SetCurSel(index);
    if (duScroll* bar = Bar()) {
        // The row is first put at the top of the view, then UpdateScrollBar clamps the position
        // and copies it into offset_. For row 9 of 10 rows of 20 in a 120-pixel view, 180 becomes
        // 80, the last page.
        bar->SetPos(ClampToInt(int64_t{index} * itemHeight_));
        UpdateScrollBar();
    }
    // In a drop-down the moved row is the hot one, so its highlight restarts as it does with the
    // mouse.
    if (followHover_) StartHighlight();
    else RedrawNow();
}

void duListBox::OnVScroll(int32_t code, int32_t position) {
    // An unknown scroll code is only logged; a change that needs painting redraws.
    switch (ApplyScrollCode(code, position, offset_)) {
        case OffsetChange::kRepaint: RedrawNow(); break;
        case OffsetChange::kUnknownCode: DebugPrint(u"OnVScroll Error pos[%d]\n", position); break;
        default: break;
    }
}

void duListBox::ScrollRowIntoView(int32_t index) {
    duScroll* bar = Bar();
    // Without a shown bar all rows fit, so there is nothing to scroll.
    if (!Valid(index) || !bar || !barShown_) return;
    const int64_t top = int64_t{index} * itemHeight_, bottom = top + itemHeight_;
    const int64_t height = RectOf(*this).height();
    int64_t pos = offset_;
    // Scrolls as little as needed: a row above the view goes to the top, a row below it to the
    // bottom. With itemHeight 20, a 120-pixel view and offset 0, row 7's bottom is 160, so the
    // position becomes 40.
    if (top < pos) pos = top;
    else if (bottom > pos + height) pos = bottom - height;
    bar->SetPos(ClampToInt(pos));
    UpdateScrollBar();
}

// ---- Rows ----

int32_t duListBox::GetCurSel() const { return followHover_ ? hot_ : selected_; }

// −1 clears; any other index must exist. Which field is written depends on followHover_.
void duListBox::SetCurSel(int32_t index) {
    if (index != -1 && !Valid(index)) return;
    (followHover_ ? hot_ : selected_) = index;
}

int32_t duListBox::InsertItem(int32_t index, const char16_t* text, const char16_t* icon) {
    if (index == -1) index = GetCount();
    if (index < 0 || index > GetCount() || GetCount() >= kMaxListRows) return -1;
    ListRow row;
    row.iconX = iconX_;
    row.iconY = iconY_;
    row.iconWidth = iconWidth_;
    row.iconHeight = iconHeight_;
    row.icon = icon ? icon : u"";
    row.text = text ? text : u"";
    rows_.insert(rows_.begin() + index, std::move(row));
    // Hot and selected rows at or below the insertion point shift down, so they keep pointing at
    // the same rows.
    hot_ = hot_ >= 0 ? AfterInsert(hot_, index) : hot_;
    selected_ = selected_ >= 0 ? AfterInsert(selected_, index) : selected_;
    UpdateScrollBar();
    return index;
}

bool duListBox::DeleteItem(int32_t index) {
    if (!Valid(index)) return false;
    rows_.erase(rows_.begin() + index);
    hot_ = hot_ >= 0 ? AfterDelete(hot_, index) : hot_;
    selected_ = selected_ >= 0 ? AfterDelete(selected_, index) : selected_;
    // If the hot row was deleted, its fade ends, since there is nothing left to highlight.
    if (hot_ < 0) StopFade();
    UpdateScrollBar();
    return true;
}

void duListBox::ResetContent() {
    rows_.clear();
    hot_ = selected_ = -1;
    StopFade();
    UpdateScrollBar();
}

const char16_t* duListBox::GetItemText(int32_t index) const {
    return Valid(index) ? rows_[static_cast<size_t>(index)].text.c_str() : nullptr;
}

bool duListBox::SetItemText(int32_t index, const char16_t* text) {
    if (!Valid(index)) return false;
    rows_[static_cast<size_t>(index)].text = text ? text : u"";
    return true;
}

const char16_t* duListBox::GetItemIcon(int32_t index) const {
    return Valid(index) ? rows_[static_cast<size_t>(index)].icon.c_str() : nullptr;
}

bool duListBox::SetItemIcon(int32_t index, const char16_t* icon) {
    if (!Valid(index)) return false;
    rows_[static_cast<size_t>(index)].icon = icon ? icon : u"";
    return true;
}

// Out of range, the icon getters return the list-wide defaults that new rows copy.
int32_t duListBox::GetItemIconX(int32_t index) const { return Valid(index) ? rows_[index].iconX : iconX_; }
int32_t duListBox::GetItemIconY(int32_t index) const { return Valid(index) ? rows_[index].iconY : iconY_; }
int32_t duListBox::GetItemIconWidth(int32_t index) const {
    return Valid(index) ? rows_[index].iconWidth : iconWidth_;
}
int32_t duListBox::GetItemIconHeight(int32_t index) const {
    return Valid(index) ? rows_[index].iconHeight : iconHeight_;
}

// The comma expression assigns and yields true only after Valid passes, so a bad index returns
// false.
bool duListBox::SetItemIconX(int32_t index, int32_t v) { return Valid(index) && ((rows_[index].iconX = v), true); }
bool duListBox::SetItemIconY(int32_t index, int32_t v) { return Valid(index) && ((rows_[index].iconY = v), true); }
bool duListBox::SetItemIconWidth(int32_t index, int32_t v) {
    return Valid(index) && ((rows_[index].iconWidth = v), true);
}
bool duListBox::SetItemIconHeight(int32_t index, int32_t v) {
    return Valid(index) && ((rows_[index].iconHeight = v), true);
}

bool duListBox::IsItemDisabled(int32_t index) const { return Valid(index) && rows_[index].disabled; }

bool duListBox::SetItemDisabled(int32_t index, bool disabled) {
    if (!Valid(index)) return false;
    rows_[index].disabled = disabled;
    // Disabling the hot row drops its hover at once. A selected row stays selected, and RowLook
    // draws it as disabled.
    if (disabled && hot_ == index) {
        hot_ = -1;
        StopFade();
    }
    return true;
}

int32_t duListBox::GetItemData(int32_t index) const { return Valid(index) ? rows_[index].data : 0; }
bool duListBox::SetItemData(int32_t index, int32_t data) { return Valid(index) && ((rows_[index].data = data), true); }

// ---- Loading and painting ----

void duListBox::RegisterControlProperty() {
    // Binds skin attribute names to fields; fade is the switch StartHighlight reads.
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyControlName, 0, u"vertscrollbar", TextField(vertBar_));
    group->AddProperty(kPropertyInt, 0, u"itemheight", Coordinate(itemHeight_));
    group->AddProperty(kPropertyStyle, 0, u"itemstyle", TextField(itemStyle_));
    group->AddProperty(kPropertyInt, 0, u"itemiconx", Coordinate(iconX_));
    group->AddProperty(kPropertyInt, 0, u"itemicony", Coordinate(iconY_));
    group->AddProperty(kPropertyInt, 0, u"itemiconwidth", Coordinate(iconWidth_));
    group->AddProperty(kPropertyInt, 0, u"itemiconheight", Coordinate(iconHeight_));
    group->AddProperty(kPropertyBool, 0, u"fade", &fade_);
}

void duListBox::OnCreate() {
    // A loaded itemheight doesn't go through SetItemHeight, so it is clamped again here. The timer
    // id for fading is taken once, and the bar is sized to the rows loaded so far.
    itemHeight_ = std::max(itemHeight_, 0);
    timerId_ = controls::TakeTimerId();
    UpdateScrollBar();
}

// Disabled wins over selected, and selected wins over hot, so a hot selected row shows the pressed
// look.
uint32_t duListBox::RowLook(int32_t index) const {
    if (rows_[static_cast<size_t>(index)].disabled) return kStateDisable;
    if (index == selected_) return kStatePress;
    return index == hot_ ? kStateOver : kStateNormal;
}

void duListBox::DrawRow(gfx::DrawContext& dc, int32_t index, const gfx::Rect& rowRect) const {
    const ListRow& row = rows_[static_cast<size_t>(index)];
    if (duStyleGroup* style = controls::StyleGroupNamed(*this, itemStyle_.view())) {
        const uint32_t look = RowLook(index);
        // Any look except hover draws the whole style group in that state.
        if (look != kStateOver) {
            style->Draw(dc, rowRect, look, row.text, GetAlpha());
        } else {
            // The hover look alone: its pictures fade in, its text is there at once.
            for (int32_t i = 0; i < style->GetStyleCount(); ++i) {
                duStyleBase* item = style->GetStyleAt(i);
                // Only the style items whose state includes kStateOver are drawn for the hover
                // look.
                if (!item || !(item->GetState() & kStateOver)) continue;
                const int alpha = item->GetStyleType() == kStyleText ? GetAlpha() : hoverAlpha_;
                item->Draw(dc, rowRect, row.text, alpha);
            }
        }
    }
    if (const duImage* image = controls::ImageNamed(*this, row.icon)) {
        // The icon box is placed relative to the row's top-left, summed in 64 bits and saturated,
        // and the whole image is stretched into it.
        const gfx::Rect dest{gfx::SaturateToInt(int64_t{rowRect.left} + row.iconX),
                             gfx::SaturateToInt(int64_t{rowRect.top} + row.iconY),
                             gfx::SaturateToInt(int64_t{rowRect.left} + row.iconX + row.iconWidth),
                             gfx::SaturateToInt(int64_t{rowRect.top} + row.iconY + row.iconHeight)};
        StretchImage(image, dc, dest, {0, 0, image->GetWidth(), image->GetHeight()}, ClampAlpha(GetAlpha()));
    }
}

void duListBox::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect local = controls::LocalRectOf(*this);
    // The list's own background style is drawn first, in local coordinates, before the rows.
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) style->Draw(dc, local, GetState(), GetText(), GetAlpha());
    int32_t first = 0, last = 0;
    VisibleRows(&first, &last);
    // Rows end where a shown bar begins, as their hit testing does: a bar whose look leaves
    // a pixel open would otherwise show a row's highlight beside or through it.
    const int32_t right = std::min(local.right, HitTestWidth());
    for (int32_t i = first; i < last; ++i) {
        // Rows are placed at index × itemHeight minus the offset, so the first visible row may
        // start above 0.
        const int64_t top = int64_t{i} * itemHeight_ - offset_;
        const gfx::Rect rowRect{0, ClampToInt(top), right, ClampToInt(top + itemHeight_)};
        DrawRow(dc, i, rowRect);
    }
    // In a drop-down the current row already shows where the keys are.
    if (IsFocus() && !followHover_) DrawFocusMark(dc, first, last, right);
}

void duListBox::DrawFocusMark(gfx::DrawContext& dc, int32_t first, int32_t last, int32_t right) const {
    // An empty list marks where its first row would be, so the focus shows there too.
    const bool empty = rows_.empty();
    // With no selection the first row carries the mark.
    const int32_t index = empty ? 0 : std::max(GetCurSel(), 0);
    // A current row that is scrolled out of view gets no mark.
    if (!empty && (index < first || index >= last)) return;
    duStyleGroup* style = controls::StyleGroupNamed(*this, itemStyle_.view());
    if (!style) return;
    const uint32_t look = empty ? kStateNormal : RowLook(index);
    const int64_t top = int64_t{index} * itemHeight_ - offset_;
    const gfx::Rect rowRect{0, ClampToInt(top), right, ClampToInt(top + itemHeight_)};
    const char16_t* text = empty ? u"" : rows_[static_cast<size_t>(index)].text.c_str();
    for (int32_t i = 0; i < style->GetStyleCount(); ++i) {
        duStyleBase* item = style->GetStyleAt(i);
        // Draws the style items meant for focus, skipping any that share a state bit with the
        // row's own look, which the row's drawing already covers.
        if (!item || !(item->GetState() & kStateFocus) || (item->GetState() & look)) continue;
        item->Draw(dc, rowRect, text, GetAlpha());
    }
}

}  // namespace vexlo::ui
