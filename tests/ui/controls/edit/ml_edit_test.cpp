// The multi-line edit in a skin window on the headless display: line breaks and tabs as
// typed, line-wise keys, wrapping with and without a horizontal scroll bar, the coupling to
// its two scroll bars, the clipboard, the mouse with the drag timer, and painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/edit/edit.h"
#include "ui/controls/edit/ml_edit.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/scroll/scroll_protocol.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

using testing::SkinWindow;
using testing::StandardTheme;

// The field's rectangle in the window, the same as in the markup. kTop and kHeight give points on
// and below it.
constexpr int kLeft = 10;
constexpr int kTop = 10;
constexpr int kWidth = 160;
constexpr int kHeight = 64;

// Which of the two bars the field has.
enum Bars { kNoBars, kVertOnly, kBoth, kBothHorzHidden };

// The vertical bar "v" goes in for every choice except kNoBars, and the horizontal bar "h" only
// for kBoth and kBothHorzHidden, the latter with visible="false". The mledit tag names "v" and "h"
// in vertscrollbar and horzscrollbar whichever bars exist.
std::u16string BarMarkup(Bars bars) {
    std::u16string out;
    if (bars != kNoBars)
        out += u"<scrollbar name=\"v\" style=\"box\" left=\"-13\" width=\"13\" vertanchor=\"2\" arrowheight=\"10\"/>";
    if (bars == kBoth || bars == kBothHorzHidden)
        out += std::u16string(u"<scrollbar name=\"h\" style=\"box\" vert=\"false\" top=\"-8\" height=\"8\" "
                              u"horzanchor=\"2\" arrowheight=\"8\"") +
               (bars == kBothHorzHidden ? u" visible=\"false\"" : u"") + u"/>";
    return out;
}

// A window with one multi-line edit "m" at (10, 10), 160 by 64, in font "f", its bars, and
// a single-line edit "next" below it to take the focus.
class MLEditWindow {
public:
    // Extra attributes go into the mledit tag after the fixed ones. The window is 200 by 100, with
    // "next" at y 80, just below the field.
    explicit MLEditWindow(Bars bars = kNoBars, std::u16string_view attributes = {})
        : w_(StandardTheme(),
             u"<mledit name=\"m\" font=\"f\" left=\"10\" top=\"10\" width=\"160\" height=\"64\" vertscrollbar=\"v\" "
             u"horzscrollbar=\"h\" " +
                 std::u16string(attributes) + u">" + BarMarkup(bars) +
                 u"</mledit><edit name=\"next\" font=\"f\" left=\"10\" top=\"80\" width=\"100\" height=\"16\"/>",
             200, 100) {}
    // True when the window was built and "m" was found; tests assert this before using edit().
    bool ok() { return w_.ok() && edit(); }
    duMLEdit* edit() { return w_.FindAs<duMLEdit>(u"m"); }
    duScroll* bar(std::u16string_view name) { return w_.FindAs<duScroll>(name); }
    SkinWindow& window() { return w_; }
    headless::HeadlessHarness& h() { return w_.harness(); }
    std::u16string text() { return edit()->GetText(); }
    // A click 4 pixels inside the field's top-left corner takes the focus. A click also places the
    // caret, so tests that need a caret set it afterwards.
    void Focus() { h().Click(w_.host(), kLeft + 4, kTop + 4); }
    void SetCaret(size_t at) { edit()->SetSel(static_cast<int32_t>(at), static_cast<int32_t>(at), false); }
    // All keys go down in order and come up in reverse. Keys listed first are therefore held while
    // the last goes down: {VK_CONTROL, 'Z'} is Ctrl+Z.
    void Press(const std::vector<uint32_t>& keys) {
        for (uint32_t k : keys) h().KeyDown(k);
        for (auto k = keys.rbegin(); k != keys.rend(); ++k) h().KeyUp(*k);
    }
    // first is the selection's anchor and second its moving end, not the lower and higher index:
    // Shift+Home from 12 gives (12, 9).
    std::pair<size_t, size_t> Sel() { return {edit()->model().selectionStart(), edit()->model().selectionEnd()}; }
    // Compares the focus kept in the field's window record with the named element.
    bool Focused(std::u16string_view name) { return RecordOf(edit())->focus.Is(w_.Find(name)); }

private:
    SkinWindow w_;
};

// Carets count code units, so Enter moves the caret by 2. One Backspace, Delete or arrow removes
// or crosses a whole "\r\n", "\r\r\n" or "\n": "a\r\r\nb" with the caret at 4 becomes "ab" with
// the caret at 1.
TEST(MLEdit, LineBreaksAreCrLfAndOneKeyStepsOverThem) {
    // Each row: the starting text and caret, the keys (each pressed alone), the result.
    struct Case {
        const char* what;
        std::u16string text;
        size_t caret;
        std::vector<uint32_t> keys;
        std::u16string result;
        size_t caretAfter;
    };
    const Case cases[] = {
        {"enter", u"ab", 2, {win::VK_RETURN}, u"ab\r\n", 4},
        {"enter then backspace", u"ab", 2, {win::VK_RETURN, win::VK_BACK}, u"ab", 2},
        {"backspace after a break", u"ab\r\ncd", 4, {win::VK_BACK}, u"abcd", 2},
        {"delete before a break", u"ab\r\ncd", 2, {win::VK_DELETE}, u"abcd", 2},
        {"backspace after a soft break", u"a\r\r\nb", 4, {win::VK_BACK}, u"ab", 1},
        {"delete before a soft break", u"a\r\r\nb", 1, {win::VK_DELETE}, u"ab", 1},
        {"backspace after a bare line feed", u"a\nb", 2, {win::VK_BACK}, u"ab", 1},
        {"right over a break", u"ab\r\ncd", 2, {win::VK_RIGHT}, u"ab\r\ncd", 4},
        {"left over a soft break", u"a\r\r\nb", 4, {win::VK_LEFT}, u"a\r\r\nb", 1},
        {"enter in the middle", u"abcd", 2, {win::VK_RETURN}, u"ab\r\ncd", 4},
        {"ctrl+z does nothing", u"ab", 2, {win::VK_RETURN}, u"ab\r\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MLEditWindow e;
        ASSERT_TRUE(e.ok());
        e.edit()->SetText(c.text.c_str());
        e.Focus();
        e.SetCaret(c.caret);
        for (uint32_t k : c.keys) e.h().Key(k);
        // Every row ends with Ctrl+Z yet expects the text and caret its keys alone give, so Ctrl+Z
        // must change nothing.
        e.Press({win::VK_CONTROL, 'Z'});
        EXPECT_EQ(e.text(), c.result);
        EXPECT_EQ(e.Sel(), std::make_pair(c.caretAfter, c.caretAfter));
    }
}

TEST(MLEdit, TabIsACharacterFourSpacesWideAndCtrlTabLeaves) {
    MLEditWindow e;
    ASSERT_TRUE(e.ok());
    e.edit()->SetText(u"    ");
    e.Focus();
    e.SetCaret(4);
    // The caret's x after four spaces is the reference for a lone tab. The field is then emptied
    // but keeps the focus and the caret goes back to 0.
    const int fourSpaces = e.edit()->CaretPoint().x;
    e.edit()->SetText(u"");
    e.h().Key(win::VK_TAB);
    EXPECT_EQ(e.text(), u"\t");
    EXPECT_EQ(e.edit()->CaretPoint().x, fourSpaces);
    EXPECT_TRUE(e.Focused(u"m"));  // Tab stays in the field
    // Ctrl+Tab moves the focus to "next" and inserts nothing.
    e.Press({win::VK_CONTROL, win::VK_TAB});
    EXPECT_EQ(e.text(), u"\t");
    EXPECT_TRUE(e.Focused(u"next"));
}

TEST(MLEdit, TextAreaIsFifteenNarrowerAndFourLowerWhateverTheBars) {
    for (Bars bars : {kNoBars, kVertOnly, kBoth}) {
        MLEditWindow e(bars);
        ASSERT_TRUE(e.ok());
        // The expected rectangle is the same with no bars, one bar or both, so declaring bars does
        // not change the text area.
        EXPECT_EQ(e.edit()->textArea(), (gfx::Rect{2, 2, kWidth - 15, kHeight - 2})) << bars;
    }
}

TEST(MLEdit, WrapsOnlyWithoutAShownHorizontalBar) {
    const std::u16string text = u"one two three four five six seven eight nine ten "
                                u"averyveryverylongwordthatcannotfitinthewidthofthearea";
    for (Bars bars : {kNoBars, kVertOnly, kBoth, kBothHorzHidden}) {
        SCOPED_TRACE(bars);
        MLEditWindow e(bars);
        ASSERT_TRUE(e.ok());
        e.edit()->SetText(text.c_str());
        const LineLayout& layout = e.edit()->layout();
        const int area = e.edit()->textArea().width();
        // With a shown horizontal bar the text stays on one line. The bar's range is the widest
        // line's width, and its page is the text area's width.
        if (bars == kBoth) {
            EXPECT_FALSE(e.edit()->wraps());
            ASSERT_EQ(layout.lineCount(), 1u);
            EXPECT_GT(layout.widest(), area);
            EXPECT_EQ(e.bar(u"h")->GetMaxPos(), layout.widest());
            EXPECT_EQ(e.bar(u"h")->GetPage(), area);
            continue;
        }
        // kNoBars, kVertOnly and kBothHorzHidden all wrap, so a declared but hidden bar counts as
        // none.
        EXPECT_TRUE(e.edit()->wraps());
        ASSERT_GT(layout.lineCount(), 3u);
        for (size_t k = 0; k < layout.lineCount(); ++k) {
            const LineRecord& line = layout.lines()[k];
            // netLength leaves out break characters, so shown is what the line displays.
            const std::u16string_view shown = std::u16string_view(text).substr(line.start, line.netLength);
            // A wrapped line ends after a space, unless one word was too long for the width.
            if (line.ending == LineEnding::kWrapped && shown.back() != u' ') {
                EXPECT_EQ(shown.find(u' '), shown.npos);
            }
            // What shows of it (spaces at its end may hang over) fits the width.
            EXPECT_LE(layout.XInLine(text, k, line.start + shown.find_last_not_of(u' ') + 1), area) << k;
        }
        // The long word is broken between characters.
        const size_t word = text.find(u"avery");
        // The long word starts a line of its own. That line ends before the text's end, so the
        // word did not fit whole.
        const auto it = std::find_if(layout.lines().begin(), layout.lines().end(),
                                     [&](const LineRecord& l) { return l.start == word; });
        ASSERT_NE(it, layout.lines().end());
        EXPECT_EQ(it->ending, LineEnding::kWrapped);
        EXPECT_LT(it->end(), text.size());
    }
}

TEST(MLEdit, LineWiseKeys) {
    // "one two" | "three" | "four five six" | "x"; no wrapping (the horizontal bar shows).
    const std::u16string text = u"one two\r\nthree\r\nfour five six\r\nx";
    struct Case {
        std::vector<uint32_t> keys;
        size_t from;
        size_t start;
        size_t end;
    };
    // "one two" is indexes 0 to 6, "three" 9 to 13, "four five six" 16 to 28 and "x" 31, and the
    // text ends at 32. Ctrl+Right from 16 stops at 21, the start of "five". Page Down from 0 lands
    // on 31 and Page Up from 31 on 0, and Alt+Home moves nothing.
    const std::vector<Case> cases = {
        {{win::VK_HOME}, 5, 0, 0},
        {{win::VK_END}, 5, 7, 7},
        {{win::VK_HOME}, 20, 16, 16},
        {{win::VK_END}, 20, 29, 29},
        {{win::VK_SHIFT, win::VK_END}, 2, 2, 7},
        {{win::VK_SHIFT, win::VK_HOME}, 12, 12, 9},
        {{win::VK_CONTROL, win::VK_HOME}, 20, 0, 0},
        {{win::VK_CONTROL, win::VK_END}, 2, 32, 32},
        {{win::VK_SHIFT, win::VK_CONTROL, win::VK_END}, 2, 32, 32},  // no selection
        {{win::VK_UP}, 0, 0, 0},
        {{win::VK_UP}, 9, 0, 0},
        {{win::VK_DOWN}, 0, 9, 9},
        {{win::VK_DOWN}, 7, 14, 14},   // "one two" is wider than "three": its end
        {{win::VK_DOWN}, 32, 32, 32},
        {{win::VK_SHIFT, win::VK_DOWN}, 0, 0, 9},
        {{win::VK_NEXT}, 0, 31, 31},
        {{win::VK_PRIOR}, 31, 0, 0},
        {{win::VK_CONTROL, win::VK_LEFT}, 7, 4, 4},
        {{win::VK_CONTROL, win::VK_LEFT}, 9, 7, 7},   // from a line's start to the end above
        {{win::VK_CONTROL, win::VK_LEFT}, 12, 9, 9},  // not past the line's start
        {{win::VK_CONTROL, win::VK_RIGHT}, 7, 9, 9},  // from a line's end to the start below
        {{win::VK_CONTROL, win::VK_RIGHT}, 16, 21, 21},
        {{win::VK_CONTROL, win::VK_RIGHT}, 26, 29, 29},  // not past the line's end
        {{win::VK_MENU, win::VK_HOME}, 5, 5, 5},
    };
    for (const Case& c : cases) {
        // kBoth keeps the text unwrapped, so each "\r\n" line is one layout line. Each row gets a
        // new window.
        MLEditWindow e(kBoth);
        ASSERT_TRUE(e.ok());
        e.edit()->SetText(text.c_str());
        e.Focus();
        e.SetCaret(c.from);
        e.Press(c.keys);
        EXPECT_EQ(e.Sel(), std::make_pair(c.start, c.end)) << "key " << c.keys.back() << " from " << c.from;
    }
}

TEST(MLEdit, UpAndDownKeepTheColumn) {
    MLEditWindow e(kBoth);
    ASSERT_TRUE(e.ok());
    e.edit()->SetText(u"abcdef\r\nab\r\nabcdef");
    e.Focus();
    e.SetCaret(4);
    const int x = e.edit()->CaretPoint().x;
    // Down from column 4 stops at 10, the end of "ab". The next Down starts from that caret's
    // column 2, giving 14, not 16.
    e.h().Key(win::VK_DOWN);
    EXPECT_EQ(e.Sel().second, 10u);  // the end of the short line
    e.h().Key(win::VK_DOWN);
    EXPECT_EQ(e.Sel().second, 14u);  // from the short line's end, its column
    e.SetCaret(16);
    e.h().Key(win::VK_UP);
    e.h().Key(win::VK_UP);
    EXPECT_EQ(e.Sel().second, 2u);
    // End puts the caret at 6, yet two Downs still end at 14, since the short line comes between.
    e.h().Key(win::VK_END);
    e.h().Key(win::VK_DOWN);
    e.h().Key(win::VK_DOWN);
    EXPECT_EQ(e.Sel().second, 14u);
    e.SetCaret(4);
    e.h().Key(win::VK_DOWN);
    e.h().Key(win::VK_UP);
    EXPECT_EQ(e.Sel().second, 2u);
    // Down then Up through the short line returns to column 2, left of the starting x.
    EXPECT_LT(e.edit()->CaretPoint().x, x);
}

// "line a", "line b" and so on, joined by "\r\n" with none after the last. Each line is 6
// characters and starts 8 code units after the one before.
std::u16string NumberedLines(int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += u"\r\n";
        text += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
    }
    return text;
}

TEST(MLEdit, VerticalBarFollowsTheLinesAndScrollsThem) {
    MLEditWindow e(kVertOnly);
    ASSERT_TRUE(e.ok());
    duMLEdit* m = e.edit();
    duScroll* v = e.bar(u"v");
    e.edit()->SetText(NumberedLines(20).c_str());
    const int visible = m->VisibleLines();
    ASSERT_GT(visible, 1);
    ASSERT_LT(visible, 20);
    // The line count is the bar's range and the visible line count its page, so the bar's position
    // runs from 0 to 20 - visible.
    EXPECT_EQ(v->GetMaxPos(), 20);
    EXPECT_EQ(v->GetPage(), visible);
    EXPECT_EQ(v->GetPos(), 0);

    e.Focus();
    // Ctrl+End scrolls just far enough to put the last line at the bottom.
    e.Press({win::VK_CONTROL, win::VK_END});
    EXPECT_EQ(m->firstVisibleLine(), 20 - visible);
    EXPECT_EQ(v->GetPos(), 20 - visible);
    e.Press({win::VK_CONTROL, win::VK_HOME});
    EXPECT_EQ(m->firstVisibleLine(), 0);
    EXPECT_EQ(v->GetPos(), 0);

    // The bar's moves scroll the lines: the down arrow, the wheel over the field.
    gfx::Rect bar;
    v->GetRect(&bar);
    // 3 pixels above the bar's bottom is inside its 10-pixel down arrow, which scrolls one line.
    e.h().Click(e.window().host(), bar.left + 5, bar.bottom - 3);
    EXPECT_EQ(v->GetPos(), 1);
    EXPECT_EQ(m->firstVisibleLine(), 1);
    // Two wheel notches of 120 toward the user scroll two lines, from 1 to 3.
    m->OnMouseWheel(0, -2 * 120, 0, 0);
    EXPECT_EQ(m->firstVisibleLine(), 3);
    m->OnVScroll(0, 7);  // reset
    EXPECT_EQ(m->firstVisibleLine(), 0);

    // Typing a line break at the bottom scrolls the caret's line into view.
    e.Focus();  // the click on the bar took the focus
    e.SetCaret(e.text().size());
    e.h().Key(win::VK_RETURN);
    EXPECT_EQ(v->GetMaxPos(), 21);
    // The new 21st line becomes the bottom line, and the bar's range and position follow it.
    EXPECT_EQ(m->firstVisibleLine(), 21 - visible);
    EXPECT_EQ(v->GetPos(), 21 - visible);
    // Deleting lines pulls the view back so that no empty page shows.
    m->SetSel(5, static_cast<int32_t>(e.text().size()), false);
    e.h().Key(win::VK_DELETE);
    EXPECT_EQ(m->firstVisibleLine(), 0);
    EXPECT_EQ(v->GetMaxPos(), 1);
}

TEST(MLEdit, TheCaretHidesWhileItsLineIsScrolledOutOfView) {
    MLEditWindow e(kBoth);
    ASSERT_TRUE(e.ok());
    duMLEdit* m = e.edit();
    m->SetText((NumberedLines(20) + u"\r\n" + std::u16string(80, u'w')).c_str());
    e.Focus();
    ASSERT_TRUE(win::GetCaretInfo().shown);
    m->OnVScroll(kScrollThumb, 5);
    EXPECT_FALSE(win::GetCaretInfo().shown);
    m->OnVScroll(kScrollThumb, 0);
    EXPECT_TRUE(win::GetCaretInfo().shown);
    EXPECT_EQ(win::GetCaretInfo().rect.top, kTop + m->textArea().top);
    m->OnHScroll(kScrollThumb, 60);  // the caret at the start of its line is left of the view
    EXPECT_FALSE(win::GetCaretInfo().shown);
    e.h().Key(win::VK_RIGHT);  // a key brings it back into view
    EXPECT_TRUE(win::GetCaretInfo().shown);
    EXPECT_EQ(m->horizontalOffset(), 0);
}

TEST(MLEdit, HorizontalBarFollowsTheWidestLineAndTheCaret) {
    MLEditWindow e(kBoth);
    ASSERT_TRUE(e.ok());
    duMLEdit* m = e.edit();
    duScroll* hb = e.bar(u"h");
    const std::u16string longLine(80, u'w');
    // "short" above 80 "w" characters, wider than the text area.
    e.edit()->SetText((u"short\r\n" + longLine).c_str());
    const int area = m->textArea().width();
    ASSERT_GT(m->layout().widest(), area);
    e.Focus();
    e.Press({win::VK_CONTROL, win::VK_END});
    EXPECT_EQ(m->horizontalOffset(), m->layout().widest() - area);  // never past the widest line
    EXPECT_EQ(hb->GetPos(), m->horizontalOffset());
    // The caret at the end of the long line stays within the text area's right edge.
    EXPECT_LE(m->CaretPoint().x, m->textArea().right);
    e.h().Key(win::VK_HOME);
    EXPECT_EQ(m->horizontalOffset(), 0);
    EXPECT_EQ(hb->GetPos(), 0);
    m->OnHScroll(3, 40);
    EXPECT_EQ(m->horizontalOffset(), 40);
}

TEST(MLEdit, PasteKeepsTabsAndLineBreaksOnly) {
    MLEditWindow e;
    ASSERT_TRUE(e.ok());
    e.Focus();
    // The tab and all three break forms survive, every break becoming "\r\n". The control
    // characters 0x01 and 0x1b are dropped.
    win::SetClipboardText(u"a\tb\nc\x01" u"d\r\r\ne\rf\x1b");
    e.Press({win::VK_CONTROL, 'V'});
    EXPECT_EQ(e.text(), u"a\tb\r\ncd\r\ne\r\nf");
    // Copy and cut give the characters as they are.
    e.edit()->SetSel(0, 3, false);
    // Ctrl+X of 0 to 3 puts "a\tb" on the clipboard as it stands. Ctrl+A then selects everything,
    // and Ctrl+Insert copies it.
    e.Press({win::VK_CONTROL, 'X'});
    EXPECT_EQ(win::GetClipboardText(), u"a\tb");
    EXPECT_EQ(e.text(), u"\r\ncd\r\ne\r\nf");
    e.Press({win::VK_CONTROL, 'A'});
    EXPECT_EQ(e.Sel(), std::make_pair(size_t{0}, e.text().size()));
    e.Press({win::VK_CONTROL, win::VK_INSERT});
    EXPECT_EQ(win::GetClipboardText(), e.text());
}

TEST(MLEdit, ControlCharactersOtherThanTheTableAreIgnored) {
    MLEditWindow e;
    ASSERT_TRUE(e.ok());
    e.Focus();
    // Characters 2, 26, 27 and 127 sent as WM_CHAR insert nothing.
    for (char16_t c : {char16_t{2}, char16_t{26}, char16_t{27}, char16_t{127}}) win::SendMessage(e.window().host(), win::WM_CHAR, c, 0);
    EXPECT_EQ(e.text(), u"");
    win::SendMessage(e.window().host(), win::WM_CHAR, 10, 0);  // Ctrl+Enter
    EXPECT_EQ(e.text(), u"\r\n");
    // A code point above 0xFFFF goes in as a surrogate pair of two units, so the text grows from 2
    // to 4 and Left goes from 4 to 2.
    win::SendMessage(e.window().host(), win::WM_UNICHAR, 0x1F600, 0);
    EXPECT_EQ(e.text(), u"\r\n\xD83D\xDE00");
    e.h().Key(win::VK_LEFT);  // a surrogate pair is one step
    EXPECT_EQ(e.Sel().second, 2u);
}

TEST(MLEdit, LimitAfterALongerSetTextLeavesNoRoomToType) {
    MLEditWindow e;
    ASSERT_TRUE(e.ok());
    // SetText takes ten units more than kText, while typing and Enter respect the limit.
    const std::u16string big(MultiLineEditLimits::kText + 10, u'a');
    e.edit()->SetText(big.c_str());
    EXPECT_EQ(e.text().size(), big.size());
    e.Focus();
    e.h().TypeText(u"b");
    e.h().Key(win::VK_RETURN);
    EXPECT_EQ(e.text(), big);
    e.Press({win::VK_CONTROL, win::VK_END});
    e.h().Key(win::VK_BACK);  // deleting still works
    EXPECT_EQ(e.text().size(), big.size() - 1);

    // One character of room: a line break does not go in by half.
    const std::u16string almost(MultiLineEditLimits::kText - 1, u'a');
    e.edit()->SetText(almost.c_str());
    e.Press({win::VK_CONTROL, win::VK_END});
    // A line break needs two units and only one is free, so nothing goes in. Of "bc", only "b"
    // fits.
    e.h().Key(win::VK_RETURN);
    EXPECT_EQ(e.text(), almost);
    e.h().TypeText(u"bc");
    EXPECT_EQ(e.text(), almost + u"b");
}

TEST(MLEdit, ClickPutsTheCaretOnTheLineAndDraggingBelowSelectsLineByLine) {
    MLEditWindow e(kVertOnly);
    ASSERT_TRUE(e.ok());
    duMLEdit* m = e.edit();
    m->SetText(NumberedLines(20).c_str());
    // Each numbered line is 8 units, so the third line starts at 16. The click is 1 pixel below
    // that line's top.
    const int lh = m->lineHeight();
    const int lineTop = kTop + m->textArea().top;
    // A click on the third line's left edge: the start of that line.
    e.h().Click(e.window().host(), kLeft + m->textArea().left, lineTop + 2 * lh + 1);
    EXPECT_EQ(e.Sel(), std::make_pair(size_t{16}, size_t{16}));
    EXPECT_TRUE(e.Focused(u"m"));

    // Held below the text area, the selection grows one line per 100 ms and scrolls.
    e.h().Press(e.h().ToScreen(e.window().host(), kLeft + m->textArea().left, lineTop + 1).x,
                e.h().ToScreen(e.window().host(), kLeft + m->textArea().left, lineTop + 1).y);
    const gfx::Point below = e.h().ToScreen(e.window().host(), kLeft + m->textArea().left, kTop + kHeight + 5);
    e.h().MoveTo(below.x, below.y);
    // The selection end right after the move. Each 100 ms tick then adds one line and scrolls the
    // view.
    const size_t visibleEnd = e.Sel().second;
    e.h().Advance(100);
    e.h().Advance(100);
    e.h().Advance(100);
    EXPECT_EQ(e.Sel().first, 0u);
    EXPECT_EQ(m->layout().LineOf(e.Sel().second, false), m->layout().LineOf(visibleEnd, false) + 3);
    EXPECT_GT(m->firstVisibleLine(), 0);
    // After the release, the timer no longer grows the selection.
    e.h().Release(below.x, below.y);
    const auto after = e.Sel();
    e.h().Advance(300);
    EXPECT_EQ(e.Sel(), after);
}

TEST(MLEdit, SelectionIsHighlightedOnlyWithTheFocusOnEveryLine) {
    // selectcolor is pure blue, read back as 0xFF0000FF on the white 0xFFFFFFFF background.
    MLEditWindow e(kNoBars, u"selectcolor=\"RGB(0,0,255)\"");
    ASSERT_TRUE(e.ok());
    duMLEdit* m = e.edit();
    m->SetText(u"abcdef\r\nabcdef");
    const gfx::Bitmap plain = e.window().Paint(m, 0xFFFFFFFFu);
    m->SetSel(2, 10, false);
    // Without the focus, a selection paints nothing, so the bitmap equals the one without it.
    EXPECT_TRUE(e.window().Paint(m, 0xFFFFFFFFu) == plain);
    e.Focus();
    m->SetSel(2, 10, false);
    const gfx::Bitmap focused = e.window().Paint(m, 0xFFFFFFFFu);
    const int top = m->textArea().top;
    const int x1 = m->textArea().left + static_cast<int>(m->layout().XInLine(m->model().text(), 0, 4));
    const int x2 = m->textArea().left + static_cast<int>(m->layout().XInLine(m->model().text(), 1, 9));
    EXPECT_EQ(focused.pixel(x1, top), 0xFF0000FFu);                     // first line, selected
    EXPECT_EQ(focused.pixel(x2, top + m->lineHeight()), 0xFF0000FFu);  // second line, selected
    EXPECT_EQ(plain.pixel(x1, top), 0xFFFFFFFFu);
    const int x3 = m->textArea().left + static_cast<int>(m->layout().XInLine(m->model().text(), 1, 11));
    EXPECT_NE(focused.pixel(x3, top + m->lineHeight()), 0xFF0000FFu);  // after the selection
}

}  // namespace
}  // namespace vexlo::ui

namespace vexlo::ui {
namespace {

// Many random keys, characters, pastes, clicks, drags and bar moves, with and without
// wrapping: after each, the lines laid out piece by piece are those of the whole text, they
// cover it without gaps, and the selection and both offsets stay in range.
TEST(MLEdit, RandomInputKeepsTheLinesTheSelectionAndTheOffsetsSound) {
    const uint32_t keys[] = {win::VK_LEFT,  win::VK_RIGHT, win::VK_UP,     win::VK_DOWN,   win::VK_HOME,
                             win::VK_END,   win::VK_PRIOR, win::VK_NEXT,   win::VK_DELETE, win::VK_BACK,
                             win::VK_RETURN, win::VK_TAB,  win::VK_INSERT, 'A',            'X'};
    // The clips mix the break forms, a surrogate pair and a 65-character word.
    const std::u16string clips[] = {u"word ",        u"a\r\nb", u"\n\n", u"x\r\r\ny\rz",
                                    u"\xD83D\xDE00", u"long" + std::u16string(60, u'o') + u" "};
    for (Bars bars : {kNoBars, kBoth}) {
        SCOPED_TRACE(bars);
        MLEditWindow e(bars);
        ASSERT_TRUE(e.ok());
        duMLEdit* m = e.edit();
        e.Focus();
        size_t mostLines = 0;
        uint32_t state = 99;
        // The same generator as Lcg with its own seed, so a failure repeats.
        const auto next = [&state](uint32_t below) {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % below;
        };
        for (int step = 0; step < 1500; ++step) {
            // Eight choices: typing (two of them), a key combination, a paste, a click, SetSel,
            // moves on both bars, and the wheel.
            switch (next(8)) {
                case 0:
                // One to four of "a", "b" or "c", then a space.
                case 1: e.h().TypeText(std::u16string(1 + next(4), static_cast<char16_t>(u'a' + next(3))) + u" "); break;
                case 2: {
                    std::vector<uint32_t> combo;
                    if (next(3) == 0) combo.push_back(win::VK_SHIFT);
                    if (next(3) == 0) combo.push_back(win::VK_CONTROL);
                    combo.push_back(keys[next(std::size(keys))]);
                    e.Press(combo);
                    break;
                }
                case 3:
                    win::SetClipboardText(clips[next(std::size(clips))]);
                    e.Press({win::VK_CONTROL, 'V'});
                    break;
                case 4:
                    // Anywhere in the field's rectangle, bars included.
                    e.h().Click(e.window().host(), kLeft + static_cast<int>(next(kWidth)),
                                kTop + static_cast<int>(next(kHeight)));
                    if (!e.Focused(u"m")) e.Focus();  // a click on a bar takes the focus
                    break;
                // Both ends range from -50 to 349, often outside the text, and the checks below
                // need the selection inside it afterwards.
                case 5: m->SetSel(static_cast<int32_t>(next(400)) - 50, static_cast<int32_t>(next(400)) - 50, next(2) == 0); break;
                case 6:
                    m->OnVScroll(static_cast<int32_t>(next(8)), static_cast<int32_t>(next(40)));
                    m->OnHScroll(static_cast<int32_t>(next(8)), static_cast<int32_t>(next(300)));
                    break;
                // One notch up or two notches down.
                default: m->OnMouseWheel(0, next(2) ? 120 : -240, 0, 0); break;
            }
            const std::u16string text = e.text();
            // The copy keeps the field's measure and wrap width, and LayOutAll then lays it out
            // from scratch for comparison.
            LineLayout whole = m->layout();
            whole.LayOutAll(text);
            ASSERT_EQ(whole.lineCount(), m->layout().lineCount()) << "step " << step;
            size_t expectedStart = 0;
            for (size_t k = 0; k < whole.lineCount(); ++k) {
                const LineRecord& a = m->layout().lines()[k];
                const LineRecord& b = whole.lines()[k];
                ASSERT_TRUE(a.start == b.start && a.length == b.length && a.netLength == b.netLength &&
                            a.ending == b.ending && a.width == b.width)
                    << "step " << step << " line " << k;
                // Each line must start where the one before ended, and the last must end at the
                // text's end, so the lines cover the text without gaps.
                ASSERT_EQ(a.start, expectedStart);
                expectedStart = a.end();
            }
            ASSERT_EQ(expectedStart, text.size());
            ASSERT_LE(m->model().selectionStart(), text.size());
            ASSERT_LE(m->model().selectionEnd(), text.size());
            ASSERT_GE(m->firstVisibleLine(), 0);
            ASSERT_GE(m->horizontalOffset(), 0);
            mostLines = std::max(mostLines, whole.lineCount());
        }
        EXPECT_GT(mostLines, 10u);  // the input reached the field
    }
}

}  // namespace
}  // namespace vexlo::ui
