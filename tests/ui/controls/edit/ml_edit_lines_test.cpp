// The multi-line edit's line layout with a font where every character is 10 pixels wide
// (break characters 0): where lines wrap and end, the tab width, positions in a line, and
// that laying out only the changed lines gives the same lines as laying out everything.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/controls/edit/ml_edit_lines.h"

namespace vexlo::ui {
namespace {

// Every character that is not a control character measures this many pixels, so each width in the
// tables below is ten times a count of characters: "aaa bbb" is 70.
constexpr int kCharWidth = 10;

// Control characters, tab among them, measure 0 here, so CR and LF add no width. The 40 pixels a
// tab takes in the tables ("\tx" is 50) come from the layout itself.
int FixedAdvance(char32_t c) { return c < 32 ? 0 : kCharWidth; }

// The LineRecord fields that the tables compare. length counts the line's break characters and
// netLength does not, so "a\r\n" has length 3 and netLength 1. The defaulted == lets EXPECT_EQ
// compare whole vectors.
struct Line {
    size_t start, length, netLength;
    LineEnding ending;
    int64_t width;
    bool operator==(const Line&) const = default;
};

// Copies the layout's lines in order, one Line for each LineRecord.
std::vector<Line> Lines(const LineLayout& layout) {
    std::vector<Line> out;
    for (const LineRecord& r : layout.lines()) out.push_back({r.start, r.length, r.netLength, r.ending, r.width});
    return out;
}

// GoogleTest finds this by argument-dependent lookup. A failing comparison then prints each line
// as {start,length,netLength,ending,width}, with the ending as its integer value.
void PrintTo(const Line& l, std::ostream* os) {
    *os << "{" << l.start << "," << l.length << "," << l.netLength << "," << static_cast<int>(l.ending) << ","
        << l.width << "}";
}

constexpr auto kEnd = LineEnding::kEndOfText;
constexpr auto kWrap = LineEnding::kWrapped;
constexpr auto kHard = LineEnding::kHardBreak;
constexpr auto kSoft = LineEnding::kSoftBreak;
constexpr auto kBare = LineEnding::kBareLineFeed;

// One row of the table. Its name becomes the test's suffix, and a wrap of std::nullopt lays the
// text out with no wrap width.
struct LayoutCase {
    const char* name;
    std::u16string text;
    std::optional<int64_t> wrap;
    std::vector<Line> lines;
};

class LineLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

// Each row gets a new layout, so no state carries over between rows.
TEST_P(LineLayoutCases, LinesEndWhereExpected) {
    const LayoutCase& c = GetParam();
    LineLayout layout(FixedAdvance);
    layout.SetWrapWidth(c.wrap);
    layout.LayOutAll(c.text);
    EXPECT_EQ(Lines(layout), c.lines);
}

// Traced row: "aaa bbb ccc" at width 100 ends its first line after "aaa bbb " (8 characters, 80
// pixels), because adding "ccc" would reach 110. Trailing spaces count in a line's width, as the
// three-space row shows at 120. "\r\n" ends a line as hard, "\r\r\n" as soft and "\n" as bare,
// while a lone "\r" is an ordinary zero-width character.
INSTANTIATE_TEST_SUITE_P(
    Table, LineLayoutCases,
    ::testing::Values(
        LayoutCase{"fits", u"aaa bbb", 100, {{0, 7, 7, kEnd, 70}}},
        LayoutCase{"wraps_at_the_last_space_that_fits", u"aaa bbb ccc", 100, {{0, 8, 8, kWrap, 80}, {8, 3, 3, kEnd, 30}}},
        LayoutCase{"long_word_breaks_between_characters", u"abcdefghijklmno", 100,
                   {{0, 10, 10, kWrap, 100}, {10, 5, 5, kEnd, 50}}},
        LayoutCase{"long_word_after_a_short_one", u"aaa bbbbbbbbbbbbbb", 100,
                   {{0, 4, 4, kWrap, 40}, {4, 10, 10, kWrap, 100}, {14, 4, 4, kEnd, 40}}},
        LayoutCase{"spaces_stay_with_the_word_before_them", u"aaaaaaaaa   bb", 100,
                   {{0, 12, 12, kWrap, 120}, {12, 2, 2, kEnd, 20}}},
        LayoutCase{"narrower_than_one_character_still_takes_one", u"ab", 5,
                   {{0, 1, 1, kWrap, 10}, {1, 1, 1, kEnd, 10}}},
        LayoutCase{"no_wrap_without_a_width", u"aaa bbb ccc ddd eee", std::nullopt, {{0, 19, 19, kEnd, 190}}},
        LayoutCase{"the_four_endings", u"a\r\nb\r\r\nc\nd", std::nullopt,
                   {{0, 3, 1, kHard, 10}, {3, 4, 1, kSoft, 10}, {7, 2, 1, kBare, 10}, {9, 1, 1, kEnd, 10}}},
        LayoutCase{"a_final_break_leaves_an_empty_line", u"ab\r\n", std::nullopt,
                   {{0, 4, 2, kHard, 20}, {4, 0, 0, kEnd, 0}}},
        LayoutCase{"empty_text_is_one_empty_line", u"", 100, {{0, 0, 0, kEnd, 0}}},
        LayoutCase{"a_lone_cr_is_a_character", u"a\rb", std::nullopt, {{0, 3, 3, kEnd, 20}}},
        LayoutCase{"a_tab_is_four_spaces_wide", u"\tx", std::nullopt, {{0, 2, 2, kEnd, 50}}},
        LayoutCase{"wrapping_counts_tabs_as_four_spaces", u"a\tb c", 60, {{0, 4, 4, kWrap, 70}, {4, 1, 1, kEnd, 10}}},
        LayoutCase{"wrap_before_a_break", u"aaa bbb ccc\r\nd", 100,
                   {{0, 8, 8, kWrap, 80}, {8, 5, 3, kHard, 30}, {13, 1, 1, kEnd, 10}}},
        LayoutCase{"surrogate_pair_is_never_split", u"\xD83D\xDE00\xD83D\xDE00", 5,
                   {{0, 2, 2, kWrap, 10}, {2, 2, 2, kEnd, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineLayout, PositionsInALine) {
    LineLayout layout(FixedAdvance);
    const std::u16string text = u"a\tc\r\nxyz abc";
    layout.SetWrapWidth(60);
    layout.LayOutAll(text);
    ASSERT_EQ(layout.lineCount(), 3u);  // "a\tc" | "xyz " (wrapped) | "abc"
    EXPECT_EQ(layout.XInLine(text, 0, 1), 10);
    EXPECT_EQ(layout.XInLine(text, 0, 2), 50);  // after the tab
    EXPECT_EQ(layout.XInLine(text, 0, 4), 60);  // inside the break: the line's end
    EXPECT_EQ(layout.CaretEnd(0), 3u);
    EXPECT_EQ(layout.CaretEnd(1), 9u);  // a wrapped line's end is the next line's start

    struct Hit {
        size_t line;
        int64_t x;
        LinePosition at;
    };
    const Hit hits[] = {
        {0, -5, {0, false}},  {0, 4, {0, false}},  {0, 5, {1, false}},   {0, 25, {1, false}},
        {0, 35, {2, false}},  {0, 500, {3, false}}, {1, 500, {9, true}},  {1, 15, {7, false}},
        {2, 29, {12, false}}, {2, 30, {12, false}}, {2, 31, {12, false}},
    };
    for (const Hit& h : hits) {
        const LinePosition p = layout.IndexAtX(text, h.line, h.x);
        EXPECT_EQ(p.index, h.at.index) << "line " << h.line << " x " << h.x;
        EXPECT_EQ(p.atLineEnd, h.at.atLineEnd) << "line " << h.line << " x " << h.x;
    }
    EXPECT_EQ(layout.LineOf(9, false), 2u);
    EXPECT_EQ(layout.LineOf(9, true), 1u);  // the end of the wrapped line
    EXPECT_EQ(layout.LineOf(6, true), 1u);  // only the first index of a line can belong above
    EXPECT_EQ(layout.LineOf(0, true), 0u);
}

TEST(LineLayout, WidestLineFollowsEdits) {
    LineLayout layout(FixedAdvance);
    std::u16string text = u"ab\r\nabcdef\r\nabc";
    layout.LayOutAll(text);
    EXPECT_EQ(layout.widest(), 60);
    text.erase(4, 4);  // "ab\r\nef\r\nabc"
    // Update takes the text after the edit, the edit's position, the count removed and the count
    // inserted. widest() drops here from "abcdef" at 60 to "abc" at 30.
    layout.Update(text, 4, 4, 0);
    EXPECT_EQ(layout.widest(), 30);
}

// A small generator, so that a failure repeats.
struct Lcg {
    uint32_t state;
    // Returns a value from 0 to below - 1, taken from the state's higher bits; below must be at
    // least 1.
    uint32_t Next(uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    }
};

// Each edit is compared with a layout of the whole new text, with and without wrapping.
TEST(LineLayout, LayingOutTheChangeGivesTheSameLinesAsLayingOutEverything) {
    // The pieces cover each line ending, a lone CR, a tab, and an 18-character word. At 180 pixels
    // that word is wider than the 70-pixel wrap and must break inside.
    const std::u16string pieces[] = {u"a", u" ", u"\r\n", u"\r\r\n", u"\n", u"\r", u"\t", u"word ", u"longerwordthanwide",
                                     u"xy"};
    for (const std::optional<int64_t> wrap : {std::optional<int64_t>(70), std::optional<int64_t>()}) {
        // A fresh seed for each wrap setting makes both passes run the same edits.
        Lcg rng{12345};
        std::u16string text;
        LineLayout incremental(FixedAdvance);
        incremental.SetWrapWidth(wrap);
        incremental.LayOutAll(text);
        for (int step = 0; step < 3000; ++step) {
            const size_t at = rng.Next(static_cast<uint32_t>(text.size() + 1));
            // One step in three removes up to five characters, cut short at the text's end. A
            // removal can split a "\r\n" or "\r\r\n", which changes the kind of ending around the
            // edit.
            const size_t removed = rng.Next(3) == 0 ? std::min<size_t>(rng.Next(6), text.size() - at) : 0;
            // One step in four inserts nothing, so pure removals and empty edits are checked too.
            const std::u16string& insert = rng.Next(4) == 0 ? std::u16string() : pieces[rng.Next(std::size(pieces))];
            text.replace(at, removed, insert);
            incremental.Update(text, at, removed, insert.size());
            LineLayout whole(FixedAdvance);
            whole.SetWrapWidth(wrap);
            whole.LayOutAll(text);
            ASSERT_EQ(Lines(incremental), Lines(whole)) << "step " << step << " wrap " << wrap.value_or(-1);
            ASSERT_EQ(incremental.widest(), whole.widest());
            // Clearing at 400 characters keeps each full layout small. The incremental layout is
            // relaid whole so that it matches the cleared text before the next Update.
            if (text.size() > 400) text.clear(), incremental.LayOutAll(text);
        }
    }
}

TEST(LineLayout, TypingIntoALongTextMeasuresOnlyTheLinesAround) {
    std::u16string text;
    // Each text line is "line of some words ", a letter and "\r\n": 22 code units, 220000 in all.
    for (int i = 0; i < 10000; ++i) text += u"line of some words " + std::u16string(1, u'a' + i % 26) + u"\r\n";
    for (const std::optional<int64_t> wrap : {std::optional<int64_t>(100), std::optional<int64_t>()}) {
        LineLayout layout(FixedAdvance);
        layout.SetWrapWidth(wrap);
        layout.LayOutAll(text);
        const size_t lines = layout.lineCount();
        std::u16string edited = text;
        const size_t at = edited.size() / 2;
        edited.insert(at, u"x");
        layout.Update(edited, at, 0, 1);
        // A bound of 3 out of tens of thousands of lines shows that Update measured only around
        // the edit, with or without wrapping.
        EXPECT_LE(layout.lastMeasured(), 3u);
        EXPECT_EQ(layout.lineCount(), lines);
        // A new break adds one line and still measures only the lines around it.
        edited.insert(at, u"\r\n");
        // The break goes in before the "x", at the same position, and splits that line in two.
        layout.Update(edited, at, 0, 2);
        EXPECT_LE(layout.lastMeasured(), 4u);
        EXPECT_EQ(layout.lineCount(), lines + 1);
    }
}

}  // namespace
}  // namespace vexlo::ui
