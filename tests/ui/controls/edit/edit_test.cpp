// The single-line edit in a skin window on the headless display: typing and keys through
// the window's routing, clipboard, modes, mouse selection with the drag timer, scrolling,
// the change notification and painting.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/edit/edit.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

using testing::SkinWindow;
using testing::StandardTheme;

// These match the left and top attributes in the markup, and turn edit-relative positions into
// host-window coordinates.
constexpr int kLeft = 10;
constexpr int kTop = 10;

// A window with one edit "e" at (10, 10), 150 by 20, in font "f", with extra attributes.
class EditWindow {
public:
    // The attributes are spliced in before the closing "/>", after the space already in the
    // markup, so each test adds only its own attributes.
    explicit EditWindow(std::u16string_view attributes = {})
        : w_(StandardTheme(), u"<edit name=\"e\" font=\"f\" left=\"10\" top=\"10\" width=\"150\" height=\"20\" " +
                                  std::u16string(attributes) + u"/>") {}
    // Fails both when the skin window did not load and when no element "e" can be found as a
    // duEdit.
    bool ok() { return w_.ok() && edit(); }
    duEdit* edit() { return w_.FindAs<duEdit>(u"e"); }
    SkinWindow& window() { return w_; }
    headless::HeadlessHarness& h() { return w_.harness(); }
    std::u16string text() { return edit()->GetText(); }

    // A click inside the text area gives the edit the focus (the caret at the click).
    void Focus() { ClickAt(0); }
    // PosFromChar is relative to the edit, so adding kLeft gives the host x. The tests pair it
    // with kTop + 5, which lies inside the 20-pixel height.
    int XOf(int32_t index) { return kLeft + edit()->PosFromChar(index).x; }
    void ClickAt(int32_t index) { h().Click(w_.host(), XOf(index), kTop + 5); }
    void Ctrl(uint32_t key) { h().KeyCombo({win::VK_CONTROL, key}); }
    void Shift(uint32_t key) { h().KeyCombo({win::VK_SHIFT, key}); }
    // Messages go to the host window rather than to the edit, so they take the window's routing.
    // MessagesWaitForTheFocus shows they only reach the edit once it has the focus.
    void Send(uint32_t message, uintptr_t w = 0, intptr_t l = 0) { win::SendMessage(w_.host(), message, w, l); }
    // Notifications build up from the window's creation, so tests compare this count with one
    // taken earlier rather than with an absolute value.
    size_t Changes() {
        size_t n = 0;
        for (const auto& note : w_.notifications) n += note.code == kNotifyEditChange;
        return n;
    }
    // Returns start and end in the order they were set, so a backward selection reads as (7, 2),
    // not as low and high.
    std::pair<size_t, size_t> Sel() { return {edit()->model().selectionStart(), edit()->model().selectionEnd()}; }

private:
    SkinWindow w_;
};

TEST(Edit, TypingAndUndoThroughTheKeyboard) {
    EditWindow e;
    ASSERT_TRUE(e.ok());
    e.Focus();
    e.h().TypeText(u"abc");
    EXPECT_EQ(e.text(), u"abc");
    // The keyboard runs the same single-record undo as the model. Ctrl+Z takes back all three
    // typed characters, and a second Ctrl+Z brings them back.
    e.Ctrl('Z');
    EXPECT_EQ(e.text(), u"");
    e.Ctrl('Z');
    EXPECT_EQ(e.text(), u"abc");

    // The three backspaces form one record, so one Ctrl+Z restores all of "abc".
    for (int i = 0; i < 3; ++i) e.h().Key(win::VK_BACK);
    EXPECT_EQ(e.text(), u"");
    e.Ctrl('Z');
    EXPECT_EQ(e.text(), u"abc");
    // Alt+Backspace undoes as well.
    e.h().KeyCombo({win::VK_MENU, win::VK_BACK});
    EXPECT_EQ(e.text(), u"");
    // Ctrl+Backspace deletes nothing.
    e.h().TypeText(u"xy");
    e.Ctrl(win::VK_BACK);
    EXPECT_EQ(e.text(), u"xy");
}

TEST(Edit, EveryReplacementAndSetTextSendTheChangeCode) {
    EditWindow e(u"text=\"hi\"");
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e.text(), u"hi");
    // A text given in the markup starts with a caret at 0, not at its end.
    EXPECT_EQ(e.Sel(), std::make_pair(size_t{0}, size_t{0}));
    e.Focus();
    const size_t before = e.Changes();
    e.h().TypeText(u"a");
    EXPECT_EQ(e.Changes(), before + 1);
    e.h().Key(win::VK_LEFT);  // moving changes nothing
    EXPECT_EQ(e.Changes(), before + 1);
    // SetText resets the selection to 0 and the horizontal offset to 0, and leaves no undo record,
    // as the Ctrl+Z below shows.
    e.edit()->SetText(u"new text");
    EXPECT_EQ(e.text(), u"new text");
    EXPECT_EQ(e.Changes(), before + 3);  // the replacement, then once more
    EXPECT_EQ(e.Sel(), std::make_pair(size_t{0}, size_t{0}));
    EXPECT_EQ(e.edit()->horizontalOffset(), 0u);
    e.Ctrl('Z');  // setting the text left nothing to undo
    EXPECT_EQ(e.text(), u"new text");
}

TEST(Edit, LimitCutsPastedAndTypedTextButStillNotifies) {
    EditWindow e;
    ASSERT_TRUE(e.ok());
    // With limit 5 and "abcd", the caret at the end has room for 1, so the pasted "xyz" becomes
    // "x". Typing into the full field then adds nothing, yet it still counts as one change,
    // matching the model returning true for a replacement cut to nothing.
    e.edit()->SetLimitText(5);
    e.edit()->SetText(u"abcd");
    e.Focus();
    e.h().Key(win::VK_END);
    win::SetClipboardText(u"xyz");
    e.Ctrl('V');
    EXPECT_EQ(e.text(), u"abcdx");
    const size_t before = e.Changes();
    e.h().TypeText(u"q");
    EXPECT_EQ(e.text(), u"abcdx");
    EXPECT_EQ(e.Changes(), before + 1);
}

TEST(Edit, NumberModeFiltersTypingButNotPasting) {
    EditWindow e(u"number=\"true\"");
    ASSERT_TRUE(e.ok());
    EXPECT_TRUE(e.edit()->GetNumber());
    e.Focus();
    // "a" and "+" are dropped while "-" and the digits are kept. The paste of "+x" below goes in
    // unfiltered.
    e.h().TypeText(u"-1a2+3");
    EXPECT_EQ(e.text(), u"-123");
    win::SetClipboardText(u"+x");
    e.Ctrl('V');
    EXPECT_EQ(e.text(), u"-123+x");
}

TEST(Edit, PasteLeavesOutControlCharacters) {
    EditWindow e;
    ASSERT_TRUE(e.ok());
    e.Focus();
    win::SetClipboardText(u"line one\r\nline\ttwo");
    e.Ctrl('V');
    // Paste goes through single-line filtering, so CR, LF and tab vanish without leaving a space.
    EXPECT_EQ(e.text(), u"line onelinetwo");
}

TEST(Edit, ReadOnlyKeepsItsTextButSelectsAndCopies) {
    EditWindow e(u"readonly=\"true\" text=\"fixed\"");
    ASSERT_TRUE(e.ok());
    // The focusing click is at index 0, so Shift+End below selects the whole text, and copying is
    // still allowed in read-only mode.
    e.Focus();
    e.h().TypeText(u"x");
    e.h().Key(win::VK_DELETE);
    e.h().Key(win::VK_BACK);
    win::SetClipboardText(u"pasted");
    e.Ctrl('V');
    e.Ctrl('X');
    e.Send(win::WM_CLEAR);
    EXPECT_EQ(e.text(), u"fixed");
    e.Shift(win::VK_END);
    e.Ctrl('C');
    EXPECT_EQ(win::GetClipboardText(), u"fixed");
}

TEST(Edit, PasswordShowsStarsAndNeverHandsOutItsCharacters) {
    gfx::Bitmap starsPicture;
    {
        // The closing brace destroys this window before the password window is built. The picture
        // of a plain field showing six stars then serves as the reference for the six-character
        // "secret".
        EditWindow stars(u"text=\"******\"");  // one skin window at a time
        ASSERT_TRUE(stars.ok());
        starsPicture = stars.window().Paint(stars.edit(), 0xFFFFFFFFu);
    }
    EditWindow e(u"password=\"true\" text=\"secret\"");
    ASSERT_TRUE(e.ok());
    EXPECT_TRUE(e.window().Paint(e.edit(), 0xFFFFFFFFu) == starsPicture);
    EXPECT_EQ(e.edit()->GetPasswordChar(), u'*');

    e.Focus();
    // The clipboard is seeded so the final check can prove that none of the copy paths, by Ctrl+C,
    // Ctrl+Insert or WM_COPY, and neither cut wrote to it.
    win::SetClipboardText(u"before");
    e.Ctrl('A' + 2);  // Ctrl+C
    e.Shift(win::VK_END);
    e.Ctrl('C');
    e.Ctrl(win::VK_INSERT);
    e.Send(win::WM_COPY);
    e.Ctrl('X');  // refused: the text stays
    EXPECT_EQ(e.text(), u"secret");
    // In password mode, Shift+Delete and WM_CUT remove the selection without copying it, while
    // Ctrl+X leaves the text in place.
    e.Shift(win::VK_DELETE);  // a cut that only deletes
    EXPECT_EQ(e.text(), u"");
    e.Ctrl('Z');
    EXPECT_EQ(e.text(), u"secret");
    e.Send(win::WM_CUT);
    EXPECT_EQ(e.text(), u"");
    EXPECT_EQ(win::GetClipboardText(), u"before");
}

TEST(Edit, ClipboardKeysAndMessages) {
    EditWindow e(u"text=\"one two\"");
    ASSERT_TRUE(e.ok());
    e.Focus();
    // From the caret at 0, the word step goes past "one" and its space to 4, so the selection is
    // "one ".
    e.h().KeyCombo({win::VK_CONTROL, win::VK_SHIFT, win::VK_RIGHT});  // "one "
    e.Ctrl(win::VK_INSERT);
    EXPECT_EQ(win::GetClipboardText(), u"one ");
    e.Shift(win::VK_DELETE);  // cut
    EXPECT_EQ(e.text(), u"two");
    e.h().Key(win::VK_END);
    e.Shift(win::VK_INSERT);  // paste
    EXPECT_EQ(e.text(), u"twoone ");
    // Each clipboard message acts on the current selection, as the keys do. WM_CLEAR deletes "two"
    // without touching the clipboard, which still holds "two" for the WM_PASTE that follows.
    e.edit()->SetSel(0, 3);
    e.Send(win::WM_COPY);
    EXPECT_EQ(win::GetClipboardText(), u"two");
    e.Send(win::WM_CLEAR);
    EXPECT_EQ(e.text(), u"one ");
    e.Send(win::WM_PASTE);
    EXPECT_EQ(e.text(), u"twoone ");
    e.edit()->SetSel(0, 3);
    e.Send(win::WM_CUT);
    EXPECT_EQ(e.text(), u"one ");
    EXPECT_EQ(win::GetClipboardText(), u"two");
}

// X users' selected text: every selection offers it, the middle button pastes it at the
// point, a password field and an empty selection leave the last offer alone.
TEST(Edit, SelectionIsOfferedAsPrimaryAndTheMiddleButtonPastesIt) {
    EditWindow e(u"text=\"alpha beta\"");
    ASSERT_TRUE(e.ok());
    e.Focus();
    // Index 7 lies inside "beta", so the double click selects 6..10. ToScreen is needed because
    // DoubleClick takes screen coordinates.
    const gfx::Point word = e.h().ToScreen(e.window().host(), e.XOf(7), kTop + 5);
    e.h().DoubleClick(word.x, word.y);  // "beta"
    EXPECT_EQ(win::GetPrimarySelectionText(), u"beta");
    // Collapsing to an empty selection offers nothing new, so the primary text stays "beta".
    e.edit()->SetSel(0, 0);
    EXPECT_EQ(win::GetPrimarySelectionText(), u"beta");

    // The middle button pastes at the character under it, leaving the clipboard alone.
    win::SetClipboardText(u"clip");
    // Index 5 is the boundary between "alpha" and the space, so the primary text "beta" goes in
    // there and gives "alphabeta beta".
    e.h().Click(e.window().host(), e.XOf(5), kTop + 5, win::MouseButton::Middle);
    EXPECT_EQ(e.text(), u"alphabeta beta");
    EXPECT_EQ(win::GetClipboardText(), u"clip");
    // Beside the edit it does nothing.
    e.h().Click(e.window().host(), kLeft + 170, kTop + 5, win::MouseButton::Middle);
    EXPECT_EQ(e.text(), u"alphabeta beta");

}

TEST(Edit, PasswordAndReadOnlyFieldsStayOutOfPrimary) {
    {
        EditWindow secret(u"password=\"true\" text=\"hidden\"");
        ASSERT_TRUE(secret.ok());
        win::SetPrimarySelectionText(u"before");
        // An end of -1 selects the whole "hidden", yet the password field does not offer it, so
        // the earlier primary text survives.
        secret.edit()->SetSel(0, -1);
        EXPECT_EQ(win::GetPrimarySelectionText(), u"before");
    }
    {
        EditWindow readOnly(u"readonly=\"true\" text=\"fixed\"");
        ASSERT_TRUE(readOnly.ok());
        win::SetPrimarySelectionText(u"more");
        // The middle button finds primary text waiting, but the read-only field does not insert
        // it.
        readOnly.h().Click(readOnly.window().host(), readOnly.XOf(2), kTop + 5, win::MouseButton::Middle);
        EXPECT_EQ(readOnly.text(), u"fixed");
    }
}

TEST(Edit, MovementKeys) {
    // Each row starts with the caret at `from` (no selection) in "one two  three".
    struct Case {
        // Each key is pressed in list order and released in reverse, so modifiers stay held around
        // the last key.
        std::vector<uint32_t> keys;  // pressed together, in order
        size_t from;
        size_t start;
        size_t end;
    };
    // The rows with Ctrl follow the model's word boundaries, so the step right from 4 lands at 9,
    // past both spaces. With Shift, the start stays at `from` and only the end moves.
    const std::vector<Case> cases = {
        {{win::VK_HOME}, 5, 0, 0},
        {{win::VK_END}, 5, 14, 14},
        {{win::VK_LEFT}, 5, 4, 4},
        {{win::VK_LEFT}, 0, 0, 0},
        {{win::VK_RIGHT}, 5, 6, 6},
        {{win::VK_RIGHT}, 14, 14, 14},
        {{win::VK_CONTROL, win::VK_LEFT}, 5, 4, 4},
        {{win::VK_CONTROL, win::VK_LEFT}, 4, 0, 0},
        {{win::VK_CONTROL, win::VK_LEFT}, 0, 0, 0},
        {{win::VK_CONTROL, win::VK_RIGHT}, 0, 4, 4},
        {{win::VK_CONTROL, win::VK_RIGHT}, 4, 9, 9},
        {{win::VK_CONTROL, win::VK_RIGHT}, 14, 14, 14},
        {{win::VK_SHIFT, win::VK_HOME}, 5, 5, 0},
        {{win::VK_SHIFT, win::VK_RIGHT}, 5, 5, 6},
        {{win::VK_SHIFT, win::VK_CONTROL, win::VK_RIGHT}, 4, 4, 9},
        {{win::VK_MENU, win::VK_HOME}, 5, 5, 5},  // nothing while Alt is held
    };
    for (const Case& c : cases) {
        EditWindow e(u"text=\"one two  three\"");
        ASSERT_TRUE(e.ok());
        e.Focus();
        // The selection is placed directly after the focusing click, because that click put the
        // caret at 0.
        e.edit()->SetSel(static_cast<int32_t>(c.from), static_cast<int32_t>(c.from));
        for (uint32_t k : c.keys) e.h().KeyDown(k);
        for (auto k = c.keys.rbegin(); k != c.keys.rend(); ++k) e.h().KeyUp(*k);
        EXPECT_EQ(e.Sel(), std::make_pair(c.start, c.end)) << "key " << c.keys.back() << " from " << c.from;
    }
}

TEST(Edit, DeleteKeyCombinations) {
    // "abcdef" with the caret at 3, or (sel) with "cd" selected.
    struct Case {
        std::vector<uint32_t> keys;
        bool selection;
        std::u16string text;
    };
    // With the caret at 3, Shift+Delete without a selection removes the character before the
    // caret, like Backspace. Ctrl+Delete removes from the caret to the end, and Shift+Ctrl+Delete
    // changes nothing.
    const std::vector<Case> cases = {
        {{win::VK_DELETE}, false, u"abcef"},
        {{win::VK_SHIFT, win::VK_DELETE}, false, u"abdef"},
        {{win::VK_CONTROL, win::VK_DELETE}, false, u"abc"},
        {{win::VK_SHIFT, win::VK_CONTROL, win::VK_DELETE}, false, u"abcdef"},
        {{win::VK_DELETE}, true, u"abef"},
        {{win::VK_SHIFT, win::VK_DELETE}, true, u"abef"},
        {{win::VK_BACK}, false, u"abdef"},
        {{win::VK_BACK}, true, u"abef"},
    };
    for (const Case& c : cases) {
        EditWindow e(u"text=\"abcdef\"");
        ASSERT_TRUE(e.ok());
        e.Focus();
        if (c.selection) e.edit()->SetSel(2, 4);
        else e.edit()->SetSel(3, 3);
        for (uint32_t k : c.keys) e.h().KeyDown(k);
        for (auto k = c.keys.rbegin(); k != c.keys.rend(); ++k) e.h().KeyUp(*k);
        EXPECT_EQ(e.text(), c.text) << "key " << c.keys.back() << (c.selection ? " on a selection" : "");
    }
}

TEST(Edit, SelectionPrimitiveAndGetSel) {
    EditWindow e(u"text=\"abcdef\"");
    ASSERT_TRUE(e.ok());
    e.edit()->SetSelection(3, 1);
    EXPECT_EQ(e.Sel(), std::make_pair(size_t{3}, size_t{1}));
    // GetSel packs the start into the high 16 bits and the end into the low 16, so (3, 1) reads as
    // (3 << 16) | 1.
    EXPECT_EQ(e.edit()->GetSel(), (3u << 16) | 1u);
    // A start of -1 collapses to a caret at 1 and leaves the second argument unused, as in the
    // model.
    e.edit()->SetSelection(-1, 0);
    EXPECT_EQ(e.Sel(), std::make_pair(size_t{1}, size_t{1}));
}

TEST(Edit, PositionsAndNearestBoundary) {
    EditWindow e(u"text=\"Wide iiii MMMM\"");
    ASSERT_TRUE(e.ok());
    duEdit* d = e.edit();
    const int32_t length = static_cast<int32_t>(e.text().size());
    // Every boundary from 0 to the length must round-trip from position to character and back.
    for (int32_t i = 0; i <= length; ++i) EXPECT_EQ(d->CharFromPos(d->PosFromChar(i).x, 0), i) << i;
    EXPECT_EQ(d->PosFromChar(0).x, d->textArea().left);
    EXPECT_EQ(d->PosFromChar(0).y, d->textArea().top);
    EXPECT_EQ(d->PosFromChar(999).x, d->PosFromChar(length).x);
    // A point goes to the nearer boundary; one pixel left of the middle still goes left.
    const int left = d->PosFromChar(11).x;
    const int right = d->PosFromChar(12).x;  // "M" is wide
    ASSERT_GT(right - left, 4);
    EXPECT_EQ(d->CharFromPos(left + 1, 0), 11);
    EXPECT_EQ(d->CharFromPos(right - 1, 0), 12);
    // Points left or right of the text clamp to 0 and to the length.
    EXPECT_EQ(d->CharFromPos(-50, 0), 0);
    EXPECT_EQ(d->CharFromPos(5000, 0), length);
}

TEST(Edit, NoPointFallsBetweenTheHalvesOfASurrogatePair) {
    EditWindow e;
    ASSERT_TRUE(e.ok());
    duEdit* d = e.edit();
    d->SetText(u"a\U0001F600b");
    // In "a", pair, "b", the pair takes units 1 and 2, so boundary 2 would split it. The scan
    // covers 2 pixels either side of the pair and never returns 2.
    const int from = d->PosFromChar(1).x;
    const int to = d->PosFromChar(3).x;
    ASSERT_GT(to, from);
    for (int x = from - 2; x <= to + 2; ++x) EXPECT_NE(d->CharFromPos(x, 0), 2) << x;
}

TEST(Edit, CaretScrollsIntoViewByThirds) {
    std::u16string longText(200, u'x');
    EditWindow e(u"text=\"" + longText + u"\"");
    ASSERT_TRUE(e.ok());
    duEdit* d = e.edit();
    e.Focus();
    // The focusing click at 0 leaves the view unscrolled. End then has to scroll right for the
    // caret at 200 to fit.
    EXPECT_EQ(d->horizontalOffset(), 0u);
    e.h().Key(win::VK_END);
    EXPECT_GT(d->horizontalOffset(), 0u);
    const gfx::Rect area = d->textArea();
    EXPECT_LE(d->PosFromChar(200).x, area.right);
    // After scrolling, the caret lies within the right edge and no more than a third of the width
    // from it, with 10 pixels of slack.
    EXPECT_GE(d->PosFromChar(200).x, area.right - area.width() / 3 - 10);
    // Back left: the caret ends at least a third inside the left edge.
    for (int i = 0; i < 40; ++i) e.h().Key(win::VK_LEFT);
    const int caret = d->PosFromChar(static_cast<int32_t>(d->model().selectionEnd())).x;
    EXPECT_GE(caret, area.left);
    EXPECT_LE(caret, area.right);
    e.h().Key(win::VK_HOME);
    EXPECT_EQ(d->horizontalOffset(), 0u);
    // The caret of the window follows the selection end.
    EXPECT_EQ(win::GetCaretInfo().rect.left, kLeft + d->PosFromChar(0).x);
}

TEST(Edit, AShortTextIsNeverLeftScrolledOutOfView) {
    // A text that fits the field shows from its first character, however it became short:
    // typed over, undone, or deleted down.
    struct Case {
        const char* name;
        std::function<void(EditWindow&)> shorten;
    } cases[] = {
        {"typed over", [](EditWindow& e) { e.edit()->SetSelection(0, 200); e.h().TypeText(u"ab"); }},
        {"undone", [](EditWindow& e) { e.Ctrl('Z'); }},
        {"deleted down", [](EditWindow& e) { for (int i = 0; i < 196; ++i) e.h().Key(win::VK_BACK); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditWindow e;
        ASSERT_TRUE(e.ok());
        e.Focus();
        e.h().TypeText(std::u16string(200, u'x'));
        ASSERT_GT(e.edit()->horizontalOffset(), 0u);
        c.shorten(e);
        ASSERT_LT(e.text().size(), 10u);
        EXPECT_EQ(e.edit()->horizontalOffset(), 0u);
        EXPECT_EQ(e.edit()->PosFromChar(0).x, e.edit()->textArea().left);
        EXPECT_EQ(win::GetCaretInfo().rect.left, e.XOf(static_cast<int32_t>(e.edit()->model().selectionEnd())));
    }
}

TEST(Edit, DragBackwardsKeepsTheStartAndTheCaretAtTheEnd) {
    EditWindow e(u"text=\"abcdefghij\"");
    ASSERT_TRUE(e.ok());
    auto& h = e.h();
    const gfx::Point from = h.ToScreen(e.window().host(), e.XOf(7), kTop + 5);
    const gfx::Point to = h.ToScreen(e.window().host(), e.XOf(2), kTop + 5);
    h.Press(from.x, from.y);
    h.MoveTo(to.x, to.y);
    h.Release(to.x, to.y);
    // The press at 7 stays as the start and the release at 2 becomes the end, so GetSel reads (7
    // << 16) | 2 and the caret sits at 2.
    EXPECT_EQ(e.edit()->GetSel(), (7u << 16) | 2u);
    EXPECT_EQ(e.Sel(), std::make_pair(size_t{7}, size_t{2}));
    EXPECT_EQ(win::GetCaretInfo().rect.left, kLeft + e.edit()->PosFromChar(2).x);
}

TEST(Edit, DraggingPastTheRightEdgeSelectsOneMoreCharacterEvery100Ms) {
    std::u16string longText(60, u'w');
    EditWindow e(u"text=\"" + longText + u"\"");
    ASSERT_TRUE(e.ok());
    auto& h = e.h();
    const gfx::Point at = h.ToScreen(e.window().host(), e.XOf(1), kTop + 5);
    h.Press(at.x, at.y);
    // This point is 20 pixels past the right edge of the 150-pixel field, which starts the drag
    // timer.
    const gfx::Point beyond = h.ToScreen(e.window().host(), kLeft + 150 + 20, kTop + 5);
    h.MoveTo(beyond.x, beyond.y);
    const size_t start = e.Sel().second;
    // At 99 ms nothing changes, at 100 the end moves by one, and 300 ms more adds three, giving
    // start + 4. The long advance then stops at the end of the 60 characters.
    h.Advance(99);
    EXPECT_EQ(e.Sel().second, start);
    h.Advance(1);
    EXPECT_EQ(e.Sel().second, start + 1);
    h.Advance(300);
    EXPECT_EQ(e.Sel().second, start + 4);
    h.Advance(100 * 100);
    EXPECT_EQ(e.Sel(), std::make_pair(size_t{1}, size_t{60}));
    EXPECT_GT(e.edit()->horizontalOffset(), 0u);
    h.Release(beyond.x, beyond.y);
    h.MoveTo(at.x, at.y);
    // After the release, moving back and waiting leaves the selection as it was, so the timer
    // stopped with the button.
    h.Advance(500);  // the timer stopped with the button
    EXPECT_EQ(e.Sel(), std::make_pair(size_t{1}, size_t{60}));
}

TEST(Edit, DoubleClickSelectsTheWordAndTheSpacesAfterIt) {
    EditWindow e(u"text=\"one two  three\"");
    ASSERT_TRUE(e.ok());
    auto& h = e.h();
    const gfx::Point p = h.ToScreen(e.window().host(), e.XOf(5), kTop + 5);
    h.DoubleClick(p.x, p.y);
    // Index 5 is inside "two", so the selection runs from 4 to 9, the start of "three".
    EXPECT_EQ(e.Sel(), std::make_pair(size_t{4}, size_t{9}));
}

TEST(Edit, UnicodeCharacterMessage) {
    EditWindow e;
    ASSERT_TRUE(e.ok());
    e.Focus();
    duEdit* d = e.edit();
    // With UNICODE_NOCHAR the message returns 1 and types nothing.
    EXPECT_EQ(d->OnWndProc(e.window().host(), win::WM_UNICHAR, win::UNICODE_NOCHAR, 0), 1);
    e.Send(win::WM_UNICHAR, 0x41);
    // 0x1F600 goes in as a surrogate pair, and 0x110000 is dropped. The text length is therefore 3
    // units: "A" plus the two halves of the pair.
    e.Send(win::WM_UNICHAR, 0x1F600);
    e.Send(win::WM_UNICHAR, 0x110000);  // beyond the typed range
    EXPECT_EQ(e.text(), u"A\U0001F600");
    EXPECT_EQ(d->OnWndProc(e.window().host(), win::WM_GETTEXTLENGTH, 0, 0), 3);
}

TEST(Edit, MessagesWaitForTheFocus) {
    EditWindow e;
    ASSERT_TRUE(e.ok());
    // Before the focusing click, WM_CHAR sent through the host does not reach the edit.
    e.Send(win::WM_CHAR, u'a');
    EXPECT_EQ(e.text(), u"");
    e.Focus();
    e.Send(win::WM_CHAR, u'a');
    EXPECT_EQ(e.text(), u"a");
}

TEST(Edit, FocusMakesACaretOfTheLineHeightAtTheSelectionEnd) {
    EditWindow e(u"text=\"abc\"");
    ASSERT_TRUE(e.ok());
    EXPECT_FALSE(win::GetCaretInfo().shown);
    e.ClickAt(2);
    const win::CaretInfo caret = win::GetCaretInfo();
    EXPECT_TRUE(caret.shown);
    EXPECT_EQ(caret.window, e.window().host());
    EXPECT_EQ(caret.rect.height(), e.edit()->lineHeight());
    EXPECT_EQ(caret.rect.left, e.XOf(2));
    // The caret's top is the text area's top shifted by kTop, and its height is the edit's line
    // height.
    EXPECT_EQ(caret.rect.top, kTop + e.edit()->textArea().top);
    // Losing the focus to the window's root takes the caret away.
    SetFocusPlugin(RecordOf(e.edit()), RecordOf(e.edit())->root());
    EXPECT_FALSE(win::GetCaretInfo().shown);
}

TEST(Edit, SelectionIsHighlightedOnlyWithTheFocus) {
    EditWindow e(u"text=\"abcdef\" selectcolor=\"RGB(0,0,255)\"");
    ASSERT_TRUE(e.ok());
    duEdit* d = e.edit();
    const gfx::Bitmap plain = e.window().Paint(d, 0xFFFFFFFFu);
    d->SetSel(1, 4);
    // Without the focus, a selection paints the same as no selection.
    EXPECT_TRUE(e.window().Paint(d, 0xFFFFFFFFu) == plain);
    e.Focus();
    d->SetSel(1, 4);
    const gfx::Bitmap focused = e.window().Paint(d, 0xFFFFFFFFu);
    // The sample point is the middle of the selected "bcd" on the text area's top row, which must
    // show the selectcolor from the markup.
    const int x = (d->PosFromChar(1).x + d->PosFromChar(4).x) / 2;
    const int y = d->textArea().top;
    EXPECT_EQ(focused.pixel(x, y), 0xFF0000FFu);
    EXPECT_EQ(plain.pixel(x, y), 0xFFFFFFFFu);
    // Around the text nothing is drawn: the background shows through.
    EXPECT_EQ(focused.pixel(d->PosFromChar(6).x + 2, y), 0xFFFFFFFFu);
}

TEST(Edit, HoverFollowsTheMouseThroughTheWindowMessages) {
    EditWindow e;
    ASSERT_TRUE(e.ok());
    e.h().MoveTo(e.window().host(), kLeft + 5, kTop + 5);
    // The test reads the 2 bit of GetState. It is set while the mouse is over the field and clear
    // at (5, 80), which is below the 20-pixel-high field.
    EXPECT_EQ(e.edit()->GetState() & 2u, 2u);
    e.h().MoveTo(e.window().host(), 5, 80);
    EXPECT_EQ(e.edit()->GetState() & 2u, 0u);
}

}  // namespace
}  // namespace vexlo::ui

namespace vexlo::ui {
namespace {

TEST(Edit, IBeamOverTheTextAreaArrowBesideIt) {
    // The right border keeps 40 pixels of the field outside the text area.
    EditWindow e(u"rightborder=\"40\" text=\"abc\"");
    ASSERT_TRUE(e.ok());
    // At 20 pixels in, the mouse is inside the text area. At 140 it is still inside the 150-pixel
    // field but within the 40-pixel right border.
    e.h().MoveTo(e.window().host(), kLeft + 20, kTop + 5);
    EXPECT_EQ(win::GetStandardCursorId(win::GetCursor()), win::IDC_IBEAM);
    e.h().MoveTo(e.window().host(), kLeft + 140, kTop + 5);
    EXPECT_EQ(win::GetStandardCursorId(win::GetCursor()), win::IDC_ARROW);
}

TEST(Edit, TextAreaFromSizeBordersAndFontMargins) {
    // Font "f" is an outline font: half its average width is kept on each side, unless the
    // field is narrower than "'**'" and both margins. Borders move the edges; the line is
    // one font height high at most, and the bottom border takes no part.
    struct Case {
        int width;
        const char16_t* borders;
        int left, top, right;  // in margins (m) and pixels: left = m * marginsLeft + left ...
        bool margins;
    };
    const std::vector<Case> cases = {
        {150, u"", 0, 0, 0, true},
        {150, u"leftborder=\"5\" topborder=\"4\" rightborder=\"7\" bottomborder=\"9\"", 5, 4, -7, true},
        {12, u"", 0, 0, 0, false},
    };
    // The margin is read from the first case, which has no borders, so its area.left is the margin
    // alone. The later cases are checked against that value.
    int margin = -1;
    for (const Case& c : cases) {
        SkinWindow w(StandardTheme(), u"<edit name=\"e\" font=\"f\" left=\"10\" top=\"10\" width=\"" +
                                          platform::Utf8ToWide(std::to_string(c.width)) + u"\" height=\"20\" " +
                                          std::u16string(c.borders) + u"/>");
        auto* d = w.FindAs<duEdit>(u"e");
        ASSERT_TRUE(d);
        const gfx::Rect area = d->textArea();
        if (margin < 0) margin = area.left;  // the first case has no border
        ASSERT_GT(margin, 0);
        const int m = c.margins ? margin : 0;
        EXPECT_EQ(area.left, m + c.left) << c.width;
        EXPECT_EQ(area.top, c.top) << c.width;
        EXPECT_EQ(area.bottom, c.top + std::min(d->lineHeight(), 20)) << c.width;
        // With margins the right edge is the width less the margin and the right border. The
        // 12-pixel field keeps no margins, and its right edge is at least twice the margin.
        EXPECT_EQ(area.right, c.margins ? c.width - m + c.right : std::max(c.width, m + 2 * margin)) << c.width;
    }
}

}  // namespace
}  // namespace vexlo::ui

namespace vexlo::ui {
namespace {

// Every path that sends the change code goes on safely when the host deletes the field
// while it hears of the change (the sanitizer build catches any use after that).
TEST(Edit, AHostMayDeleteTheFieldWhileHearingOfAChange) {
    // Each action ends in a change notification. The handler below deletes the field from inside
    // that notification.
    const std::vector<std::pair<const char*, void (*)(EditWindow&)>> actions = {
        {"typing", [](EditWindow& e) { e.h().TypeText(u"x"); }},
        {"undo", [](EditWindow& e) { e.Ctrl('Z'); }},
        {"delete", [](EditWindow& e) { e.h().Key(win::VK_DELETE); }},
        {"shift+delete", [](EditWindow& e) { e.Shift(win::VK_DELETE); }},
        {"paste", [](EditWindow& e) { e.Ctrl('V'); }},
        {"set text", [](EditWindow& e) { e.edit()->SetText(u"new"); }},
        {"alt+backspace", [](EditWindow& e) { e.h().KeyCombo({win::VK_MENU, win::VK_BACK}); }},
    };
    for (const auto& [name, act] : actions) {
        SCOPED_TRACE(name);
        EditWindow e(u"text=\"abc\"");
        ASSERT_TRUE(e.ok());
        e.Focus();
        // Typing first gives Ctrl+Z and Alt+Backspace a record to act on. The clipboard is seeded
        // so the paste has text to insert.
        e.h().TypeText(u"q");  // something to undo
        win::SetClipboardText(u"pasted");
        e.window().onNotify = [&e](const testing::Notification& n) {
            if (n.code == kNotifyEditChange) DeletePlugin(e.edit());
        };
        act(e);
        EXPECT_EQ(e.window().Find(u"e"), nullptr);
        // More typing and a timer advance after the deletion drive the host's routing and timers
        // with the field gone.
        e.h().TypeText(u"more");
        e.h().Advance(500);
    }
}

}  // namespace
}  // namespace vexlo::ui

namespace vexlo::ui {
namespace {

// Each replacement measures only its own characters; the widths must equal those of
// measuring the whole text again (which changing the password mode does).
TEST(Edit, MeasuringOnlyTheChangeGivesTheWidthsOfMeasuringEverything) {
    // The pieces include a full pair, a lone high half, a lone low half and nothing. Replacements
    // can also split a pair already in the text.
    const std::u16string pieces[] = {u"a", u"W", u" ", u"\xD83D\xDE00", u"\xD83D", u"\xDE00", u"iii", u""};
    for (const char16_t* mode : {u"", u"password=\"true\""}) {
        EditWindow e(mode);
        ASSERT_TRUE(e.ok());
        duEdit* d = e.edit();
        // The generator is seeded with a fixed value, so the 400 steps are the same on every run
        // in both modes.
        uint32_t state = 7;
        const auto next = [&state](uint32_t below) {
            state = state * 1664525u + 1013904223u;
            return static_cast<int32_t>((state >> 8) % below);
        };
        for (int step = 0; step < 400; ++step) {
            const auto length = static_cast<uint32_t>(e.text().size());
            const int32_t at = next(length + 1);
            // The selection is 0 to 2 units long from a position no further than the end. Ends
            // past the text are clamped by SetSel.
            d->SetSel(at, at + next(3));
            d->ReplaceSel(pieces[next(std::size(pieces))].c_str(), true);
            const std::vector<int64_t> incremental = d->advances();
            // Setting the password mode to its current value makes the edit measure the whole text
            // again. Those widths must equal the ones kept after measuring only the change.
            d->SetPassword(d->GetPassword());
            ASSERT_EQ(incremental, d->advances()) << "step " << step;
        }
    }
}

}  // namespace
}  // namespace vexlo::ui
