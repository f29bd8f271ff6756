#pragma once
// Enters the text-editing classes into the element factory, replacing the placeholder of
// "edit" and "mledit", now and again at every InitUILibrary. Safe to call more than once.
namespace vexlo::ui {

void RegisterEditControls();

}  // namespace vexlo::ui
