// The editing rules shared by the text controls: replacing the selection under the limit,
// the single-level undo record, the selection primitive and word boundaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/controls/edit/edit_model.h"

namespace vexlo::ui {
namespace {

// Types each character as its own replacement, as the keyboard does.
void Type(EditModel& m, std::u16string_view text) {
    // Each character goes through its own ReplaceSelection call with both flags true. The first
    // case below therefore depends on the model merging adjacent single-character insertions into
    // one undo record. The calls with both flags false are how these tests set text without
    // leaving an undo record.
    for (char16_t c : text) m.ReplaceSelection(std::u16string_view(&c, 1), true, true);
}

// With no selection, the selection is made from the caret back by one unit, with the caret as
// start. For example, a caret at 3 gives SetSelection(3, 2), which removes the third character. At
// 0 the selection stays empty, and replacing it with nothing changes nothing.
void Backspace(EditModel& m) {
    const auto caret = static_cast<int64_t>(m.selectionEnd());
    if (!m.hasSelection()) m.SetSelection(caret, caret > 0 ? caret - 1 : 0);
    m.ReplaceSelection(u"", true, true);
}

// Selects one unit ahead of the caret. At the end of the text, caret + 1 is clamped by
// SetSelection, as the selection test shows with 99 clamped to 6. In the "deleting forwards" case
// the caret sits at 1 in "hello", so three calls remove "ell" and leave "ho".
void DeleteForward(EditModel& m) {
    const auto caret = static_cast<int64_t>(m.selectionEnd());
    m.SetSelection(caret, caret + 1);
    m.ReplaceSelection(u"", true, true);
}

// Each case undoes three times. The first Undo restores the text before the edit, the second
// restores the edited text, and the third goes back again, so the single record swaps each time it
// is used.
TEST(EditModel, UndoTakesBackARunOfTypingOrDeletingInOneStepAndASecondUndoRedoes) {
    struct Case {
        const char* name;
        void (*edit)(EditModel&);
        std::u16string afterEdit;
        std::u16string afterUndo;
    };
    // In the last case, typing "X" at 1 starts a new record that replaces the one for "ab", so one
    // undo only goes back to "ab" and never to the empty text.
    const std::vector<Case> cases = {
        {"typing three characters", [](EditModel& m) { Type(m, u"abc"); }, u"abc", u""},
        {"three backspaces after typing",
         [](EditModel& m) {
             Type(m, u"abc");
             for (int i = 0; i < 3; ++i) Backspace(m);
         },
         u"", u"abc"},
        {"deleting forwards",
         [](EditModel& m) {
             m.ReplaceSelection(u"hello", false, false);
             m.SetSelection(1, 1);
             for (int i = 0; i < 3; ++i) DeleteForward(m);
         },
         u"ho", u"hello"},
        {"typing over a selection",
         [](EditModel& m) {
             m.ReplaceSelection(u"hello", false, false);
             m.SetSelection(1, 4);
             Type(m, u"EY");
         },
         u"hEYo", u"hello"},
        {"typing elsewhere starts a new record",
         [](EditModel& m) {
             Type(m, u"ab");
             m.SetSelection(1, 1);
             Type(m, u"X");
         },
         u"aXb", u"ab"},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags any failure in this loop with the case name, because the cases share
        // one set of assertions.
        SCOPED_TRACE(c.name);
        EditModel m;
        c.edit(m);
        // ASSERT stops a case whose edit already went wrong, so its undo checks do not report
        // knock-on failures.
        ASSERT_EQ(m.text(), c.afterEdit);
        m.Undo();
        EXPECT_EQ(m.text(), c.afterUndo);
        m.Undo();
        EXPECT_EQ(m.text(), c.afterEdit);
        m.Undo();
        EXPECT_EQ(m.text(), c.afterUndo);
    }
}

TEST(EditModel, UndoSelectsWhatItBroughtBackAndChangesNothingWithoutARecord) {
    EditModel m;
    m.ReplaceSelection(u"one two", false, false);
    // Setting text with both flags false leaves no record, so the only record here comes from
    // deleting "two" at positions 4 to 7.
    EXPECT_FALSE(m.CanUndo());
    m.SetSelection(4, 7);
    m.ReplaceSelection(u"", true, true);
    EXPECT_TRUE(m.CanUndo());
    EXPECT_TRUE(m.Undo());
    EXPECT_EQ(m.text(), u"one two");
    EXPECT_EQ(m.selectionStart(), 4u);
    EXPECT_EQ(m.selectionEnd(), 7u);

    EditModel empty;
    // An undo with no record returns false and leaves the empty text as it was.
    EXPECT_FALSE(empty.Undo());
    EXPECT_EQ(empty.text(), u"");
}

TEST(EditModel, ReplacementWithoutUndoEmptiesTheRecord) {
    EditModel m;
    Type(m, u"abc");
    m.SetSelection(0, 3);
    // The three typed characters made a record, and this replacement with both flags false clears
    // it, so the later Undo keeps "new".
    m.ReplaceSelection(u"new", false, false);
    EXPECT_FALSE(m.CanUndo());
    m.Undo();
    EXPECT_EQ(m.text(), u"new");
}

TEST(EditModel, TheLimitCutsInsertedTextButTheReplacementStillCounts) {
    EditModel m;
    m.set_limit(5);
    m.ReplaceSelection(u"abcd", false, false);
    m.SetSelection(4, 4);
    EXPECT_TRUE(m.ReplaceSelection(u"xyz", true, true));
    EXPECT_EQ(m.text(), u"abcdx");
    EXPECT_TRUE(m.ReplaceSelection(u"q", true, true));  // cut to nothing, still a replacement
    EXPECT_EQ(m.text(), u"abcdx");
    EXPECT_EQ(m.selectionEnd(), 5u);
    // Replacing a selection frees its room.
    m.SetSelection(0, 2);
    m.ReplaceSelection(u"123", true, true);
    EXPECT_EQ(m.text(), u"12cdx");
    // Without the limit (setting the text) anything goes; then nothing more fits.
    m.SetSelection(0, -2);
    m.ReplaceSelection(u"1234567", false, false);
    m.SetSelection(0, 0);
    m.ReplaceSelection(u"z", true, true);
    EXPECT_EQ(m.text(), u"1234567");
    // The limit keeps no half of a surrogate pair.
    EditModel pair;
    // "a" followed by one pair is 3 units, and a limit of 2 would split the pair. The whole pair
    // is dropped instead. With limit 3 the pair fits after "a".
    pair.set_limit(2);
    pair.ReplaceSelection(u"a\U0001F600", true, true);
    EXPECT_EQ(pair.text(), u"a");
    pair.set_limit(3);
    pair.ReplaceSelection(u"\U0001F600", true, true);
    EXPECT_EQ(pair.text(), u"a\U0001F600");
    // An empty selection replaced by nothing is no replacement.
    EXPECT_FALSE(m.ReplaceSelection(u"", true, true));
}

// Zero, negative values and values above 32766 all become 32766, and smaller positive values are
// kept. A default model starts at 30000, which is not what asking for 0 gives.
TEST(EditModel, LimitFromCaller) {
    const std::vector<std::pair<int32_t, size_t>> cases = {
        {0, 32766}, {-1, 32766}, {-7, 32766}, {32766, 32766}, {40000, 32766}, {32765, 32765}, {100, 100}, {1, 1},
    };
    for (const auto& [asked, limit] : cases) {
        EditModel m;
        m.SetLimitFromCaller(asked);
        EXPECT_EQ(m.limit(), limit) << asked;
    }
    EXPECT_EQ(EditModel().limit(), 30000u);
}

// Start and end keep the order given. selectionLow and selectedText work from the lower end, so
// (3, 1) selects "bc". A start of -1 collapses to a caret at 1 without using the second argument,
// while other negative values mean the end of the text.
TEST(EditModel, SelectionKeepsTheOrderGivenClampsAndCollapsesOnMinusOne) {
    EditModel m;
    m.ReplaceSelection(u"abcdef", false, false);
    m.SetSelection(3, 1);
    EXPECT_EQ(m.selectionStart(), 3u);
    EXPECT_EQ(m.selectionEnd(), 1u);
    EXPECT_EQ(m.selectionLow(), 1u);
    EXPECT_EQ(m.selectedText(), u"bc");
    m.SetSelection(-1, 0);
    EXPECT_EQ(m.selectionStart(), 1u);
    EXPECT_EQ(m.selectionEnd(), 1u);
    m.SetSelection(2, 99);
    EXPECT_EQ(m.selectionEnd(), 6u);
    m.SetSelection(-5, 2);  // negative means the end
    EXPECT_EQ(m.selectionStart(), 6u);
}

TEST(EditModel, WordBoundariesStopOnlyAtSpaces) {
    struct Case {
        std::u16string text;
        size_t position;
        size_t left;
        size_t right;
    };
    const std::vector<Case> cases = {
        {u"one two  three", 5, 4, 9},    // inside "two"
        {u"one two  three", 4, 0, 4},    // at the start of "two": left goes to the word before
        {u"one two  three", 8, 4, 9},    // between the two spaces
        {u"one two  three", 0, 0, 4},
        {u"one two  three", 14, 9, 14},
        {u"one two  three", 3, 0, 4},    // just after "one"
        {u"  ab", 2, 1, 2},              // a text starting with spaces
        {u"a,b.c d", 3, 0, 6},           // punctuation is part of the word
        {u"", 0, 0, 0},
        {u"   ", 3, 1, 3},
    };
    // Each text is set with both flags false and queried at one position. In "one two  three",
    // moving right from 8 passes the rest of the spaces to 9, and moving left from 4, which is
    // already a word start, goes back to 0.
    for (const Case& c : cases) {
        EditModel m;
        m.ReplaceSelection(c.text, false, false);
        // The narrowing copy to std::string only labels failures and fits these ASCII texts.
        EXPECT_EQ(m.WordLeft(c.position), c.left) << std::string(c.text.begin(), c.text.end()) << " @" << c.position;
        EXPECT_EQ(m.WordRight(c.position), c.right) << std::string(c.text.begin(), c.text.end()) << " @" << c.position;
    }
}

TEST(EditModel, SingleLineTextDropsControlCharacters) {
    // CR, LF, tab and U+0001 are removed, the space is kept, and the second call shows that a
    // surrogate pair passes through whole.
    EXPECT_EQ(SingleLineText(u"a\r\nb\tc\x01 d"), u"abc d");
    EXPECT_EQ(SingleLineText(u"\U0001F600x"), u"\U0001F600x");
}

}  // namespace
}  // namespace vexlo::ui
