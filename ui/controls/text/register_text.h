#pragma once
// Enters the text classes into the element factory, replacing the placeholders of
// "static", "link", "staticex" and "xmlstatic", now and again at every InitUILibrary.
// Safe to call more than once.
namespace vexlo::ui {

void RegisterTextControls();

// What the texts tell assistive technology (accessible_behaviour.h); called by the
// registration above, next to the element names.
void RegisterTextAccessibility();

}  // namespace vexlo::ui
