#pragma once
// Enters the page-choosing classes into the element factory: "page" and "outlookbar", now
// and again at every InitUILibrary. Safe to call more than once.
namespace vexlo::ui {

void RegisterPagerControls();

// What the pagers tell assistive technology (accessible_behaviour.h); called by the
// registration above, next to the element names.
void RegisterPagerAccessibility();

}  // namespace vexlo::ui
