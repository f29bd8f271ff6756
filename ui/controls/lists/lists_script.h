#pragma once
// The script interfaces of the list boxes, the panel node, the spin box and the combo box.
namespace vexlo::ui {

void RegisterListTypeInfo();

}  // namespace vexlo::ui
