#pragma once
// The type information that lets a skin script reach the library's objects: one dispatch
// interface per class, named as the class's GetTypeName answers, each member bound to an
// operation of the class. Scripts call these through the objects' Invoke.
//
// Every control interface starts with the members all controls share (kControlMembers);
// a control family adds its own members from kFamilyMemberBase on and registers one
// interface per class from its registration function (see ui/core/README.md).
#include <string>
#include <vector>

#include "platform/com/type_info.h"

namespace vexlo::ui {

// Member identifiers a family's own members start at; the shared ones stay below it.
inline constexpr com::DispId kFamilyMemberBase = 1000;

// The shared control members followed by `familyMembers`, under `typeName`.
com::Ref<com::TypeInfo> MakeControlTypeInfo(std::u16string typeName, std::vector<com::FuncDesc> familyMembers = {});

// Registers the interfaces of the core's classes: "duPlugin" (also what a control of a
// family without its own interface answers to), "duWindow", "duWindowManager" and
// "duResManager". InitUILibrary calls it after reading the module's type library.
void RegisterCoreTypeInfo();

}  // namespace vexlo::ui
