#pragma once
// The drop-down of a combo box: a pop-up window under the combo box (over it when the
// work area has no room below), built from the skin window the combo names, whose list
// box shows the combo's items with its current row following the mouse. It runs through
// the shared pop-up loop (platform/win/popup_loop.h), so a press anywhere outside it, on
// the host's title bar included, or another window becoming active closes it without a
// notification; a click on a row, or Enter, picks that row (code 16), Escape closes.
//
// The pop-up never outlives the call that opened it: whatever ends the loop (the combo
// box, its window or the whole skin destroyed meanwhile), the window is destroyed before
// Run returns.
#include <cstdint>

#include "platform/gfx/rect.h"

namespace vexlo::ui {

class duComboBox;

inline constexpr char16_t kComboDropDownClass[] = u"DUCOMBOXLISTBOXWND";

class ComboDropDown {
public:
    // Opens the drop-down and returns when it has closed; the combo may be gone by then.
    static void Run(duComboBox& combo);
    // Where a pop-up of `height` goes for a control at `control` (screen coordinates):
    // below it, or above it when the work area has no room below but room above.
    static gfx::Rect Place(const gfx::Rect& control, int32_t height, const gfx::Rect& workArea);
};

}  // namespace vexlo::ui
