#pragma once
// The buttons' script interfaces: the members every control has, and for check boxes and
// radios their checked state.
namespace vexlo::ui {

// Registers one interface per class of the family under its type name.
void RegisterButtonTypeInfo();

}  // namespace vexlo::ui
