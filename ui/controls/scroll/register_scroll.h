#pragma once
// Enters the scrolling classes into the element factory: "scrollbar", "scrollview" and
// "scrollcontainer", now and again at every InitUILibrary. Safe to call more than once.
namespace vexlo::ui {

void RegisterScrollControls();

// What the scroll bars and viewports tell assistive technology (accessible_behaviour.h); called by the
// registration above, next to the element names.
void RegisterScrollAccessibility();

}  // namespace vexlo::ui
