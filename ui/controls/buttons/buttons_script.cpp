/*
 * Publishes the script interfaces of the four button classes by registering each as a control
 * type. Check boxes and radios also get two members of their own, IsChecked and SetChecked,
 * numbered from kFamilyMemberBase. Each member casts the dispatch object back to its class, so an
 * object of another class reads as unchecked and ignores the setter.
 */
#include "ui/controls/buttons/buttons_script.h"

#include "ui/controls/buttons/buttons.h"
#include "ui/core/object_model/type_registry.h"
#include "ui/core/script/script_objects.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using com::FuncDesc;
using com::Variant;

// Check boxes and radios: whether checked, and checking them (with a repaint, no click).
template <class T>
std::vector<FuncDesc> CheckedMembers() {
    // Only objects of the class carry this description; anything else answers empty.
    auto self = [](com::IDispatch& d) { return dynamic_cast<T*>(static_cast<duObject*>(&d)); };
    std::vector<FuncDesc> m;
    m.push_back(FuncDesc{kFamilyMemberBase, u"IsChecked", {}, com::VT_BOOL,
                         [self](com::IDispatch& d, std::span<const Variant>) {
                             T* control = self(d);
                             // A failed cast gives false rather than an error, so a script sees an
                             // unchecked control.
                             return Variant::Bool(control && control->GetChecked());
                         }});
    // The id kFamilyMemberBase + 1 places SetChecked right after IsChecked in the numbering.
    m.push_back(FuncDesc{kFamilyMemberBase + 1, u"SetChecked", {com::VT_BOOL}, com::VT_VOID,
                         [self](com::IDispatch& d, std::span<const Variant> a) {
                             if (T* control = self(d)) {
                                 control->SetChecked(a[0].boolean());
                                 // Invalidating after the state changes makes the next paint show
                                 // the new check mark.
                                 InvalidatePlugin(control, 1);
                             }
                             return Variant();
                         }});
    return m;
}

}  // namespace

void RegisterButtonTypeInfo() {
    RegisterTypeInfo(MakeControlTypeInfo(u"duButton"));
    RegisterTypeInfo(MakeControlTypeInfo(u"duTabButton"));
    RegisterTypeInfo(MakeControlTypeInfo(u"duCheckBox", CheckedMembers<duCheckBox>()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duRadio", CheckedMembers<duRadio>()));
}

}  // namespace vexlo::ui
