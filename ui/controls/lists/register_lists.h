#pragma once
// Enters the list boxes, the spin box and the combo box into the element factory, now
// and again at every InitUILibrary. Safe to call more than once.
namespace vexlo::ui {

void RegisterListControls();

// What the lists, spin and combo boxes tell assistive technology (accessible_behaviour.h); called by the
// registration above, next to the element names.
void RegisterListAccessibility();

}  // namespace vexlo::ui
