#pragma once
// Every control family of the library at once: what a program that shows arbitrary skins
// (the updater's window, the skin viewer, the fuzz harness) calls instead of naming the
// families one by one. A new family adds its registration call to RegisterAllControls.
namespace vexlo::ui {

void RegisterAllControls();

}  // namespace vexlo::ui
