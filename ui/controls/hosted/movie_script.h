#pragma once
// The script interface of "duFlash" (registered with the movie family).
namespace vexlo::ui {

void RegisterMovieTypeInfo();

}  // namespace vexlo::ui
