/*
 * Implements the slider: length_ is the track's pixel extent, offset_ the thumb's distance along
 * it, and pos_ the position attribute. MeasureTrack derives offset_ from pos_, PlaceThumb turns
 * length and offset into the filled and thumb rectangles through LayOutSlider, and MoveTo goes the
 * other way, from a mouse point to offset, position and a host notification. The mouse handlers
 * drive a drag under capture, and DrawObject paints the background, the filled part in forestyle
 * and the thumb in thumbstyle with its own hover and press state.
 */
#include "ui/controls/values/slider.h"

#include <algorithm>
#include <cmath>

#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {
namespace {

// Half-open: a point on the right or bottom edge is outside.
bool Contains(const gfx::Rect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

SliderLayout LayOutSlider(const gfx::Rect& r, double length, double offset, int32_t thumbWidth, int32_t thumbHeight,
                          bool vertical) {
    SliderLayout out;
    out.filled = r;
    const double extent = vertical ? r.height() : r.width();
    // Track 200 wide, length 200, offset 50: the filled part ends 50 pixels in; a length of 0
    // leaves it empty.
    const double along = length > 0 ? offset * extent / length : 0;
    if (vertical) out.filled.bottom = r.top + static_cast<int32_t>(along);
    else out.filled.right = r.left + static_cast<int32_t>(along);
    // Without a thumb size the thumb rectangle stays empty, and DrawObject skips it.
    if (thumbWidth <= 0 || thumbHeight <= 0) return out;
    gfx::Rect& t = out.thumb;
    if (vertical) {
        // Centres the thumb on the filled end, kept inside the track.
        t.top = std::max(r.top, out.filled.bottom - thumbHeight / 2);
        if (t.top + thumbHeight > r.bottom) t.top = r.bottom - thumbHeight;
        t.bottom = t.top + thumbHeight;
        t.left = out.filled.left + (out.filled.width() - thumbWidth) / 2;
        t.right = t.left + thumbWidth;
    } else {
        // Track 0 to 200, thumb 20 wide: filled end 195 gives left 185, pushed back to 180; filled
        // end 5 gives -5, raised to 0.
        t.left = std::max(r.left, out.filled.right - thumbWidth / 2);
        if (t.left + thumbWidth > r.right) t.left = r.right - thumbWidth;
        t.right = t.left + thumbWidth;
        // Centred across the track; a thumb wider than the track starts before it.
        t.top = out.filled.top + (out.filled.height() - thumbHeight) / 2;
        t.bottom = t.top + thumbHeight;
    }
    return out;
}

int32_t SliderPosition(double offset, double length, int32_t maxPos) {
    // The negated test also turns a NaN length into 0.
    if (!(length > 0)) return 0;
    // Offset 50 on length 200 with maxPos 10 is 2.5, which lround takes to 3.
    return static_cast<int32_t>(std::lround(offset / length * maxPos));
}

gfx::Rect duSlider::LocalBounds() const {
    gfx::Rect r;
    GetRect(&r);
    // GetRect gives window coordinates; the layout works at the control's origin.
    return {0, 0, r.width(), r.height()};
}

void duSlider::MeasureTrack() {
    const gfx::Rect r = LocalBounds();
    // The height for a vertical slider, otherwise the width.
    length_ = vert_ ? r.height() : r.width();
    // Without positions there is nothing to place the thumb by: it stays at the start.
    offset_ = maxPos_ != 0 ? length_ * pos_ / maxPos_ : 0;
}

void duSlider::PlaceThumb() { layout_ = LayOutSlider(LocalBounds(), length_, offset_, thumbWidth_, thumbHeight_, vert_); }

void duSlider::SetPos(int32_t pos) {
    // A refused position changes nothing, not even the thumb.
    if (maxPos_ <= 0 || pos < 0 || pos > maxPos_) return;
    // Kept as the attribute too, so that a later resize keeps the position set here.
    pos_ = pos;
    // Position 5 of 10 on a 200-pixel track puts the thumb at 100.
    offset_ = static_cast<double>(pos) / maxPos_ * length_;
    PlaceThumb();
}

void duSlider::SetMaxPos(int32_t v) {
    maxPos_ = v;
    // The offset follows the new maximum: position 5 moves from half the track at maxPos 10 to a
    // quarter at 20.
    MeasureTrack();
    PlaceThumb();
}

void duSlider::SetThumbWidth(int32_t v) {
    thumbWidth_ = v;
    PlaceThumb();
}

void duSlider::SetThumbHeight(int32_t v) {
    thumbHeight_ = v;
    PlaceThumb();
}

void duSlider::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyInt, 0, u"maxpos", &maxPos_);
    // Bound to pos_ directly; offset_ is derived from it only in MeasureTrack.
    group->AddProperty(kPropertyInt, 0, u"pos", &pos_);
    group->AddProperty(kPropertyInt, 0, u"thumbwidth", Coordinate(thumbWidth_));
    group->AddProperty(kPropertyInt, 0, u"thumbheight", Coordinate(thumbHeight_));
    group->AddProperty(kPropertyStyle, 0, u"thumbstyle", TextField(thumbStyle_));
    group->AddProperty(kPropertyStyle, 0, u"forestyle", TextField(foreStyle_));
    group->AddProperty(kPropertyBool, 0, u"vert", &vert_);
}

void duSlider::OnCreate() {
    // Measuring first: PlaceThumb reads length_ and offset_.
    MeasureTrack();
    PlaceThumb();
}

void duSlider::Resize(const gfx::Rect* parent) {
    // The base resize first, so LocalBounds sees the new size.
    duPlugin::Resize(parent);
    MeasureTrack();
    PlaceThumb();
    // Round-trips through the position, so the thumb lands on the offset of a whole position;
    // out-of-range results stay where MeasureTrack put them.
    SetPos(GetPos());
}

void duSlider::MoveTo(int32_t x, int32_t y) {
    gfx::Rect window;
    GetRect(&window);
    const int32_t point = vert_ ? y : x;
    const int32_t start = vert_ ? window.top : window.left;
    // Window left 100, x 250, track 200: offset 150, which with maxPos 10 is position round(7.5) =
    // 8; points before or past the track clamp to 0 or length_.
    offset_ = std::clamp(static_cast<double>(point - start), 0.0, length_);
    PlaceThumb();
    const int32_t pos = SliderPosition(offset_, length_, maxPos_);
    pos_ = pos;
    // Snaps the thumb back to the whole position's offset; when maxPos_ is 0 or less SetPos
    // refuses and the thumb stays under the mouse.
    SetPos(pos);
    // Sent on each call, even when the position is unchanged.
    controls::Notify(this, kNotifySliderChanged, pos, maxPos_);
}

void duSlider::OnMouseLDown(int32_t x, int32_t y) {
    gfx::Rect window;
    GetRect(&window);
    // A second press during a drag, and points outside the control, are ignored.
    if (dragging_ || !Contains(window, x, y)) return;
    // The thumb rectangle is local, so the point is moved to the control's origin first.
    if (Contains(layout_.thumb, x - window.left, y - window.top)) {
        thumbState_ = kStatePress;
        dragging_ = true;
        controls::TakeCapture(this);
    }
    // MoveTo notifies the host; the redraw happens only if the control still exists afterwards.
    const PluginRef self(this);
    // A press off the thumb jumps the thumb there without starting a drag.
    MoveTo(x, y);
    if (self.alive()) controls::Redraw(this, true);
}

void duSlider::OnMouseMove(int32_t x, int32_t y) {
    gfx::Rect window;
    GetRect(&window);
    if (dragging_) {
        const PluginRef self(this);
        MoveTo(x, y);
        if (self.alive()) controls::Redraw(this, true);
        return;
    }
    // Outside the control the hover state is left alone; OnMouseLeave resets it.
    if (!Contains(window, x, y)) return;
    const uint32_t state = Contains(layout_.thumb, x - window.left, y - window.top) ? kStateOver : kStateNormal;
    // Repaints only when the thumb's state really changes.
    if (state == thumbState_) return;
    thumbState_ = state;
    controls::Redraw(this, true);
}

void duSlider::EndDrag() {
    dragging_ = false;
    thumbState_ = kStateNormal;
}

void duSlider::OnMouseLUp(int32_t, int32_t) {
    if (!dragging_) return;
    EndDrag();
    // The drag is ended before the release, so the capture-change callback finds dragging_ false
    // and does nothing.
    controls::ReleaseCapture(this);
    controls::Redraw(this, true);
}

void duSlider::OnCaptureChanged(duPlugin* newCapture) {
    // Capture staying with this control does not end the drag.
    if (!dragging_ || newCapture == this) return;
    EndDrag();
    controls::Redraw(this, true);
}

void duSlider::OnMouseLeave(int32_t, int32_t) {
    thumbState_ = kStateNormal;
    controls::Redraw(this, true);
}

void duSlider::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect r = LocalBounds();
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) style->DrawWithoutText(dc, r, GetState(), u"", GetAlpha());
    // The filled part is skipped while empty, as at offset 0.
    if (duStyleGroup* fore = controls::StyleGroupNamed(*this, foreStyle_.view());
        fore && layout_.filled.width() > 0 && layout_.filled.height() > 0) {
        fore->DrawWithoutText(dc, layout_.filled, GetState(), u"", GetAlpha());
    }
    // The thumb paints with thumbState_, not the control's own state.
    if (duStyleGroup* thumb = controls::StyleGroupNamed(*this, thumbStyle_.view()); thumb && layout_.thumb.width() > 0) {
        thumb->DrawWithoutText(dc, layout_.thumb, thumbState_, u"", GetAlpha());
    }
}

}  // namespace vexlo::ui
