#pragma once
// Actions that do what the mouse does: the control hears the same internal mouse messages
// a click in its middle brings (enter, press, release, leave), so it shows the same looks
// and sends its host the same notifications; the press moves the focus as a click does.
// For families whose controls act on a click. Window thread only.
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

// False when the control is gone, disabled or hidden.
bool ClickLikeTheMouse(duPlugin& control);
// The same at a point of the host window's client area (an item a control draws).
bool ClickLikeTheMouseAt(duPlugin& control, int32_t x, int32_t y);

}  // namespace vexlo::ui
