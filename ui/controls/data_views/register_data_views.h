#pragma once
// Enters the data views into the element factory: "treectrl", "headerctrl", "listctrl",
// "treelistctrl" and "treelistitem", now and again at every InitUILibrary. Safe to call
// more than once.
namespace vexlo::ui {

void RegisterDataViewControls();

// What the tree, header, list and tree list tell assistive technology (accessible_behaviour.h); called by the
// registration above, next to the element names.
void RegisterDataViewAccessibility();

}  // namespace vexlo::ui
