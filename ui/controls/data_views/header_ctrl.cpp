/*
 * Implements the column header: column storage with bounds-checked accessors, pointer hit-testing
 * and separator dragging, and per-column painting from skin styles and images. The mouse handlers
 * share hot_, separator_ and dragging_. OnMouseMove picks the column or separator under the
 * pointer. OnMouseLDown then either presses the hot column (or toggles the check box) or starts a
 * drag on separator_. OnMouseLUp ends the drag and turns a press into a sort notification. Layout
 * is derived by walking borderWidth_, each column's width and sepWidth_ left to right, with
 * horzOffset_ shifting the content; SetColumnWidth pushes each width to the list control named by
 * listCtrl_, which is looked up again on every use.
 */
#include "ui/controls/data_views/header_ctrl.h"

#include <algorithm>

#include "platform/win/styles.h"
#include "platform/win/window_api.h"
#include "ui/controls/data_views/data_view_limits.h"
#include "ui/controls/data_views/list_ctrl.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/draw_helpers.h"
#include "ui/core/resources/image_resource.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {
namespace {

using gfx::SaturateToInt;

// Rejects negative indexes before the unsigned compare, so -1 (the "none" value of hot_ and
// separator_) is never in range.
bool InRange(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

}  // namespace

int32_t duHeaderCtrl::InsertColumn(int32_t position, const char16_t* text, int32_t keptValueFlag, int32_t value,
                                   const char16_t* icon) {
    // Inserting at GetColumnCount() is a valid append; anything above it, below 0, or past the
    // column cap returns 0 and changes nothing.
    if (position == -1) position = GetColumnCount();
    if (position < 0 || position > GetColumnCount() || GetColumnCount() >= kMaxHeaderColumns) return 0;
    HeaderColumn column;
    column.keptValueFlag = keptValueFlag;
    column.keptValue = keptValueFlag ? value : 0;
    column.width = keptValueFlag ? 0 : std::max(value, 0);
    column.text = text ? text : u"";
    column.icon = icon ? icon : u"";
    columns_.insert(columns_.begin() + position, std::move(column));
    // Keeps hot_ on the same column: inserting at or before the hot index shifts that column right
    // by one. A hot_ of -1 is never shifted, because every valid position is at least 0.
    if (hot_ >= position) ++hot_;
    return 1;
}

// Example: border 1, separator 2, widths 100 and 50 gives 2 + 102 + 52 = 156. The sum is done in
// 64 bits and saturated to int.
int32_t duHeaderCtrl::GetTotalWidth() const {
    if (columns_.empty()) return 0;
    int64_t total = int64_t{2} * borderWidth_;
    for (const HeaderColumn& c : columns_) total += int64_t{c.width} + sepWidth_;
    return SaturateToInt(total);
}

int32_t duHeaderCtrl::ColumnLeft(int32_t index) const {
    int64_t x = borderWidth_;
    // An index past the last column stops at the end, giving the right edge of the last separator.
    // Example with border 1, separator 2 and a first column of width 100: ColumnLeft(1) is 103.
    for (int32_t i = 0; i < index && InRange(i, columns_.size()); ++i) x += int64_t{columns_[i].width} + sepWidth_;
    return SaturateToInt(x);
}

const HeaderColumn* duHeaderCtrl::Column(int32_t index) const {
    return InRange(index, columns_.size()) ? &columns_[static_cast<size_t>(index)] : nullptr;
}

int32_t duHeaderCtrl::GetColumnWidth(int32_t index) const {
    const HeaderColumn* c = Column(index);
    return c ? c->width : 0;
}

void duHeaderCtrl::SetColumnWidth(int32_t index, int32_t width) {
    if (!InRange(index, columns_.size())) return;
    columns_[static_cast<size_t>(index)].width = std::max(width, 0);
    // The list is updated only when the name in listCtrl_ resolves to a duListCtrl; otherwise only
    // the header's own width changes.
    if (duListCtrl* list = List()) list->SetColumnWidth(index, columns_[static_cast<size_t>(index)].width);
}

const char16_t* duHeaderCtrl::GetColumnText(int32_t index) const {
    const HeaderColumn* c = Column(index);
    return c ? c->text.c_str() : u"";
}

void duHeaderCtrl::SetColumnText(int32_t index, const char16_t* text) {
    if (InRange(index, columns_.size())) columns_[static_cast<size_t>(index)].text = text ? text : u"";
}

const char16_t* duHeaderCtrl::GetColumnIcon(int32_t index) const {
    const HeaderColumn* c = Column(index);
    return c ? c->icon.c_str() : u"";
}

void duHeaderCtrl::SetColumnIcon(int32_t index, const char16_t* icon) {
    if (InRange(index, columns_.size())) columns_[static_cast<size_t>(index)].icon = icon ? icon : u"";
}

duListCtrl* duHeaderCtrl::List() const {
    // Returns null when no control with that name exists or it is not a list control.
    return dynamic_cast<duListCtrl*>(controls::FindInWindow(*this, listCtrl_.c_str()));
}

gfx::Point duHeaderCtrl::ToContent(int32_t x, int32_t y) const {
    const gfx::Rect r = controls::RectOf(*this);
    // Subtracting the control's left and top gives a control-relative point; adding horzOffset_
    // moves it into unscrolled content space, the space used by borderWidth_ and the column
    // widths.
    return {SaturateToInt(int64_t{x} + horzOffset_ - r.left), SaturateToInt(int64_t{y} - r.top)};
}

// Out-of-range indexes, including hot_ == -1, are ignored, so callers can reset the old hot column
// without checking it.
void duHeaderCtrl::SetColumnState(int32_t index, uint32_t state) {
    if (InRange(index, columns_.size())) columns_[static_cast<size_t>(index)].state = state;
}

// ---- Mouse ----------------------------------------------------------------------------

void duHeaderCtrl::OnMouseMove(int32_t x, int32_t y) {
    // While dragging, the pointer only resizes the separator's column; hit-testing is skipped.
    if (dragging_) {
        if (!InRange(separator_, columns_.size())) return;
        duListCtrl* list = List();
        if (!list) return;
        // Lets the handler stop if ScrollHorz or SetColumnWidth destroys the header through
        // callbacks.
        const PluginRef self(this);
        // The new width is the starting width plus the pointer's travel since the press. Example:
        // pressed at x 200 on a 100-wide column, now at 230, gives 130.
        int64_t width = int64_t{x} + dragStartWidth_ - dragStart_.x;
        if (width < 1) width = 0;
        const gfx::Rect r = controls::RectOf(*this);
        // When the header is scrolled and its visible width reaches past the content's end, the
        // scroll is dropped. The offset is taken off both the new and the starting width, and the
        // list is scrolled back to 0.
        if (horzOffset_ != 0 && int64_t{horzOffset_} + r.width() >= GetTotalWidth()) {
            width = std::max<int64_t>(width - horzOffset_, 0);
            dragStartWidth_ = std::max(dragStartWidth_ - horzOffset_, 0);
            horzOffset_ = 0;
            list->ScrollHorz(0);
            if (!self.alive()) return;
        }
        SetColumnWidth(separator_, SaturateToInt(width));
        if (self.alive()) controls::Redraw(this, true);
        return;
    }
    // Hover is tested in content coordinates, and only while the pointer lies within the header's
    // height.
    const gfx::Point p = ToContent(x, y);
    if (p.y < 0 || p.y >= controls::RectOf(*this).height()) return;
    int64_t left = borderWidth_;
    for (int32_t i = 0; i < GetColumnCount(); ++i) {
        const int64_t right = left + columns_[static_cast<size_t>(i)].width;
        // Column bodies are the half-open spans [left, right). The separator follows in [right,
        // right + sepWidth_). Example (border 1, separator 2, width 100): the body is 1 to 100,
        // and 101 to 102 is separator 0.
        if (p.x >= left && p.x < right) {
            // No redraw when the pointer stays on the same column.
            if (hot_ == i) return;
            SetColumnState(hot_, kStateNormal);
            hot_ = i;
            SetColumnState(i, kStateOver);
            controls::Redraw(this, true);
            return;
        }
        if (p.x >= right && p.x < right + sepWidth_) {
            if (hot_ != -1) {
                SetColumnState(hot_, kStateNormal);
                hot_ = -1;
                controls::Redraw(this, true);
            }
            // Over a separator no column is hot, so a following press starts a drag rather than a
            // column press.
            separator_ = i;
            return;
        }
        left = right + sepWidth_;
    }
}

void duHeaderCtrl::OnMouseLDown(int32_t x, int32_t y) {
    if (InRange(hot_, columns_.size())) {
        const gfx::Point p = ToContent(x, y);
        // The check box rectangle is in content coordinates, offset from the first column's left
        // edge at borderWidth_.
        const gfx::Rect box{SaturateToInt(int64_t{borderWidth_} + checkBox_.left), checkBox_.top,
                            SaturateToInt(int64_t{borderWidth_} + checkBox_.left + checkBox_.width),
                            SaturateToInt(int64_t{checkBox_.top} + checkBox_.height)};
        // A check box that is not drawn takes no clicks.
        const PluginRef self(this);
        if (hot_ == 0 && showCheckBox_ && box.Contains(p.x, p.y)) {
            // Checked and mixed both become unchecked; only unchecked becomes checked. The
            // notification carries the new state.
            checkState_ = checkState_ == kUnchecked ? kChecked : kUnchecked;
            controls::Notify(this, kNotifyHeaderCkClick, checkState_, 0);
        } else {
            SetColumnState(hot_, kStatePress);
        }
        if (self.alive()) controls::Redraw(this, true);
        return;
    }
    // Reached only when no column is hot. The width captured here is the base for the drag
    // arithmetic in OnMouseMove.
    if (!InRange(separator_, columns_.size())) return;
    dragging_ = true;
    dragStart_ = {x, y};
    dragStartWidth_ = columns_[static_cast<size_t>(separator_)].width;
    controls::TakeCapture(this);
}

void duHeaderCtrl::OnMouseLUp(int32_t, int32_t) {
    controls::ReleaseCapture(this);
    dragging_ = false;
    // Capture and drag end on any button release. A sort follows only if the hot column is still
    // in the pressed state set by OnMouseLDown.
    if (!InRange(hot_, columns_.size()) || columns_[static_cast<size_t>(hot_)].state != kStatePress) return;
    HeaderColumn& column = columns_[static_cast<size_t>(hot_)];
    // The first click on a column marks it sorted with its current direction; each later click
    // flips the direction between 0 and 1.
    if (column.sorted) column.direction = column.direction ? 0 : 1;
    else column.sorted = 1;
    column.state = kStateNormal;
    const PluginRef self(this);
    controls::Notify(this, kNotifyHeaderSort, hot_, column.direction);
    if (self.alive()) controls::Redraw(this, true);
}

void duHeaderCtrl::OnCaptureChanged(duPlugin* newCapture) {
    // Losing capture to another control ends the drag, even without a button release.
    if (newCapture != this) dragging_ = false;
}

void duHeaderCtrl::OnMouseLeave(int32_t, int32_t) {
    // A separator found before the mouse left must not start a drag from elsewhere.
    if (!dragging_) separator_ = -1;
    SetColumnState(hot_, kStateNormal);
    hot_ = -1;
    controls::Redraw(this, true);
}

int duHeaderCtrl::OnSetCursor() {
    gfx::Point cursor;
    // While dragging, the sizing cursor shows wherever the pointer is. Otherwise the cursor
    // position is read in screen coordinates and turned into the window's client coordinates
    // before the content conversion.
    if (dragging_ || (win::GetCursorPos(&cursor) && win::ScreenToClient(GetHwnd(), &cursor))) {
        const gfx::Point p = ToContent(cursor.x, cursor.y);
        int64_t left = borderWidth_;
        for (const HeaderColumn& c : columns_) {
            const int64_t right = left + c.width;
            // Only separator spans produce the sizing cursor; column bodies fall through to the
            // base handler.
            if (dragging_ || (p.x >= right && p.x < right + sepWidth_)) {
                win::SetCursor(win::LoadCursor(0, win::IDC_SIZEWE));
                return 1;
            }
            left = right + sepWidth_;
        }
    }
    return duPlugin::OnSetCursor();
}

// ---- Skin and painting ----------------------------------------------------------------

void duHeaderCtrl::RegisterControlProperty() {
    // Binds the skin's property names to the fields that layout and painting read. Without a
    // property group nothing is registered.
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyInt, 0, u"borderwidth", Coordinate(borderWidth_));
    group->AddProperty(kPropertyStyle, 0, u"itemstyle", TextField(itemStyle_));
    group->AddProperty(kPropertyInt, 0, u"itemiconx", Coordinate(iconBox_.left));
    group->AddProperty(kPropertyInt, 0, u"itemicony", Coordinate(iconBox_.top));
    group->AddProperty(kPropertyInt, 0, u"itemiconwidth", Coordinate(iconBox_.width));
    group->AddProperty(kPropertyInt, 0, u"itemiconheight", Coordinate(iconBox_.height));
    group->AddProperty(kPropertyStyle, 0, u"sortstyle", TextField(sortStyle_));
    group->AddProperty(kPropertyInt, 0, u"sortx", Coordinate(sortBox_.left));
    group->AddProperty(kPropertyInt, 0, u"sorty", Coordinate(sortBox_.top));
    group->AddProperty(kPropertyInt, 0, u"sortwidth", Coordinate(sortBox_.width));
    group->AddProperty(kPropertyInt, 0, u"sortheight", Coordinate(sortBox_.height));
    group->AddProperty(kPropertyImage, 0, u"sepimage", TextField(sepImage_));
    group->AddProperty(kPropertyInt, 0, u"sepwidth", Coordinate(sepWidth_));
    group->AddProperty(kPropertyBool, 0, u"showcheckbox", &showCheckBox_);
    group->AddProperty(kPropertyInt, 0, u"checkboxx", Coordinate(checkBox_.left));
    group->AddProperty(kPropertyInt, 0, u"checkboxy", Coordinate(checkBox_.top));
    group->AddProperty(kPropertyInt, 0, u"checkboxwidth", Coordinate(checkBox_.width));
    group->AddProperty(kPropertyInt, 0, u"checkboxheight", Coordinate(checkBox_.height));
    group->AddProperty(kPropertyImage, 0, u"checkboximage", TextField(checkBoxImage_));
    group->AddProperty(kPropertyControlName, 0, u"listctrl", TextField(listCtrl_));
}

void duHeaderCtrl::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect r = controls::LocalRectOf(*this);
    if (r.width() <= 0 || r.height() <= 0) return;
    const int alpha = GetAlpha();
    // Image blits take an 8-bit alpha, so the value is clamped to 0–255; the style draws receive
    // the unclamped value.
    const auto alpha8 = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) style->Draw(dc, r, GetState(), GetText(), alpha);
    duStyleGroup* itemStyle = controls::StyleGroupNamed(*this, itemStyle_.c_str());
    duStyleGroup* sortStyle = controls::StyleGroupNamed(*this, sortStyle_.c_str());
    const duImage* sep = controls::ImageNamed(*this, sepImage_.c_str());
    const duImage* checkImage = controls::ImageNamed(*this, checkBoxImage_.c_str());
    const int32_t h = r.height();
    // Columns start borderWidth_ from the left edge, shifted left by the scroll offset.
    int64_t x = int64_t{borderWidth_} - horzOffset_;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const HeaderColumn& c = columns_[i];
        // Columns starting at or past the right edge are skipped.
        if (x >= r.right) break;
        const gfx::Rect cell{SaturateToInt(x), 0, SaturateToInt(x + c.width), h};
        // Columns scrolled completely off the left edge are not drawn, but their separators still
        // are.
        if (cell.right > 0) {
            if (itemStyle) itemStyle->Draw(dc, cell, c.state, c.text, alpha);
            // The clip set for the icon, sort mark and check box is restored when this block ends,
            // so the separator is drawn unclipped.
            gfx::DrawContext::StateSaver saved(dc);
            dc.IntersectClipRect(cell);
            if (const duImage* icon = controls::ImageNamed(*this, c.icon)) {
                BlitImage(icon, dc, SaturateToInt(x + iconBox_.left), iconBox_.top, iconBox_.width, iconBox_.height, 0,
                          0, alpha8);
            }
            if (c.sorted && sortStyle) {
                // A negative sort x is measured back from the column's right edge. Example: width
                // 100 with sortx -20 puts the mark 80 pixels in.
                const int64_t left = sortBox_.left < 0 ? x + c.width + sortBox_.left : x + sortBox_.left;
                const gfx::Rect box{SaturateToInt(left), sortBox_.top, SaturateToInt(left + sortBox_.width),
                                    SaturateToInt(int64_t{sortBox_.top} + sortBox_.height)};
                // Direction 1 draws the sort style in its normal state; any other value draws it
                // checked.
                sortStyle->Draw(dc, box, c.direction == 1 ? kStateNormal : kStateChecked, u"", alpha);
            }
            if (i == 0 && showCheckBox_ && checkImage) {
                // The check box image is a horizontal strip of three cells picked by the clamped
                // state. Example: mixed (3) with a box width of 16 reads from source x 32.
                const int32_t cell = std::clamp(checkState_, 1, 3) - 1;
                BlitImage(checkImage, dc, SaturateToInt(x + checkBox_.left), checkBox_.top, checkBox_.width,
                          checkBox_.height, SaturateToInt(int64_t{cell} * checkBox_.width), 0, alpha8);
            }
        }
        // Each separator is drawn at the column's right edge, filling the full header height.
        if (sep) BlitImage(sep, dc, SaturateToInt(x + c.width), 0, sepWidth_, h, 0, 0, alpha8);
        x += int64_t{c.width} + sepWidth_;
    }
}

}  // namespace vexlo::ui
