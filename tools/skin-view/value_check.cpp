/*
 * Checks attribute values against the kind the library reads them as, and suggests a near name for
 * a misspelled attribute. MalformedValue picks a small parser by kind; each parser reads the value
 * from its start and accepts nothing after it but white space, and the result is the wanted form
 * as text, or none. NearestName scores every candidate with an edit distance that ignores ASCII
 * case and counts a swap of neighbours as one edit, and keeps the strictly closest one within its
 * limits. The helpers keep no state between calls.
 */
#include "tools/skin-view/value_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/numbers.h"
#include "platform/base/text.h"
#include "ui/core/object_model/state.h"
#include "ui/core/support/wide_text.h"

namespace vexlo::skinview {
namespace {

using ui::ValueKind;

// Longer names are never a misspelling worth a suggestion, and bound the comparison.
constexpr size_t kMaxSuggestedName = 64;

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }

std::u16string_view Trimmed(std::u16string_view v) {
    while (!v.empty() && IsSpace(v.front())) v.remove_prefix(1);
    while (!v.empty() && IsSpace(v.back())) v.remove_suffix(1);
    return v;
}

// An integer as the library reads one, with nothing after it but white space.
bool IsWholeInteger(std::u16string_view v, int64_t* value = nullptr) {
    v = Trimmed(v);
    size_t i = 0;
    if (i < v.size() && (v[i] == u'+' || v[i] == u'-')) ++i;
    const size_t digits = i;
    int64_t n = 0;
    while (i < v.size() && v[i] >= u'0' && v[i] <= u'9') {
        // Growth stops once the value reaches 2^40, so a long run of digits cannot overflow
        // int64_t; the stuck value still lies far above 32 bits, so kInteger reports it as too
        // large rather than accepting it.
        if (n < (int64_t{1} << 40)) n = n * 10 + (v[i] - u'0');
        ++i;
    }
    // i == digits means no digit followed the optional sign (an empty value, "+" or "-" alone); i
    // != v.size() means something other than digits remains, as in "12px".
    if (i == digits || i != v.size()) return false;
    // v is not empty here because at least one digit was read, so v[0] is the sign when there is
    // one.
    if (value) *value = v[0] == u'-' ? -n : n;
    return true;
}

bool IsNumber(std::u16string_view v) {
    const std::string narrow = platform::WideToUtf8(Trimmed(v));
    // Without this test an empty or all-blank value would pass, since strtod then stops at the
    // start and end equals the end of the empty text.
    if (narrow.empty()) return false;
    char* end = nullptr;
    std::strtod(narrow.c_str(), &end);
    // The whole trimmed text must be consumed, so "2.5" and "1e3" pass and "2.5x" fails.
    return end == narrow.c_str() + narrow.size();
}

// "%d" at `pos` as sscanf reads it (white space first), within 0 to 255.
bool ScanComponent(std::u16string_view v, size_t& pos, bool& inRange) {
    size_t used = 0;
    const int32_t c = platform::Strtol32(v.substr(pos), &used);
    // used == 0 means no number was read, which breaks the form; a number out of 0..255 still
    // parses and only clears inRange.
    if (used == 0) return false;
    pos += used;
    // inRange stays false once any of the three parts falls outside 0..255.
    inRange = inRange && c >= 0 && c <= 255;
    return true;
}

bool Literal(std::u16string_view v, size_t& pos, char16_t c) {
    if (pos >= v.size() || v[pos] != c) return false;
    ++pos;
    return true;
}

std::optional<std::string> ColorProblem(std::u16string_view v) {
    const char* kWanted = "a colour RGB(r,g,b) with parts from 0 to 255";
    // The prefix must match exactly, in capitals and with no white space before it.
    if (!v.starts_with(u"RGB(")) return kWanted;
    size_t pos = 4;
    bool inRange = true;
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && !Literal(v, pos, u',')) return kWanted;
        if (!ScanComponent(v, pos, inRange)) return kWanted;
    }
    // "RGB(1,2,3) " passes; "RGB(1,2,300)" has the right form but fails on inRange; "RGB(1,2,3)x"
    // fails on what follows the bracket. All three failures give the same text.
    if (!Literal(v, pos, u')') || !Trimmed(v.substr(pos)).empty() || !inRange) return kWanted;
    return std::nullopt;
}

// Coordinates have no range here, and no white space is allowed before "(", only after ")".
bool IsPoint(std::u16string_view v) {
    size_t pos = 0;
    auto coordinate = [&] {
        size_t used = 0;
        platform::Strtol32(v.substr(pos), &used);
        pos += used;
        return used > 0;
    };
    return Literal(v, pos, u'(') && coordinate() && Literal(v, pos, u',') && coordinate() && Literal(v, pos, u')') &&
           Trimmed(v.substr(pos)).empty();
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Insertions, deletions, changes and swaps of two neighbours, each one edit.
size_t EditDistance(std::string_view a, std::string_view b) {
    // The full table is (a+1) by (b+1); NearestName bounds both names at kMaxSuggestedName, so at
    // most 65 by 65.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const bool same = FoldAscii(a[i - 1]) == FoldAscii(b[j - 1]);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same ? 0 : 1)});
            // A swap of two neighbours costs one edit: "widht" against "width" gives 1 rather than
            // the 2 that plain changes would give.
            if (i > 1 && j > 1 && FoldAscii(a[i - 1]) == FoldAscii(b[j - 2]) && FoldAscii(a[i - 2]) == FoldAscii(b[j - 1])) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> MalformedValue(ValueKind kind, std::u16string_view value) {
    // An empty value passes for every kind, before any parser runs.
    if (value.empty()) return std::nullopt;
    int64_t n = 0;
    switch (kind) {
        case ValueKind::kInteger:
            if (!IsWholeInteger(value, &n)) return "an integer";
            // Reached only with a whole integer; "3000000000" parses but falls outside int32_t.
            if (n < INT32_MIN || n > INT32_MAX) return "an integer of 32 bits";
            return std::nullopt;
        case ValueKind::kNumber:
            return IsNumber(value) ? std::nullopt : std::optional<std::string>("a number");
        case ValueKind::kBool:
            return ui::EqualsNoCase(value, u"true") || ui::EqualsNoCase(value, u"false")
                       ? std::nullopt
                       : std::optional<std::string>("true or false");
        case ValueKind::kBoolExact:
            // The exact spelling passes; another case gets its own message, so "True" is told
            // apart from "yes".
            if (value == u"true" || value == u"false") return std::nullopt;
            if (ui::EqualsNoCase(value, u"true") || ui::EqualsNoCase(value, u"false")) {
                return "true or false in small letters (this attribute reads no other spelling)";
            }
            return "true or false";
        case ValueKind::kColor: return ColorProblem(value);
        case ValueKind::kPosition:
            return IsWholeInteger(value) || ui::EqualsNoCase(value, u"center")
                       ? std::nullopt
                       : std::optional<std::string>("an integer or \"center\"");
        case ValueKind::kPercent: {
            std::u16string_view v = Trimmed(value);
            // Only one trailing "%" is dropped: "50%" and "50" pass, "%" alone leaves nothing and
            // fails, and "50%%" fails.
            if (!v.empty() && v.back() == u'%') v.remove_suffix(1);
            return IsWholeInteger(v) ? std::nullopt : std::optional<std::string>("an integer or a percentage");
        }
        case ValueKind::kState:
            return ui::IsStateName(value) ? std::nullopt
                                          : std::optional<std::string>(
                                                "a state: normal, over, press, focus, disable, checked, checkedover, "
                                                "checkedpress, checkedfocus, checkeddisable, normalall, checkedall or "
                                                "all");
        case ValueKind::kPoint: return IsPoint(value) ? std::nullopt : std::optional<std::string>("a point (x,y)");
        // Kinds not listed here are not checked by this function.
        default: return std::nullopt;
    }
}

std::optional<std::string> NearestName(std::string_view name, const std::vector<std::string>& candidates) {
    // Names longer than kMaxSuggestedName get no suggestion and are never scored.
    if (name.size() > kMaxSuggestedName) return std::nullopt;
    std::optional<std::string> best;
    // Starting at 3 admits at most two edits. Because the test is strict, a later candidate at the
    // same distance never replaces an earlier one.
    size_t bestDistance = 3;
    for (const std::string& c : candidates) {
        if (c.size() > kMaxSuggestedName) continue;
        const size_t d = EditDistance(name, c);
        // d * 2 < name.size() keeps the edits under half the name: for "top" (3 letters) one edit
        // passes (2 < 3) and two do not (4 < 3 fails).
        if (d < bestDistance && d * 2 < name.size()) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

}  // namespace vexlo::skinview
