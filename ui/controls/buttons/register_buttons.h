#pragma once
// Enters the button classes into the element factory, replacing the placeholders of
// "button", "checkbox", "radio" and "tabbutton", now and again at every InitUILibrary.
// Safe to call more than once.
namespace vexlo::ui {

void RegisterButtonControls();

}  // namespace vexlo::ui
