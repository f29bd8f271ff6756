#pragma once
// Enters the scrolling classes into the element factory: "scrollbar", "scrollview" and
// "scrollcontainer", now and again at every InitUILibrary. Safe to call more than once.
namespace vexlo::ui {

void RegisterScrollControls();

}  // namespace vexlo::ui
