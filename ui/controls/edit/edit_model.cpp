/*
 * These are the text editing rules without windows or drawing. The selection is a start (the
 * anchor) and an end (the caret) in UTF-16 units, and ReplaceSelection is the path by which edits
 * change the text. Undoable replacements feed one record: the removed text, its position and a
 * count of inserted units, and consecutive typing or deleting merges into it. Undo swaps that
 * record back through ReplaceSelection, so the swap becomes the next record.
 */
#include "ui/controls/edit/edit_model.h"

#include <algorithm>

namespace vexlo::ui {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

std::u16string_view EditModel::selectedText() const {
    return std::u16string_view(text_).substr(selectionLow(), selectionHigh() - selectionLow());
}

void EditModel::SetLimitFromCaller(int32_t limit) {
    if (limit <= 0 || static_cast<size_t>(limit) > EditLimits::kLargestAsked) limit_ = EditLimits::kMaximum;
    else limit_ = static_cast<size_t>(limit);
}

// Example with length 5: (2, 9) gives start 2 and end 5. A start of -1 ignores end.
void EditModel::SetSelection(int64_t start, int64_t end) {
    if (start == -1) {
        selStart_ = selEnd_;
        return;
    }
    // Negative values are huge as unsigned numbers: they mean the end of the text.
    const auto clamp = [this](int64_t v) { return v < 0 ? length() : std::min(static_cast<size_t>(v), length()); };
    selStart_ = clamp(start);
    selEnd_ = clamp(end);
}

bool EditModel::ReplaceSelection(std::u16string_view insert, bool canUndo, bool honourLimit) {
    size_t n = insert.size();
    const size_t s = selectionLow();
    const size_t e = selectionHigh();
    if (s == e && n == 0) return false;
    const size_t remaining = length() - (e - s);
    // Example: with limit 10, length 8, an empty selection and 5 units to insert, n becomes 2, or
    // 1 when the second unit is a high surrogate.
    if (honourLimit && remaining + n > limit_) {
        n = remaining > limit_ ? 0 : limit_ - remaining;
        // The limit never keeps half of a surrogate pair.
        if (n > 0 && IsHighSurrogate(insert[n - 1])) --n;
    }

    const std::u16string removed = text_.substr(s, e - s);
    text_.replace(s, e - s, insert.substr(0, n));

    // A change made without undo clears the record, as its positions would no longer fit the text.
    if (canUndo) {
        if (!removed.empty()) RecordRemoval(removed, s, e);
        if (n != 0) RecordInsertion(s, n);
    } else if (!removed.empty() || n != 0) {
        ClearUndo();
    }
    selStart_ = selEnd_ = s + n;
    return true;
}

void EditModel::RecordRemoval(std::u16string_view removed, size_t s, size_t e) {
    // Only pure removals merge. A Delete again at the same place appends. A Backspace, whose
    // removal ends where the last one began, prepends and moves the position back.
    if (insertCount_ == 0 && !undoText_.empty() && s == undoPos_) {
        undoText_.append(removed);  // deleting forwards
    } else if (insertCount_ == 0 && !undoText_.empty() && e == undoPos_) {
        undoText_.insert(0, removed);  // deleting backwards
        undoPos_ = s;
    } else {
        undoText_.assign(removed);
        undoPos_ = s;
    }
    insertCount_ = 0;
}

void EditModel::RecordInsertion(size_t s, size_t n) {
    // Typing at the record's position, or right after its inserted run, extends the record. A
    // removal recorded at that same position stays, so a replacement is one record. An insertion
    // elsewhere starts a new record.
    if (s == undoPos_ || (insertCount_ != 0 && s == undoPos_ + insertCount_)) {
        insertCount_ += n;
        return;
    }
    undoPos_ = s;
    insertCount_ = n;
    undoText_.clear();
}

// Example: after typing "abc" at 0, the record is position 0 with three inserted units and nothing
// removed. Undo selects 0..3, clears the record and replaces the selection with "", which records
// "abc" as removed at 0. A second Undo inserts "abc" again and selects it.
bool EditModel::Undo() {
    const std::u16string restore = undoText_;
    const size_t position = undoPos_;
    SetSelection(static_cast<int64_t>(position), static_cast<int64_t>(position + insertCount_));
    ClearUndo();
    undoPos_ = std::min(position, length());
    const bool replaced = ReplaceSelection(restore, true, true);
    SetSelection(static_cast<int64_t>(undoPos_), static_cast<int64_t>(undoPos_ + insertCount_));
    return replaced;
}

void EditModel::ClearUndo() {
    undoText_.clear();
    undoPos_ = 0;
    insertCount_ = 0;
}

// Example in "ab cd": from 5 it returns 3. From 3 it skips the space before, then "ab", and
// returns 0.
size_t EditModel::WordLeft(size_t position) const {
    if (text_.empty()) return 0;
    size_t i = std::min(position == 0 ? 0 : position - 1, length() - 1);
    if (text_[i] == u' ') {
        while (i > 0 && text_[i] == u' ') --i;
    }
    while (i > 0 && text_[i] != u' ') --i;
    return text_[i] == u' ' ? i + 1 : 0;
}

size_t EditModel::WordRight(size_t position) const {
    // The scan starts one unit before position. WordRight(1) in "ab cd" gives 3, while
    // WordRight(3) stays at 3 because the unit before it is the space.
    size_t i = position == 0 ? 0 : position - 1;
    if (i >= length()) return length();
    while (i < length() && text_[i] != u' ') ++i;
    while (i < length() && text_[i] == u' ') ++i;
    return i;
}

std::u16string SingleLineText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c >= 32) out.push_back(c);
    }
    return out;
}

std::u16string MultiLineText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            // Example: "a\nb\r\r\nc" becomes "a\r\nb\r\nc". The sequence "\n\r" counts as two
            // breaks.
            if (c == u'\r' && text.substr(i, 3) == u"\r\r\n") i += 2;
            else if (c == u'\r' && text.substr(i, 2) == u"\r\n") i += 1;
            out.append(u"\r\n");
        } else if (c >= 32 || c == u'\t') {
            out.push_back(c);
        }
    }
    return out;
}

std::u16string MaskedText(size_t length, char16_t mask) { return std::u16string(length, mask); }

}  // namespace vexlo::ui
