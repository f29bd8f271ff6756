#pragma once
// The script interfaces of the progress bars, pies, sliders, splitters and animated
// pictures: positions, percentages, moves, Play and Stop.
namespace vexlo::ui {

void RegisterValueAndAnimationTypeInfo();

}  // namespace vexlo::ui
