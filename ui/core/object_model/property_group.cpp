/*
 * Records which attribute names fill which typed fields, then fills those fields from the
 * control's skin element in one pass. AddProperty checks each kind against its destination before
 * storing it, so ParseProperties can use std::get without a mismatch. The kind also picks the
 * ValueKind passed to the element lookup, which is how an attribute read recorder learns how each
 * value is read. ParseProperties leaves a field untouched when its attribute is absent or empty.
 */
#include "ui/core/object_model/property_group.h"

#include <cstdlib>

#include "platform/base/text.h"
#include "ui/core/object_model/attribute_values.h"

namespace vexlo::ui {
namespace {

// Kinds read as text. Kinds 7 and 10 to 15 are neither here nor in the switch in Accepts, so
// AddProperty refuses them.
bool IsTextKind(uint16_t kind) {
    switch (kind) {
        case 5: case 8: case 9: case 16: case 17: case 18: case 19: case 20: case 21: return true;
        default: return false;
    }
}

bool Accepts(uint16_t kind, const PropertyDestination& d) {
    if (IsTextKind(kind)) return std::holds_alternative<TextTarget>(d) || std::holds_alternative<std::u16string*>(d);
    switch (kind) {
        case kPropertyInt: return std::holds_alternative<int32_t*>(d) || std::holds_alternative<CoordinateTarget>(d);
        case kPropertyBool: return std::holds_alternative<int32_t*>(d);
        case kPropertyFloat: return std::holds_alternative<float*>(d);
        case kPropertyDouble: return std::holds_alternative<double*>(d);
        case kPropertyColor: return std::holds_alternative<uint32_t*>(d);
        default: return false;
    }
}

// A monostate, a null pointer or a text field of capacity 0 counts as missing. Refusing capacity 0
// here keeps capacity - 1 in ParseProperties from wrapping.
bool IsMissing(const PropertyDestination& d) {
    return std::visit(
        [](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return true;
            else if constexpr (std::is_same_v<T, TextTarget>) return v.data == nullptr || v.capacity == 0;
            else if constexpr (std::is_same_v<T, CoordinateTarget>) return v.value == nullptr;
            else return v == nullptr;
        },
        d);
}

// How the entry's value is read, for an attribute read recorder.
ValueKind ValueKindOf(uint16_t kind) {
    switch (kind) {
        case kPropertyInt: return ValueKind::kInteger;
        case kPropertyFloat:
        case kPropertyDouble: return ValueKind::kNumber;
        case kPropertyColor: return ValueKind::kColor;
        case kPropertyBool: return ValueKind::kBoolExact;
        case kPropertyStyle: return ValueKind::kStyleName;
        case kPropertyImage: return ValueKind::kImageName;
        case kPropertyFont: return ValueKind::kFontName;
        case kPropertyRegion: return ValueKind::kRegionName;
        case kPropertyControlName: return ValueKind::kControlName;
        case kPropertyWindowName: return ValueKind::kWindowName;
        case kPropertyControlOfWindow: return ValueKind::kControlOfWindow;
        default: return ValueKind::kText;
    }
}

// Narrowed to UTF-8 for strtod; text without a leading number gives 0.
double ParseFloatingText(std::u16string_view text) {
    std::string narrow = platform::WideToUtf8(text);
    return std::strtod(narrow.c_str(), nullptr);
}

}  // namespace

// Names are not checked for duplicates, so each declaration is appended and written in turn. The
// group argument is ignored.
int duPropertyGroup::AddProperty(uint16_t kind, int /*group*/, const char16_t* name, PropertyDestination destination) {
    if (!name || IsMissing(destination) || !Accepts(kind, destination)) return 0;
    entries_.push_back({std::u16string(name), kind, destination});
    return 1;
}

int duPropertyGroup::ParseProperties() {
    if (!source_.element) return 0;
    for (const Entry& entry : entries_) {
        auto value = source_.element.Attribute(entry.name, ValueKindOf(entry.kind));
        // An absent or empty attribute leaves the destination with the value it already held.
        if (!value || value->empty()) continue;
        const std::u16string& v = *value;
        if (IsTextKind(entry.kind)) {
            if (auto* s = std::get_if<std::u16string*>(&entry.destination)) {
                **s = v;
            } else {
                // The whole value would overrun a fixed field: cut it to fit.
                const TextTarget& t = std::get<TextTarget>(entry.destination);
                // Example: capacity 8 and value HelloWorld give n = min(10, 7) = 7, so HelloWo is
                // copied and data[7] ends it.
                size_t n = std::min(v.size(), t.capacity - 1);
                v.copy(t.data, n);
                t.data[n] = 0;
            }
            continue;
        }
        switch (entry.kind) {
            case kPropertyInt:
                // A coordinate goes through ParseCoordinate and a plain integer through
                // ParseInteger.
                if (auto* c = std::get_if<CoordinateTarget>(&entry.destination)) *c->value = ParseCoordinate(v);
                else *std::get<int32_t*>(entry.destination) = ParseInteger(v);
                break;
            case kPropertyFloat: *std::get<float*>(entry.destination) = static_cast<float>(ParseFloatingText(v)); break;
            case kPropertyDouble: *std::get<double*>(entry.destination) = ParseFloatingText(v); break;
            case kPropertyColor: *std::get<uint32_t*>(entry.destination) = ParseColor(v, 0); break;
            case kPropertyBool:
                // The field is written only when ParseBoolean yields a value; otherwise it keeps
                // what it held.
                if (auto b = ParseBoolean(v, false)) *std::get<int32_t*>(entry.destination) = *b;
                break;
            default: break;
        }
    }
    return 1;
}

}  // namespace vexlo::ui
