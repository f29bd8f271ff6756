/*
 * Window chores the text fields share: the caret goes through the field's WindowRecord, and each
 * caret helper does nothing when RecordOf finds none. Points come in window coordinates and become
 * control coordinates by subtracting the RectOf origin. ReplacementReport is made before a
 * replacement and told after it, so it can copy the removed text while that text still exists. The
 * helpers that redraw check IsAlive afterwards, as the field may be gone by then.
 */
#include "ui/controls/edit/edit_field.h"

#include <algorithm>

#include "platform/win/messages.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/state.h"
#include "ui/core/windows/accessibility_hook.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui::edit_field {

namespace {

std::u16string MaskedIf(bool masked, std::u16string_view text) {
    return masked ? std::u16string(text.size(), u'*') : std::u16string(text);
}

}  // namespace

// Whether a screen reader listens is fixed here. The removed range is copied only then, and only
// when low..high lies within the text.
ReplacementReport::ReplacementReport(duPlugin& field, std::u16string_view text, size_t low, size_t high, bool masked)
    : field_(field), listening_(CurrentAccessibilitySink() != nullptr), masked_(masked), at_(low) {
    if (listening_ && low <= high && high <= text.size()) removed_ = MaskedIf(masked, text.substr(low, high - low));
}

// The removal goes out at at_, then text[at_, caret) as the insertion, then the caret move.
// Example: at_ 4 and caret 7 tell text[4..7); a caret at or before at_ tells no insertion.
void ReplacementReport::Tell(std::u16string_view text, size_t caret) const {
    if (!listening_) return;
    TellAccessibilityText(&field_, false, static_cast<int32_t>(at_), removed_);
    if (caret > at_ && caret <= text.size())
        TellAccessibilityText(&field_, true, static_cast<int32_t>(at_), MaskedIf(masked_, text.substr(at_, caret - at_)));
    TellAccessibility(&field_, AccessibleChange::kCaret);
}

namespace {

constexpr uint32_t kFirstPairCodePoint = 0x10000;
constexpr uint32_t kLastTypedCodePoint = 0xFFFFF;

}  // namespace

void ShowCaret(duPlugin& field, int height, gfx::Point at) {
    WindowRecord* record = RecordOf(&field);
    if (!record) return;
    record->CreateCaret(height);
    MoveCaret(field, at);
    record->ShowCaret();
}

void MoveCaret(duPlugin& field, gfx::Point at) {
    WindowRecord* record = RecordOf(&field);
    if (!record) return;
    const gfx::Rect r = controls::RectOf(field);
    // The input method composes at the caret, within the field.
    record->SetCaretArea(r);
    record->SetCaretPos(r.left + at.x, r.top + at.y);
}

void DestroyCaret(duPlugin& field) {
    if (WindowRecord* record = RecordOf(&field)) record->DestroyCaret();
}

void Repaint(duPlugin& field, bool caretShown) {
    WindowRecord* record = caretShown ? RecordOf(&field) : nullptr;
    if (record) record->HideCaret();
    controls::Redraw(&field, true);
    if (record && controls::IsAlive(&field)) record->ShowCaret();
}

// Only mouse moves count, read as the signed halves of lParam, so positions left of or above the
// window stay negative; the right and bottom edges are outside. State and repaint change only when
// the pointer crosses the edge.
bool FollowHover(duPlugin& field, bool& hover, uint32_t message, intptr_t lParam) {
    if (message != win::WM_MOUSEMOVE) return true;
    const gfx::Rect r = controls::RectOf(field);
    const int x = win::SignedLowWord(lParam);
    const int y = win::SignedHighWord(lParam);
    const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    if (inside == hover) return true;
    hover = inside;
    field.SetState(inside ? kStateOver : kStateNormal);
    controls::Redraw(&field, true);
    return controls::IsAlive(&field);
}

// UNICODE_NOCHAR asks whether WM_UNICHAR is understood, and 1 answers yes. The length is in UTF-16
// units.
std::optional<intptr_t> AnswerQuery(uint32_t message, uintptr_t wParam, size_t length) {
    if (message == win::WM_UNICHAR && wParam == win::UNICODE_NOCHAR) return 1;
    if (message == win::WM_GETTEXTLENGTH) return static_cast<intptr_t>(length);
    return std::nullopt;
}

// Example: 0x1F600 gives v 0xF600, a high unit of 0xD800 + 0x3D = 0xD83D and a low unit of 0xDC00
// + 0x200 = 0xDE00.
std::u16string CodePointText(uint32_t code) {
    if (code < kFirstPairCodePoint) return std::u16string(1, static_cast<char16_t>(code));
    if (code > kLastTypedCodePoint) return {};
    const uint32_t v = code - kFirstPairCodePoint;
    return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

int SetTextCursor(const duPlugin& field, const gfx::Rect& textArea) {
    gfx::Point p;
    win::GetCursorPos(&p);
    win::ScreenToClient(field.GetHwnd(), &p);
    const gfx::Point local = ToControl(field, p.x, p.y);
    const bool inText = local.x >= textArea.left && local.x < textArea.right && local.y >= textArea.top &&
                        local.y < textArea.bottom;
    win::SetCursor(win::LoadCursor(0, inText ? win::IDC_IBEAM : win::IDC_ARROW));
    return 1;
}

gfx::Point ToControl(const duPlugin& field, int32_t x, int32_t y) {
    const gfx::Rect r = controls::RectOf(field);
    return {x - r.left, y - r.top};
}

// Right and bottom are exclusive, so the last pixel is right - 1. The max keeps the bounds ordered
// for an empty area, as std::clamp needs. Example: with left 3 and right 100, 150 maps to 99 and
// -5 maps to 3.
gfx::Point ClampInto(const gfx::Rect& area, gfx::Point p) {
    return {std::clamp(p.x, area.left, std::max(area.left, area.right - 1)),
            std::clamp(p.y, area.top, std::max(area.top, area.bottom - 1))};
}

int Beyond(int point, int clamped) { return point < clamped ? -1 : (point > clamped ? 1 : 0); }

void StartDrag(duPlugin& field, uint32_t timerId, uint32_t periodMs) {
    SetPluginCapture(&field);
    controls::StartTimer(&field, timerId, periodMs);
}

// The capture is released only when this field holds it.
void EndDrag(duPlugin& field, uint32_t timerId) {
    controls::StopTimer(&field, timerId);
    if (GetCapturePlugin(&field) == &field) ReleasePluginCapture(&field);
}

}  // namespace vexlo::ui::edit_field
