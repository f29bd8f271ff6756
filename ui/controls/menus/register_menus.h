#pragma once
// Enters the menu classes into the element factory ("menu", "menuitem", "menubar"), now
// and again at every InitUILibrary, and gives the skin loader the menu window class's
// procedure. Safe to call more than once; call it before a skin is loaded.
namespace vexlo::ui {

void RegisterMenuControls();

// What the menus tell assistive technology (accessible_behaviour.h); called by the
// registration above, next to the element names.
void RegisterMenuAccessibility();

}  // namespace vexlo::ui
