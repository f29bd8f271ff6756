/*
 * Converts between ATK's character offsets and the UTF-16 units the text keeps by walking the text
 * from its start, one character at a time: one unit, or two for a surrogate pair.
 */
#include "ui/core/accessibility/atk/atk_text_offsets.h"

#include "platform/base/text.h"
#include "ui/core/support/wide_text.h"

namespace vexlo::ui::atk_bridge {
namespace {

// Units the character starting at `i` takes.
size_t UnitsOf(std::u16string_view text, size_t i) {
    // A high surrogate without a low one after it counts as a character of its own.
    return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

}  // namespace

int32_t CharactersIn(std::u16string_view text) { return UnitsToCharacters(text, static_cast<int32_t>(text.size())); }

int32_t UnitsToCharacters(std::u16string_view text, int32_t units) {
    if (units <= 0) return 0;
    int32_t characters = 0;
    // For the units a, high, low, b, an offset of 2 gives 2 characters: the pair is counted whole.
    for (size_t i = 0; i < text.size() && i < static_cast<size_t>(units); i += UnitsOf(text, i)) ++characters;
    return characters;
}

int32_t CharactersToUnits(std::u16string_view text, int32_t characters) {
    size_t i = 0;
    // Negative counts give 0, and counts past the text give its size.
    for (int32_t c = 0; c < characters && i < text.size(); ++c) i += UnitsOf(text, i);
    return static_cast<int32_t>(i);
}

std::string CharacterRange(std::u16string_view text, int32_t start, int32_t end) {
    const int32_t count = CharactersIn(text);
    if (end < 0 || end > count) end = count;
    if (start < 0) start = 0;
    // For a, high, low, b with start 1 and end -1: end becomes 3, and the units 1 to 4 give the
    // pair and b.
    if (start >= end) return {};
    const auto from = static_cast<size_t>(CharactersToUnits(text, start));
    const auto to = static_cast<size_t>(CharactersToUnits(text, end));
    return platform::WideToUtf8(text.substr(from, to - from));
}

uint32_t CharacterAt(std::u16string_view text, int32_t characters) {
    if (characters < 0) return 0;
    const auto i = static_cast<size_t>(CharactersToUnits(text, characters));
    if (i >= text.size()) return 0;
    if (UnitsOf(text, i) == 2) return 0x10000u + ((text[i] - 0xD800u) << 10) + (text[i + 1] - 0xDC00u);
    return text[i];
}

}  // namespace vexlo::ui::atk_bridge
