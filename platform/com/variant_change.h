#pragma once
// Converting a variant to another type, as automation callers do before they read a
// value: numbers, booleans and texts into one another. Objects, errors and null values
// have no value to convert, so they give DISP_E_TYPEMISMATCH, as do texts that are not
// numbers when a number is asked for.
#include <cstdint>

#include "platform/com/variant.h"

namespace vexlo::com {

inline constexpr HRESULT DISP_E_OVERFLOW = MakeResult(0x8002000Au);

// Booleans become "True" and "False" instead of "-1" and "0".
inline constexpr uint16_t VARIANT_ALPHABOOL = 0x2;

// Texts never grow beyond this when they are read as numbers (longer ones do not parse).
inline constexpr size_t kMaxNumericTextLength = 64;

// Targets: VT_BSTR, VT_I4, VT_R8, VT_BOOL, or the value's own type (a copy). *out is left
// empty when the conversion fails; `out` may be the variable `in` refers to.
HRESULT VariantChangeType(Variant* out, const Variant& in, uint16_t flags, VarType type);

}  // namespace vexlo::com
