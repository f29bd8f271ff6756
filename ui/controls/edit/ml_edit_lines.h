#pragma once
// The line layout of a multi-line edit, free of drawing: where each shown line starts and
// ends, how it ends (a break of one to three characters, a wrap, or the end of the text),
// and how wide it is. Lines wrap at a width when one is given (at the last space that
// fits, or between characters for a word longer than the width); otherwise they are as
// long as their text and the widest one sets the horizontal range.
//
// After an edit only the lines from the change to the first line that starts as it did
// before are laid out again, so typing into a long text measures a line or two.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vexlo::ui {

enum class LineEnding : uint8_t {
    kEndOfText,
    kWrapped,       // no break characters: the line goes on below
    kHardBreak,     // "\r\n"
    kSoftBreak,     // "\r\r\n"
    kBareLineFeed,  // "\n"
};

struct LineRecord {
    size_t start = 0;      // index of the first character
    size_t length = 0;     // with the break characters
    size_t netLength = 0;  // without them
    LineEnding ending = LineEnding::kEndOfText;
    int64_t width = 0;  // pixels, tabs as four spaces, break characters not counted
    size_t end() const { return start + length; }
    size_t netEnd() const { return start + netLength; }
};

// Where a point of a line lands: the index, and whether the caret stays at the end of a
// wrapped line rather than at the start of the next (the two are the same index).
struct LinePosition {
    size_t index = 0;
    bool atLineEnd = false;
};

class LineLayout {
public:
    // The advance of one character (a whole code point) in pixels.
    using Advance = std::function<int(char32_t)>;
    static constexpr int kTabSpaces = 4;

    explicit LineLayout(Advance advance);

    // Lines wrap at this width; none: they never wrap.
    void SetWrapWidth(std::optional<int64_t> width) { wrapWidth_ = width; }
    std::optional<int64_t> wrapWidth() const { return wrapWidth_; }

    void LayOutAll(std::u16string_view text);
    // After the characters [at, at + removed) of the old text became `inserted` characters
    // of `text`.
    void Update(std::u16string_view text, size_t at, size_t removed, size_t inserted);

    const std::vector<LineRecord>& lines() const { return lines_; }
    size_t lineCount() const { return lines_.size(); }
    int64_t widest() const { return widest_; }
    // How many lines the last layout measured (the whole text, or the changed part).
    size_t lastMeasured() const { return lastMeasured_; }

    // The line that shows the index: with `atLineEnd`, an index at the start of a line
    // that follows a wrapped line belongs to the end of the wrapped one.
    size_t LineOf(size_t index, bool atLineEnd) const;
    // Pixels from the line's left edge to the index (clamped into the line's text).
    int64_t XInLine(std::u16string_view text, size_t line, size_t index) const;
    // The character boundary of the line nearest to x (pixels from the line's left edge):
    // the left one when it is nearer by more than one pixel, else the right one.
    LinePosition IndexAtX(std::u16string_view text, size_t line, int64_t x) const;
    // The last index of the line the caret can stand at.
    size_t CaretEnd(size_t line) const;

    // The width of one character of the text at i and how many code units it takes.
    int WidthAt(std::u16string_view text, size_t i, size_t* units) const;

private:
    LineRecord LayOutLine(std::u16string_view text, size_t start) const;
    void ComputeWidest();

    Advance advance_;
    std::optional<int64_t> wrapWidth_;
    std::vector<LineRecord> lines_;
    int64_t widest_ = 0;
    size_t lastMeasured_ = 0;
};

}  // namespace vexlo::ui
