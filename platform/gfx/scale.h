#pragma once
// Logical pixels (what skins, controls and window rectangles speak) to device pixels (what
// a high-density screen shows) at a display scale factor, and back. Edges round halves up,
// the rule Region::FromRects follows, so rectangles that touch in logical pixels touch in
// device pixels too and a clip built from either rounds alike. A factor of exactly 1 leaves
// every value as it is.
#include "platform/gfx/rect.h"

#include <cmath>

namespace vexlo::gfx {

inline int ScaleEdge(int value, float scale) {
    if (scale == 1.0f) return value;
    return SaturateToInt(static_cast<int64_t>(std::floor(static_cast<double>(value) * scale + 0.5)));
}

inline Rect ScaleRect(const Rect& r, float scale) {
    if (scale == 1.0f) return r;
    return {ScaleEdge(r.left, scale), ScaleEdge(r.top, scale), ScaleEdge(r.right, scale), ScaleEdge(r.bottom, scale)};
}

// A rectangle whose size must equal that of a bitmap made for it (ScaleEdge of the width):
// a window on the screen and the frame that fills it.
inline Rect ScalePlacedRect(const Rect& r, float scale) {
    if (scale == 1.0f) return r;
    return Rect::FromXYWH(ScaleEdge(r.left, scale), ScaleEdge(r.top, scale), ScaleEdge(r.width(), scale),
                          ScaleEdge(r.height(), scale));
}

// The inverses of ScaleEdge. The logical pixel a device pixel lies in (the largest L with
// ScaleEdge(L) <= value), and the smallest logical edge L with ScaleEdge(L) >= value.
inline int UnscaleFloor(int value, float scale) {
    if (scale == 1.0f) return value;
    return SaturateToInt(static_cast<int64_t>(std::ceil((static_cast<double>(value) + 0.5) / scale)) - 1);
}
inline int UnscaleCeil(int value, float scale) {
    if (scale == 1.0f) return value;
    return SaturateToInt(static_cast<int64_t>(std::ceil((static_cast<double>(value) - 0.5) / scale)));
}

// The first device pixel of a logical pixel: device input there maps back onto it.
inline Point ScalePointInto(Point p, float scale) { return {ScaleEdge(p.x, scale), ScaleEdge(p.y, scale)}; }
inline Point UnscalePoint(Point p, float scale) { return {UnscaleFloor(p.x, scale), UnscaleFloor(p.y, scale)}; }

// Device rectangle to the logical rectangle that covers it.
inline Rect UnscaleRectOutward(const Rect& r, float scale) {
    if (scale == 1.0f) return r;
    return {UnscaleFloor(r.left, scale), UnscaleFloor(r.top, scale), UnscaleCeil(r.right, scale),
            UnscaleCeil(r.bottom, scale)};
}
// Device rectangle to the logical rectangle inside it (a work area: windows placed in it
// stay on the device's work area).
inline Rect UnscaleRectInward(const Rect& r, float scale) {
    if (scale == 1.0f) return r;
    return {UnscaleCeil(r.left, scale), UnscaleCeil(r.top, scale), UnscaleFloor(r.right, scale),
            UnscaleFloor(r.bottom, scale)};
}

}  // namespace vexlo::gfx
