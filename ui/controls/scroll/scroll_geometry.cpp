/*
 * Pure functions turning a ScrollRange and a bar length into the pixel layout of arrows and thumb,
 * and back: the part or page under a point and the position after an arrow, page, wheel or drag.
 * Distances count from the bar's near end; intermediate values stay in 64 bits or doubles and
 * saturate into 32 bits.
 */
#include "ui/controls/scroll/scroll_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vexlo::ui {
namespace {

int32_t ToInt(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Doubles beyond the 32-bit range (or not a number) are brought into it before the cast.
int64_t Truncate(double v) {
    // Only NaN compares unequal to itself; it truncates to 0.
    if (!(v == v)) return 0;
    return static_cast<int64_t>(std::clamp(v, -4e18, 4e18));
}

// The arrow is clamped to the length, yet the track between two arrows can still be negative, as
// with length 30 and arrow 20.
int32_t ArrowOf(const ScrollRange& range, int32_t length) { return std::clamp(range.arrow, 0, std::max(length, 0)); }

int32_t MinThumbOf(const ScrollRange& range) { return range.minThumb > 0 ? range.minThumb : kDefaultMinThumbSize; }

int64_t TrackLength(const ScrollRange& range, int32_t length) {
    return int64_t{length} - 2 * int64_t{ArrowOf(range, length)};
}

// Length of the thumb in proportion to the page (before the smallest size applies).
double ProportionalThumb(const ScrollRange& range, int64_t track) {
    return static_cast<double>(range.page) / static_cast<double>(range.maxpos) * static_cast<double>(track);
}

int32_t IntoRange(const ScrollRange& range, int64_t pos) { return ToInt(std::clamp<int64_t>(pos, 0, range.Last())); }

}  // namespace

ScrollTrack LayOutTrack(const ScrollRange& range, int32_t length) {
    length = std::max(length, 0);
    const int32_t arrow = ArrowOf(range, length);
    ScrollTrack track;
    track.upEnd = arrow;
    track.downStart = std::max(length - arrow, arrow);
    track.thumbStart = track.thumbEnd = track.upEnd;
    const int64_t trackLength = TrackLength(range, length);
    if (!range.Scrollable() || trackLength <= 0) return track;

    const double thumb = ProportionalThumb(range, trackLength);
    const double along = std::clamp(static_cast<double>(range.pos) / static_cast<double>(range.Last()), 0.0, 1.0);
    // With length 240, arrow 20, page 10 and maxpos 100 the track is 200 and the thumb 20; a
    // position halfway to Last() starts it at 20 + 90 = 110.
    int64_t start = arrow + Truncate(along * (static_cast<double>(trackLength) - thumb));
    const int64_t size = std::max<int64_t>(Truncate(std::ceil(thumb)), MinThumbOf(range));
    int64_t end = start + size;
    // The smallest size can push the end past downStart: with page 1 and minThumb 8, the last
    // position gives end 226, moved back to 220 and start 212.
    if (end > track.downStart) {
        end = track.downStart;
        start = end - size;
    }
    // A smallest size longer than the track would push the thumb over the up arrow.
    start = std::max<int64_t>(start, track.upEnd);
    track.thumbStart = ToInt(start);
    track.thumbEnd = ToInt(end);
    track.hasThumb = true;
    return track;
}

ScrollPart PartAt(const ScrollTrack& track, int32_t length, int32_t at) {
    // Arrows are tested before the thumb; without a thumb the track between them belongs to no
    // part.
    if (at < 0 || at >= length) return kScrollPartNone;
    if (at < track.upEnd) return kScrollPartUpArrow;
    if (at >= track.downStart) return kScrollPartDownArrow;
    if (!track.hasThumb) return kScrollPartNone;
    if (at < track.thumbStart) return kScrollPartPageUp;
    if (at < track.thumbEnd) return kScrollPartThumb;
    return kScrollPartPageDown;
}

int32_t PageIndexAt(const ScrollRange& range, int32_t length, int32_t at) {
    const int64_t trackLength = TrackLength(range, std::max(length, 0));
    if (!range.Scrollable() || trackLength <= 0) return 0;
    const double pageLength = ProportionalThumb(range, trackLength);
    if (pageLength <= 0) return 0;
    // Counts page-length slices from the end of the up arrow: a 20-pixel page with arrow 20 puts
    // 75 in slice 2.
    const double index = static_cast<double>(int64_t{at} - ArrowOf(range, length)) / pageLength;
    return ToInt(std::max<int64_t>(Truncate(index), 0));
}

int32_t PositionAfterAction(const ScrollRange& range, ScrollPart part, int32_t pageIndex, int32_t step) {
    if (!range.Scrollable()) return range.pos;
    const int64_t pos = range.pos;
    const int64_t page = range.page;
    const int64_t pageStart = page * int64_t{pageIndex};
    switch (part) {
        case kScrollPartUpArrow: return IntoRange(range, pos - std::max(step, 0));
        // Paging back stops at the start of the page under the pointer: page 10, pointer in page
        // 2, position 45 goes to 35, 25, then 20 and stays.
        case kScrollPartPageUp: return IntoRange(range, std::max(pos - page, pageStart));
        case kScrollPartPageDown: return IntoRange(range, std::min({int64_t{range.Last()}, pageStart, pos + page}));
        case kScrollPartDownArrow: return IntoRange(range, pos + std::max(step, 0));
        default: return range.pos;
    }
}

int32_t PositionAfterWheel(const ScrollRange& range, int64_t notches, int32_t step) {
    // Capping the notch count at 2^31 keeps its product with a 32-bit step within 64 bits.
    const int64_t distance = std::min<int64_t>(notches < 0 ? -notches : notches, int64_t{1} << 31) * std::max(step, 0);
    if (notches > 0) return ToInt(std::max<int64_t>(int64_t{range.pos} - distance, 0));
    return ToInt(std::max<int64_t>(std::min<int64_t>(int64_t{range.pos} + distance, range.Last()), 0));
}

int32_t PositionForThumbOffset(const ScrollRange& range, int32_t length, int64_t thumbOffset) {
    const int64_t trackLength = TrackLength(range, std::max(length, 0));
    if (!range.Scrollable() || trackLength <= 0) return range.pos;
    // Uses the same travel as LayOutTrack, so a proportional thumb maps back to about the position
    // that placed it.
    const double travel = static_cast<double>(trackLength) - ProportionalThumb(range, trackLength);
    if (travel <= 0) return range.pos;
    const double pos = static_cast<double>(range.Last()) * static_cast<double>(thumbOffset) / travel;
    return IntoRange(range, Truncate(pos));
}

}  // namespace vexlo::ui
