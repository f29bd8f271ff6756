/*
 * Implements a single-line text field whose text and selection live in a model. The shown_ string
 * holds the text as drawn, masked for passwords; advances_ holds the pixel x of every character
 * boundary; offset_ is the first boundary at the text area's left edge. Every edit goes through
 * Replace, which updates the model, re-measures only around the change, moves the caret, redraws,
 * scrolls and notifies. Keys, characters, clipboard commands, middle-button pastes and mouse drags
 * all end in SetSelection or Replace. Many steps check IsAlive after calls that may destroy the
 * control.
 */
#include "ui/controls/edit/edit.h"

#include <algorithm>
#include <limits>

#include "platform/gfx/color.h"
#include "platform/gfx/draw_context.h"
#include "platform/text/text_format.h"
#include "platform/text/text_layout.h"
#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/styles.h"
#include "platform/win/window_api.h"
#include "ui/controls/edit/edit_field.h"
#include "ui/controls/edit/edit_run.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/font_resource.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/accessibility_hook.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

// GetKeyState reports a held key with the high bit set, which makes the value negative.
bool KeyHeld(uint32_t key) { return win::GetKeyState(static_cast<int>(key)) < 0; }

// A minus sign passes anywhere in the text, not only at the start.
bool IsNumberCharacter(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-'; }

// Bit 29 of a key message's second parameter: Alt was down.
constexpr intptr_t kAltDownFlag = intptr_t{1} << 29;

// Whether the index falls between the two halves of a surrogate pair.
bool IsInsidePairOf(std::u16string_view text, size_t index) {
    return index > 0 && index < text.size() && text[index - 1] >= 0xD800 && text[index - 1] <= 0xDBFF &&
           text[index] >= 0xDC00 && text[index] <= 0xDFFF;
}

// Keeps the low 16 bits as a signed value, so coordinates beyond the 16-bit range wrap.
int16_t AsCoordinate(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

}  // namespace

// Removes the hook added in OnCreate.
duEdit::~duEdit() { controls::RemoveHook(this); }

// Before OnCreate the text is the plugin's attribute; afterwards it is the model's.
const char16_t* duEdit::GetText() const { return created_ ? model_.text().c_str() : duPlugin::GetText(); }

// ---- Font, text area and measuring ----

void duEdit::ApplyFont(text::FontPtr font, bool redraw) {
    // A null font falls back to the default GUI font. The metrics are read first because the text
    // area, margins and advances all depend on them.
    font_ = font ? std::move(font) : text::Font::DefaultGui();
    lineHeight_ = font_->metrics().height;
    averageWidth_ = font_->metrics().averageCharWidth;
    ComputeTextArea();
    SetMarginsFromFont();
    Remeasure();
    if (redraw) RedrawNow();
    if (focused_) RecreateCaret();
}

// The area is one line tall at the top of the control, inside the margins and then the borders.
// Its right edge is kept at least one average character from its left before the borders are taken
// off. Example: a 100×30 control, margins 4, borders 2, lineHeight 16 give left 6, right 94, top
// 2, bottom 18.
void duEdit::ComputeTextArea() {
    gfx::Rect r;
    GetRect(&r);
    gfx::Rect area{0, 0, r.width(), r.height()};
    area.left += leftMargin_;
    area.right -= rightMargin_;
    area.right = std::max(area.right, area.left + averageWidth_);
    area.bottom = std::min(area.top + lineHeight_, r.height());
    area.top += topBorder_;
    area.right -= rightBorder_;
    area.bottom += topBorder_;
    area.left += leftBorder_;
    textArea_ = area;
    MoveCaretToSelectionEnd();
}

void duEdit::SetMarginsFromFont() {
    if (!font_) return;
    // Scalable fonts get half an average character of margin on each side, but only when the
    // control is wide enough for a short probe string plus both margins; otherwise the old margins
    // stay. Example: averageWidth 7 gives margins of 3. Non-scalable fonts get no margins.
    if (font_->metrics().scalable) {
        const int margin = averageWidth_ / 2;
        gfx::Rect r;
        GetRect(&r);
        const int probe = text::MeasureLine(*font_, u"'**'").width;
        if (r.width() >= probe + 2 * margin) leftMargin_ = rightMargin_ = margin;
    } else {
        leftMargin_ = rightMargin_ = 0;
    }
    ComputeTextArea();
}

// Entry i of advances_ is the pixel x of boundary i, so entry 0 is 0 and the last entry is the
// whole width. Inside a surrogate pair the middle boundary repeats the pair's start. Example: "a"
// (5 px) followed by a 9 px pair gives [0, 5, 5, 14].
void duEdit::Remeasure() {
    const std::u16string& text = model_.text();
    shown_ = password_ ? MaskedText(text.size(), kPasswordChar) : text;
    advances_.assign(shown_.size() + 1, 0);
    int64_t width = 0;
    for (size_t i = 0; i < shown_.size(); ++i) {
        const char16_t c = shown_[i];
        const bool pairStart = c >= 0xD800 && c <= 0xDBFF && i + 1 < shown_.size() && shown_[i + 1] >= 0xDC00 &&
                               shown_[i + 1] <= 0xDFFF;
        if (pairStart) {
            // The pair's width counts once it is complete; between its halves is no boundary to draw.
            advances_[i + 1] = width;
            width += font_ ? font_->Advance(0x10000 + ((char32_t(c) - 0xD800) << 10) + (shown_[i + 1] - 0xDC00)) : 0;
            advances_[i + 2] = width;
            ++i;
            continue;
        }
        width += font_ ? font_->Advance(c) : 0;
        advances_[i + 1] = width;
    }
    offset_ = std::min(offset_, shown_.size());
}

// The full Remeasure is used when there is no font, when the arrays are out of step, or when the
// counts do not add up. Otherwise the change is spliced into shown_ and advances_, the walk
// re-measures from just before the change to one boundary past it, and the old tail is shifted by
// the width difference.
void duEdit::MeasureChange(size_t at, size_t removed, size_t inserted) {
    const std::u16string& text = model_.text();
    if (!font_ || advances_.size() != shown_.size() + 1 || shown_.size() + inserted != text.size() + removed ||
        at + removed > shown_.size()) {
        Remeasure();
        return;
    }
    if (password_) shown_.replace(at, removed, inserted, kPasswordChar);
    else shown_.replace(at, removed, text, at, inserted);
    // Example: "abcd", 5 px each, gives [0, 5, 10, 15, 20]. Replacing "b" with "xy" (7 px each)
    // splices this to [0, 5, 0, 0, 15, 20]. The walk then writes 5, 12, 19, 24, and the shift of
    // 24 − 15 = 9 turns the last entry into 29.
    const auto begin = advances_.begin() + static_cast<ptrdiff_t>(at) + 1;
    advances_.erase(begin, begin + static_cast<ptrdiff_t>(removed));
    advances_.insert(advances_.begin() + static_cast<ptrdiff_t>(at) + 1, inserted, 0);

    // Entries from firstTail on are the old ones after the change: the same characters, so
    // they only move by the change of width, found at the first boundary the walk stops at.
    const size_t firstTail = at + inserted + 1;
    // Two old entries are saved because a surrogate pair can carry the walk one boundary past
    // firstTail.
    int64_t oldTail[2] = {0, 0};
    for (size_t k = 0; k < 2; ++k)
        if (firstTail + k < advances_.size()) oldTail[k] = advances_[firstTail + k];
    size_t i = at >= 2 ? at - 2 : 0;  // a surrogate pair may end just before the change
    // The walk must not start between the halves of a pair, or the pair's width would be split.
    if (i > 0 && IsInsidePairOf(shown_, i)) --i;
    const size_t hi = std::min(shown_.size(), firstTail);
    int64_t width = advances_[i];
    while (i < hi) {
        const char16_t c = shown_[i];
        if (IsInsidePairOf(shown_, i + 1)) {
            advances_[i + 1] = width;
            width += font_->Advance(0x10000 + ((char32_t(c) - 0xD800) << 10) + (shown_[i + 1] - 0xDC00));
            advances_[i + 2] = width;
            i += 2;
            continue;
        }
        width += font_->Advance(c);
        advances_[i + 1] = width;
        ++i;
    }
    // When the walk ran past the array, the change reached the end and there is no tail to shift.
    if (i >= firstTail && i < advances_.size()) {
        const int64_t shift = advances_[i] - oldTail[i - firstTail];
        if (shift != 0)
            for (size_t k = i + 1; k < advances_.size(); ++k) advances_[k] += shift;
    }
    offset_ = std::min(offset_, shown_.size());
}

// ---- Positions ----

gfx::Point duEdit::PosFromChar(int32_t index) const {
    // A negative index means the end of the text. Example: with advances [0, 5, 12, 19], offset 1
    // and a left edge of 6, index 3 maps to 6 + 19 − 5 = 20.
    const size_t i = index < 0 ? model_.length() : std::min(static_cast<size_t>(index), model_.length());
    const int64_t x = textArea_.left + advances_[i] - advances_[offset_];
    return {AsCoordinate(x), AsCoordinate(textArea_.top)};
}

int32_t duEdit::CharFromPos(int32_t x, int32_t) const {
    // A point exactly on the left edge is the offset itself, so no search is needed.
    if (x == textArea_.left) return static_cast<int32_t>(offset_);
    const int64_t rel = int64_t{x} - textArea_.left;
    const int64_t base = advances_[offset_];
    // Boundaries after the offset for points right of the edge, before it otherwise.
    const auto first = rel >= 0 ? advances_.begin() + static_cast<ptrdiff_t>(offset_) : advances_.begin();
    const auto last = rel >= 0 ? advances_.end() : advances_.begin() + static_cast<ptrdiff_t>(offset_) + 1;
    // The first boundary right of the point is found first, then the nearer side is chosen, with
    // the left side winning only when it is closer by more than one pixel. Example: with [0, 5,
    // 12, 19], offset 0 and left 6, x = 13 gives distances 2 and 5, so index 1; x = 14 gives 3 and
    // 4, so index 2.
    const auto right = std::upper_bound(first, last, base + rel);
    if (right == first) return static_cast<int32_t>(first - advances_.begin());
    if (right == last) return static_cast<int32_t>(last - advances_.begin() - 1);
    auto left = right - 1;
    // No boundary between the halves of a surrogate pair: the pair is one character.
    auto right2 = right;
    if (IsInsidePair(static_cast<size_t>(left - advances_.begin()))) --left;
    if (IsInsidePair(static_cast<size_t>(right2 - advances_.begin())) && right2 + 1 != advances_.end()) ++right2;
    const int64_t toLeft = base + rel - *left;
    const int64_t toRight = *right2 - (base + rel);
    return static_cast<int32_t>((toLeft + 1 < toRight ? left : right2) - advances_.begin());
}

bool duEdit::IsInsidePair(size_t index) const { return IsInsidePairOf(model_.text(), index); }

// Packs the low end into the low word and the high end into the high word, each cut to 16 bits.
uint32_t duEdit::GetSel() const {
    return static_cast<uint32_t>(model_.selectionLow() & 0xFFFF) |
           static_cast<uint32_t>((model_.selectionHigh() & 0xFFFF) << 16);
}

// ---- Selection, scrolling, caret ----

void duEdit::SetSelection(int32_t start, int32_t end) {
    model_.SetSelection(start, end);
    TellAccessibility(this, AccessibleChange::kCaret);
    // X users paste what they last selected with the middle button; a password field
    // keeps its characters to itself there too.
    if (model_.hasSelection() && !password_) win::SetPrimarySelectionText(model_.selectedText());
    // The caret moves before the repaint, so the repaint shows the new caret position.
    if (focused_) MoveCaretToSelectionEnd();
    RedrawNow();
}

// A text that does not fit scrolls one boundary per step until the caret sits a third of the
// area's width inside the edge it had crossed. Scrolling right also stops once the text's end
// reaches the right edge. Example: with a width of 90, a caret past the left edge scrolls back
// until it is 30 px in, or until the offset reaches 0.
void duEdit::ScrollCaretIntoView() {
    const int64_t third = textArea_.width() / 3;
    const size_t end = model_.selectionEnd();
    const auto xOf = [this](size_t i) { return int64_t{textArea_.left} + advances_[i] - advances_[offset_]; };
    const size_t before = offset_;
    if (advances_.back() <= textArea_.width()) {
        offset_ = 0;  // a text that fits shows from its start, whatever scrolled it before
    } else if (xOf(end) < textArea_.left) {
        while (offset_ > 0 && xOf(end) < textArea_.left + third) --offset_;
    } else if (xOf(end) > textArea_.right) {
        while (offset_ < model_.length() && xOf(end) > textArea_.right - third && xOf(model_.length()) > textArea_.right)
            ++offset_;
    }
    if (offset_ != before) RedrawNow();
    if (focused_) MoveCaretToSelectionEnd();
}

void duEdit::MoveCaretToSelectionEnd() {
    if (focused_) edit_field::MoveCaret(*this, PosFromChar(static_cast<int32_t>(model_.selectionEnd())));
}

void duEdit::RecreateCaret() {
    edit_field::ShowCaret(*this, lineHeight_, PosFromChar(static_cast<int32_t>(model_.selectionEnd())));
}

// SetText turns redrawing off while it works. The caret is drawn only while focused and shown.
void duEdit::RedrawNow() {
    if (redrawEnabled_) edit_field::Repaint(*this, focused_ && caretShown_);
}

// ---- Changing the text ----

bool duEdit::Replace(std::u16string_view text, bool canUndo, bool honourLimit) {
    // The span and length are captured before the model changes, and the report is built from the
    // old text.
    const size_t at = model_.selectionLow();
    const size_t removed = model_.selectionHigh() - at;
    const size_t before = model_.length();
    const edit_field::ReplacementReport report(*this, model_.text(), at, at + removed, password_ != 0);
    // When the model refuses the change, nothing is re-measured, drawn or notified.
    if (!model_.ReplaceSelection(text, canUndo, honourLimit)) return false;
    report.Tell(model_.text(), model_.selectionEnd());
    // The inserted count comes from the length change, not from the text given, so it counts what
    // the model actually kept. Example: "abcd" with 1..3 selected and "xyz" typed gives 5 + 2 − 4
    // = 3.
    MeasureChange(at, removed, model_.length() + removed - before);
    if (focused_) MoveCaretToSelectionEnd();
    RedrawNow();
    ScrollCaretIntoView();
    controls::Notify(this, kNotifyEditChange, 0, 0);
    return true;
}

void duEdit::ReplaceSel(const char16_t* text, bool canUndo) { Replace(text ? text : u"", canUndo, true); }

void duEdit::SetText(const char16_t* text) {
    if (!created_) {
        duPlugin::SetText(text);  // the attribute, read again when the control is created
        return;
    }
    // The whole text is replaced with no undo step and no length limit. The caret then returns to
    // the start and the view to the first character, and redrawing resumes only if the control is
    // still alive.
    redrawEnabled_ = false;
    model_.SetSelection(0, static_cast<int64_t>(model_.length()));
    Replace(text ? text : u"", false, false);
    if (!controls::IsAlive(this)) return;
    offset_ = 0;
    model_.SetSelection(0, 0);
    controls::Notify(this, kNotifyEditChange, 0, 0);
    if (!controls::IsAlive(this)) return;
    ScrollCaretIntoView();
    redrawEnabled_ = true;
    if (focused_) MoveCaretToSelectionEnd();
    RedrawNow();
}

void duEdit::Undo() {
    if (readOnly_) return;
    // Undo may change any span of the text, so the advances are rebuilt in full.
    const bool replaced = model_.Undo();
    if (replaced) {
        Remeasure();
        if (focused_) MoveCaretToSelectionEnd();
        RedrawNow();
        ScrollCaretIntoView();
        controls::Notify(this, kNotifyEditChange, 0, 0);
        if (!controls::IsAlive(this)) return;
    }
    if (focused_) MoveCaretToSelectionEnd();
    RedrawNow();
    controls::Notify(this, kNotifyEditChange, 0, 0);
    if (!controls::IsAlive(this)) return;
    ScrollCaretIntoView();
}

// ---- Clipboard ----

void duEdit::Copy() {
    // Copying would hand the hidden characters of a password field to any program.
    if (!model_.hasSelection() || password_) return;
    win::SetClipboardText(model_.selectedText());
}

// When the clipboard has no text, a password field still deletes its selection; other fields do
// nothing.
void duEdit::Paste() {
    if (readOnly_) return;
    const std::optional<std::u16string> clip = win::GetClipboardText();
    if (!clip) {
        if (password_) Replace(u"", true, true);
        return;
    }
    Replace(SingleLineText(*clip), true, true);
}

void duEdit::PastePrimaryAt(int32_t x, int32_t y) {
    gfx::Rect r;
    GetRect(&r);
    // Acts only on points inside the control while it and its ancestors are shown. The caret moves
    // to the clicked character and the primary selection is inserted there, with aliveness checked
    // after each step that may destroy the control.
    if (readOnly_ || !controls::IsShownWithAncestors(this) || x < r.left || x >= r.right || y < r.top || y >= r.bottom) return;
    const std::optional<std::u16string> primary = win::GetPrimarySelectionText();
    if (!primary || !controls::IsAlive(this)) return;
    const gfx::Point p = ClampToTextArea(ToControl(x, y));
    const int32_t at = CharFromPos(p.x, p.y);
    SetSelection(at, at);
    if (controls::IsAlive(this)) Replace(SingleLineText(*primary), true, true);
}

void duEdit::Clear() {
    if (readOnly_) return;
    Replace(u"", true, true);
}

void duEdit::Cut() {
    Copy();
    if (controls::IsAlive(this)) Clear();
}

// ---- Keys and characters ----

void duEdit::MoveSelectionEnd(size_t end, bool extend) {
    const auto e = static_cast<int32_t>(end);
    // When extending, the selection's start stays as the anchor and only its end moves.
    SetSelection(extend ? static_cast<int32_t>(model_.selectionStart()) : e, e);
    ScrollCaretIntoView();
}

void duEdit::DeleteKey(bool shift, bool ctrl) {
    // Shift+Ctrl+Delete does nothing. With a selection, Shift+Delete cuts and plain Delete clears.
    if (readOnly_ || (shift && ctrl)) return;
    if (model_.hasSelection()) {
        if (shift) Cut();
        else Clear();
        return;
    }
    const size_t caret = model_.selectionEnd();
    // Without a selection, the span to delete is chosen from the caret: Shift takes the character
    // before it, Ctrl takes everything up to the end, and a plain Delete takes the next character.
    model_.SetSelection(static_cast<int64_t>(caret), static_cast<int64_t>(caret));
    if (shift) model_.SetSelection(static_cast<int64_t>(caret), caret > 0 ? static_cast<int64_t>(caret - 1) : 0);
    else if (ctrl) model_.SetSelection(static_cast<int64_t>(caret), static_cast<int64_t>(model_.length()));
    else model_.SetSelection(static_cast<int64_t>(caret), static_cast<int64_t>(std::min(caret + 1, model_.length())));
    Clear();
    if (controls::IsAlive(this)) ScrollCaretIntoView();
}

void duEdit::OnKeyDown(uint32_t key, uint32_t, uint32_t) {
    // Keys pressed with Alt held are ignored here; Alt+Backspace is handled as a system key.
    if (KeyHeld(win::VK_MENU)) return;
    const bool shift = KeyHeld(win::VK_SHIFT);
    const bool ctrl = KeyHeld(win::VK_CONTROL);
    const size_t end = model_.selectionEnd();
    const size_t length = model_.length();
    switch (key) {
        case win::VK_HOME: MoveSelectionEnd(0, shift); break;
        case win::VK_END: MoveSelectionEnd(length, shift); break;
        case win::VK_LEFT: MoveSelectionEnd(ctrl ? model_.WordLeft(end) : (end > 0 ? end - 1 : 0), shift); break;
        case win::VK_RIGHT:
            // Ctrl+Right searches for the next word from one past the caret; at the end of the
            // text the caret stays where it is.
            if (ctrl) MoveSelectionEnd(end < length ? model_.WordRight(end + 1) : end, shift);
            else MoveSelectionEnd(std::min(end + 1, length), shift);
            break;
        case win::VK_INSERT:
            // Shift+Insert pastes and Ctrl+Insert copies.
            if (shift) Paste();
            else if (ctrl) Copy();
            break;
        case win::VK_DELETE: DeleteKey(shift, ctrl); break;
        default: break;
    }
}

void duEdit::HandleCharacter(char16_t c) {
    // Control characters 3, 22, 24 and 26 copy, paste, cut and undo. Character 8 deletes the
    // selection, or the character before the caret when there is none, unless Ctrl is held.
    switch (c) {
        case 3:
            if (!password_) Copy();
            return;
        case 8:
            if (readOnly_ || KeyHeld(win::VK_CONTROL)) return;
            if (!model_.hasSelection()) {
                const size_t caret = model_.selectionEnd();
                model_.SetSelection(static_cast<int64_t>(caret), caret > 0 ? static_cast<int64_t>(caret - 1) : 0);
            }
            Clear();
            return;
        case 22:
            if (!readOnly_) Paste();
            return;
        case 24:
            if (!readOnly_ && !password_) Cut();
            return;
        case 26:
            if (!readOnly_) Undo();
            return;
        default: break;
    }
    // Other control characters and 127 are dropped. In number mode only digits and minus pass.
    if (readOnly_ || c < 32 || c == 127) return;
    if (number_ && !IsNumberCharacter(c)) return;
    Replace(std::u16string_view(&c, 1), true, true);
}

void duEdit::HandleFocusedMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case win::WM_CHAR: HandleCharacter(static_cast<char16_t>(wParam)); break;
        case win::WM_SYSKEYDOWN:
            // Alt+Backspace undoes only when the message's Alt bit is set and there is something
            // to undo.
            if (wParam == win::VK_BACK && (lParam & kAltDownFlag) && model_.CanUndo()) Undo();
            break;
        case win::WM_UNICHAR: {
            const std::u16string typed = edit_field::CodePointText(static_cast<uint32_t>(wParam));
            // A single code unit goes through HandleCharacter, so control characters and the
            // number filter apply to it. A surrogate pair is inserted directly unless the field is
            // read-only or numeric.
            if (typed.size() == 1) HandleCharacter(typed[0]);
            else if (!typed.empty() && !readOnly_ && !number_) Replace(typed, true, true);
            break;
        }
        case win::WM_CUT: Cut(); break;
        case win::WM_COPY: Copy(); break;
        case win::WM_PASTE: Paste(); break;
        case win::WM_CLEAR: Clear(); break;
        default: break;
    }
}

intptr_t duEdit::OnWndProc(win::Window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!edit_field::FollowHover(*this, hover_, message, lParam)) return 0;
    // The middle-button paste is handled before the focus check, so it also works on a field
    // without focus.
    if (message == win::WM_MBUTTONDOWN) {
        PastePrimaryAt(win::SignedLowWord(lParam), win::SignedHighWord(lParam));
        if (!controls::IsAlive(this)) return 0;
    }
    WindowRecord* record = RecordOf(this);
    // All remaining messages are handled only while this control holds the window's focus.
    if (!record || !record->focus.Is(this)) return 0;
    if (const auto answer = edit_field::AnswerQuery(message, wParam, model_.length())) return *answer;
    HandleFocusedMessage(message, wParam, lParam);
    return 0;
}

// ---- Mouse ----

gfx::Point duEdit::ToControl(int32_t x, int32_t y) const { return edit_field::ToControl(*this, x, y); }

gfx::Point duEdit::ClampToTextArea(gfx::Point p) const { return edit_field::ClampInto(textArea_, p); }

void duEdit::StartDrag() {
    capturing_ = true;
    ScrollCaretIntoView();
    // Clearing the drag direction keeps the timer idle until the pointer leaves the text area.
    dragX_ = dragY_ = 0;
    edit_field::StartDrag(*this, timerId_, kDragPeriodMs);
}

void duEdit::OnMouseLDown(int32_t x, int32_t y) {
    // The mouse is captured first, so OnMouseMove sees the drag even outside the control.
    capturing_ = true;
    SetPluginCapture(this);
    const gfx::Point p = ClampToTextArea(ToControl(x, y));
    const int32_t at = CharFromPos(p.x, p.y);
    SetSelection(at, at);
    if (!controls::IsAlive(this)) return;
    StartDrag();
    // A focused field recreates its caret at once; otherwise the window takes focus and the caret
    // comes with OnSetFocus.
    if (focused_) RecreateCaret();
    else win::SetFocus(GetHwnd());
}

void duEdit::OnMouseMove(int32_t x, int32_t y) {
    if (!capturing_ || GetCapturePlugin(this) != this) return;
    const gfx::Point p = ToControl(x, y);
    const gfx::Point c = ClampToTextArea(p);
    // The point and its clamped copy record how far the pointer is outside the area. OnTimer moves
    // the selection end one character left for a negative horizontal value and right for a
    // positive one.
    dragX_ = edit_field::Beyond(p.x, c.x);
    dragY_ = edit_field::Beyond(p.y, c.y);
    SetSelection(static_cast<int32_t>(model_.selectionStart()), CharFromPos(c.x, c.y));
}

void duEdit::OnTimer(uint32_t id) {
    // The timer does nothing unless the drag has left the area sideways.
    if (id != timerId_ || dragX_ == 0) return;
    const size_t end = model_.selectionEnd();
    const size_t next = dragX_ < 0 ? (end > 0 ? end - 1 : 0) : std::min(end + 1, model_.length());
    SetSelection(static_cast<int32_t>(model_.selectionStart()), static_cast<int32_t>(next));
    if (controls::IsAlive(this)) ScrollCaretIntoView();
}

void duEdit::OnMouseLUp(int32_t, int32_t) {
    if (!capturing_) return;
    edit_field::EndDrag(*this, timerId_);
    capturing_ = false;
}

void duEdit::OnMouseDbClick(int32_t, int32_t) {
    const size_t caret = model_.selectionEnd();
    // Selects the word around the caret and starts a drag so that further moves extend it.
    SetSelection(static_cast<int32_t>(model_.WordLeft(caret)), static_cast<int32_t>(model_.WordRight(caret)));
    if (!controls::IsAlive(this)) return;
    StartDrag();
}

void duEdit::OnMouseRDown(int32_t, int32_t) {
    if (focused_) RecreateCaret();
    else win::SetFocus(GetHwnd());
}

int duEdit::OnSetCursor() { return edit_field::SetTextCursor(*this, textArea_); }

// ---- Focus ----

int duEdit::OnSetFocus(duPlugin*) {
    focused_ = caretShown_ = true;
    RecreateCaret();
    return 0;
}

int duEdit::OnKillFocus(duPlugin*) {
    focused_ = false;
    edit_field::DestroyCaret(*this);
    // The selection highlight is drawn only while focused, so a field with a selection repaints to
    // drop it.
    if (model_.hasSelection()) controls::Redraw(this, true);
    caretShown_ = false;
    return 0;
}

// ---- Attributes and creation ----

void duEdit::SetPassword(bool v) {
    password_ = v;
    // The mask changes shown_ and therefore every advance.
    Remeasure();
}

void duEdit::SetFont(const char16_t* name) {
    if (name) fontName_.Set(name);
    else fontName_.Clear();
    // The font is applied only when a font of that name exists; otherwise the current one stays.
    if (duFont* font = controls::FontNamed(*this, fontName_.view())) ApplyFont(font->GetHFont(), true);
}

void duEdit::Resize(const gfx::Rect* parent) {
    duPlugin::Resize(parent);
    // The text area follows the control's new size.
    ComputeTextArea();
}

void duEdit::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyInt, 0, u"leftborder", Coordinate(leftBorder_));
    group->AddProperty(kPropertyInt, 0, u"topborder", Coordinate(topBorder_));
    group->AddProperty(kPropertyInt, 0, u"rightborder", Coordinate(rightBorder_));
    group->AddProperty(kPropertyInt, 0, u"bottomborder", Coordinate(bottomBorder_));
    group->AddProperty(kPropertyFont, 0, u"font", TextField(fontName_));
    group->AddProperty(kPropertyColor, 0, u"textcolor", &textColor_);
    group->AddProperty(kPropertyColor, 0, u"selectcolor", &selectColor_);
    group->AddProperty(kPropertyColor, 0, u"selecttextcolor", &selectTextColor_);
    group->AddProperty(kPropertyBool, 0, u"readonly", &readOnly_);
    group->AddProperty(kPropertyBool, 0, u"password", &password_);
    group->AddProperty(kPropertyBool, 0, u"number", &number_);
}

void duEdit::OnCreate() {
    // The timer id and hook come first, then the font and text area. created_ switches GetText and
    // SetText over to the model. The attribute text is then inserted with no undo step and no
    // limit, and the caret is placed at the start.
    SetCached(1);
    timerId_ = controls::TakeTimerId();
    controls::AddHook(this);
    const duFont* font = controls::FontNamed(*this, fontName_.view());
    ApplyFont(font ? font->GetHFont() : nullptr, false);
    model_.ClearUndo();
    ComputeTextArea();
    created_ = true;
    const std::u16string initial = duPlugin::GetText();
    if (initial.empty()) return;
    Replace(initial, false, false);
    if (!controls::IsAlive(this)) return;
    SetSelection(0, 0);
    ScrollCaretIntoView();
}

// ---- Painting ----

void duEdit::DrawRun(gfx::DrawContext& dc, size_t from, size_t to, int64_t x0, bool selected) const {
    if (from >= to || lineHeight_ <= 0) return;
    // Only the characters over the text area are drawn (with a character's slack for
    // overhanging glyphs): a long text does not make a picture of its whole width.
    const int64_t slack = std::max(averageWidth_, lineHeight_);
    const auto begin = advances_.begin();
    size_t first = static_cast<size_t>(
        std::upper_bound(begin + static_cast<ptrdiff_t>(from), begin + static_cast<ptrdiff_t>(to) + 1,
                         textArea_.left - slack - x0) - begin);
    // Steps back one character so a glyph that starts left of the edge is still drawn.
    first = first > from ? first - 1 : from;
    size_t last = static_cast<size_t>(
        std::lower_bound(begin + static_cast<ptrdiff_t>(first), begin + static_cast<ptrdiff_t>(to) + 1,
                         textArea_.right + slack - x0) - begin);
    last = std::min(last, to);
    const int64_t width = advances_[last] - advances_[first];
    // An empty run, or one wider than the 16-bit range, is not drawn.
    if (last <= first || width <= 0 || width > std::numeric_limits<int16_t>::max()) return;

    PaintEditRun(dc, font_, std::u16string_view(shown_).substr(first, last - first), static_cast<int>(width),
                 lineHeight_, static_cast<int>(x0 + advances_[first]), textArea_.top,
                 {textColor_, selectColor_, selectTextColor_}, selected);
}

// Draws the style over the whole control without its text; the text is drawn by DrawTextRuns.
void duEdit::DrawFrame(gfx::DrawContext& dc) {
    gfx::Rect r;
    GetRect(&r);
    if (duStyleGroup* group = controls::StyleGroupOf(*this))
        group->DrawWithoutText(dc, gfx::Rect{0, 0, r.width(), r.height()}, GetState(), GetText(), GetAlpha());
}

void duEdit::DrawTextRuns(gfx::DrawContext& dc) const {
    if (shown_.empty()) return;
    gfx::DrawContext::StateSaver saver(dc);
    dc.IntersectClipRect(textArea_);
    // x0 is the screen x of boundary 0: the area's left edge minus the scrolled width.
    const int64_t x0 = int64_t{textArea_.left} - advances_[offset_];
    const size_t length = shown_.size();
    // Three runs are drawn only while focused with a selection, so an unfocused field shows no
    // highlight.
    if (focused_ && model_.hasSelection()) {
        const size_t low = model_.selectionLow();
        const size_t high = model_.selectionHigh();
        DrawRun(dc, 0, low, x0, false);
        DrawRun(dc, low, high, x0, true);
        DrawRun(dc, high, length, x0, false);
    } else {
        DrawRun(dc, 0, length, x0, false);
    }
}

void duEdit::DrawObject(gfx::DrawContext& dc) {
    DrawFrame(dc);
    DrawTextRuns(dc);
}

// The test is half-open: the area's right and bottom edges are outside it.
bool duEdit::InTextArea(int32_t x, int32_t y) const {
    const gfx::Point p = ToControl(x, y);
    return p.x >= textArea_.left && p.x < textArea_.right && p.y >= textArea_.top && p.y < textArea_.bottom;
}

}  // namespace vexlo::ui
