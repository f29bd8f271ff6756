#pragma once
// How a control or item is described: the shared part every control has (place, enabled,
// shown, focus), its family's part (accessible_behaviour.h), and the naming rule. A
// window's root control is the window itself (frame, or dialog for a dialog host).
// Window thread only.
#include <cstdint>
#include <vector>

#include "ui/core/accessibility/accessible_behaviour.h"
#include "ui/core/accessibility/accessible_description.h"

namespace vexlo::ui {

class duPlugin;
struct WindowRecord;

AccessibleDescription DescribeControl(const duPlugin& control);
// `item` must be below the behaviour's ItemCount.
AccessibleDescription DescribeControlItem(const duPlugin& control, const AccessibleBehaviour& behaviour, int32_t item);

// The children assistive technology sees, in z-order (back to front): the shown child
// controls, at most kMaxAccessibleChildren.
std::vector<duPlugin*> AccessibleChildControls(const duPlugin& control);

// Name and description from the text a control shows, its tooltip and its control name.
void ApplyNamingRule(AccessibleDescription& description, std::u16string_view controlName);

// The window's root control when the record is an attached, living window.
duPlugin* AccessibleWindowRoot(const WindowRecord& record);

}  // namespace vexlo::ui
