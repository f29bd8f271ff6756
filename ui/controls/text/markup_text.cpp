/*
 * Parses the mark-up with TinyXML into a flat list of runs, has them measured through a
 * caller-supplied function, and breaks them into lines. ForEachPlacedPiece then turns those lines
 * into rectangles. MeasureRuns has to run before LayoutMarkup, which reads every run's width and
 * height and measures only the prefixes it cuts. Pieces refer to runs by index and to characters
 * by start and count, so the run vector must stay unchanged between layout and drawing.
 */
#include "ui/controls/text/markup_text.h"

#include "ui/controls/text/text_measure.h"

#include <tinyxml.h>

#include <algorithm>

#include "platform/base/text.h"
#include "ui/core/object_model/attribute_values.h"
#include "ui/core/package/xml_document.h"
#include "ui/core/support/wide_text.h"

namespace vexlo::ui {
namespace {

constexpr size_t kFontNameLimit = 127;

// Font names longer than the limit are cut rather than rejected.
std::u16string Cut(std::u16string text, size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

std::u16string DirectText(const TiXmlElement& element) {
    std::u16string text;
    for (const TiXmlNode* n = element.FirstChild(); n; n = n->NextSibling()) {
        // Only text nodes directly under the element count; text inside nested elements is
        // dropped.
        if (const TiXmlText* t = n->ToText()) text += platform::Utf8ToWide(t->Value());
    }
    return text;
}

// The longest count of characters from `start` whose width is at most `limit`; a
// surrogate pair is never split.
size_t LongestFitting(const MarkupRun& run, size_t start, int32_t limit, const MeasureRunText& measure) {
    const std::u16string_view text(run.text);
    // The shared helper is given the number of characters left after `start` and measures the
    // prefix of n of them for each count it tries.
    size_t count = ui::LongestFitting(text.size() - start, limit, [&](size_t n) {
        return measure(run, text.substr(start, n)).width;
    });
    // If the last character kept is a high surrogate whose low half follows, it is dropped so the
    // pair stays whole; this can leave 0.
    if (count > 0 && start + count < text.size() && IsHighSurrogate(text[start + count - 1])) --count;
    return count;
}

}  // namespace

std::optional<MarkupDocument> ParseMarkup(std::u16string_view markup) {
    auto document = SkinDocument::Parse(markup);
    if (!document->ok()) return std::nullopt;
    const XmlElement root = document->TopLevel(u"text");
    if (!root) return std::nullopt;
    MarkupDocument out;
    out.paragraphSpace = ReadCoordinateAttribute(root, u"ParagraphSpace");
    out.font = Cut(root.AttributeOrEmpty(u"Font"), kFontNameLimit);
    out.color = ReadColorAttribute(root, u"Color");
    for (const TiXmlNode* n = root.native()->FirstChild(); n; n = n->NextSibling()) {
        if (const TiXmlText* t = n->ToText()) {
            MarkupRun run;
            run.kind = RunKind::kPlain;
            run.text = platform::Utf8ToWide(t->Value());
            // Plain text takes the document's font and colour.
            run.font = out.font;
            run.color = out.color;
            if (!run.text.empty()) out.runs.push_back(std::move(run));
        } else if (const TiXmlElement* e = n->ToElement()) {
            const XmlElement element(e);
            const std::u16string name = element.Name();
            // The br and text tags are matched without regard to case; any other element is
            // skipped together with its content.
            if (EqualsNoCase(name, u"br")) {
                MarkupRun run;
                run.kind = RunKind::kLineBreak;
                run.font = out.font;
                // A break has no text, but it carries the document's font so that MeasureRuns can
                // give it that font's line height.
                out.runs.push_back(std::move(run));
            } else if (EqualsNoCase(name, u"text")) {
                MarkupRun run;
                run.kind = RunKind::kStyled;
                run.text = DirectText(*e);
                // A styled run takes only its own attributes, so an element without Font keeps an
                // empty font here.
                run.font = Cut(element.AttributeOrEmpty(u"Font"), kFontNameLimit);
                run.color = ReadColorAttribute(element, u"Color");
                run.href = element.AttributeOrEmpty(u"href");
                if (!run.text.empty()) out.runs.push_back(std::move(run));
            }
        }
    }
    return out;
}

void MeasureRuns(std::vector<MarkupRun>& runs, const MeasureRunText& measure) {
    for (MarkupRun& run : runs) {
        if (run.kind == RunKind::kLineBreak) {
            run.width = 0;
            // Measuring "1" gives a break the height of a line of text in its font.
            run.height = measure(run, u"1").height;
        } else {
            const gfx::Size size = measure(run, run.text);
            run.width = size.width;
            run.height = size.height;
        }
    }
}

std::vector<MarkupLine> LayoutMarkup(const std::vector<MarkupRun>& runs, int32_t width, const MeasureRunText& measure) {
    std::vector<MarkupLine> lines;
    if (width <= 0) return lines;
    bool open = false;  // whether lines.back() is the current line
    int32_t x = 0;
    // x is the width used on the open line and m the tallest run height seen since that line
    // opened.
    int32_t m = 0;
    auto current = [&]() -> MarkupLine& {
        if (!open) {
            lines.emplace_back();
            open = true;
        }
        return lines.back();
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        const MarkupRun& run = runs[r];
        m = std::max(m, run.height);
        if (run.kind == RunKind::kLineBreak) {
            MarkupLine& line = current();
            // A break closes the open line with a zero-width piece, opening an empty one first if
            // none is open, so two breaks in a row give an empty line.
            line.pieces.push_back({r, 0, 0, 0, run.height});
            line.width = x;
            line.height = m;
            open = false;
            x = 0;
            m = 0;
            continue;
        }
        // The sum is formed in 64 bits so that a large run width cannot wrap it before the
        // comparison.
        if (int64_t{x} + run.width <= width) {
            current().pieces.push_back({r, 0, run.text.size(), run.width, run.height});
            x = gfx::SaturatingAdd(x, run.width);
            continue;
        }
        // The run does not fit: as many characters as fit in the room left end the line, possibly
        // none, which leaves a zero-length piece.
        const int32_t room = std::max(0, width - x);
        const size_t first = LongestFitting(run, 0, room, measure);
        const int32_t firstWidth =
            first ? measure(run, std::u16string_view(run.text).substr(0, first)).width : 0;
        {
            MarkupLine& line = current();
            line.pieces.push_back({r, 0, first, firstWidth, run.height});
            line.width = gfx::SaturatingAdd(x, firstWidth);
            line.height = m;
            open = false;
        }
        m = 0;
        // Example: width 100, x 70, and a run 250 wide whose first 3 characters take 28 pixels.
        // The line ends at 98, remaining is 222, and whole lines are cut while more than 100 is
        // left.
        int32_t remaining = run.width - firstWidth;
        size_t pos = first;
        while (remaining > width && pos < run.text.size()) {
            size_t count = LongestFitting(run, pos, width, measure);
            if (count == 0) {
                // Wider than the control alone: it still takes a line, with its pair.
                count = pos + 1 < run.text.size() && IsHighSurrogate(run.text[pos]) ? 2 : 1;
            }
            const gfx::Size size = measure(run, std::u16string_view(run.text).substr(pos, count));
            MarkupLine line;
            line.width = size.width;
            line.height = size.height;
            line.pieces.push_back({r, pos, count, size.width, size.height});
            lines.push_back(std::move(line));
            remaining -= size.width;
            pos += count;
        }
        if (pos < run.text.size()) {
            // Clearing `open` makes current() start a fresh line for the tail, whose width is
            // taken as `remaining` rather than measured again.
            open = false;
            current().pieces.push_back({r, pos, run.text.size() - pos, remaining, run.height});
            m = run.height;
        } else {
            // The loop placed every character, so the last line it pushed is left open for the
            // next run.
            open = !lines.empty();
        }
        x = remaining;
    }
    // A line that no break or split closed has no height yet and takes the tallest run since it
    // opened.
    if (open && lines.back().height == 0) lines.back().height = m;
    return lines;
}

void ForEachPlacedPiece(const std::vector<MarkupLine>& lines, int32_t paragraphSpace,
                        const std::function<bool(const PlacedPiece&)>& visit) {
    int32_t y = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        const MarkupLine& line = lines[l];
        // Pieces sit on the line's bottom: a piece 12 tall on a 16-tall line starting at y 0 gets
        // top 4 and bottom 16.
        const int32_t bottom = gfx::SaturatingAdd(y, line.height);
        int32_t x = 0;
        for (size_t p = 0; p < line.pieces.size(); ++p) {
            const MarkupPiece& piece = line.pieces[p];
            const gfx::Rect rect{x, bottom - piece.height, gfx::SaturatingAdd(x, piece.width), bottom};
            // A false answer from `visit` ends the whole walk, skipping the remaining pieces and
            // lines.
            if (!visit({l, p, rect})) return;
            x = rect.right;
        }
        // The paragraph space is added after every line, not only after breaks.
        y = gfx::SaturatingAdd(bottom, paragraphSpace);
    }
}

}  // namespace vexlo::ui
