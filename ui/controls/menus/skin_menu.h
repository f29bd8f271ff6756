#pragma once
// The one call a host makes to show a skin menu: TrackSkinMenu opens the menu named
// `menu` of the skin window `window` at a screen point and returns once it closes, with
// the name of the item chosen (empty when none was). Meanwhile the owner hears of the
// menu as usual (codes 51, 48 and 49).
#include <string>
#include <string_view>

#include "platform/gfx/rect.h"
#include "platform/win/handles.h"

namespace vexlo::ui {

class duWindowManager;

std::u16string TrackSkinMenu(duWindowManager* manager, win::Window owner, std::u16string_view window,
                             std::u16string_view menu, gfx::Point at);

}  // namespace vexlo::ui
