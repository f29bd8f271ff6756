// The script interface of the multi-line text field: selection, clipboard, the names of
// its two scroll bars, font and colours.
#include <functional>
#include <string>

#include "ui/controls/edit/edit_script.h"
#include "ui/controls/edit/ml_edit.h"
#include "ui/core/object_model/type_registry.h"
#include "ui/core/script/script_objects.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {
namespace {

using com::FuncDesc;
using com::Variant;
using Call = std::function<Variant(duMLEdit&, std::span<const Variant>)>;

// A member called on anything that is not a multi-line field answers empty.
FuncDesc Member(int32_t offset, const char16_t* name, std::vector<com::VarType> args, com::VarType result, Call call) {
    // Each member's identifier is its offset above kFamilyMemberBase, so two members of this
    // family must never share an offset. The stored call wraps `call` and passes it the object
    // already cast to the field.
    return FuncDesc{kFamilyMemberBase + offset, name, std::move(args), result,
                    [call](com::IDispatch& d, std::span<const Variant> a) {
                        // The dispatch interface is taken as a duObject, and the checked cast
                        // yields null for any control that is not a multi-line field.
                        auto* edit = dynamic_cast<duMLEdit*>(static_cast<duObject*>(&d));
                        return edit ? call(*edit, a) : Variant();
                    }};
}

// A variant that holds no text gives null rather than an empty string, so the setters below
// receive null for non-text arguments.
const char16_t* TextOf(const Variant& v) {
    const std::u16string* text = v.text();
    return text ? text->c_str() : nullptr;
}

// Turns a duMLEdit method with no arguments and no result into a script member of the same shape;
// the four clipboard actions use it.
FuncDesc Action(int32_t offset, const char16_t* name, void (duMLEdit::*action)()) {
    return Member(offset, name, {}, com::VT_VOID, [action](duMLEdit& e, auto) {
        (e.*action)();
        return Variant();
    });
}

FuncDesc GetName(int32_t offset, const char16_t* name, const char16_t* (duMLEdit::*get)() const) {
    // The name the getter returns is copied into a new string held by the result.
    return Member(offset, name, {}, com::VT_BSTR, [get](duMLEdit& e, auto) { return Variant::Text(std::u16string((e.*get)())); });
}

FuncDesc SetName(int32_t offset, const char16_t* name, void (duMLEdit::*set)(const char16_t*)) {
    return Member(offset, name, {com::VT_BSTR}, com::VT_VOID, [set](duMLEdit& e, std::span<const Variant> a) {
        (e.*set)(TextOf(a[0]));
        return Variant();
    });
}

FuncDesc GetColor(int32_t offset, const char16_t* name, uint32_t (duMLEdit::*get)() const) {
    // Colours cross to script as signed 32-bit integers; the cast keeps the bits, so a colour with
    // its top bit set reads as negative.
    return Member(offset, name, {}, com::VT_I4, [get](duMLEdit& e, auto) { return Variant::Int(static_cast<int32_t>((e.*get)())); });
}

// Colours change what is drawn: the field is repainted after them.
FuncDesc SetColor(int32_t offset, const char16_t* name, void (duMLEdit::*set)(uint32_t)) {
    return Member(offset, name, {com::VT_I4}, com::VT_VOID, [set](duMLEdit& e, std::span<const Variant> a) {
        (e.*set)(static_cast<uint32_t>(a[0].raw()));
        InvalidatePlugin(&e, 1);
        return Variant();
    });
}

std::vector<FuncDesc> MLEditMembers() {
    std::vector<FuncDesc> m;
    m.push_back(Member(0, u"SetSel", {com::VT_I4, com::VT_I4, com::VT_BOOL}, com::VT_I4,
                       [](duMLEdit& e, std::span<const Variant> a) {
                           // SetSel may end the control's life, so a reference is taken first and
                           // the repaint is only asked for while the control is still alive.
                           const PluginRef self(&e);
                           // The two ends and the flag are passed straight through; the member
                           // answers what SetSel returns.
                           const int32_t length = e.SetSel(a[0].raw(), a[1].raw(), a[2].boolean());
                           if (self.alive()) InvalidatePlugin(&e, 1);
                           return Variant::Int(length);
                       }));
    // A script has no output arguments: the two ends come packed, low and high 16 bits.
    m.push_back(Member(1, u"GetSel", {}, com::VT_I4,
                       [](duMLEdit& e, auto) { return Variant::Int(static_cast<int32_t>(e.GetSel(nullptr, nullptr))); }));
    // Offsets run from 0 to 17 in the order members are pushed here.
    m.push_back(Action(2, u"Paste", &duMLEdit::Paste));
    m.push_back(Action(3, u"Copy", &duMLEdit::Copy));
    m.push_back(Action(4, u"Clear", &duMLEdit::Clear));
    m.push_back(Action(5, u"Cut", &duMLEdit::Cut));
    m.push_back(GetName(6, u"GetVertScrollBar", &duMLEdit::GetVertScrollBar));
    m.push_back(SetName(7, u"SetVertScrollBar", &duMLEdit::SetVertScrollBar));
    m.push_back(GetName(8, u"GetHorzScrollBar", &duMLEdit::GetHorzScrollBar));
    m.push_back(SetName(9, u"SetHorzScrollBar", &duMLEdit::SetHorzScrollBar));
    m.push_back(GetName(10, u"GetFont", &duMLEdit::GetFont));
    m.push_back(GetColor(11, u"GetTextColor", &duMLEdit::GetTextColor));
    m.push_back(SetColor(12, u"SetTextColor", &duMLEdit::SetTextColor));
    m.push_back(GetColor(13, u"GetSelectTextColor", &duMLEdit::GetSelectTextColor));
    m.push_back(SetColor(14, u"SetSelectTextColor", &duMLEdit::SetSelectTextColor));
    m.push_back(GetColor(15, u"GetSelectColor", &duMLEdit::GetSelectColor));
    m.push_back(SetColor(16, u"SetSelectColor", &duMLEdit::SetSelectColor));
    m.push_back(Member(17, u"GetLineCount", {}, com::VT_I4,
                       [](duMLEdit& e, auto) { return Variant::Int(static_cast<int32_t>(e.layout().lineCount())); }));
    return m;
}

}  // namespace

// The members become the script type of the name "duMLEdit".
void RegisterMLEditTypeInfo() { RegisterTypeInfo(MakeControlTypeInfo(u"duMLEdit", MLEditMembers())); }

}  // namespace vexlo::ui
