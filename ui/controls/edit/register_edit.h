#pragma once
// Enters the text-editing classes into the element factory, replacing the placeholder of
// "edit" and "mledit", now and again at every InitUILibrary. Safe to call more than once.
namespace vexlo::ui {

void RegisterEditControls();

// What the text fields tell assistive technology (accessible_behaviour.h); called by the
// registration above, next to the element names.
void RegisterEditAccessibility();

}  // namespace vexlo::ui
