#pragma once
// duMLEdit: the multi-line text field of a skin. It edits with the single-line field's
// rules (edit_model.h) and adds lines: a layout that wraps at the text area's width when
// the field has no horizontal scroll bar, line-wise keys, and scrolling coupled to two
// scroll bar controls named by its attributes. Enter types a CR LF pair, which the caret,
// Backspace and Delete treat as one character; Tab types a tab, shown four spaces wide.
// It is always writable, shows its text unmasked and has no undo key.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gfx/rect.h"
#include "platform/text/font.h"
#include "ui/controls/edit/edit_model.h"
#include "ui/controls/edit/ml_edit_lines.h"
#include "ui/core/support/wide_text.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

class duScroll;

struct MultiLineEditLimits {
    // The longest text the field takes from the user (paste, typing).
    static constexpr size_t kText = 65534;
};

class duMLEdit : public duPlugin {
public:
    duMLEdit();
    ~duMLEdit() override;

    // ---- Base operations ----
    const char16_t* GetTypeName() const override { return u"duMLEdit"; }
    const char16_t* GetText() const override;
    void SetText(const char16_t* text) override;
    void Resize(const gfx::Rect* parent) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnMouseRDown(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnMouseWheel(uint32_t keys, int32_t delta, int32_t x, int32_t y) override;
    void OnCaptureChanged(duPlugin* newCapture) override;
    int OnKillFocus(duPlugin* gaining) override;
    int OnSetFocus(duPlugin* losing) override;
    bool TakesKeyboardFocus() const override { return true; }
    bool ClaimsTabKey() const override { return true; }
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnTimer(uint32_t id) override;
    void OnVScroll(int32_t code, int32_t position) override;
    void OnHScroll(int32_t code, int32_t position) override;
    intptr_t OnWndProc(win::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int OnSetCursor() override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    // ---- Own operations ----
    // Start -1 collapses the selection at its end; other values are clamped to the text.
    // `atLineEnd` keeps the caret at the end of a wrapped line. Returns the text length.
    int32_t SetSel(int32_t start, int32_t end, bool atLineEnd);
    // The smaller and the larger end, also packed low and high 16 bits.
    uint32_t GetSel(int32_t* start, int32_t* end) const;

    // Replaces the selection as typing does (undoable, within the limit).
    void ReplaceSel(std::u16string_view text) { Replace(text, true, true); }
    void Paste();
    void Copy();
    void Clear();
    void Cut();

    const char16_t* GetVertScrollBar() const { return vertBar_.c_str(); }
    void SetVertScrollBar(const char16_t* name);
    const char16_t* GetHorzScrollBar() const { return horzBar_.c_str(); }
    void SetHorzScrollBar(const char16_t* name);
    const char16_t* GetFont() const { return fontName_.c_str(); }
    uint32_t GetTextColor() const { return textColor_; }
    void SetTextColor(uint32_t v) { textColor_ = v; }
    uint32_t GetSelectTextColor() const { return selectTextColor_; }
    void SetSelectTextColor(uint32_t v) { selectTextColor_ = v; }
    uint32_t GetSelectColor() const { return selectColor_; }
    void SetSelectColor(uint32_t v) { selectColor_ = v; }

    // ---- For tests, the viewer and benchmarks ----
    const EditModel& model() const { return model_; }
    const LineLayout& layout() const { return layout_; }
    const gfx::Rect& textArea() const { return textArea_; }
    int32_t firstVisibleLine() const { return firstLine_; }
    int32_t horizontalOffset() const { return xOffset_; }
    bool wraps() const { return !horzAuto_; }
    bool caretAtLineEnd() const { return atLineEnd_; }
    int lineHeight() const { return lineHeight_; }
    uint32_t timerId() const { return timerId_; }
    // The caret's top-left in control coordinates.
    gfx::Point CaretPoint() const;
    // The character boundary nearest to a point in control coordinates.
    LinePosition IndexAtPoint(int32_t x, int32_t y) const;
    // Whole lines the text area shows.
    int32_t VisibleLines() const;

    // The text area's inset from the control's rectangle.
    static constexpr int kInset = 2;
    static constexpr int kRightInset = 15;
    static constexpr uint32_t kDragPeriodMs = 100;

private:
    void ApplyFont(text::FontPtr font);
    void ComputeTextArea();
    void ReadScrollBarFlags();
    bool Replace(std::u16string_view text, bool canUndo, bool honourLimit);
    size_t CaretLine() const;
    // Whether an offset changed.
    bool ScrollCaretIntoView();
    void ClampOffsets();
    void SyncScrollBars();
    duScroll* ShownBar(const NameField& name) const;
    void MoveCaret();
    void RecreateCaret();
    void RedrawNow();
    void Select(size_t start, size_t end, bool atLineEnd);
    // Moves the caret (and with `extend` only the selection end), scrolls it into view, redraws.
    void MoveTo(size_t index, bool atLineEnd, bool extend);
    void MoveByLines(int64_t lines, bool extend);
    void DeleteKey(bool shift, bool ctrl);
    void Backspace();
    void HandleCharacter(char16_t c);
    void HandleFocusedMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void StartDrag();
    void DrawLine(gfx::DrawContext& dc, size_t line, int y) const;

    EditModel model_;
    LineLayout layout_;
    text::FontPtr font_;
    int lineHeight_ = 0;
    int averageWidth_ = 0;
    gfx::Rect textArea_;
    int32_t firstLine_ = 0;
    int32_t xOffset_ = 0;
    bool vertAuto_ = false;
    bool horzAuto_ = false;
    bool atLineEnd_ = false;
    bool focused_ = false;
    bool caretShown_ = false;
    bool capturing_ = false;
    bool hover_ = false;
    int dragX_ = 0;
    int dragY_ = 0;
    uint32_t timerId_ = 0;
    bool redrawEnabled_ = true;
    bool created_ = false;

    NameField vertBar_;
    NameField horzBar_;
    WideField<129> fontName_;
    uint32_t textColor_ = 0x000000;
    uint32_t selectColor_ = 0xFF9933;  // RGB(51,153,255) as 0x00BBGGRR
    uint32_t selectTextColor_ = 0xFFFFFF;
};

}  // namespace vexlo::ui
