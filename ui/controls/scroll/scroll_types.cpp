/*
 * Builds the script member tables for the scroll bar and the two viewport classes, and registers
 * them under their type names. Each FuncDesc pairs an id and a name with a lambda. The lambda
 * downcasts the dispatched object and calls into it. Called on an object of another class, a
 * member does nothing and answers an empty Variant.
 */
#include "ui/controls/scroll/scroll_types.h"

#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/scroll/scroll_view.h"
#include "ui/core/object_model/type_registry.h"
#include "ui/core/script/script_objects.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using com::FuncDesc;
using com::Variant;

// Only objects of the class carry its description; anything else answers empty.
template <class T>
T* As(com::IDispatch& d) {
    // The static_cast needs `d` to be a duObject; the dynamic_cast then yields null for any object
    // that is not a T.
    return dynamic_cast<T*>(static_cast<duObject*>(&d));
}

// A getter and a setter of one integer of the bar; setting repaints the bar.
void AddBarInteger(std::vector<FuncDesc>& m, int32_t id, const char16_t* get, const char16_t* set,
                   int32_t (duScroll::*getter)() const, void (duScroll::*setter)(int32_t)) {
    // The getter takes `id` and the setter `id + 1`, so each integer uses two consecutive ids.
    m.push_back(FuncDesc{id, get, {}, com::VT_I4, [getter](com::IDispatch& d, std::span<const Variant>) {
                             duScroll* bar = As<duScroll>(d);
                             return bar ? Variant::Int((bar->*getter)()) : Variant();
                         }});
    m.push_back(FuncDesc{id + 1, set, {com::VT_I4}, com::VT_VOID,
                         [setter](com::IDispatch& d, std::span<const Variant> a) {
                             // Only the first argument is read; the member is described as taking
                             // one VT_I4.
                             if (duScroll* bar = As<duScroll>(d)) {
                                 (bar->*setter)(a[0].raw());
                                 RedrawPlugin(bar, 1);
                             }
                             return Variant();
                         }});
}

std::vector<FuncDesc> BarMembers() {
    std::vector<FuncDesc> m;
    // The ids run from kFamilyMemberBase to +7, in pairs: pos, maxpos, page, step, each getter
    // before its setter.
    AddBarInteger(m, kFamilyMemberBase, u"GetPos", u"SetPos", &duScroll::GetPos, &duScroll::SetPos);
    AddBarInteger(m, kFamilyMemberBase + 2, u"GetMaxPos", u"SetMaxPos", &duScroll::GetMaxPos, &duScroll::SetMaxPos);
    AddBarInteger(m, kFamilyMemberBase + 4, u"GetPage", u"SetPage", &duScroll::GetPage, &duScroll::SetPage);
    AddBarInteger(m, kFamilyMemberBase + 6, u"GetStep", u"SetStep", &duScroll::GetStep, &duScroll::SetStep);
    return m;
}

// Instantiated once per viewport class. The only member, UpdateScrollBars at kFamilyMemberBase,
// lays the bars out again and then repaints the view.
template <class T>
std::vector<FuncDesc> ViewportMembers() {
    std::vector<FuncDesc> m;
    m.push_back(FuncDesc{kFamilyMemberBase, u"UpdateScrollBars", {}, com::VT_VOID,
                         [](com::IDispatch& d, std::span<const Variant>) {
                             if (T* view = As<T>(d)) {
                                 view->UpdateScrollBars();
                                 RedrawPlugin(view, 1);
                             }
                             return Variant();
                         }});
    return m;
}

}  // namespace

void RegisterScrollTypeInfo() {
    // Each name passed here is the same as the class's GetTypeName.
    RegisterTypeInfo(MakeControlTypeInfo(u"duScroll", BarMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duScrollView", ViewportMembers<duScrollView>()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duScrollContainer", ViewportMembers<duScrollContainer>()));
}

}  // namespace vexlo::ui
