#pragma once
// Enters the value and animation classes into the element factory, replacing the
// placeholders of "progress", "pie", "slider", "splitter", "gifctrl", "animation" and
// "ledtimer", now and again at every InitUILibrary. Safe to call more than once.
namespace vexlo::ui {

void RegisterValueAndAnimationControls();

// What the value controls and pictures tell assistive technology (accessible_behaviour.h); called by the
// registration above, next to the element names.
void RegisterValueAccessibility();

}  // namespace vexlo::ui
