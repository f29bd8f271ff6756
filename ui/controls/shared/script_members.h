#pragma once
// What the families' script interfaces have in common: a member bound to one control
// class (a call on any other object answers nothing), and the conversions of texts and
// controls between a script's values and the controls.
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "platform/com/type_info.h"
#include "platform/com/variant.h"
#include "ui/core/object_model/geometry_limits.h"
#include "ui/core/script/script_objects.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui::script_members {

// A member numbered from the family's base; `offset` keeps the numbers of one class apart.
template <class T>
com::FuncDesc Member(int32_t offset, const char16_t* name, std::vector<com::VarType> args, com::VarType result,
                     std::function<com::Variant(T&, std::span<const com::Variant>)> call) {
    return com::FuncDesc{kFamilyMemberBase + offset, name, std::move(args), result,
                         [call](com::IDispatch& d, std::span<const com::Variant> a) {
                             T* control = dynamic_cast<T*>(static_cast<duObject*>(&d));
                             return control ? call(*control, a) : com::Variant();
                         }};
}

// A script's value as a text; anything that is not a text reads as empty.
inline const char16_t* TextOf(const com::Variant& v) {
    const std::u16string* text = v.text();
    return text ? text->c_str() : u"";
}

// A script's number that is a position, a size or a distance in pixels, held within
// ±kMaxCoordinate like the same value read from a skin.
inline int32_t CoordinateOf(const com::Variant& v) { return ClampCoordinate(v.raw()); }

// A control handed to a script (null when there is none).
inline com::Variant ObjectOf(duPlugin* plugin) {
    return com::Variant::Object(plugin ? static_cast<com::IDispatch*>(plugin) : nullptr);
}

}  // namespace vexlo::ui::script_members
