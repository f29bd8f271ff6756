#pragma once
// The editing rules of the text controls, free of drawing and windows: the text with its
// selection, the length limit, replacing the selection with a single-level undo record
// (a second undo redoes), and word boundaries. A multi-line edit shares these rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexlo::ui {

// The bounds of an edit's text, in characters (UTF-16 code units).
struct EditLimits {
    // The limit a new edit starts with.
    static constexpr size_t kDefault = 30000;
    // What SetLimitText gives for 0, a negative value or anything above kLargestAsked.
    static constexpr size_t kMaximum = 32766;
    static constexpr size_t kLargestAsked = 32765;
};

class EditModel {
public:
    const std::u16string& text() const { return text_; }
    size_t length() const { return text_.size(); }
    // The caret is at the selection end; the two may be in either order.
    size_t selectionStart() const { return selStart_; }
    size_t selectionEnd() const { return selEnd_; }
    size_t selectionLow() const { return selStart_ < selEnd_ ? selStart_ : selEnd_; }
    size_t selectionHigh() const { return selStart_ < selEnd_ ? selEnd_ : selStart_; }
    bool hasSelection() const { return selStart_ != selEnd_; }
    std::u16string_view selectedText() const;

    size_t limit() const { return limit_; }
    void set_limit(size_t limit) { limit_ = limit; }
    // 0, negative values and values above kLargestAsked give kMaximum.
    void SetLimitFromCaller(int32_t limit);

    // The selection primitive: start all bits set (-1) collapses the selection at its end;
    // otherwise both ends are clamped to the length (negative values mean the end) and
    // kept in the order given.
    void SetSelection(int64_t start, int64_t end);

    // Replaces the selection by `insert` (cut to the limit when `honourLimit`) and puts the
    // caret after it. Returns false when nothing happened: an empty selection replaced by
    // an empty text. A replacement the limit cuts to nothing still counts as done.
    bool ReplaceSelection(std::u16string_view insert, bool canUndo, bool honourLimit);

    // Whether an undo would change anything.
    bool CanUndo() const { return insertCount_ != 0 || !undoText_.empty(); }
    // Swaps the text inserted last with the text removed last and selects what came back;
    // the swap is recorded, so the next undo swaps them again. Returns whether the text
    // was replaced.
    bool Undo();
    void ClearUndo();

    // Only the space separates words.
    size_t WordLeft(size_t position) const;
    size_t WordRight(size_t position) const;

    // The undo record, for tests and the multi-line edit.
    std::u16string_view undoText() const { return undoText_; }
    size_t undoPosition() const { return undoPos_; }
    size_t insertCount() const { return insertCount_; }

private:
    void RecordRemoval(std::u16string_view removed, size_t start, size_t end);
    void RecordInsertion(size_t start, size_t count);

    std::u16string text_;
    size_t selStart_ = 0;
    size_t selEnd_ = 0;
    size_t limit_ = EditLimits::kDefault;
    std::u16string undoText_;
    size_t undoPos_ = 0;
    size_t insertCount_ = 0;
};

// What a paste may put into a single-line field: the text without its control characters
// (line breaks and tabs would be invisible and unreachable there).
std::u16string SingleLineText(std::u16string_view text);

// What a paste may put into a multi-line field: tabs stay, every line break ("\r\n",
// "\r\r\n", a lone "\r" or "\n") becomes one "\r\n", other control characters are left
// out (they would be invisible, and a lone break character would not act as one).
std::u16string MultiLineText(std::u16string_view text);

// The text a password field shows: one mask character for each character.
std::u16string MaskedText(size_t length, char16_t mask);

}  // namespace vexlo::ui
