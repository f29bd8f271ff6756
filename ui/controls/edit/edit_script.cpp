/*
 * Builds the script dispatch table of the text field. Each entry pairs an id (kFamilyMemberBase
 * plus the index given here), a name, and argument and result types with a call. That call casts
 * the dispatched object to duEdit and answers an empty Variant when the cast fails. The helpers
 * adapt duEdit getters and setters by member pointer, converting to and from Variant ints,
 * booleans and texts. The same list is registered under the type name "duEdit" and handed to the
 * derived fields through EditScriptMembers.
 */
#include "ui/controls/edit/edit_script.h"

#include <functional>

#include "ui/controls/edit/edit.h"
#include "ui/core/object_model/geometry_limits.h"
#include "ui/core/object_model/type_registry.h"
#include "ui/core/script/script_objects.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using com::FuncDesc;
using com::Variant;

// The text fields: selection, clipboard, limit, modes, font, colours and borders. A member
// called on anything that is not an edit answers empty.
duEdit* EditOf(com::IDispatch& d) { return dynamic_cast<duEdit*>(static_cast<duObject*>(&d)); }

using EditCall = std::function<Variant(duEdit&, std::span<const Variant>)>;

// The dispatch id is kFamilyMemberBase plus id, and the wrapped call runs only on a duEdit.
FuncDesc EditMember(int32_t id, const char16_t* name, std::vector<com::VarType> args, com::VarType result,
                    EditCall call) {
    return FuncDesc{kFamilyMemberBase + id, name, std::move(args), result,
                    [call = std::move(call)](com::IDispatch& d, std::span<const Variant> a) {
                        duEdit* edit = EditOf(d);
                        return edit ? call(*edit, a) : Variant();
                    }};
}

// Getter adapters take no arguments and wrap the member's result as a script int.
FuncDesc EditGetInt(int32_t id, const char16_t* name, int32_t (duEdit::*get)() const) {
    return EditMember(id, name, {}, com::VT_I4, [get](duEdit& e, auto) { return Variant::Int((e.*get)()); });
}

// Setter adapters pass the raw int of a[0], and the argument list declares a single VT_I4.
FuncDesc EditSetInt(int32_t id, const char16_t* name, void (duEdit::*set)(int32_t)) {
    return EditMember(id, name, {com::VT_I4}, com::VT_VOID, [set](duEdit& e, std::span<const Variant> a) {
        (e.*set)(a[0].raw());
        return Variant();
    });
}

// Colours cross as the bits of the uint32_t value reinterpreted as int32, in both directions.
FuncDesc EditGetColor(int32_t id, const char16_t* name, uint32_t (duEdit::*get)() const) {
    return EditMember(id, name, {}, com::VT_I4,
                      [get](duEdit& e, auto) { return Variant::Int(static_cast<int32_t>((e.*get)())); });
}

FuncDesc EditSetColor(int32_t id, const char16_t* name, void (duEdit::*set)(uint32_t)) {
    return EditMember(id, name, {com::VT_I4}, com::VT_VOID, [set](duEdit& e, std::span<const Variant> a) {
        (e.*set)(static_cast<uint32_t>(a[0].raw()));
        return Variant();
    });
}

// Booleans map to VT_BOOL through Variant::Bool on the way out and boolean() on the way in.
FuncDesc EditGetBool(int32_t id, const char16_t* name, bool (duEdit::*get)() const) {
    return EditMember(id, name, {}, com::VT_BOOL, [get](duEdit& e, auto) { return Variant::Bool((e.*get)()); });
}

FuncDesc EditSetBool(int32_t id, const char16_t* name, void (duEdit::*set)(bool)) {
    return EditMember(id, name, {com::VT_BOOL}, com::VT_VOID, [set](duEdit& e, std::span<const Variant> a) {
        (e.*set)(a[0].boolean());
        return Variant();
    });
}

// Actions take no arguments and answer empty.
FuncDesc EditAction(int32_t id, const char16_t* name, void (duEdit::*action)()) {
    return EditMember(id, name, {}, com::VT_VOID, [action](duEdit& e, auto) {
        (e.*action)();
        return Variant();
    });
}

// Takes two int arguments, as SetSel and SetSelection do.
FuncDesc EditTwoInts(int32_t id, const char16_t* name, void (duEdit::*set)(int32_t, int32_t)) {
    return EditMember(id, name, {com::VT_I4, com::VT_I4}, com::VT_VOID, [set](duEdit& e, std::span<const Variant> a) {
        (e.*set)(a[0].raw(), a[1].raw());
        return Variant();
    });
}

std::vector<FuncDesc> EditMembers() {
    // The index given to each entry fixes its dispatch id, so a script bound by id depends on
    // these numbers. The names are those of the duEdit methods they call.
    std::vector<FuncDesc> m;
    m.push_back(EditMember(0, u"CharFromPos", {com::VT_I4, com::VT_I4}, com::VT_I4,
                           [](duEdit& e, std::span<const Variant> a) {
                               // Both coordinates go through ClampCoordinate before the lookup.
                               return Variant::Int(e.CharFromPos(ClampCoordinate(a[0].raw()), ClampCoordinate(a[1].raw())));
                           }));
    m.push_back(EditGetInt(1, u"GetLimitText", &duEdit::GetLimitText));
    m.push_back(EditMember(2, u"GetPasswordChar", {}, com::VT_BSTR,
                           [](duEdit& e, auto) { return Variant::Text(std::u16string(1, e.GetPasswordChar())); }));
    m.push_back(EditMember(3, u"GetSel", {}, com::VT_I4,
                           [](duEdit& e, auto) { return Variant::Int(static_cast<int32_t>(e.GetSel())); }));
    // A script has no output arguments: the point comes back as x in the low and y in the
    // high 16 bits.
    m.push_back(EditMember(4, u"PosFromChar", {com::VT_I4}, com::VT_I4, [](duEdit& e, std::span<const Variant> a) {
        // Example: x 10 and y 20 give (20 << 16) | 10 = 1310730. A negative x such as -1 keeps
        // only its low 16 bits, 0xFFFF.
        const gfx::Point p = e.PosFromChar(a[0].raw());
        return Variant::Int(static_cast<int32_t>((static_cast<uint32_t>(p.y) & 0xFFFF) << 16 |
                                                 (static_cast<uint32_t>(p.x) & 0xFFFF)));
    }));
    m.push_back(EditSetInt(5, u"SetLimitText", &duEdit::SetLimitText));
    m.push_back(EditMember(6, u"ReplaceSel", {com::VT_BSTR, com::VT_BOOL}, com::VT_VOID,
                           [](duEdit& e, std::span<const Variant> a) {
                               // A non-text argument replaces the selection with an empty string.
                               const std::u16string* text = a[0].text();
                               e.ReplaceSel(text ? text->c_str() : u"", a[1].boolean());
                               return Variant();
                           }));
    m.push_back(EditGetBool(7, u"GetReadOnly", &duEdit::GetReadOnly));
    m.push_back(EditGetBool(8, u"GetPassword", &duEdit::GetPassword));
    m.push_back(EditGetBool(9, u"GetNumber", &duEdit::GetNumber));
    // SetSel (10) and SetSelection (34) both take two ints but call different duEdit methods.
    m.push_back(EditTwoInts(10, u"SetSel", &duEdit::SetSel));
    m.push_back(EditAction(11, u"Paste", &duEdit::Paste));
    m.push_back(EditAction(12, u"Copy", &duEdit::Copy));
    m.push_back(EditAction(13, u"Clear", &duEdit::Clear));
    m.push_back(EditAction(14, u"Cut", &duEdit::Cut));
    m.push_back(EditSetBool(15, u"SetReadOnly", &duEdit::SetReadOnly));
    m.push_back(EditSetBool(16, u"SetPassword", &duEdit::SetPassword));
    m.push_back(EditSetBool(17, u"SetNumber", &duEdit::SetNumber));
    m.push_back(EditMember(18, u"GetFont", {}, com::VT_BSTR,
                           [](duEdit& e, auto) { return Variant::Text(std::u16string(e.GetFont())); }));
    m.push_back(EditMember(19, u"SetFont", {com::VT_BSTR}, com::VT_VOID, [](duEdit& e, std::span<const Variant> a) {
        // A non-text argument passes a null name, not an empty one.
        const std::u16string* name = a[0].text();
        e.SetFont(name ? name->c_str() : nullptr);
        return Variant();
    }));
    m.push_back(EditGetColor(20, u"GetTextColor", &duEdit::GetTextColor));
    m.push_back(EditSetColor(21, u"SetTextColor", &duEdit::SetTextColor));
    m.push_back(EditGetColor(22, u"GetSelectTextColor", &duEdit::GetSelectTextColor));
    m.push_back(EditSetColor(23, u"SetSelectTextColor", &duEdit::SetSelectTextColor));
    m.push_back(EditGetColor(24, u"GetSelectColor", &duEdit::GetSelectColor));
    m.push_back(EditSetColor(25, u"SetSelectColor", &duEdit::SetSelectColor));
    m.push_back(EditGetInt(26, u"GetLeftBorder", &duEdit::GetLeftBorder));
    m.push_back(EditSetInt(27, u"SetLeftBorder", &duEdit::SetLeftBorder));
    m.push_back(EditGetInt(28, u"GetTopBorder", &duEdit::GetTopBorder));
    m.push_back(EditSetInt(29, u"SetTopBorder", &duEdit::SetTopBorder));
    m.push_back(EditGetInt(30, u"GetRightBorder", &duEdit::GetRightBorder));
    m.push_back(EditSetInt(31, u"SetRightBorder", &duEdit::SetRightBorder));
    m.push_back(EditGetInt(32, u"GetBottomBorder", &duEdit::GetBottomBorder));
    m.push_back(EditSetInt(33, u"SetBottomBorder", &duEdit::SetBottomBorder));
    m.push_back(EditTwoInts(34, u"SetSelection", &duEdit::SetSelection));
    m.push_back(EditAction(35, u"Undo", &duEdit::Undo));
    return m;
}

}  // namespace

// Returns a fresh copy of the list at each call.
std::vector<com::FuncDesc> EditScriptMembers() { return EditMembers(); }

// Registers the control type "duEdit" with the members above.
void RegisterEditTypeInfo() { RegisterTypeInfo(MakeControlTypeInfo(u"duEdit", EditMembers())); }

}  // namespace vexlo::ui
