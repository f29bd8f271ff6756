// The scroll bar's arithmetic along its axis: where the thumb lies for a range, which
// page a point is in, and where actions, the wheel and a drag take the position, up to
// ranges at the limit of 32 bits.
#include <gtest/gtest.h>

#include <limits>

#include "ui/controls/scroll/scroll_geometry.h"

namespace vexlo::ui {
namespace {

// Checks the scroll bar's geometry functions against fixed numbers. LayOutTrack turns a
// ScrollRange and a bar length into a ScrollTrack, and PartAt maps points onto that track.
// PageIndexAt, PositionAfterAction, PositionAfterWheel and PositionForThumbOffset turn a point, an
// action, wheel turns or a thumb offset into a clamped position. Most cases use a 100-pixel bar
// with 10-pixel arrows, which leaves 80 pixels of track from 10 to 90, and kMax puts the range at
// the top of int32_t.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// One layout row: a name, the range and bar length given to LayOutTrack, and the expected thumb,
// whose ends are checked only when hasThumb is true.
struct TrackCase {
    const char* what;
    ScrollRange range;
    int32_t length;
    bool hasThumb;
    int32_t thumbStart;
    int32_t thumbEnd;
};

class TrackLayout : public ::testing::TestWithParam<TrackCase> {};

TEST_P(TrackLayout, PlacesTheThumb) {
    const TrackCase& c = GetParam();
    const ScrollTrack t = LayOutTrack(c.range, c.length);
    EXPECT_EQ(t.hasThumb, c.hasThumb);
    // The up arrow ends at its own length, cut to the bar, so this also holds in rows without a
    // thumb.
    EXPECT_EQ(t.upEnd, std::min(c.range.arrow, c.length));
    if (!c.hasThumb) return;
    EXPECT_EQ(t.thumbStart, c.thumbStart);
    EXPECT_EQ(t.thumbEnd, c.thumbEnd);
    // The thumb must stay between the arrows whatever the position or smallest size; with a
    // 200-pixel smallest size, the last row expects the whole 10..90 track.
    EXPECT_GE(t.thumbStart, t.upEnd);
    EXPECT_LE(t.thumbEnd, t.downStart);
}

// For a page of 100 in a range of 400, the thumb is 80 × 100 / 400 = 20 pixels, and positions
// 0..300 spread over the 60 pixels left, so position 150 starts it 30 pixels in, at 40..60.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackLayout,
    ::testing::Values(
        TrackCase{"quarter page at the start", {400, 100, 0, 10, 10}, 100, true, 10, 30},
        TrackCase{"quarter page at the end", {400, 100, 300, 10, 10}, 100, true, 70, 90},
        TrackCase{"quarter page half way", {400, 100, 150, 10, 10}, 100, true, 40, 60},
        TrackCase{"tiny page gets the smallest thumb", {1000, 10, 0, 10, 10}, 100, true, 10, 20},
        TrackCase{"smallest thumb at the end stays above the arrow", {1000, 10, 990, 10, 10}, 100, true, 80, 90},
        TrackCase{"smallest size 0 is taken as 10", {1000, 10, 0, 10, 0}, 100, true, 10, 20},
        TrackCase{"own smallest size", {1000, 10, 0, 10, 25}, 100, true, 10, 35},
        TrackCase{"page equal to the range: arrows only", {400, 400, 0, 10, 10}, 100, false, 0, 0},
        TrackCase{"page beyond the range", {400, 500, 0, 10, 10}, 100, false, 0, 0},
        TrackCase{"empty range", {0, 0, 0, 10, 10}, 100, false, 0, 0},
        TrackCase{"arrows longer than the bar", {400, 100, 0, 60, 10}, 100, false, 0, 0},
        TrackCase{"position beyond the range ends at the last place", {400, 100, 5000, 10, 10}, 100, true, 70, 90},
        TrackCase{"largest range at its end", {kMax, 1, kMax - 1, 10, 10}, 100, true, 80, 90},
        TrackCase{"largest range and position", {kMax, 0, kMax, 10, 10}, 100, true, 80, 90},
        TrackCase{"smallest size longer than the track keeps off the up arrow", {400, 100, 0, 10, 200}, 100, true,
                  10, 90}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so each other character
        // becomes '_'.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(ScrollTrack, PartsAlongTheBar) {
    const ScrollRange range{400, 100, 150, 10, 10};  // thumb 40..60
    const ScrollTrack t = LayOutTrack(range, 100);
    const struct {
        int32_t at;
        ScrollPart part;
    } cases[] = {{-1, kScrollPartNone},      {0, kScrollPartUpArrow},   {9, kScrollPartUpArrow},
                 {10, kScrollPartPageUp},    {39, kScrollPartPageUp},   {40, kScrollPartThumb},
                 {59, kScrollPartThumb},     {60, kScrollPartPageDown}, {89, kScrollPartPageDown},
                 {90, kScrollPartDownArrow}, {99, kScrollPartDownArrow}, {100, kScrollPartNone}};
    // Each part covers a half-open span, so 9 is still the up arrow and 10 is page up; points
    // before 0 or at the bar length hit nothing.
    for (const auto& c : cases) EXPECT_EQ(PartAt(t, 100, c.at), c.part) << "at " << c.at;
    // Without a thumb the track is nothing to click.
    const ScrollTrack none = LayOutTrack({400, 400, 0, 10, 10}, 100);
    EXPECT_EQ(PartAt(none, 100, 50), kScrollPartNone);
    EXPECT_EQ(PartAt(none, 100, 5), kScrollPartUpArrow);
}

TEST(ScrollTrack, ActionsFollowTheArrowsStepAndThePageUnderTheMouse) {
    // Range 400, page 100 on a track of 80: every page is 20 pixels of track.
    const struct {
        const char* what;
        int32_t pos;
        ScrollPart part;
        int32_t at;  // the mouse, along the bar
        int32_t step;
        int32_t expected;
    } cases[] = {
        {"up arrow steps back", 50, kScrollPartUpArrow, 5, 7, 43},
        {"up arrow stops at 0", 3, kScrollPartUpArrow, 5, 7, 0},
        {"down arrow steps forward", 50, kScrollPartDownArrow, 95, 7, 57},
        {"down arrow stops at the last place", 298, kScrollPartDownArrow, 95, 7, 300},
        {"page down moves a page", 0, kScrollPartPageDown, 75, 1, 100},
        {"page down stops at the last place", 250, kScrollPartPageDown, 75, 1, 300},
        {"page down never passes the mouse's page", 120, kScrollPartPageDown, 65, 1, 200},
        {"page up moves a page", 300, kScrollPartPageUp, 15, 1, 200},
        {"page up stops at the page under the mouse", 280, kScrollPartPageUp, 55, 1, 200},
        {"page up near the start reaches 0", 40, kScrollPartPageUp, 12, 1, 0},
        {"the thumb is no action", 100, kScrollPartThumb, 35, 1, 100},
    };
    // The expectations fit a mouse page of (at − 10) / 20 rounded down. At 65 that is page 2, so
    // page down from 120 stops at 2 × 100 = 200 rather than 220, and at 55 page up from 280 stops
    // at 200 rather than 180. Every move is also cut to 0 and to the last place, 400 − 100 = 300.
    for (const auto& c : cases) {
        const ScrollRange range{400, 100, c.pos, 10, 10};
        const int32_t k = PageIndexAt(range, 100, c.at);
        EXPECT_EQ(PositionAfterAction(range, c.part, k, c.step), c.expected) << c.what;
    }
    // Nothing to scroll: nothing moves.
    EXPECT_EQ(PositionAfterAction({400, 400, 0, 10, 10}, kScrollPartDownArrow, 0, 5), 0);
    EXPECT_EQ(PageIndexAt({400, 0, 0, 10, 10}, 100, 50), 0) << "a zero page divides nothing";
}

TEST(ScrollTrack, WheelAndDragStayInsideTheRange) {
    const ScrollRange range{400, 100, 20, 10, 10};
    // A positive wheel value moves back by value × step: 20 − 5 = 15, while 20 − 50 clamps to 0
    // and 20 + 1000 × 5 clamps to 300.
    EXPECT_EQ(PositionAfterWheel(range, 1, 5), 15);
    EXPECT_EQ(PositionAfterWheel(range, 10, 5), 0);
    EXPECT_EQ(PositionAfterWheel(range, -3, 5), 35);
    EXPECT_EQ(PositionAfterWheel(range, -1000, 5), 300);
    EXPECT_EQ(PositionAfterWheel({400, 400, 0, 10, 10}, -1, 5), 0) << "never negative when the page holds it all";
    // Here the product 2^40 × (2^31 − 1) lies beyond int64_t, yet the result must still clamp to
    // kMax − 1 going forward and to 0 going back.
    EXPECT_EQ(PositionAfterWheel({kMax, 1, 0, 0, 10}, -(int64_t{1} << 40), kMax), kMax - 1);
    EXPECT_EQ(PositionAfterWheel({kMax, 1, kMax - 1, 0, 10}, int64_t{1} << 40, kMax), 0);

    // Track 80, thumb 20: 60 pixels of travel carry the 300 positions.
    EXPECT_EQ(PositionForThumbOffset(range, 100, 30), 150);
    // Each pixel of the 60-pixel travel carries 300 / 60 = 5 positions, so 59 gives 295; offsets
    // past either end clamp.
    EXPECT_EQ(PositionForThumbOffset(range, 100, 59), 295);
    EXPECT_EQ(PositionForThumbOffset(range, 100, 1000), 300);
    EXPECT_EQ(PositionForThumbOffset(range, 100, -1000), 0);
    EXPECT_EQ(PositionForThumbOffset({kMax, 1, 0, 10, 10}, 100, int64_t{1} << 40), kMax - 1);
}

}  // namespace
}  // namespace vexlo::ui
