#pragma once
// The script interfaces of the menus, their items and the menu bar.
namespace vexlo::ui {

void RegisterMenuTypeInfo();

}  // namespace vexlo::ui
