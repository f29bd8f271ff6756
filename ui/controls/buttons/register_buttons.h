#pragma once
// Enters the button classes into the element factory, replacing the placeholders of
// "button", "checkbox", "radio" and "tabbutton", now and again at every InitUILibrary.
// Safe to call more than once.
namespace vexlo::ui {

void RegisterButtonControls();

// What the buttons tell assistive technology (accessible_behaviour.h); called by the
// registration above, next to the element names.
void RegisterButtonAccessibility();

}  // namespace vexlo::ui
