#pragma once
// The creator of skin menu pop-ups: opens a menu of a skin window at a screen point,
// sized to its items and kept on the screen, opens child menus when an item is hovered
// for a moment or pressed, keeps one hot item per menu for the mouse and the keyboard,
// and closes the chain. TrackSkinMenu (skin_menu.h) runs it inside the shared pop-up loop;
// tests drive it directly.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/rect.h"
#include "platform/win/handles.h"
#include "ui/controls/menus/menu_window.h"

namespace vexlo::ui {

class duMenu;
class duMenuItem;
class duWindowManager;

class MenuTracker : public MenuChainObserver {
public:
    MenuTracker(duWindowManager* manager, win::Window owner);
    // Closes every pop-up still open.
    ~MenuTracker() override;
    MenuTracker(const MenuTracker&) = delete;
    MenuTracker& operator=(const MenuTracker&) = delete;

    // Opens the root menu `menu` of the skin window `window` with its top-left corner at
    // `at` (screen), or to the left of or above it at the screen's edges. False when the
    // skin has no such window or menu, or a menu is already open.
    bool Open(std::u16string_view window, std::u16string_view menu, gfx::Point at);
    // Closes the whole chain.
    void Close();
    bool IsOpen() const { return !chain_.empty(); }

    // The open menus, root first.
    std::vector<duMenu*> OpenMenus() const;
    win::Window RootPopup() const { return chain_.empty() ? win::Window{} : chain_.front(); }
    // The name of the item chosen (empty while none was).
    const std::u16string& chosen() const { return chosen_; }

    // Told of every pop-up the tracker opens and of every one that goes (the pop-up loop
    // keeps its chain with them).
    std::function<void(win::Window)> onPopupOpened;
    std::function<void(win::Window)> onPopupClosed;

    // Keyboard: Up and Down move between enabled items (wrapping), Right and Enter open
    // a child menu with its first item hot, Left and Escape close one level (Escape at
    // the root closes the menu), Enter chooses. True when the key was used.
    bool HandleKey(uint32_t key);

    // MenuChainObserver
    void OnMenuMouse(win::Window popup, duPlugin* control, int32_t code) override;
    void OnMenuKey(win::Window, uint32_t key) override { HandleKey(key); }
    void OnMenuChosen(duMenuItem* item) override;
    void OnMenuPopupDestroyed(win::Window popup) override;

private:
    // The manager while the root pop-up's skin still has it (a released skin leaves the
    // windows without one); none otherwise.
    duWindowManager* LiveManager() const;
    // Creates, fills, sizes and shows one pop-up; none when it cannot.
    duMenu* OpenPopup(std::u16string_view window, std::u16string_view menu, duMenuItem* parentItem,
                      duMenu* parentMenu, const gfx::Rect& anchor);
    // Opens the item's child menu beside it (closing any other child of the same menu).
    duMenu* OpenChild(duMenuItem* item);
    void CloseChildrenOf(duMenu* menu);
    void SetHot(duMenu* menu, duMenuItem* item);
    duMenu* DeepestMenu() const;
    // The next enabled item after (or before) `from`, wrapping; none without any.
    static duMenuItem* StepItem(duMenu* menu, duMenuItem* from, bool forward);

    duWindowManager* manager_;
    win::Window owner_;
    std::vector<win::Window> chain_;
    std::vector<std::unique_ptr<MenuCreationRecord>> records_;
    std::u16string chosen_;
};

}  // namespace vexlo::ui
