#pragma once
// Keyboard navigation between the controls of one skin window: which controls Tab visits
// and in what order. A control family joins by overriding duPlugin::TakesKeyboardFocus;
// a control that wants Tab as input of its own overrides duPlugin::ClaimsTabKey.
#include <vector>

#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

// The shown, enabled controls under `root` that take the keyboard focus, ordered by
// taborder and, among equal taborders, by document order. Hidden subtrees are not
// entered, so the walk costs one visit per shown control; no recursion.
std::vector<duPlugin*> FocusOrder(duPlugin* root);

// The control Tab (or Shift+Tab when `backwards`) moves the focus to from `current`,
// wrapping at the ends. A `current` outside the order starts at the first (last) one.
// None when no control takes the focus.
duPlugin* NextInFocusOrder(duPlugin* root, const duPlugin* current, bool backwards);

}  // namespace vexlo::ui
