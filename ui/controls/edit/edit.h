#pragma once
// duEdit: the single-line text field of a skin, drawn without a window of its own: caret,
// selection by mouse and keys, clipboard, single-level undo, a length limit, and
// read-only, password and number modes. Its text is painted with per-pixel alpha so that
// it shows on layered windows.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/rect.h"
#include "platform/text/font.h"
#include "ui/controls/edit/edit_model.h"
#include "ui/core/support/wide_text.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

class duEdit : public duPlugin {
public:
    duEdit() = default;
    ~duEdit() override;

    // ---- Base operations ----
    const char16_t* GetTypeName() const override { return u"duEdit"; }
    const char16_t* GetText() const override;
    void SetText(const char16_t* text) override;
    void Resize(const gfx::Rect* parent) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnMouseRDown(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnMouseDbClick(int32_t x, int32_t y) override;
    int OnKillFocus(duPlugin* gaining) override;
    int OnSetFocus(duPlugin* losing) override;
    bool TakesKeyboardFocus() const override { return true; }
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnTimer(uint32_t id) override;
    intptr_t OnWndProc(win::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int OnSetCursor() override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    // ---- Own operations ----
    // The character boundary nearest to x (control coordinates); y is not used.
    int32_t CharFromPos(int32_t x, int32_t y) const;
    // The top-left of the character at the index, in control coordinates.
    gfx::Point PosFromChar(int32_t index) const;
    int32_t GetLimitText() const { return static_cast<int32_t>(model_.limit()); }
    void SetLimitText(int32_t limit) { model_.SetLimitFromCaller(limit); }
    char16_t GetPasswordChar() const { return kPasswordChar; }
    // Low 16 bits the smaller, high 16 bits the larger end of the selection.
    uint32_t GetSel() const;
    void SetSel(int32_t start, int32_t end) { SetSelection(start, end); }
    void SetSelection(int32_t start, int32_t end);
    void ReplaceSel(const char16_t* text, bool canUndo);
    void Paste();
    // The middle button's paste of the selected text (PRIMARY) at a point of the window.
    void PastePrimaryAt(int32_t x, int32_t y);
    // Puts the selected characters on the clipboard; a password field keeps them to itself.
    void Copy();
    void Clear();
    void Cut();
    void Undo();

    bool GetReadOnly() const { return readOnly_ != 0; }
    bool GetPassword() const { return password_ != 0; }
    bool GetNumber() const { return number_ != 0; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    void SetPassword(bool v);
    void SetNumber(bool v) { number_ = v; }
    const char16_t* GetFont() const { return fontName_.c_str(); }
    void SetFont(const char16_t* name);
    uint32_t GetTextColor() const { return textColor_; }
    void SetTextColor(uint32_t v) { textColor_ = v; }
    uint32_t GetSelectTextColor() const { return selectTextColor_; }
    void SetSelectTextColor(uint32_t v) { selectTextColor_ = v; }
    uint32_t GetSelectColor() const { return selectColor_; }
    void SetSelectColor(uint32_t v) { selectColor_ = v; }
    int32_t GetLeftBorder() const { return leftBorder_; }
    void SetLeftBorder(int32_t v) { leftBorder_ = v; }
    int32_t GetTopBorder() const { return topBorder_; }
    void SetTopBorder(int32_t v) { topBorder_ = v; }
    int32_t GetRightBorder() const { return rightBorder_; }
    void SetRightBorder(int32_t v) { rightBorder_ = v; }
    int32_t GetBottomBorder() const { return bottomBorder_; }
    void SetBottomBorder(int32_t v) { bottomBorder_ = v; }

    // ---- For tests and the viewer ----
    const EditModel& model() const { return model_; }
    const gfx::Rect& textArea() const { return textArea_; }
    size_t horizontalOffset() const { return offset_; }
    uint32_t timerId() const { return timerId_; }
    int lineHeight() const { return lineHeight_; }
    // The width of the first i shown characters, for every i.
    const std::vector<int64_t>& advances() const { return advances_; }

    static constexpr char16_t kPasswordChar = u'*';
    static constexpr uint32_t kDragPeriodMs = 100;

protected:
    // The pieces the fields built on this one (spin, combo box) paint and edit with.
    void DrawFrame(gfx::DrawContext& dc);
    void DrawTextRuns(gfx::DrawContext& dc) const;
    // Replaces the selection without an undo record and without the length limit.
    bool ReplaceUnlimited(std::u16string_view text) { return Replace(text, false, false); }
    // Whether a window point lies in the text area.
    bool InTextArea(int32_t x, int32_t y) const;

private:
    void ApplyFont(text::FontPtr font, bool redraw);
    void ComputeTextArea();
    void SetMarginsFromFont();
    void Remeasure();
    // After the characters [at, at + removed) became `inserted` characters: measures only
    // the new characters and moves the widths after them.
    void MeasureChange(size_t at, size_t removed, size_t inserted);
    // Width of the shown characters from a to b (a <= b).
    int64_t WidthBetween(size_t a, size_t b) const { return advances_[b] - advances_[a]; }
    bool Replace(std::u16string_view text, bool canUndo, bool honourLimit);
    // Whether the index falls between the two halves of a surrogate pair.
    bool IsInsidePair(size_t index) const;
    void ScrollCaretIntoView();
    void MoveCaretToSelectionEnd();
    void RecreateCaret();
    void RedrawNow();
    gfx::Point ToControl(int32_t x, int32_t y) const;
    gfx::Point ClampToTextArea(gfx::Point p) const;
    void StartDrag();
    void HandleCharacter(char16_t c);
    void HandleFocusedMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void MoveSelectionEnd(size_t end, bool extend);
    void DeleteKey(bool shift, bool ctrl);
    void DrawRun(gfx::DrawContext& dc, size_t from, size_t to, int64_t x, bool selected) const;

    EditModel model_;
    std::u16string shown_;  // the text as drawn (masked in password mode)
    std::vector<int64_t> advances_{0};  // width of the first i shown characters
    text::FontPtr font_;
    int lineHeight_ = 0;
    int averageWidth_ = 0;
    size_t offset_ = 0;  // first character at the left edge of the text area
    bool focused_ = false;
    bool caretShown_ = false;
    int leftMargin_ = 0;
    int rightMargin_ = 0;
    gfx::Rect textArea_;
    int dragX_ = 0;
    int dragY_ = 0;
    bool capturing_ = false;
    bool hover_ = false;
    uint32_t timerId_ = 0;
    bool redrawEnabled_ = true;
    bool created_ = false;

    int32_t leftBorder_ = 0;
    int32_t topBorder_ = 0;
    int32_t rightBorder_ = 0;
    int32_t bottomBorder_ = 0;
    WideField<129> fontName_;
    uint32_t textColor_ = 0x000000;
    uint32_t selectColor_ = 0xFF9933;  // RGB(51,153,255) as 0x00BBGGRR
    uint32_t selectTextColor_ = 0xFFFFFF;
    int32_t readOnly_ = 0;
    int32_t password_ = 0;
    int32_t number_ = 0;
};

}  // namespace vexlo::ui
