#pragma once
#include <cstdint>
#include <vector>

#include "platform/com/type_info.h"
// The script interfaces of the text fields.
namespace vexlo::ui {

// The text fields: selection, clipboard, limit, modes, font, colours and borders.
void RegisterEditTypeInfo();
// The multi-line text field: selection, clipboard, its scroll bars' names, colours, lines.
void RegisterMLEditTypeInfo();
// The text field's members, for the fields built on it (spin and combo box), whose own
// members follow from kEditDerivedMemberBase.
std::vector<com::FuncDesc> EditScriptMembers();
inline constexpr int32_t kEditDerivedMemberBase = 1200;

}  // namespace vexlo::ui
