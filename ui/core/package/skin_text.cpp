/*
 * Reads the UTF-16 little-endian texts of a skin package and rewrites UTF-16 XML as UTF-8 for the
 * XML reader. Convert walks the text once: it copies ASCII runs, comments and CDATA sections as
 * they are, keeps the five named entities, turns "&#x" references of one to four hex digits into
 * characters, and escapes every other "&". At each character or reference it calls a step callback
 * with the input index and the output length so far. SkinXmlToUtf8 ignores these calls;
 * SkinXmlSourceIndices uses them to map output byte offsets back to the units an author wrote.
 */
#include "ui/core/package/skin_text.h"

#include "platform/base/text.h"

namespace vexlo::ui {

std::optional<std::u16string> DecodeSkinText(std::span<const uint8_t> bytes) {
    // The first two bytes are the byte-order mark and are never checked; an odd length is refused
    // rather than cutting the last byte.
    if (bytes.size() < 2 || bytes.size() % 2 != 0) return std::nullopt;
    std::u16string text;
    text.reserve(bytes.size() / 2 - 1);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        // Little-endian: bytes 0x41 0x00 give unit 0x0041.
        char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        // A zero unit ends the text, and anything after it is dropped.
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

namespace {

bool IsHigh(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// "&#x" + 1..4 hex digits + ";" at text[i]: the unit and the reference's length.
bool ReadHexReference(std::u16string_view text, size_t i, uint32_t& unit, size_t& length) {
    if (text.substr(i, 3) != u"&#x") return false;
    size_t j = i + 3;
    uint32_t v = 0;
    int digits = 0;
    // Reading stops at a fifth digit so the reference is refused below and v cannot overflow;
    // "&#x1F600;" is refused and its "&" stays text.
    while (j < text.size() && digits < 5) {
        int d = HexDigit(text[j]);
        if (d < 0) break;
        v = v * 16 + static_cast<uint32_t>(d);
        ++digits;
        ++j;
    }
    // For "&#x41;" at i this gives unit 0x41 and length 6.
    if (digits < 1 || digits > 4 || j >= text.size() || text[j] != u';') return false;
    unit = v;
    length = j + 1 - i;
    return true;
}

bool StartsWithAt(std::u16string_view text, size_t i, std::u16string_view prefix) {
    return text.substr(i, prefix.size()) == prefix;
}

void AppendDecodedUnit(std::string& out, uint32_t cp) {
    switch (cp) {
        case '&': out += "&amp;"; return;
        case '<': out += "&lt;"; return;
        case '>': out += "&gt;"; return;
        case '"': out += "&quot;"; return;
        case '\'': out += "&apos;"; return;
        default: break;
    }
    // A markup character from a reference goes back out as its named entity, so "&#x3C;" stays
    // text as "&lt;" instead of becoming markup; a lone surrogate cannot be written in UTF-8 and
    // becomes U+FFFD.
    if (IsHigh(cp) || IsLow(cp)) cp = 0xFFFD;
    platform::AppendUtf8(out, cp);
}


void AppendUnitAt(std::u16string_view text, size_t& i, std::string& out) {
    uint32_t u = text[i];
    if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
        // A high unit followed by a low one makes one character: 0xD83D, 0xDE00 give 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        platform::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
        i += 2;
        return;
    }
    platform::AppendUtf8(out, (IsHigh(u) || IsLow(u)) ? 0xFFFD : u);
    ++i;
}

// Copies text[i..] (which starts with `opener`) up to and including the `end` after the
// opener unchanged (converted to UTF-8); returns the index after it (or the text's end).
template <class OnStep>
size_t CopyRawUntil(std::u16string_view text, size_t i, std::u16string_view opener, std::u16string_view end,
                    std::string& out, OnStep& step) {
    // The search starts after the opener, so "<!-->" does not close itself.
    size_t stop = text.find(end, i + opener.size());
    size_t last = stop == std::u16string_view::npos ? text.size() : stop + end.size();
    while (i < last) {
        // Each unit inside is its own step, so offsets within a comment map back exactly.
        step(i, out.size());
        AppendUnitAt(text, i, out);
    }
    return last;
}

// The conversion, telling `step` (input index, output length) where each character or
// reference it converts starts.
template <class OnStep>
std::string Convert(std::u16string_view text, OnStep step) {
    static constexpr std::u16string_view kEntities[] = {u"&amp;", u"&lt;", u"&gt;", u"&quot;", u"&apos;"};
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    size_t i = 0;
    while (i < text.size()) {
        step(i, out.size());
        char16_t c = text[i];
        if (c == u'<') {
            if (StartsWithAt(text, i, u"<!--")) {
                i = CopyRawUntil(text, i, u"<!--", u"-->", out, step);
                continue;
            }
            if (StartsWithAt(text, i, u"<![CDATA[")) {
                i = CopyRawUntil(text, i, u"<![CDATA[", u"]]>", out, step);
                continue;
            }
        }
        if (c != u'&') {
            // Runs of plain ASCII, the bulk of a description, are copied as they are.
            if (c < 0x80 && c != u'<') {
                size_t j = i;
                while (j < text.size() && text[j] < 0x80 && text[j] != u'&' && text[j] != u'<') ++j;
                for (; i < j; ++i) {
                    step(i, out.size());
                    out.push_back(static_cast<char>(text[i]));
                }
                continue;
            }
            // Non-ASCII units, and a "<" that opens neither a comment nor CDATA, are written one
            // character or surrogate pair at a time.
            AppendUnitAt(text, i, out);
            continue;
        }
        bool named = false;
        for (std::u16string_view e : kEntities) {
            if (StartsWithAt(text, i, e)) {
                // Named entities are passed through for the reader to decode, as one step.
                out.append(e.begin(), e.end());  // ASCII
                i += e.size();
                named = true;
                break;
            }
        }
        if (named) continue;
        uint32_t unit = 0;
        size_t length = 0;
        // A reference to zero is not decoded; its "&" is escaped below, so no zero byte enters the
        // output.
        if (ReadHexReference(text, i, unit, length) && unit != 0) {
            uint32_t low = 0;
            size_t lowLength = 0;
            // "&#xD83D;&#xDE00;" becomes U+1F600, and i moves past both references (16 units).
            if (IsHigh(unit) && ReadHexReference(text, i + length, low, lowLength) && IsLow(low)) {
                platform::AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += length + lowLength;
                continue;
            }
            AppendDecodedUnit(out, unit);
            i += length;
            continue;
        }
        // Not a reference of the accepted forms: the "&" is plain text.
        out += "&amp;";
        ++i;
    }
    return out;
}

}  // namespace

std::string SkinXmlToUtf8(std::u16string_view text) {
    // The step callback does nothing here.
    return Convert(text, [](size_t, size_t) {});
}

std::vector<size_t> SkinXmlSourceIndices(std::u16string_view text, std::span<const size_t> utf8Offsets) {
    std::vector<size_t> indices;
    indices.reserve(utf8Offsets.size());
    // stepIndex is the input index of the most recent step before the current one.
    size_t stepIndex = 0;
    // Each offset falls in the last step starting at or before it.
    const size_t length = Convert(text, [&](size_t index, size_t outLength) {
        // Offsets must ascend. When a step starts at output length L, each pending offset below L
        // belongs to the previous step. For "a&#x41;" with offsets 0 and 1, the step at the "&"
        // (output length 1) gives offset 0 the index 0.
        while (indices.size() < utf8Offsets.size() && utf8Offsets[indices.size()] < outLength) {
            indices.push_back(stepIndex);
        }
        stepIndex = index;
    }).size();
    // Offsets left after the last step belong to it, as offset 1 does to the "&" in the example
    // above; an offset at or past the output's end maps to text.size().
    while (indices.size() < utf8Offsets.size()) {
        indices.push_back(utf8Offsets[indices.size()] >= length ? text.size() : stepIndex);
    }
    return indices;
}

}  // namespace vexlo::ui
