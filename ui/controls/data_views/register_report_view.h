#pragma once
// Enters the report view into the element factory: "reportview", now and again at every
// InitUILibrary. Safe to call more than once.
namespace vexlo::ui {

void RegisterReportViewControls();

// What the report view tell assistive technology (accessible_behaviour.h); called by the
// registration above, next to the element names.
void RegisterReportViewAccessibility();

}  // namespace vexlo::ui
