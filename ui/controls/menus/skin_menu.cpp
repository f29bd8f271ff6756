/*
 * Runs a skin menu modally: the tracker reports each pop-up to the pop-up loop, the root pop-up
 * gets the keys, and the chosen item's name is returned after the loop ends.
 */
#include "ui/controls/menus/skin_menu.h"

#include "platform/win/popup_loop.h"
#include "ui/controls/menus/menu_tracker.h"

namespace vexlo::ui {

std::u16string TrackSkinMenu(duWindowManager* manager, win::Window owner, std::u16string_view window,
                             std::u16string_view menu, gfx::Point at) {
    win::PopupLoop loop(owner);
    MenuTracker tracker(manager, owner);
    tracker.onPopupOpened = [&loop](win::Window w) { loop.AddPopup(w); };
    tracker.onPopupClosed = [&loop](win::Window w) { loop.RemovePopup(w); };
    if (!tracker.Open(window, menu, at)) return {};
    loop.SetKeyboardTarget(tracker.RootPopup());
    loop.Run();
    // Clearing the callback first keeps the pop-ups destroyed by Close from being reported to a
    // loop that has finished.
    tracker.onPopupClosed = nullptr;
    tracker.Close();
    return tracker.chosen();
}

}  // namespace vexlo::ui
