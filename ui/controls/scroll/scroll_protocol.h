#pragma once
// The scroll protocol: how a scrolled control (scroll view, scroll container, and the
// list, report and multi-line views built on them) and its scroll bars drive each other.
//
// Bar → control: every move the user makes calls the bar's parent's OnVScroll (vertical
//   bar) or OnHScroll (horizontal bar) with a ScrollCode and the new position. The
//   control keeps an offset per axis and updates it with ApplyScrollCode.
// Control → bar: the control finds its bars by name (ScrollBarNamed) and sets their range
//   through the bar's setters (maxpos = content size, page = viewport size, pos), which
//   call nothing back. LayOutViewportBars does this for a viewport with two bars.
#include <cstdint>
#include <string_view>

#include "platform/gfx/rect.h"

namespace vexlo::ui {

class duPlugin;
class duScroll;

enum ScrollCode : int32_t {
    kScrollReset = 0,        // the offset becomes 0 without a redraw
    kScrollStepBack = 1,     // up or left arrow
    kScrollStepForward = 2,  // down or right arrow
    kScrollThumb = 3,        // thumb dragged
    kScrollPageBack = 4,     // page-up area
    kScrollPageForward = 5,  // page-down area
    kScrollWheelBack = 6,    // wheel turned away from the user
    kScrollWheelForward = 7, // wheel turned towards the user
};

// The scroll bar of `control`'s window registered under `name`; none when the name is
// empty, missing or not a scroll bar.
duScroll* ScrollBarNamed(const duPlugin& control, std::u16string_view name);

enum class OffsetChange {
    kNone,         // the offset already was the position
    kQuiet,        // reset: stored, nothing to repaint
    kRepaint,      // stored; the control repaints
    kUnknownCode,  // left unchanged
};
// The offset a scroll handler keeps for one axis, after a bar's report.
OffsetChange ApplyScrollCode(int32_t code, int32_t position, int32_t& offset);

// Which bars a viewport shows and where its content is scrolled to.
struct ViewportBars {
    bool laidOut = false;  // false: a bar is missing and nothing was changed
    bool vertShown = false;
    bool horzShown = false;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
};

// Shows or hides the two bars for `content` in `viewport`'s rectangle (a bar that
// appears takes room from the other axis and can make the other bar necessary too), sets
// their ranges and places the horizontal bar beside the vertical one. Both bars must
// exist, else nothing happens.
ViewportBars LayOutViewportBars(duPlugin& viewport, std::u16string_view vertName, std::u16string_view horzName,
                                gfx::Size content);

}  // namespace vexlo::ui
