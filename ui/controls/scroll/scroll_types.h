#pragma once
// The script interfaces of the scroll bar and the scrolled viewports: a bar's range and
// position, and recomputing a viewport's bars.
namespace vexlo::ui {

// Registers one interface per class of the family under its type name.
void RegisterScrollTypeInfo();

}  // namespace vexlo::ui
