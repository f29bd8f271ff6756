/*
 * Breaks UTF-16 text into line records and keeps them current as the text changes. LayOutLine
 * measures one line from a start index, ending it at a line feed or, when a wrap width is set,
 * before the last word that fits. LayOutAll chains such lines from index 0 until a line reaches
 * the end of the text. Update lays out again only from the edited line until a fresh line starts
 * where an old one did, then shifts the later old lines. LineOf, XInLine and IndexAtX map between
 * indices, lines and x with the same per-character widths.
 */
#include "ui/controls/edit/ml_edit_lines.h"

#include <algorithm>

namespace vexlo::ui {
namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

LineLayout::LineLayout(Advance advance) : advance_(std::move(advance)) {}

// A valid surrogate pair is measured as one code point over two units; for example D83D DE00 gives
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate is measured by itself.
int LineLayout::WidthAt(std::u16string_view text, size_t i, size_t* units) const {
    const char16_t c = text[i];
    *units = 1;
    if (c == u'\t') return kTabSpaces * advance_(U' ');
    if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
        *units = 2;
        return advance_(0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
    }
    return advance_(c);
}

LineRecord LineLayout::LayOutLine(std::u16string_view text, size_t start) const {
    LineRecord line;
    line.start = start;
    int64_t width = 0;
    // The last place after a word and its spaces where the line may wrap.
    size_t wrapAt = 0;
    int64_t widthAtWrap = 0;
    size_t i = start;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'\n') {
            size_t netEnd = i;
            line.ending = LineEnding::kBareLineFeed;
            // CR LF is a hard break, CR CR LF a soft break and a bare LF has no CR; netEnd
            // excludes the CRs.
            if (i > start && text[i - 1] == u'\r') {
                const bool soft = i - 1 > start && text[i - 2] == u'\r';
                line.ending = soft ? LineEnding::kSoftBreak : LineEnding::kHardBreak;
                netEnd = i - (soft ? 2 : 1);
            }
            size_t units = 1;
            // The CRs were already added to the width, so taking them off leaves the width of the
            // visible part.
            for (size_t r = netEnd; r < i; ++r) width -= WidthAt(text, r, &units);
            line.length = i + 1 - start;
            line.netLength = netEnd - start;
            line.width = width;
            return line;
        }
        size_t units = 1;
        const int w = WidthAt(text, i, &units);
        // A wrap point is the first non-space after a run of spaces, where the next line would
        // start.
        if (c != u' ' && i > start && text[i - 1] == u' ') {
            wrapAt = i;
            widthAtWrap = width;
        }
        // Spaces hang past the edge, so a line never starts with the spaces of a word above.
        if (wrapWidth_ && c != u' ' && width + w > *wrapWidth_) {
            // With width 50 and 10 per character, "ab cdef" overflows at 'e' (i = 4): end = wrapAt
            // = 3, so "ab " ends with width 30. With no wrap point and an overflowing first
            // character, that character is taken anyway; otherwise the word breaks at i.
            size_t end = i;
            if (wrapAt > start) {
                end = wrapAt;
                width = widthAtWrap;
            } else if (i == start) {
                end = i + units;  // at least one character, a surrogate pair whole
                width += w;
            }
            // A break exactly at the end of the text falls through to the end-of-text record.
            if (end < text.size()) {
                line.length = line.netLength = end - start;
                line.ending = LineEnding::kWrapped;
                line.width = width;
                return line;
            }
            i = end;
            break;
        }
        width += w;
        i += units;
    }
    line.length = line.netLength = text.size() - start;
    line.ending = LineEnding::kEndOfText;
    line.width = width;
    return line;
}

// Even empty text yields one end-of-text record of length 0.
void LineLayout::LayOutAll(std::u16string_view text) {
    lines_.clear();
    size_t pos = 0;
    for (;;) {
        lines_.push_back(LayOutLine(text, pos));
        if (lines_.back().ending == LineEnding::kEndOfText) break;
        pos = lines_.back().end();
    }
    lastMeasured_ = lines_.size();
    ComputeWidest();
}

// `text` is already edited: `removed` units at `at` were replaced by `inserted` units. Without
// records, or with a change past the last line, everything is laid out again.
void LineLayout::Update(std::u16string_view text, size_t at, size_t removed, size_t inserted) {
    if (lines_.empty() || at > lines_.back().end()) {
        LayOutAll(text);
        return;
    }
    const size_t changed = LineOf(at, false);
    // A wrapped line above may take in what the change freed; a long word broken over
    // several lines reaches back to where it starts.
    size_t first = changed;
    // Steps back one wrapped line, and further while each break is inside a word rather than after
    // a space.
    if (first > 0 && lines_[first - 1].ending == LineEnding::kWrapped) {
        --first;
        while (first > 0 && lines_[first - 1].ending == LineEnding::kWrapped && text[lines_[first].start - 1] != u' ')
            --first;
    }

    std::vector<LineRecord> fresh;
    size_t resume = lines_.size();  // the first old line that stays as it was
    size_t candidate = changed + 1;
    size_t pos = lines_[first].start;
    for (;;) {
        fresh.push_back(LayOutLine(text, pos));
        if (fresh.back().ending == LineEnding::kEndOfText) break;
        pos = fresh.back().end();
        // A line starting inside the inserted text is always laid out fresh.
        if (pos < at + inserted) continue;
        // Past the change a line that starts where an old one started is laid out as it was.
        const size_t oldPos = pos + removed - inserted;
        while (candidate < lines_.size() && lines_[candidate].start < oldPos) ++candidate;
        if (candidate < lines_.size() && lines_[candidate].start == oldPos) {
            resume = candidate;
            break;
        }
    }
    for (size_t k = resume; k < lines_.size(); ++k) lines_[k].start = lines_[k].start + inserted - removed;
    lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(first), lines_.begin() + static_cast<ptrdiff_t>(resume));
    lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(first), fresh.begin(), fresh.end());
    // Counts only the records laid out by this call.
    lastMeasured_ = fresh.size();
    ComputeWidest();
}

void LineLayout::ComputeWidest() {
    widest_ = 0;
    for (const LineRecord& line : lines_) widest_ = std::max(widest_, line.width);
}

// Binary search for the last line starting at or before index; with atLineEnd, an index at a wrap
// boundary belongs to the wrapped line above.
size_t LineLayout::LineOf(size_t index, bool atLineEnd) const {
    if (lines_.empty()) return 0;
    const auto it = std::upper_bound(lines_.begin(), lines_.end(), index,
                                     [](size_t i, const LineRecord& line) { return i < line.start; });
    size_t k = it == lines_.begin() ? 0 : static_cast<size_t>(it - lines_.begin()) - 1;
    if (atLineEnd && k > 0 && lines_[k].start == index && lines_[k - 1].ending == LineEnding::kWrapped) --k;
    return k;
}

// A wrapped line lets the caret reach its end, the next line's start; other lines stop before
// their CRs or LF.
size_t LineLayout::CaretEnd(size_t line) const {
    const LineRecord& r = lines_[line];
    return r.ending == LineEnding::kWrapped ? r.end() : r.netEnd();
}

int64_t LineLayout::XInLine(std::u16string_view text, size_t line, size_t index) const {
    const LineRecord& r = lines_[line];
    const size_t to = std::clamp(index, r.start, CaretEnd(line));
    int64_t x = 0;
    for (size_t i = r.start; i < to;) {
        size_t units = 1;
        x += WidthAt(text, i, &units);
        i += units;
    }
    return x;
}

LinePosition LineLayout::IndexAtX(std::u16string_view text, size_t line, int64_t x) const {
    const LineRecord& r = lines_[line];
    const size_t end = CaretEnd(line);
    size_t i = r.start;
    int64_t left = 0;
    while (i < end) {
        size_t units = 1;
        const int64_t right = left + WidthAt(text, i, &units);
        if (x < right) {
            // Rounds to the nearer edge; with a 10-wide character at left 0, x = 4 picks its left
            // edge and x = 5 its right.
            if ((x - left) + 1 < right - x) return {i, false};
            i += units;
            return {i, r.ending == LineEnding::kWrapped && i == r.end()};
        }
        left = right;
        i += units;
    }
    return {end, r.ending == LineEnding::kWrapped};
}

}  // namespace vexlo::ui
