#pragma once
// Enters the page-choosing classes into the element factory: "page" and "outlookbar", now
// and again at every InitUILibrary. Safe to call more than once.
namespace vexlo::ui {

void RegisterPagerControls();

}  // namespace vexlo::ui
