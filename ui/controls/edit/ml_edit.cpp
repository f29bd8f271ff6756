/*
 * A multi-line text field. An EditModel holds the text, selection, limit and undo record, and a
 * LineLayout splits the text into lines, wrapped at the text area's width unless a horizontal
 * scroll bar was shown at creation. Keys, characters, clipboard messages and mouse drags end in
 * Replace or MoveTo. These update the model and the layout, then clamp the scroll offsets, scroll
 * the caret into view, sync the named scroll bars, move the caret and repaint, in that order.
 * Before OnCreate the text lives in the plugin's attribute and afterwards in the model.
 * redrawEnabled_ batches the repaints of SetText and OnCreate, and atLineEnd_ tells which side of
 * a wrap the caret stands on.
 */
#include "ui/controls/edit/ml_edit.h"

#include <algorithm>
#include <limits>

#include "platform/gfx/draw_context.h"
#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "ui/controls/edit/edit_field.h"
#include "ui/controls/edit/edit_run.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/scroll/scroll_protocol.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/font_resource.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/accessibility_hook.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

// GetKeyState sets the high bit of its result while the key is down, which makes the result
// negative.
bool KeyHeld(uint32_t key) { return win::GetKeyState(static_cast<int>(key)) < 0; }


bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// One step of the caret: a line break ("\r\n", "\r\r\n") and a surrogate pair are one
// character.
size_t StepForward(std::u16string_view t, size_t p) {
    // The three-unit break is tested before the two-unit one, so "\r\r\n" is crossed whole. A high
    // surrogate without a low one after it steps a single unit.
    if (p >= t.size()) return t.size();
    if (t.substr(p, 3) == u"\r\r\n") return p + 3;
    if (t.substr(p, 2) == u"\r\n") return p + 2;
    if (IsHigh(t[p]) && p + 1 < t.size() && IsLow(t[p + 1])) return p + 2;
    return p + 1;
}

// Example: in "a\r\r\nb", a step back from 4 lands on 1, before the whole "\r\r\n". A position
// past the end is first pulled back to the length.
size_t StepBack(std::u16string_view t, size_t p) {
    if (p == 0) return 0;
    p = std::min(p, t.size());
    if (t[p - 1] == u'\n' && p >= 2 && t[p - 2] == u'\r') return p >= 3 && t[p - 3] == u'\r' ? p - 3 : p - 2;
    if (IsLow(t[p - 1]) && p >= 2 && IsHigh(t[p - 2])) return p - 2;
    return p - 1;
}

// Negative values become 0 and values above INT32_MAX become INT32_MAX, since the scroll bars and
// offsets take non-negative int32 values.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Advances come from the font, and are 0 while there is no font. The empty layout matches the
// empty model until OnCreate lays out the real text.
duMLEdit::duMLEdit() : layout_([this](char32_t c) { return font_ ? font_->Advance(c) : 0; }) {
    model_.set_limit(MultiLineEditLimits::kText);
    layout_.LayOutAll(u"");
}

// Removes the hook that OnCreate added.
duMLEdit::~duMLEdit() { controls::RemoveHook(this); }

// Before creation the text is the plugin attribute; afterwards it is the model's, whose buffer
// changes with every edit.
const char16_t* duMLEdit::GetText() const { return created_ ? model_.text().c_str() : duPlugin::GetText(); }

// ---- Font, text area, scroll bars ----

void duMLEdit::ApplyFont(text::FontPtr font) {
    // A null font falls back to the default GUI font. The line height is kept at least 1 because
    // positions are divided by it.
    font_ = font ? std::move(font) : text::Font::DefaultGui();
    lineHeight_ = std::max(1, font_->metrics().height);
    averageWidth_ = font_->metrics().averageCharWidth;
    ComputeTextArea();
}

void duMLEdit::ComputeTextArea() {
    const gfx::Rect r = controls::LocalRectOf(*this);
    // The inset is kInset on the left, top and bottom, and kRightInset on the right.
    textArea_ = {r.left + kInset, r.top + kInset, r.right - kRightInset, r.bottom - kInset};
    // Without a horizontal bar, lines wrap at the text area's width (0 when that width is
    // negative). With a horizontal bar, lines do not wrap and the bar scrolls sideways.
    if (!horzAuto_) layout_.SetWrapWidth(std::max(textArea_.width(), 0));
    else layout_.SetWrapWidth(std::nullopt);
}

// The bar is looked up by name at every call, and a hidden bar counts as none.
duScroll* duMLEdit::ShownBar(const NameField& name) const {
    duScroll* bar = ScrollBarNamed(*this, name.view());
    return bar && bar->IsVisible() ? bar : nullptr;
}

// Called from OnCreate before ApplyFont, because ComputeTextArea picks the wrap mode from
// horzAuto_.
void duMLEdit::ReadScrollBarFlags() {
    vertAuto_ = ShownBar(vertBar_) != nullptr;
    horzAuto_ = ShownBar(horzBar_) != nullptr;
}

// Shows at least one line. Example: a text area 100 pixels high with 16-pixel lines shows 6.
int32_t duMLEdit::VisibleLines() const { return std::max(1, textArea_.height() / std::max(1, lineHeight_)); }

// The vertical bar counts lines and pages by the visible lines. The horizontal bar counts pixels
// up to the widest line and pages by the text area's width.
void duMLEdit::SyncScrollBars() {
    if (duScroll* v = ShownBar(vertBar_)) {
        v->SetMaxPos(Saturate(static_cast<int64_t>(layout_.lineCount())));
        v->SetPage(VisibleLines());
        v->SetPos(firstLine_);
    }
    if (duScroll* h = ShownBar(horzBar_)) {
        h->SetMaxPos(Saturate(layout_.widest()));
        h->SetPage(std::max(textArea_.width(), 0));
        h->SetPos(xOffset_);
    }
}

void duMLEdit::SetVertScrollBar(const char16_t* name) {
    if (name) vertBar_.Set(name);
    else vertBar_.Clear();
}

void duMLEdit::SetHorzScrollBar(const char16_t* name) {
    if (name) horzBar_.Set(name);
    else horzBar_.Clear();
}

// ---- Positions ----

size_t duMLEdit::CaretLine() const { return layout_.LineOf(model_.selectionEnd(), atLineEnd_); }

gfx::Point duMLEdit::CaretPoint() const {
    const size_t line = CaretLine();
    const int64_t x = textArea_.left + layout_.XInLine(model_.text(), line, model_.selectionEnd()) - xOffset_;
    const int64_t y = textArea_.top + (static_cast<int64_t>(line) - firstLine_) * lineHeight_;
    return {static_cast<int>(std::clamp<int64_t>(x, INT16_MIN, INT16_MAX)),
            static_cast<int>(std::clamp<int64_t>(y, INT16_MIN, INT16_MAX))};
}

// Example: y 40 below the top, with 16-pixel lines and firstLine_ 2, gives row 4, which is then
// clamped to the last line. x becomes a layout x by adding back xOffset_. Callers clamp their
// points into the text area first, so y - top is not negative.
LinePosition duMLEdit::IndexAtPoint(int32_t x, int32_t y) const {
    const int64_t row = firstLine_ + (int64_t{y} - textArea_.top) / std::max(1, lineHeight_);
    const size_t line = static_cast<size_t>(std::clamp<int64_t>(row, 0, static_cast<int64_t>(layout_.lineCount()) - 1));
    return layout_.IndexAtX(model_.text(), line, int64_t{x} - textArea_.left + xOffset_);
}

// The out-parameters get the full positions. The return packs the low 16 bits of each; for
// example, low 3 and high 7 give 0x00070003.
uint32_t duMLEdit::GetSel(int32_t* start, int32_t* end) const {
    const size_t low = model_.selectionLow(), high = model_.selectionHigh();
    if (start) *start = static_cast<int32_t>(low);
    if (end) *end = static_cast<int32_t>(high);
    return static_cast<uint32_t>(low & 0xFFFF) | static_cast<uint32_t>((high & 0xFFFF) << 16);
}

// Unlike MoveTo it neither scrolls nor repaints, and it returns the text length.
int32_t duMLEdit::SetSel(int32_t start, int32_t end, bool atLineEnd) {
    model_.SetSelection(start, end);
    atLineEnd_ = atLineEnd;
    TellAccessibility(this, AccessibleChange::kCaret);
    if (focused_) MoveCaret();
    return static_cast<int32_t>(model_.length());
}

// ---- Scrolling ----

void duMLEdit::ClampOffsets() {
    // Example: 20 lines with 6 visible let firstLine_ reach at most 14. xOffset_ stays between 0
    // and the widest line less the area's width.
    const int64_t lastFirst = std::max<int64_t>(static_cast<int64_t>(layout_.lineCount()) - VisibleLines(), 0);
    firstLine_ = static_cast<int32_t>(std::clamp<int64_t>(firstLine_, 0, lastFirst));
    xOffset_ = Saturate(std::min<int64_t>(xOffset_, std::max<int64_t>(layout_.widest() - textArea_.width(), 0)));
}

// Vertically it moves by as little as brings the caret line into view. It returns whether either
// offset changed.
bool duMLEdit::ScrollCaretIntoView() {
    const int32_t firstBefore = firstLine_, xBefore = xOffset_;
    const auto line = static_cast<int64_t>(CaretLine());
    const int32_t visible = VisibleLines();
    if (line < firstLine_) firstLine_ = static_cast<int32_t>(line);
    else if (line >= int64_t{firstLine_} + visible) firstLine_ = static_cast<int32_t>(line - visible + 1);

    // Horizontally the caret lands a third of the width inside the edge it passed, in
    // whole average characters, so that typing on does not scroll at every character.
    const int64_t w = std::max(textArea_.width(), 0);
    const int64_t c = std::max(averageWidth_, 1);
    const int64_t x = layout_.XInLine(model_.text(), static_cast<size_t>(line), model_.selectionEnd());
    int64_t offset = xOffset_;
    // Example: with width 300 and an average character of 7, passing the left edge gives offset x
    // - 98 and passing the right edge gives x - 196. The min below then leaves no blank beyond the
    // widest line, and Saturate turns a negative result into 0.
    if (x < offset) offset = x - (w / 3) / c * c;
    else if (x > offset + w) offset = x - (2 * w / 3) / c * c;
    offset = std::min(offset, layout_.widest() - w);
    xOffset_ = Saturate(offset);
    if (focused_) MoveCaret();
    return firstLine_ != firstBefore || xOffset_ != xBefore;
}

// Only a kRepaint answer from ApplyScrollCode moves the caret and repaints. OnHScroll does the
// same for xOffset_.
void duMLEdit::OnVScroll(int32_t code, int32_t position) {
    const OffsetChange change = ApplyScrollCode(code, position, firstLine_);
    if (change == OffsetChange::kRepaint) {
        if (focused_) MoveCaret();
        RedrawNow();
    }
}

void duMLEdit::OnHScroll(int32_t code, int32_t position) {
    const OffsetChange change = ApplyScrollCode(code, position, xOffset_);
    if (change == OffsetChange::kRepaint) {
        if (focused_) MoveCaret();
        RedrawNow();
    }
}

// Forwarded to the named vertical bar even when that bar is hidden, because ScrollBarNamed is used
// here rather than ShownBar.
void duMLEdit::OnMouseWheel(uint32_t keys, int32_t delta, int32_t x, int32_t y) {
    if (duScroll* v = ScrollBarNamed(*this, vertBar_.view())) v->OnMouseWheel(keys, delta, x, y);
}

// ---- Caret and redraw ----

void duMLEdit::MoveCaret() {
    if (!focused_) return;
    WindowRecord* record = RecordOf(this);
    if (!record) return;
    // Scrolled out of the text area (by a bar, the wheel) the caret hides rather than
    // blink over whatever lies around the field; it shows again when it comes back.
    const gfx::Point p = CaretPoint();
    const auto line = static_cast<int64_t>(CaretLine());
    // The caret is in view when its line is among the visible rows and its x lies within the text
    // area, the right edge included.
    const bool inView = line >= firstLine_ && line < int64_t{firstLine_} + VisibleLines() && p.x >= textArea_.left &&
                        p.x <= textArea_.right;
    if (!inView) {
        // caretShown_ records whether the caret was last shown or hidden, so each hide or show
        // call happens only on a change.
        if (caretShown_) record->HideCaret();
        caretShown_ = false;
        return;
    }
    edit_field::MoveCaret(*this, p);
    if (!caretShown_) record->ShowCaret();
    caretShown_ = true;
}

// A new caret starts hidden, hence caretShown_ is false; MoveCaret then shows it if the caret is
// in view. Called on focus and on clicks, so the caret height follows lineHeight_.
void duMLEdit::RecreateCaret() {
    WindowRecord* record = RecordOf(this);
    if (!record) return;
    record->CreateCaret(lineHeight_);
    caretShown_ = false;
    MoveCaret();
}

// While redrawEnabled_ is false (during SetText and OnCreate), the intermediate steps paint
// nothing.
void duMLEdit::RedrawNow() {
    if (redrawEnabled_) edit_field::Repaint(*this, focused_ && caretShown_);
}

// ---- Changing the text ----

bool duMLEdit::Replace(std::u16string_view text, bool canUndo, bool honourLimit) {
    // The text is first cut to the limit here, so that a "\r\n" is never split. The model then
    // cuts again only to keep surrogate pairs whole. Example: a room of 2 for "x\r\n" drops to 1,
    // so only "x" is inserted.
    const size_t at = model_.selectionLow();
    const size_t removed = model_.selectionHigh() - at;
    const size_t before = model_.length();
    // A limit of 0 means none.
    const bool limited = honourLimit && model_.limit() != 0;
    const size_t remaining = before - removed;
    if (limited && remaining + text.size() > model_.limit()) {
        // A line break goes in whole or not at all: half of one would be a lone "\r".
        size_t room = remaining >= model_.limit() ? 0 : model_.limit() - remaining;
        if (room > 0 && room < text.size() && text[room - 1] == u'\r' && text[room] == u'\n') --room;
        text = text.substr(0, room);
    }
    // Made before the model changes, while the removed text is still there. Masking is off for
    // this field.
    const edit_field::ReplacementReport report(*this, model_.text(), at, at + removed, false);
    // Returns false only when an empty selection is replaced by empty text, and none of the steps
    // below run then.
    if (!model_.ReplaceSelection(text, canUndo, limited)) return false;
    report.Tell(model_.text(), model_.selectionEnd());
    // The inserted count is derived: before 10, removed 3 and after 12 give 12 + 3 - 10 = 5.
    layout_.Update(model_.text(), at, removed, model_.length() + removed - before);
    atLineEnd_ = false;
    // Offsets are clamped first because the line count may have shrunk. Then the caret is scrolled
    // into view, and only after that do the bars, the caret and the picture follow the final
    // offsets.
    ClampOffsets();
    ScrollCaretIntoView();
    SyncScrollBars();
    if (focused_) MoveCaret();
    RedrawNow();
    return true;
}

void duMLEdit::SetText(const char16_t* text) {
    if (!created_) {
        duPlugin::SetText(text);  // the attribute, read again when the control is created
        return;
    }
    // Everything is selected and replaced without undo or limit, so a longer text is kept whole.
    redrawEnabled_ = false;
    model_.SetSelection(0, static_cast<int64_t>(model_.length()));
    Replace(text ? text : u"", false, false);
    // Replace returns early when the old and new texts are both empty, which leaves the undo
    // record untouched. This clear covers that case.
    model_.ClearUndo();
    // With the caret at 0, ScrollCaretIntoView also brings firstLine_ back to 0.
    xOffset_ = 0;
    model_.SetSelection(0, 0);
    atLineEnd_ = false;
    ScrollCaretIntoView();
    SyncScrollBars();
    redrawEnabled_ = true;
    if (focused_) MoveCaret();
    RedrawNow();
}

// ---- Clipboard ----

void duMLEdit::Copy() {
    // An empty selection leaves the clipboard as it is.
    if (!model_.hasSelection()) return;
    win::SetClipboardText(model_.selectedText());
}

void duMLEdit::Paste() {
    const std::optional<std::u16string> clip = win::GetClipboardText();
    // Pasted breaks are normalised to "\r\n" and control characters are dropped before the
    // undoable, limited replacement.
    if (clip) Replace(MultiLineText(*clip), true, true);
}

// With an empty selection, Replace does nothing.
void duMLEdit::Clear() { Replace(u"", true, true); }

void duMLEdit::Cut() {
    Copy();
    Clear();
}

// ---- Keys and characters ----

void duMLEdit::Select(size_t start, size_t end, bool atLineEnd) {
    // Sets the selection and the wrap side without scrolling or repainting. Callers add those
    // steps or go on through Clear.
    model_.SetSelection(static_cast<int64_t>(start), static_cast<int64_t>(end));
    atLineEnd_ = atLineEnd;
    TellAccessibility(this, AccessibleChange::kCaret);
}

void duMLEdit::MoveTo(size_t index, bool atLineEnd, bool extend) {
    // Extending keeps the anchor at selectionStart and moves only the end, which is the caret.
    Select(extend ? model_.selectionStart() : index, index, atLineEnd);
    ScrollCaretIntoView();
    SyncScrollBars();
    if (focused_) MoveCaret();
    RedrawNow();
}

// Keeps the caret's x. The target line is clamped into the text, and the index nearest that x on
// it is taken together with its wrap side.
void duMLEdit::MoveByLines(int64_t lines, bool extend) {
    const size_t line = CaretLine();
    const int64_t x = layout_.XInLine(model_.text(), line, model_.selectionEnd());
    const int64_t last = static_cast<int64_t>(layout_.lineCount()) - 1;
    const auto target = static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(line) + lines, 0, last));
    const LinePosition p = layout_.IndexAtX(model_.text(), target, x);
    MoveTo(p.index, p.atLineEnd, extend);
}

void duMLEdit::DeleteKey(bool shift, bool ctrl) {
    // Shift+Ctrl+Delete does nothing. With a selection, Shift+Delete cuts it and Delete clears it.
    if (shift && ctrl) return;
    if (model_.hasSelection()) {
        if (shift) Cut();
        else Clear();
        return;
    }
    const std::u16string_view t = model_.text();
    const size_t caret = model_.selectionEnd();
    // Without a selection, the range to delete is selected first: one step back with Shift, up to
    // the end of the text with Ctrl, otherwise one step forward. Clear then does nothing when that
    // range is empty.
    if (shift) Select(caret, StepBack(t, caret), false);
    else if (ctrl) Select(caret, t.size(), false);
    else Select(caret, StepForward(t, caret), false);
    Clear();
}

void duMLEdit::Backspace() {
    // Selects one step back from the caret, so a line break or a surrogate pair goes as one. At 0
    // the selection stays empty and nothing is removed.
    if (!model_.hasSelection()) {
        const size_t caret = model_.selectionEnd();
        Select(caret, StepBack(model_.text(), caret), false);
    }
    Clear();
}

void duMLEdit::OnKeyDown(uint32_t key, uint32_t, uint32_t) {
    // Keys pressed with Alt held are ignored.
    if (KeyHeld(win::VK_MENU)) return;
    const bool shift = KeyHeld(win::VK_SHIFT);
    const bool ctrl = KeyHeld(win::VK_CONTROL);
    const std::u16string_view t = model_.text();
    const size_t end = model_.selectionEnd();
    const size_t line = CaretLine();
    // The record of the caret's line, used by the line-relative moves below.
    const LineRecord& record = layout_.lines()[line];
    switch (key) {
        case win::VK_HOME:
            // Ctrl+Home and Ctrl+End go to the ends of the text and drop the selection even with
            // Shift held. Home goes to the start of the line.
            if (ctrl) MoveTo(0, false, false);
            else MoveTo(record.start, false, shift);
            break;
        // End goes to the caret end of the line. On a wrapped line, atLineEnd keeps the caret at
        // this line's end rather than at the next line's start.
        case win::VK_END:
            if (ctrl) MoveTo(t.size(), false, false);
            else MoveTo(layout_.CaretEnd(line), record.ending == LineEnding::kWrapped, shift);
            break;
        case win::VK_LEFT:
            // Ctrl+Left at or before the line start goes to the end of the previous line, on its
            // side of the wrap. Otherwise it goes to the word start, but not before the line
            // start.
            if (!ctrl) MoveTo(StepBack(t, end), false, shift);
            else if (end <= record.start) MoveTo(line > 0 ? layout_.CaretEnd(line - 1) : 0, line > 0, shift);
            else MoveTo(std::max(model_.WordLeft(end), record.start), false, shift);
            break;
        case win::VK_RIGHT:
            if (!ctrl) {
                MoveTo(StepForward(t, end), false, shift);
            } else if (end >= layout_.CaretEnd(line)) {
                // Ctrl+Right at the line end goes to the start of the next line, or to the end of
                // the text on the last line.
                MoveTo(line + 1 < layout_.lineCount() ? layout_.lines()[line + 1].start : t.size(), false, shift);
            } else {
                const size_t lineEnd = layout_.CaretEnd(line);
                // WordRight starts one unit before its argument, so end + 1 begins the scan at the
                // caret's own character: caret 0 in "ab cd" goes to 3. The line end caps the
                // result.
                const size_t to = std::min(model_.WordRight(end + 1), lineEnd);
                MoveTo(to, to == record.end() && record.ending == LineEnding::kWrapped, shift);
            }
            break;
        case win::VK_UP: MoveByLines(-1, shift); break;
        case win::VK_DOWN: MoveByLines(1, shift); break;
        // Page Up and Page Down move by the number of visible lines, keeping x.
        case win::VK_PRIOR: MoveByLines(-VisibleLines(), shift); break;
        case win::VK_NEXT: MoveByLines(VisibleLines(), shift); break;
        case win::VK_INSERT:
            // Shift+Insert pastes and Ctrl+Insert copies.
            if (shift) Paste();
            else if (ctrl) Copy();
            break;
        case win::VK_DELETE: DeleteKey(shift, ctrl); break;
        // Enter types its line break as a character; the window message the original sent
        // to the host's parent here carried nothing a parent could use, so none is sent.
        default: break;
    }
}

void duMLEdit::HandleCharacter(char16_t c) {
    // These are the control codes of Ctrl+letter keys: 1 (A) selects all, 3 (C) copies, 8 is
    // Backspace, 9 is Tab, 10 and 13 insert a "\r\n", 22 (V) pastes and 24 (X) cuts.
    switch (c) {
        case 1:
            Select(0, model_.length(), false);
            if (focused_) MoveCaret();
            RedrawNow();
            return;
        case 3: Copy(); return;
        case 8:
            // Ctrl+Backspace deletes nothing.
            if (!KeyHeld(win::VK_CONTROL)) Backspace();
            return;
        case 9:
            if (!KeyHeld(win::VK_CONTROL)) Replace(u"\t", true, true);  // Ctrl+Tab leaves the field
            return;
        case 10:
        case 13: Replace(u"\r\n", true, true); return;
        case 22: Paste(); return;
        case 24: Cut(); return;
        default: break;
    }
    if (c < 32 || c == 127) return;  // no undo key, no other control characters
    // Inserts one UTF-16 unit, as the message carries one; each half of a surrogate pair arrives
    // in a message of its own.
    Replace(std::u16string_view(&c, 1), true, true);
}

void duMLEdit::HandleFocusedMessage(uint32_t message, uintptr_t wParam, intptr_t) {
    switch (message) {
        case win::WM_CHAR: HandleCharacter(static_cast<char16_t>(wParam)); break;
        case win::WM_UNICHAR: {
            const std::u16string typed = edit_field::CodePointText(static_cast<uint32_t>(wParam));
            // A single unit goes through HandleCharacter, so control codes act as they do from
            // WM_CHAR. A pair is inserted directly, and a code past the range types nothing.
            if (typed.size() == 1) HandleCharacter(typed[0]);
            else if (!typed.empty()) Replace(typed, true, true);
            break;
        }
        case win::WM_CUT: Cut(); break;
        case win::WM_COPY: Copy(); break;
        case win::WM_PASTE: Paste(); break;
        case win::WM_CLEAR: Clear(); break;
        default: break;
    }
}

intptr_t duMLEdit::OnWndProc(win::Window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Hover follows every message before the focus test. When the repaint has deleted the field,
    // nothing else touches it.
    if (!edit_field::FollowHover(*this, hover_, message, lParam)) return 0;
    WindowRecord* record = RecordOf(this);
    // Only the field holding the window's focus answers queries and takes input.
    if (!record || !record->focus.Is(this)) return 0;
    if (const auto answer = edit_field::AnswerQuery(message, wParam, model_.length())) return *answer;
    HandleFocusedMessage(message, wParam, lParam);
    return 0;
}

// ---- Mouse ----

void duMLEdit::StartDrag() {
    capturing_ = true;
    // The drag directions start at 0, so the timer extends nothing until the pointer leaves the
    // text area.
    dragX_ = dragY_ = 0;
    edit_field::StartDrag(*this, timerId_, kDragPeriodMs);
}

void duMLEdit::OnMouseLDown(int32_t x, int32_t y) {
    // The click is clamped into the text area, so a click on the inset lands on the nearest text.
    const gfx::Point p = edit_field::ClampInto(textArea_, edit_field::ToControl(*this, x, y));
    const LinePosition at = IndexAtPoint(p.x, p.y);
    Select(at.index, at.index, at.atLineEnd);
    ScrollCaretIntoView();
    SyncScrollBars();
    RedrawNow();
    // The repaint may have deleted the field, and nothing touches it after that.
    if (!controls::IsAlive(this)) return;
    StartDrag();
    // A field that already has focus recreates its caret at the new place; otherwise its window is
    // given the keyboard focus.
    if (focused_) RecreateCaret();
    else win::SetFocus(GetHwnd());
}

void duMLEdit::OnMouseMove(int32_t x, int32_t y) {
    if (!capturing_ || GetCapturePlugin(this) != this) return;
    const gfx::Point p = edit_field::ToControl(*this, x, y);
    const gfx::Point c = edit_field::ClampInto(textArea_, p);
    // Each axis records -1, 0 or 1 for the side where the pointer lies beyond the text area, for
    // OnTimer. The selection end follows the clamped point.
    dragX_ = edit_field::Beyond(p.x, c.x);
    dragY_ = edit_field::Beyond(p.y, c.y);
    const LinePosition at = IndexAtPoint(c.x, c.y);
    Select(model_.selectionStart(), at.index, at.atLineEnd);
    if (focused_) MoveCaret();
    RedrawNow();
}

void duMLEdit::OnTimer(uint32_t id) {
    if (id != timerId_ || !capturing_) return;
    // Beyond the top or bottom the selection grows a line at a time, beside the text area
    // a character at a time; either way the text scrolls along.
    if (dragY_ != 0) {
        // A vertical overshoot takes precedence over a horizontal one.
        MoveByLines(dragY_, true);
    } else if (dragX_ != 0) {
        const std::u16string_view t = model_.text();
        const size_t end = model_.selectionEnd();
        MoveTo(dragX_ < 0 ? StepBack(t, end) : StepForward(t, end), false, true);
    }
}

void duMLEdit::OnMouseLUp(int32_t, int32_t) {
    // Only a drag this field started is ended.
    if (!capturing_) return;
    edit_field::EndDrag(*this, timerId_);
    capturing_ = false;
}

void duMLEdit::OnCaptureChanged(duPlugin* newCapture) {
    // When capture goes to another plugin, the timer stops and the drag ends without releasing a
    // capture this field no longer holds.
    if (!capturing_ || newCapture == this) return;
    controls::StopTimer(this, timerId_);
    capturing_ = false;
}

void duMLEdit::OnMouseRDown(int32_t, int32_t) {
    // A right click moves neither the caret nor the selection; it only recreates the caret or
    // gives the window focus.
    if (focused_) RecreateCaret();
    else win::SetFocus(GetHwnd());
}

int duMLEdit::OnSetCursor() { return edit_field::SetTextCursor(*this, textArea_); }

// ---- Focus ----

int duMLEdit::OnSetFocus(duPlugin*) {
    // Creates a fresh caret, lineHeight_ high, at the caret position.
    focused_ = true;
    RecreateCaret();
    return 0;
}

int duMLEdit::OnKillFocus(duPlugin*) {
    focused_ = false;
    edit_field::DestroyCaret(*this);
    // Repaints only when a selection highlight has to go, since the highlight is drawn only while
    // the field has focus.
    if (model_.hasSelection()) controls::Redraw(this, true);
    caretShown_ = false;
    return 0;
}

// ---- Attributes and creation ----

void duMLEdit::Resize(const gfx::Rect* parent) {
    // Before creation only the plugin's own resize runs. In wrapping mode a change of width lays
    // out the whole text again, because every wrap may move.
    duPlugin::Resize(parent);
    if (!created_) return;
    const int oldWidth = textArea_.width();
    ComputeTextArea();
    if (!horzAuto_ && textArea_.width() != oldWidth) layout_.LayOutAll(model_.text());
    ClampOffsets();
    SyncScrollBars();
}

void duMLEdit::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    // Binds the attribute names to the fields they fill.
    group->AddProperty(kPropertyControlName, 0, u"vertscrollbar", TextField(vertBar_));
    group->AddProperty(kPropertyControlName, 0, u"horzscrollbar", TextField(horzBar_));
    group->AddProperty(kPropertyFont, 0, u"font", TextField(fontName_));
    group->AddProperty(kPropertyColor, 0, u"textcolor", &textColor_);
    group->AddProperty(kPropertyColor, 0, u"selectcolor", &selectColor_);
    group->AddProperty(kPropertyColor, 0, u"selecttextcolor", &selectTextColor_);
}

void duMLEdit::OnCreate() {
    SetCached(1);
    // The timer id used for the drag repeat.
    timerId_ = controls::TakeTimerId();
    // The bar flags are read before ApplyFont, whose ComputeTextArea picks the wrap mode from
    // horzAuto_.
    ReadScrollBarFlags();
    const duFont* font = controls::FontNamed(*this, fontName_.view());
    ApplyFont(font ? font->GetHFont() : nullptr);
    model_.ClearUndo();
    // created_ is set before the attribute text moves in, so GetText and SetText work on the model
    // from then on.
    created_ = true;
    const std::u16string initial = duPlugin::GetText();
    redrawEnabled_ = false;
    // The attribute text goes in without undo or limit. An empty text still needs a layout.
    if (!initial.empty()) Replace(initial, false, false);
    else layout_.LayOutAll(model_.text());
    model_.ClearUndo();
    Select(0, 0, false);
    firstLine_ = xOffset_ = 0;
    redrawEnabled_ = true;
    SyncScrollBars();
    controls::AddHook(this);
}

// ---- Painting ----

void duMLEdit::DrawLine(gfx::DrawContext& dc, size_t line, int y) const {
    const LineRecord& r = layout_.lines()[line];
    const std::u16string_view t = model_.text();
    const EditRunColors colors{textColor_, selectColor_, selectTextColor_};
    // The selection is highlighted only while the field has focus. Otherwise low and high both sit
    // at netEnd and the whole line falls into the first run.
    const bool highlight = focused_ && model_.hasSelection();
    // Example: a line from 10 to netEnd 20 with selection 15..30 gives low 15 and high 20.
    const size_t low = highlight ? std::clamp(model_.selectionLow(), r.start, r.netEnd()) : r.netEnd();
    const size_t high = highlight ? std::clamp(model_.selectionHigh(), r.start, r.netEnd()) : r.netEnd();
    // Characters within this slack of the area's edges are still drawn, so partly visible ones
    // appear.
    const int64_t slack = std::max(averageWidth_, lineHeight_);
    int64_t x = int64_t{textArea_.left} - xOffset_;
    // Runs: before the selection, the selection, after it; tabs are drawn as four spaces
    // and only the characters over the text area are drawn.
    const size_t bounds[4] = {r.start, low, high, r.netEnd()};
    for (int run = 0; run < 3; ++run) {
        std::u16string shown;
        int64_t width = 0;
        int64_t runX = x;
        for (size_t i = bounds[run]; i < bounds[run + 1];) {
            size_t units = 1;
            const int w = layout_.WidthAt(t, i, &units);
            if (x + w < textArea_.left - slack) {
                x += w;
                // A character wholly left of the area moves the run's start past it, so each run
                // begins at its first drawn character.
                runX = x;
            } else if (x <= textArea_.right + slack) {
                if (t[i] == u'\t') shown.append(LineLayout::kTabSpaces, u' ');
                else shown.append(t.substr(i, units));
                width += w;
                x += w;
            } else {
                x += w;
            }
            i += units;
        }
        // Empty runs are skipped, and so are runs wider than the 16-bit range.
        if (width > 0 && width <= std::numeric_limits<int16_t>::max())
            PaintEditRun(dc, font_, shown, static_cast<int>(width), lineHeight_, static_cast<int>(runX), y, colors,
                         run == 1);
    }
}

void duMLEdit::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect r = controls::LocalRectOf(*this);
    // The style draws the frame and background without text. The text is drawn below, clipped to
    // the text area.
    if (duStyleGroup* group = controls::StyleGroupOf(*this)) group->DrawWithoutText(dc, r, GetState(), GetText(), GetAlpha());
    if (model_.length() == 0 || lineHeight_ <= 0) return;
    gfx::DrawContext::StateSaver saver(dc);
    dc.IntersectClipRect(textArea_);
    const size_t count = layout_.lineCount();
    const auto first = static_cast<size_t>(std::max(firstLine_, 0));
    // Only the visible lines from firstLine_ onward are drawn, each one line height below the
    // previous one.
    const size_t last = std::min(count, first + static_cast<size_t>(VisibleLines()));
    for (size_t line = first; line < last; ++line)
        DrawLine(dc, line, textArea_.top + static_cast<int>(line - first) * lineHeight_);
}

}  // namespace vexlo::ui
