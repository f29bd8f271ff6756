/*
 * Converts a variant to text, a 32-bit integer, a double or a boolean, or copies it when it
 * already has the requested type. VariantChangeType picks the route by target type. Text goes
 * through ToText, and the three numeric targets go through NumberOf, which reads a double from
 * integers, floats, booleans and number texts before the double is narrowed to the target. Every
 * failing route leaves *out empty, and the result is built in a local so that out may alias in.
 */
#include "platform/com/variant_change.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vexlo::com {
namespace {

bool IsSignedInteger(VarType t) {
    return t == VT_I1 || t == VT_I2 || t == VT_I4 || t == VT_INT;
}
bool IsUnsignedInteger(VarType t) { return t == VT_UI1 || t == VT_UI2 || t == VT_UI4 || t == VT_UINT; }

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

template <class T>
std::u16string NumberText(T value) {
    // 64 bytes hold the shortest decimal form of any int, uint32_t, float or double, so the error
    // branch is only a guard.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return u"0";
    return Widen(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

// The text's number, when the whole text (without surrounding spaces) is one.
bool ParseNumber(const std::u16string& text, double& out) {
    // The length limit is checked before any copying, and any non-ASCII character rejects the
    // text.
    if (text.size() > kMaxNumericTextLength) return false;
    std::string narrow;
    for (char16_t c : text) {
        if (c > 0x7F) return false;
        narrow.push_back(static_cast<char>(c));
    }
    // Only spaces and tabs are trimmed; an empty or all-blank text has no number.
    size_t first = narrow.find_first_not_of(" \t");
    size_t last = narrow.find_last_not_of(" \t");
    if (first == std::string::npos) return false;
    std::string_view body(narrow.data() + first, last - first + 1);
    // from_chars does not accept a leading plus, so one is dropped: " +2.5" parses to 2.5, while
    // "++2" still fails.
    if (!body.empty() && body.front() == '+') body.remove_prefix(1);
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), out);
    // The whole body must be consumed and the value must be finite, so "2x" fails, and "inf" or
    // "nan", which from_chars does read, are refused.
    return ec == std::errc() && end == body.data() + body.size() && std::isfinite(out);
}

// A numeric value of the variant, when it has one.
bool NumberOf(const Variant& v, double& out, HRESULT& failure) {
    // Every failure here is a type mismatch, so failure is set before any branch, and callers must
    // reset their own code on success.
    failure = DISP_E_TYPEMISMATCH;
    if (IsSignedInteger(v.type()) || v.type() == VT_HRESULT) {
        out = v.raw();
        return true;
    }
    if (IsUnsignedInteger(v.type())) {
        // Unsigned values reinterpret the stored 32 bits, so a raw -1 reads as 4294967295.
        out = static_cast<uint32_t>(v.raw());
        return true;
    }
    switch (v.type()) {
        case VT_EMPTY: out = 0; return true;
        case VT_R4: out = v.r4(); return true;
        case VT_R8: out = v.r8(); return true;
        case VT_BOOL: out = v.boolean() ? -1 : 0; return true;
        case VT_BSTR:
        case VT_LPWSTR: {
            const std::u16string* t = v.text();
            if (!t) return false;
            // Only texts of four or five characters can be the boolean words; they compare without
            // ASCII case, so "TRUE" gives -1, and other texts fall through to number parsing.
            if (t->size() >= 4 && t->size() <= 5) {  // the boolean words read back
                std::u16string lower(*t);
                for (char16_t& c : lower) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
                if (lower == u"true") { out = -1; return true; }
                if (lower == u"false") { out = 0; return true; }
            }
            return ParseNumber(*t, out);
        }
        default: return false;
    }
}

HRESULT ToText(const Variant& in, uint16_t flags, Variant* out) {
    // Unsigned types reinterpret the raw bits first, as NumberOf does; VT_HRESULT is not among
    // these types, so converting it to text is a mismatch.
    if (IsSignedInteger(in.type())) { *out = Variant::Text(NumberText(in.raw())); return S_OK; }
    if (IsUnsignedInteger(in.type())) { *out = Variant::Text(NumberText(static_cast<uint32_t>(in.raw()))); return S_OK; }
    switch (in.type()) {
        case VT_EMPTY: *out = Variant::Text(u""); return S_OK;
        case VT_R4: *out = Variant::Text(NumberText(in.r4())); return S_OK;
        case VT_R8: *out = Variant::Text(NumberText(in.r8())); return S_OK;
        case VT_BOOL:
            // Without VARIANT_ALPHABOOL, true prints as "-1", which NumberOf reads back as -1.
            if (flags & VARIANT_ALPHABOOL) *out = Variant::Text(in.boolean() ? u"True" : u"False");
            else *out = Variant::Text(in.boolean() ? u"-1" : u"0");
            return S_OK;
        case VT_BSTR:
        case VT_LPWSTR:
            // A text variant with no text (a null text) has no value to copy.
            if (!in.text()) return DISP_E_TYPEMISMATCH;
            *out = Variant::Text(*in.text());
            return S_OK;
        default: return DISP_E_TYPEMISMATCH;
    }
}

}  // namespace

HRESULT VariantChangeType(Variant* out, const Variant& in, uint16_t flags, VarType type) {
    if (!out) return E_POINTER;
    Variant result;
    HRESULT hr = S_OK;
    // The same type copies the value as it is, objects and null values included.
    if (type == in.type()) {
        result = in;
    } else if (type == VT_BSTR) {
        hr = ToText(in, flags, &result);
    } else if (type == VT_I4 || type == VT_R8 || type == VT_BOOL) {
        double number = 0;
        if (!NumberOf(in, number, hr)) {
            *out = Variant();
            return hr;
        }
        // NumberOf leaves hr at DISP_E_TYPEMISMATCH even when it succeeds, so it is reset here.
        hr = S_OK;
        if (type == VT_R8) {
            result = Variant::Double(number);
        } else if (type == VT_BOOL) {
            result = Variant::Bool(number != 0);
        } else {
            double rounded = std::nearbyint(number);  // to even, as the automation rules round
            // The range test applies to the rounded value: 2147483647.4 rounds to 2147483647 and
            // fits, while 2147483647.5 rounds to the even 2147483648 and overflows.
            if (rounded < -2147483648.0 || rounded > 2147483647.0) {
                *out = Variant();
                return DISP_E_OVERFLOW;
            }
            result = Variant::Int(static_cast<int32_t>(rounded));
        }
    } else {
        // Any other target, VT_I2 or VT_R4 for example, is a mismatch.
        hr = DISP_E_TYPEMISMATCH;
    }
    *out = Succeeded(hr) ? std::move(result) : Variant();
    return hr;
}

}  // namespace vexlo::com
