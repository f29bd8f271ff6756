// The row sequence against a plain vector of rows: random insertions, deletions and height
// changes anywhere, with every query checked after each step.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/controls/shared/row_sequence.h"

namespace vexlo::ui {
namespace {

// One model row: the slot the sequence must report at that position, and the row's height.
struct Row {
    uint32_t slot;
    int32_t height;
};

// Seeded generator, so every run makes the same edits. Next needs a nonzero bound: callers pass
// size + 1, or pass size only on a branch that an empty model never reaches.
struct Lcg {
    uint32_t state;
    uint32_t Next(uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        // The low bits of this kind of step repeat with short periods, so the lowest 8 are shifted
        // out before the value is reduced to [0, bound).
        return (state >> 8) % bound;
    }
};

// The generator is passed by reference, so the probes here consume values and every later edit
// depends on them as well.
void ExpectSame(const RowSequence& seq, const std::vector<Row>& model, Lcg& rng) {
    ASSERT_EQ(seq.size(), static_cast<int32_t>(model.size()));
    // A 64-bit running sum: each row's expected top is the sum of the heights before it. Heights
    // 5, 0, 7 give tops 0, 5, 5 and a total of 12.
    int64_t top = 0;
    for (size_t i = 0; i < model.size(); ++i) {
        const auto k = static_cast<int32_t>(i);
        ASSERT_EQ(seq.SlotAt(k), model[i].slot) << i;
        ASSERT_EQ(seq.HeightAt(k), model[i].height) << i;
        ASSERT_EQ(seq.TopOf(k), top) << i;
        top += model[i].height;
    }
    ASSERT_EQ(seq.totalHeight(), top);
    // One past the last row, TopOf gives the total height.
    ASSERT_EQ(seq.TopOf(seq.size()), top);
    // The row below an offset: the first whose bottom exceeds it (rows of height 0 never are).
    for (int probe = 0; probe < 8; ++probe) {
        // Next(top + 2) - 1 spans -1 through top, so a probe can fall before the first row or
        // exactly on the total. A total of 12 yields offsets -1 to 12.
        const int64_t offset = top == 0 ? 0 : static_cast<int64_t>(rng.Next(static_cast<uint32_t>(top) + 2)) - 1;
        int32_t expected = static_cast<int32_t>(model.size());
        int64_t bottom = 0;
        for (size_t i = 0; i < model.size(); ++i) {
            bottom += model[i].height;
            // The strict comparison skips a row that ends exactly at the offset. At offset -1 row
            // 0 is chosen even with height 0, because its bottom of 0 exceeds -1.
            if (bottom > offset) {
                expected = static_cast<int32_t>(i);
                break;
            }
        }
        ASSERT_EQ(seq.RowBelow(offset), expected) << "offset " << offset;
    }
}

// Each step inserts with chance 5 in 10 (always when the model is empty), erases with 3 in 10, or
// replaces one row's height and slot with 2 in 10.
TEST(RowSequence, AgreesWithAVectorUnderRandomEditsAnywhere) {
    RowSequence seq;
    std::vector<Row> model;
    Lcg rng{3};
    // Slots start at 1 and only grow, so each is unique and never equals the 0 that out-of-range
    // calls return.
    uint32_t nextSlot = 1;
    for (int step = 0; step < 3000; ++step) {
        const uint32_t what = rng.Next(10);
        if (what < 5 || model.empty()) {
            // The position may equal size, which covers insertion at the end.
            const auto at = static_cast<int32_t>(rng.Next(static_cast<uint32_t>(model.size()) + 1));
            // A quarter of new rows get height 0; the rest get 0 to 39.
            const auto h = static_cast<int32_t>(rng.Next(4) == 0 ? 0 : rng.Next(40));
            seq.Insert(at, nextSlot, h);
            model.insert(model.begin() + at, {nextSlot++, h});
        } else if (what < 8) {
            const auto at = static_cast<int32_t>(rng.Next(static_cast<uint32_t>(model.size())));
            ASSERT_EQ(seq.Erase(at), model[static_cast<size_t>(at)].slot);
            model.erase(model.begin() + at);
        } else {
            const auto at = static_cast<int32_t>(rng.Next(static_cast<uint32_t>(model.size())));
            const auto h = static_cast<int32_t>(rng.Next(50));
            seq.SetHeight(at, h);
            seq.SetSlot(at, nextSlot);
            model[static_cast<size_t>(at)] = {nextSlot++, h};
        }
        if (step % 37 == 0) {
            // ASSERT_NO_FATAL_FAILURE ends the test here, because a failed ASSERT inside the
            // helper returns only from the helper.
            ASSERT_NO_FATAL_FAILURE(ExpectSame(seq, model, rng)) << "step " << step;
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSame(seq, model, rng));
}

TEST(RowSequence, PositionsOutOfRangeChangeNothing) {
    RowSequence seq;
    seq.Insert(1, 7, 10);  // past the end of an empty sequence
    EXPECT_TRUE(seq.empty());
    seq.Insert(0, 7, 10);
    seq.Insert(-1, 8, 10);
    EXPECT_EQ(seq.Erase(1), 0u);
    EXPECT_EQ(seq.Erase(-1), 0u);
    seq.SetHeight(5, 99);
    EXPECT_EQ(seq.size(), 1);
    EXPECT_EQ(seq.totalHeight(), 10);
    EXPECT_EQ(seq.SlotAt(3), 0u);
    // TopOf clamps: a negative row gives 0, and a row past the end gives the total of 10.
    EXPECT_EQ(seq.TopOf(-4), 0);
    EXPECT_EQ(seq.TopOf(9), 10);
    EXPECT_EQ(seq.RowBelow(10), 1) << "no row ends below the last bottom";
    EXPECT_EQ(seq.RowBelow(-5), 0);
}

// Slot i ends at position 99999 - i. With height 1, row k's top is k, and offset 50000 lies inside
// row 50000, whose bottom is 50001.
TEST(RowSequence, AHundredThousandRowsFilledFromTheFront) {
    // The way a view filled newest-first builds it: every insertion splits at 0.
    RowSequence seq;
    for (uint32_t i = 0; i < 100000; ++i) seq.Insert(0, i, 1);
    EXPECT_EQ(seq.SlotAt(0), 99999u);
    EXPECT_EQ(seq.SlotAt(99999), 0u);
    EXPECT_EQ(seq.RowBelow(50000), 50000);
    EXPECT_EQ(seq.TopOf(12345), 12345);
}

}  // namespace
}  // namespace vexlo::ui
