#pragma once
// Enters the movie control into the element factory: "flash", now and again at every
// InitUILibrary. Safe to call more than once. The player itself is loaded only when a
// skin creates a movie control.
namespace vexlo::ui {

void RegisterMovieControls();

}  // namespace vexlo::ui
