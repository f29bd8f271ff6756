/*
 * Builds the tables of script-callable members for the value controls and registers each table
 * under its type name. Member wraps a typed lambda in a FuncDesc whose call down-casts the
 * dispatch object to that control type, so a call on any other object returns an empty Variant.
 * Each type numbers its members from kFamilyMemberBase, so the same ids repeat across types and
 * are read per type table. The pie and slider setters repaint the control; the progress setter
 * does not, and the LED clock is registered with no members of its own.
 */
#include "ui/controls/values/values_script.h"

#include <functional>

#include "ui/controls/values/animated_pictures.h"
#include "ui/controls/values/slider.h"
#include "ui/controls/values/splitter.h"
#include "ui/controls/values/value_displays.h"
#include "ui/core/object_model/geometry_limits.h"
#include "ui/core/object_model/type_registry.h"
#include "ui/core/script/script_objects.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using com::FuncDesc;
using com::Variant;

// A member of class T: `call` runs on the object when it is one, else the answer is empty.
template <class T>
FuncDesc Member(int32_t id, const char16_t* name, std::vector<com::VarType> args, com::VarType result,
                std::function<Variant(T&, std::span<const Variant>)> call) {
    // The call is captured by value, so each FuncDesc keeps its own copy after the vector is
    // returned.
    return FuncDesc{id, name, std::move(args), result, [call](com::IDispatch& d, std::span<const Variant> a) {
                        // The dispatch object is first taken as a duObject, and dynamic_cast then
                        // checks that it is a T.
                        T* control = dynamic_cast<T*>(static_cast<duObject*>(&d));
                        return control ? call(*control, a) : Variant();
                    }};
}

// Play and Stop of the animated pictures.
template <class T>
std::vector<FuncDesc> PlayerMembers() {
    // For both picture types, Play has id kFamilyMemberBase and Stop the next id.
    return {Member<T>(kFamilyMemberBase, u"Play", {}, com::VT_VOID, [](T& c, auto) { c.Play(); return Variant(); }),
            Member<T>(kFamilyMemberBase + 1, u"Stop", {}, com::VT_VOID, [](T& c, auto) { c.Stop(); return Variant(); })};
}

std::vector<FuncDesc> ProgressMembers() {
    // Setting the position leaves the repaint to the caller, as the class does.
    return {Member<duProgress>(kFamilyMemberBase, u"GetPos", {}, com::VT_I4,
                               [](duProgress& c, auto) { return Variant::Int(c.GetPos()); }),
            Member<duProgress>(kFamilyMemberBase + 1, u"SetPos", {com::VT_I4}, com::VT_VOID,
                               [](duProgress& c, std::span<const Variant> a) {
                                   c.SetPos(a[0].raw());
                                   return Variant();
                               })};
}

std::vector<FuncDesc> PieMembers() {
    // GetPercent returns the stored double unrounded as VT_R8, whereas the progress GetPos
    // truncates through duProgress::GetPos.
    return {Member<duPie>(kFamilyMemberBase, u"GetPercent", {}, com::VT_R8,
                          [](duPie& c, auto) { return Variant::Double(c.GetPercent()); }),
            Member<duPie>(kFamilyMemberBase + 1, u"SetPercent", {com::VT_R8}, com::VT_VOID,
                          [](duPie& c, std::span<const Variant> a) {
                              c.SetPercent(a[0].r8());
                              // Unlike the progress bar, a new percentage repaints at once.
                              InvalidatePlugin(&c, 1);
                              return Variant();
                          })};
}

std::vector<FuncDesc> SliderMembers() {
    return {Member<duSlider>(kFamilyMemberBase, u"GetPos", {}, com::VT_I4,
                             [](duSlider& c, auto) { return Variant::Int(c.GetPos()); }),
            Member<duSlider>(kFamilyMemberBase + 1, u"SetPos", {com::VT_I4}, com::VT_VOID,
                             [](duSlider& c, std::span<const Variant> a) {
                                 c.SetPos(a[0].raw());
                                 InvalidatePlugin(&c, 1);
                                 return Variant();
                             }),
            Member<duSlider>(kFamilyMemberBase + 2, u"GetMaxPos", {}, com::VT_I4,
                             [](duSlider& c, auto) { return Variant::Int(c.GetMaxPos()); })};
}

std::vector<FuncDesc> SplitterMembers() {
    return {Member<duSplitter>(kFamilyMemberBase, u"MoveHorizontally", {com::VT_I4}, com::VT_VOID,
                               [](duSplitter& c, std::span<const Variant> a) {
                                   // The script's delta goes through ClampCoordinate before the
                                   // bar moves; MoveVertically does the same.
                                   c.MoveHorizontally(ClampCoordinate(a[0].raw()));
                                   return Variant();
                               }),
            Member<duSplitter>(kFamilyMemberBase + 1, u"MoveVertically", {com::VT_I4}, com::VT_VOID,
                               [](duSplitter& c, std::span<const Variant> a) {
                                   c.MoveVertically(ClampCoordinate(a[0].raw()));
                                   return Variant();
                               })};
}

}  // namespace

// duProgress, duPie, duSplitter and duLEDTimer match the names their classes return from
// GetTypeName.
void RegisterValueAndAnimationTypeInfo() {
    RegisterTypeInfo(MakeControlTypeInfo(u"duProgress", ProgressMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duPie", PieMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duSlider", SliderMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duSplitter", SplitterMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duGifCtrl", PlayerMembers<duGifCtrl>()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duAnimation", PlayerMembers<duAnimation>()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duLEDTimer"));
}

}  // namespace vexlo::ui
