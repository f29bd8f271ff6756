/*
 * Plays a left click to a control as the library's internal mouse messages, checking between steps
 * that the control and its window still live.
 */
#include "ui/core/accessibility/mouse_actions.h"

#include "platform/win/messages.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/plugin_registry.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {

bool ClickLikeTheMouse(duPlugin& control) {
    gfx::Rect r;
    control.GetRect(&r);
    // For a rect from (10, 20) to (110, 60) the click lands at (60, 40).
    return ClickLikeTheMouseAt(control, r.left + r.width() / 2, r.top + r.height() / 2);
}

bool ClickLikeTheMouseAt(duPlugin& control, int32_t x, int32_t y) {
    WindowRecord* record = RecordOf(&control);
    if (!record || control.IsDisable() || !IsPluginShown(&control)) return false;
    DispatchScope scope;
    PluginRef self(&control);
    const intptr_t at = win::MakeLParam(x, y);
    record->hover = self;
    for (uint32_t message : {kPluginMouseIn, kPluginMouseMove, kPluginMouseLDown}) {
        // A handler may destroy the control or detach its window; the click then ends early but
        // still counts as done.
        if (!self.alive() || !RecordOf(&control)) return true;
        DispatchPluginMessage(&control, message, win::MK_LBUTTON, at);
    }
    if (!self.alive() || !RecordOf(&control)) return true;
    if (control.TakesKeyboardFocus() && !record->focus.Is(&control)) SetFocusPlugin(record, &control);
    if (!self.alive() || !RecordOf(&control)) return true;
    DispatchPluginMessage(&control, kPluginMouseLUp, 0, at);
    if (!self.alive() || !RecordOf(&control)) return true;
    DispatchPluginMessage(&control, kPluginMouseLeave, 0, win::MakeLParam(-1, -1));
    // Another control may have taken the hover meanwhile; only this one's is cleared.
    if (self.alive() && record->hover.Is(&control)) record->hover.reset();
    return true;
}

}  // namespace vexlo::ui
