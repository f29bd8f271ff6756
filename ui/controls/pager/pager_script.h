#pragma once
// The script interfaces of the pager and the outlook bar: pages, sizes and styles; items
// and their panels.
namespace vexlo::ui {

void RegisterPagerTypeInfo();

}  // namespace vexlo::ui
