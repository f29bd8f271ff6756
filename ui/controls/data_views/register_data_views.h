#pragma once
// Enters the data views into the element factory: "treectrl", "headerctrl", "listctrl",
// "treelistctrl" and "treelistitem", now and again at every InitUILibrary. Safe to call
// more than once.
namespace vexlo::ui {

void RegisterDataViewControls();

}  // namespace vexlo::ui
