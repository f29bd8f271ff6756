#pragma once
// The script interfaces of the buttons, texts and layouts: the members every control has,
// and for check boxes and radios their checked state.
namespace vexlo::ui {

// Registers one interface per class of the family under its type name.
void RegisterButtonAndTextTypeInfo();
// The same for the progress bars, pies, sliders, splitters and animated pictures.
void RegisterValueAndAnimationTypeInfo();

}  // namespace vexlo::ui
