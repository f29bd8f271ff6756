#pragma once
// Where a pop-up (a menu, a drop-down, the tray menu) opens so that it stays on the
// screen: beside its anchor, flipped to the other side at an edge.
#include "platform/gfx/rect.h"

namespace vexlo::win {

// The top-left corner of a pop-up of `size` for an anchor rectangle (screen coordinates):
// at the anchor's right edge and top. When that runs past the screen's right edge the
// pop-up opens to the anchor's left (an anchor of no width, a point, is pushed left just
// enough); when it runs past the bottom it opens upwards, ending at the anchor's bottom.
// It never starts left of or above the screen.
gfx::Point PopupPosition(const gfx::Rect& anchor, gfx::Size size, const gfx::Rect& screen);

}  // namespace vexlo::win
