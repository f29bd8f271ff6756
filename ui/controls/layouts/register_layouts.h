#pragma once
// Enters the layout classes into the element factory, replacing the placeholders of
// "layout" and "gridlayout", now and again at every InitUILibrary. Safe to call more
// than once.
namespace vexlo::ui {

void RegisterLayoutControls();

// What the layouts tell assistive technology (accessible_behaviour.h); called by the
// registration above, next to the element names.
void RegisterLayoutAccessibility();

}  // namespace vexlo::ui
