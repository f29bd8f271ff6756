#pragma once
// Enters the list boxes, the spin box and the combo box into the element factory, now
// and again at every InitUILibrary. Safe to call more than once.
namespace vexlo::ui {

void RegisterListControls();

}  // namespace vexlo::ui
