#pragma once
// Enters the hosted-window classes into the element factory ("hwndobj", "remotectrl"),
// now and again at every InitUILibrary, and lets the control base show and hide their
// held windows with the controls. Safe to call more than once.
namespace vexlo::ui {

void RegisterHostedWindowControls();

// What the held windows, remote views and movies tell assistive technology (accessible_behaviour.h); called by the
// registration above, next to the element names.
void RegisterHostedAccessibility();

}  // namespace vexlo::ui
