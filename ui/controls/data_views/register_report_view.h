#pragma once
// Enters the report view into the element factory: "reportview", now and again at every
// InitUILibrary. Safe to call more than once.
namespace vexlo::ui {

void RegisterReportViewControls();

}  // namespace vexlo::ui
