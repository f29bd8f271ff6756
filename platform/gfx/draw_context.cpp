/*
 * Keeps a current State (origin, optional device-pixel clip, font, text colour and modes) and a
 * stack of saved copies. Logical rectangles go through ToDevice: the origin is added, then the
 * result is scaled by the target's factor. ClipWithin limits every write to the target bitmap and
 * the clip. FillPixel stores a raw pixel and FillSolid blends a premultiplied colour. GradientFill
 * builds a strip of interpolated pixels for the visible span only and stretches it across the
 * clip.
 */
#include "platform/gfx/draw_context.h"

#include "platform/gfx/pixman_image.h"
#include "platform/gfx/scale.h"

#include <algorithm>

namespace vexlo::gfx {

DrawContext::DrawContext(Bitmap& target) : target_(&target) {}
DrawContext::~DrawContext() = default;

Rect DrawContext::ToDevice(const Rect& logical) const {
    // The origin is added in logical units before scaling, so it scales too: origin (10, 0) at
    // scale 2 shifts by 20 device pixels.
    return ScaleRect(logical.Offset(state_.origin.x, state_.origin.y), target_->scale());
}

Point DrawContext::SetOrigin(Point origin) {
    const Point previous = state_.origin;
    state_.origin = origin;
    return previous;
}

Point DrawContext::OffsetOrigin(int dx, int dy) {
    const Point previous = state_.origin;
    // Saturating, so repeated offsets cannot wrap the origin around.
    state_.origin = {SaturatingAdd(previous.x, dx), SaturatingAdd(previous.y, dy)};
    return previous;
}

void DrawContext::SetClipRegion(const Region* deviceRegion) {
    if (deviceRegion) {
        state_.clip = *deviceRegion;
    } else {
        state_.clip.reset();
    }
}

// Replaces the clip and fixes it in device pixels at the current origin; moving the origin later
// does not move the clip.
void DrawContext::SetClipRect(const Rect& logical) { state_.clip = Region(ToDevice(logical)); }

void DrawContext::IntersectClipRect(const Rect& logical) {
    // With no clip, it starts from the whole bitmap, so intersecting yields a real region.
    if (!state_.clip) state_.clip = Region(Rect{0, 0, target_->width(), target_->height()});
    state_.clip->Intersect(ToDevice(logical));
}

void DrawContext::ExcludeClipRect(const Rect& logical) {
    if (!state_.clip) state_.clip = Region(Rect{0, 0, target_->width(), target_->height()});
    state_.clip->Subtract(ToDevice(logical));
}

Region DrawContext::DeviceClip() const {
    // A region set with SetClipRegion may reach past the bitmap; intersecting with the bounds
    // keeps writes inside.
    Region clip(Rect{0, 0, target_->width(), target_->height()});
    if (state_.clip) clip.Intersect(*state_.clip);
    return clip;
}

Region DrawContext::ClipWithin(const Rect& deviceRect) const {
    Region clip = DeviceClip();
    clip.Intersect(deviceRect);
    return clip;
}

Rect DrawContext::GetClipBox() const {
    const Rect box = DeviceClip().Bounds();
    if (box.IsEmpty()) return {};
    // Unscaled outward, so the box covers every partly visible device pixel; the origin is
    // subtracted because ToDevice adds it.
    return UnscaleRectOutward(box, target_->scale()).Offset(-state_.origin.x, -state_.origin.y);
}

bool DrawContext::IsVisible(const Rect& logical) const { return DeviceClip().Intersects(ToDevice(logical)); }

// Copies the whole state, clip included, so Restore undoes any change to it.
void DrawContext::Save() { saved_.push_back(state_); }

bool DrawContext::Restore() {
    if (saved_.empty()) return false;
    state_ = std::move(saved_.back());
    saved_.pop_back();
    return true;
}

void DrawContext::FillPixel(const Rect& rect, uint32_t pixel) {
    const Region clip = ClipWithin(ToDevice(rect));
    for (const Rect& r : clip.Rects()) {
        // The stride is given in 32-bit units, which is the width, since rows hold width pixels.
        // The pixel is stored as is, with no blending.
        pixman_fill(target_->data(), target_->width(), 32, r.left, r.top, r.width(), r.height(), pixel);
    }
}

void DrawContext::Clear(const Rect& rect) { FillPixel(rect, 0u); }
void DrawContext::FillOpaque(const Rect& rect, ColorRef color) { FillPixel(rect, OpaquePixel(color)); }
// Masking the top byte leaves alpha 0 with the colour in the colour bytes.
void DrawContext::FillGdi(const Rect& rect, ColorRef color) { FillPixel(rect, OpaquePixel(color) & 0x00FFFFFFu); }

void DrawContext::FillSolid(const Rect& rect, Argb color) {
    if (AlphaOf(color) == 0) return;
    const Region clip = ClipWithin(ToDevice(rect));
    if (clip.IsEmpty()) return;
    detail::PixmanImage dst = detail::WrapTarget(*target_);
    const pixman_color_t c = detail::ToPixmanColor(PremultiplyArgb(color));
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(clip.native(), &count);
    // For an opaque colour, source-over equals a plain store, so SRC is used.
    pixman_image_fill_boxes(AlphaOf(color) == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, dst.get(), &c, count, boxes);
}

void DrawContext::GradientFill(const Rect& rect, uint32_t fromPixel, uint32_t toPixel, GradientDirection direction) {
    const Rect device = ToDevice(rect);
    const Region clip = ClipWithin(device);
    if (clip.IsEmpty()) return;
    const bool horizontal = direction == GradientDirection::kHorizontal;
    // Only the visible span is computed; position i of n has from + (to - from) * i / n.
    const Rect bounds = clip.Bounds();
    // n is the full device extent, so a colour depends on its place in the whole rectangle. With n
    // = 4 and a channel going from 0 to 255, positions 0 to 3 get 0, 63, 127 and 191.
    const int64_t n = horizontal ? device.width() : device.height();
    const int first = horizontal ? bounds.left - device.left : bounds.top - device.top;
    const int count = horizontal ? bounds.width() : bounds.height();
    Bitmap strip(horizontal ? count : 1, horizontal ? 1 : count);
    if (strip.empty()) return;
    for (int k = 0; k < count; ++k) {
        const int64_t i = first + k;
        uint32_t pixel = 0;
        // All four bytes, alpha included, are interpolated separately; for a falling channel, the
        // negative product truncates toward zero.
        for (int shift = 0; shift < 32; shift += 8) {
            const int64_t a = (fromPixel >> shift) & 0xFF;
            const int64_t b = (toPixel >> shift) & 0xFF;
            const int64_t c = a + (b - a) * i / n;
            pixel |= static_cast<uint32_t>(c) << shift;
        }
        strip.data()[k] = pixel;
    }
    detail::PixmanImage dst = detail::WrapTarget(*target_, &clip);
    detail::PixmanImage src = detail::WrapSource(strip, Rect{0, 0, strip.width(), strip.height()});
    // PAD repeats the single row or column across the other axis of the bounds.
    pixman_image_set_repeat(src.get(), PIXMAN_REPEAT_PAD);
    // The target is wrapped with the clip, so parts of the bounds outside the clip are left
    // untouched.
    pixman_image_composite32(PIXMAN_OP_SRC, src.get(), nullptr, dst.get(), 0, 0, 0, 0, bounds.left, bounds.top,
                             bounds.width(), bounds.height());
}

}  // namespace vexlo::gfx
