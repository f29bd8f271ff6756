#pragma once
// ATK counts text in characters (code points) and hands out UTF-8; the fields keep UTF-16.
// These convert between the two, clamping every offset a client sends into the text.
#include <cstdint>
#include <string>
#include <string_view>

namespace vexlo::ui::atk_bridge {

int32_t CharactersIn(std::u16string_view text);
// UTF-16 offset → characters before it (an offset inside a pair counts the pair's start).
int32_t UnitsToCharacters(std::u16string_view text, int32_t units);
// Characters → the UTF-16 offset where that character starts (clamped to the ends).
int32_t CharactersToUnits(std::u16string_view text, int32_t characters);
// Characters [start, end) as UTF-8; end -1 (or past the text) runs to its end; an empty
// or reversed range gives "".
std::string CharacterRange(std::u16string_view text, int32_t start, int32_t end);
// The code point at a character offset; 0 outside the text.
uint32_t CharacterAt(std::u16string_view text, int32_t characters);

}  // namespace vexlo::ui::atk_bridge
