#pragma once
// The pop-up window of a skin menu: the creation record its creator passes, the window
// procedure of the menu window class, and the two operations on chains of pop-ups.
// Whoever creates the pop-ups (menu_tracker.h) may watch them through a MenuChainObserver;
// a pop-up made without one behaves as the bare window procedure says.
#include <cstdint>

#include "platform/win/handles.h"
#include "ui/core/support/wide_text.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {

class duMenu;
class duMenuItem;
class duPlugin;
class duWindowManager;

// Bounds on what a skin (or a host) can ask of the menus.
inline constexpr size_t kMaxMenuNameLength = 256;  // skin window and menu names
inline constexpr int kMaxMenuDepth = 16;           // pop-ups open in one chain

// What the creator of the menus' pop-ups hears of them.
class MenuChainObserver {
public:
    virtual ~MenuChainObserver() = default;
    // The mouse reports of the pop-up's controls (codes 3 to 10).
    virtual void OnMenuMouse(win::Window popup, duPlugin* control, int32_t code) = 0;
    virtual void OnMenuKey(win::Window popup, uint32_t key) = 0;
    // Right before code 49 goes to the owner.
    virtual void OnMenuChosen(duMenuItem* item) = 0;
    virtual void OnMenuPopupDestroyed(win::Window popup) = 0;
};

// The window-creation parameter of a menu pop-up; it must outlive the window.
struct MenuCreationRecord {
    win::Window owner;                        // receives the menu notifications
    duWindowManager* windowManager = nullptr;  // builds the content (read during creation only)
    WideField<kMaxMenuNameLength + 1> windowName;
    WideField<kMaxMenuNameLength + 1> menuName;
    PluginRef parentItem;  // the item that opened this pop-up, or none
    PluginRef parentMenu;  // its menu, or none
    MenuChainObserver* observer = nullptr;
};

// The menu window class's procedure; RegisterMenuControls hands it to the skin loader.
intptr_t MenuWindowProc(win::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The creation record of a window of the menu class; none for any other window.
MenuCreationRecord* MenuRecordOf(win::Window window);
// The menu a pop-up was made for; none when it has none (or is not a menu pop-up).
duMenu* MenuOfPopup(win::Window window);
// The menu of a pop-up, followed up through its parent menus to the root.
duMenu* FindRootMenu(win::Window window);
// Destroys the menu's open child chain, deepest first, then the menu's own pop-up.
void CloseMenuChain(duMenu* menu);
// Sends a menu notification (code, 0, 0) straight to the owner window.
void SendMenuNotification(win::Window owner, duPlugin* control, int32_t code);
// Tells the pop-up's observer, if any, that the item is being chosen.
void NoteMenuItemChosen(win::Window popup, duMenuItem* item);

}  // namespace vexlo::ui
