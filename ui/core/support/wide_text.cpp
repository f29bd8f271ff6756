/*
 * Compares and lowercases wide text with FoldAscii, which changes only A to Z, so every other
 * character keeps its case.
 */
#include "ui/core/support/wide_text.h"

namespace vexlo::ui {

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    // Folding keeps lengths, so different sizes never match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

std::u16string LowerAscii(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = FoldAscii(c);
    return out;
}

}  // namespace vexlo::ui
