#include "ui/core/object_model/attribute_values.h"

#include "platform/base/numbers.h"
#include "ui/core/object_model/state.h"

namespace vexlo::ui {

int32_t ParseInteger(std::u16string_view text) { return platform::Atoi32(text); }

namespace {

// sscanf's "%d": the number and how many characters it took (0 when none).
bool ScanInt(std::u16string_view text, size_t& pos, int32_t& value) {
    size_t used = 0;
    // Strtol32 reports 0 characters used when no number starts at pos; pos is then left unchanged.
    int32_t v = platform::Strtol32(text.substr(pos), &used);
    if (used == 0) return false;
    value = v;
    pos += used;
    return true;
}

bool ScanLiteral(std::u16string_view text, size_t& pos, char16_t c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

// Turns attribute text into integers, colours, booleans, positions and points, then builds typed
// readers on top that supply a default when the attribute is absent. Scanning moves a shared
// position through the text one token at a time, and coordinate values are clamped with
// ClampCoordinate.
uint32_t ParseColor(std::u16string_view text, uint8_t unread) {
    // Every component starts as unread, so a partial read keeps the remaining components at that
    // value.
    int32_t c[3] = {unread, unread, unread};
    if (text.starts_with(u"RGB(")) {
        size_t pos = 4;
        for (int i = 0; i < 3; ++i) {
            // "RGB(10,20)" with unread 255 reads 10 and 20, finds ')' where the second comma
            // should be, and stops, giving {10, 20, 255}.
            if (i > 0 && !ScanLiteral(text, pos, u',')) break;
            if (!ScanInt(text, pos, c[i])) break;
        }
    }
    // MakeColor keeps only the low 8 bits of each component, so negative or large values wrap: 256
    // becomes 0.
    return MakeColor(static_cast<uint32_t>(c[0]), static_cast<uint32_t>(c[1]), static_cast<uint32_t>(c[2]));
}

std::optional<int32_t> ParseBoolean(std::u16string_view text, bool ignoreCase) {
    auto is = [&](std::u16string_view word) { return ignoreCase ? EqualsNoCase(text, word) : text == word; };
    if (is(u"true")) return 1;
    if (is(u"false")) return 0;
    return std::nullopt;
}

int32_t ParsePosition(std::u16string_view text) {
    size_t used = 0;
    int32_t v = platform::Strtol32(text, &used);
    // "center" counts only when no number was read; "12center" reads as 12.
    if (used == 0 && EqualsNoCase(text, u"center")) return kCenterPosition;
    return ClampCoordinate(v);
}

void ParsePoint(std::u16string_view text, int32_t& x, int32_t& y) {
    size_t pos = 0;
    // Each step returns early, so a component that was not read keeps the caller's value: "(5"
    // sets only x.
    if (!ScanLiteral(text, pos, u'(')) return;
    if (!ScanInt(text, pos, x)) return;
    x = ClampCoordinate(x);
    if (!ScanLiteral(text, pos, u',')) return;
    if (ScanInt(text, pos, y)) y = ClampCoordinate(y);
}

int32_t ReadIntAttribute(const XmlElement& e, std::u16string_view name) {
    auto v = e.Attribute(name, ValueKind::kInteger);
    return v ? ParseInteger(*v) : 0;
}

int32_t ReadCoordinateAttribute(const XmlElement& e, std::u16string_view name) {
    auto v = e.Attribute(name, ValueKind::kInteger);
    return v ? ParseCoordinate(*v) : 0;
}

void ReadBoolAttribute(const XmlElement& e, std::u16string_view name, int32_t& value) {
    if (auto v = e.Attribute(name, ValueKind::kBool)) {
        // Case is ignored; unrecognised text leaves value as it was.
        if (auto b = ParseBoolean(*v, true)) value = *b;
    }
}

uint32_t ReadColorAttribute(const XmlElement& e, std::u16string_view name) {
    auto v = e.Attribute(name, ValueKind::kColor);
    // Text not starting with "RGB(" also gives white: all three components stay 255, and
    // MakeColor(255, 255, 255) equals kWhite.
    return v ? ParseColor(*v, 255) : kWhite;
}

uint32_t ReadStateAttribute(const XmlElement& e, std::u16string_view name) {
    auto v = e.Attribute(name, ValueKind::kState);
    return v ? StateFromName(*v) : kStateNormal;
}

int32_t ReadPositionAttribute(const XmlElement& e, std::u16string_view name) {
    auto v = e.Attribute(name, ValueKind::kPosition);
    return v ? ParsePosition(*v) : 0;
}

}  // namespace vexlo::ui
