#pragma once
// What both text fields (the single-line and the multi-line one) do alike beside their
// editing rules (edit_model.h): the caret of their window, hover from the window's mouse
// moves, the I-beam over the text area, the mouse drag with its repeat timer, the answers a
// focused field gives to the window's queries, and the characters a code point types.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/gfx/rect.h"
#include "platform/win/window_api.h"

namespace vexlo::ui {
class duPlugin;
}

namespace vexlo::ui::edit_field {

// The field's window caret: made `height` pixels high, put at `at` (control coordinates),
// and shown.
void ShowCaret(duPlugin& field, int height, gfx::Point at);
// Puts the caret at `at` (control coordinates).
void MoveCaret(duPlugin& field, gfx::Point at);
void DestroyCaret(duPlugin& field);
// Repaints the field now; a shown caret is taken off the picture meanwhile.
void Repaint(duPlugin& field, bool caretShown);

// Hover from the window's mouse moves (the field is a message hook): the state goes to over
// or normal with a repaint when the pointer crosses the field's edge. False when the field
// was deleted meanwhile.
bool FollowHover(duPlugin& field, bool& hover, uint32_t message, intptr_t lParam);
// The answer to a window query a focused field gives itself (the no-character query, the
// text length); none for the messages the field handles as input.
std::optional<intptr_t> AnswerQuery(uint32_t message, uintptr_t wParam, size_t length);
// The characters a Unicode-character message types: one below 0x10000, a surrogate pair
// up to 0xFFFFF, nothing above.
std::u16string CodePointText(uint32_t code);

// The I-beam over the text area (control coordinates), the arrow elsewhere.
int SetTextCursor(const duPlugin& field, const gfx::Rect& textArea);

// A point of the window in control coordinates, and the same clamped into the text area.
gfx::Point ToControl(const duPlugin& field, int32_t x, int32_t y);
gfx::Point ClampInto(const gfx::Rect& area, gfx::Point p);
// Which side of the text area a point lies on, per axis: -1 before, 0 inside, 1 after.
int Beyond(int point, int clamped);

// What a replacement of the selection changed, told to assistive technology: made before
// the model replaces (it keeps the removed text only while a screen reader listens), told
// after. A password field's characters go out as the mask character.
class ReplacementReport {
public:
    ReplacementReport(duPlugin& field, std::u16string_view text, size_t low, size_t high, bool masked);
    // `text` and `caret`: the model's after the replacement.
    void Tell(std::u16string_view text, size_t caret) const;

private:
    duPlugin& field_;
    bool listening_;
    bool masked_;
    size_t at_;
    std::u16string removed_;
};

// A selecting drag: the mouse captured and the field's timer repeating every `periodMs`.
void StartDrag(duPlugin& field, uint32_t timerId, uint32_t periodMs);
// Ends it: the timer stopped and the capture released when the field holds it.
void EndDrag(duPlugin& field, uint32_t timerId);

}  // namespace vexlo::ui::edit_field
