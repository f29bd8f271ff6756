/*
 * Works out where a pop-up's top-left corner goes: beside the anchor, flipped to the other side at
 * the screen's edges, then kept inside its left and top.
 */
#include "platform/win/popup_placement.h"

#include <algorithm>

namespace vexlo::win {

gfx::Point PopupPosition(const gfx::Rect& anchor, gfx::Size size, const gfx::Rect& screen) {
    gfx::Point at{anchor.right, anchor.top};
    if (at.x + size.width > screen.right) {
        // For example, anchor right 100, width 50, screen right 120: 150 runs past, so x is the
        // anchor's left minus 50.
        at.x = anchor.width() > 0 ? anchor.left - size.width : screen.right - size.width;
    }
    if (at.y + size.height > screen.bottom) at.y = anchor.bottom - size.height;
    at.x = std::max(at.x, screen.left);
    at.y = std::max(at.y, screen.top);
    return at;
}

}  // namespace vexlo::win
