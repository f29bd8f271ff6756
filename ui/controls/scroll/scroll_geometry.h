#pragma once
// The arithmetic of a scroll bar along its axis, apart from any control: where the arrows,
// the page areas and the thumb lie, which page a point is in, and where each action and a
// thumb drag take the position. Coordinates run from 0 at the bar's near end (top or left).
//
// Ranges come from skins, scripts and content sizes, so everything is computed in 64 bits
// or doubles and brought back into range: a huge `maxpos` or a `pos` beyond the range
// never overflows and never puts the thumb outside the track.
#include <cstdint>

namespace vexlo::ui {

// Parts of a bar, as its hit test reports them.
enum ScrollPart : int32_t {
    kScrollPartNone = 0,
    kScrollPartUpArrow = 1,
    kScrollPartPageUp = 2,
    kScrollPartThumb = 3,
    kScrollPartPageDown = 4,
    kScrollPartDownArrow = 5,
};

inline constexpr int32_t kDefaultMinThumbSize = 10;

struct ScrollRange {
    int32_t maxpos = 0;
    int32_t page = 0;
    int32_t pos = 0;
    int32_t arrow = 0;     // length of each arrow along the bar
    int32_t minThumb = kDefaultMinThumbSize;

    // Whether the bar has anything to scroll (a thumb and page areas).
    bool Scrollable() const { return maxpos > 0 && page < maxpos; }
    int32_t Last() const { return Scrollable() ? maxpos - page : 0; }
};

// Spans along the axis, each [first, second).
struct ScrollTrack {
    int32_t upEnd = 0;        // the up arrow is [0, upEnd)
    int32_t downStart = 0;    // the down arrow is [downStart, length)
    int32_t thumbStart = 0;   // page-up area is [upEnd, thumbStart)
    int32_t thumbEnd = 0;     // page-down area is [thumbEnd, downStart)
    bool hasThumb = false;    // false: no thumb and no page areas
};

ScrollTrack LayOutTrack(const ScrollRange& range, int32_t length);

// The part under `at` (a point along the axis), given the laid-out track.
ScrollPart PartAt(const ScrollTrack& track, int32_t length, int32_t at);

// Which page a point lies in: (at − upEnd) / (page / maxpos × track length), truncated;
// 0 when the bar has nothing to scroll.
int32_t PageIndexAt(const ScrollRange& range, int32_t length, int32_t at);

// The position after the action of an arrow or page area (`pageIndex` from PageIndexAt);
// the position unchanged for other parts or when there is nothing to scroll.
int32_t PositionAfterAction(const ScrollRange& range, ScrollPart part, int32_t pageIndex, int32_t step);

// The position after `notches` wheel notches (positive: back towards 0).
int32_t PositionAfterWheel(const ScrollRange& range, int64_t notches, int32_t step);

// The position for a thumb dragged to `thumbOffset` (its distance from the up arrow).
int32_t PositionForThumbOffset(const ScrollRange& range, int32_t length, int64_t thumbOffset);

}  // namespace vexlo::ui
