#pragma once
// System menus: menus the program builds item by item (commands, separators, sub-menus,
// enabled and checked states) and shows as pop-ups drawn by the platform, as the menu
// bar of a skin does. A menu is known by a handle; DestroyMenu frees it with its
// sub-menus. Shown menus run through the shared pop-up loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/rect.h"
#include "platform/win/handles.h"

namespace vexlo::win {

struct MenuTag;
using Menu = Handle<MenuTag>;

// Item flags (AppendMenu, InsertMenu, GetMenuState) and the lookup of an item.
inline constexpr uint32_t MF_STRING = 0x0000;
inline constexpr uint32_t MF_ENABLED = 0x0000;
inline constexpr uint32_t MF_UNCHECKED = 0x0000;
inline constexpr uint32_t MF_BYCOMMAND = 0x0000;
inline constexpr uint32_t MF_GRAYED = 0x0001;
inline constexpr uint32_t MF_DISABLED = 0x0002;
inline constexpr uint32_t MF_CHECKED = 0x0008;
inline constexpr uint32_t MF_POPUP = 0x0010;
inline constexpr uint32_t MF_BYPOSITION = 0x0400;
inline constexpr uint32_t MF_SEPARATOR = 0x0800;
inline constexpr uint32_t kMenuItemMissing = 0xFFFFFFFFu;

// TrackPopupMenu flags.
inline constexpr uint32_t TPM_LEFTBUTTON = 0x0000;
inline constexpr uint32_t TPM_RETURNCMD = 0x0100;

// Bounds on what one menu may hold.
inline constexpr size_t kMaxMenuItems = 1000;
inline constexpr size_t kMaxMenuTextLength = 1024;
inline constexpr int kMaxSubmenuDepth = 16;

Menu CreateMenu();
Menu CreatePopupMenu();
// Frees the menu and the sub-menus its items hold.
bool DestroyMenu(Menu menu);
bool IsMenu(Menu menu);
// MF_POPUP: `idOrSubmenu` is a sub-menu's handle value (it then belongs to this menu).
bool AppendMenu(Menu menu, uint32_t flags, uintptr_t idOrSubmenu, std::u16string_view text);
// Before the item `item` (by command, or by position with MF_BYPOSITION; at the end when
// there is none).
bool InsertMenu(Menu menu, uint32_t item, uint32_t flags, uintptr_t idOrSubmenu, std::u16string_view text);
int GetMenuItemCount(Menu menu);  // -1 for a handle that is not a menu
Menu GetSubMenu(Menu menu, int position);
uint32_t GetMenuItemID(Menu menu, int position);  // kMenuItemMissing for a sub-menu or none
// Copies at most max - 1 characters and a terminating zero; the length copied. None: the
// length of the whole text.
int GetMenuString(Menu menu, uint32_t item, char16_t* buffer, int max, uint32_t flags);
std::u16string GetMenuText(Menu menu, uint32_t item, uint32_t flags);
// The previous state (MF_GRAYED | MF_DISABLED, or MF_CHECKED), kMenuItemMissing for none.
uint32_t EnableMenuItem(Menu menu, uint32_t item, uint32_t flags);
uint32_t CheckMenuItem(Menu menu, uint32_t item, uint32_t flags);
uint32_t GetMenuState(Menu menu, uint32_t item, uint32_t flags);

// Shows the menu as a pop-up with its top-left corner at (x, y) (flipped left or up at
// the screen's edges) owned by `owner`, and returns when it closes. A chosen command is
// returned with TPM_RETURNCMD, otherwise posted to the owner as WM_COMMAND (and the
// answer is 1); nothing chosen gives 0. The owner gets WM_ENTERIDLE (MSGF_MENU) while
// the menu waits for input.
int TrackPopupMenu(Menu menu, uint32_t flags, int x, int y, Window owner);
// Closes the menu TrackPopupMenu shows (it then returns 0); false when none is shown.
bool EndMenu();

// The open chain of pop-ups of one shown menu: what TrackPopupMenu runs inside the loop,
// usable on its own by tests. Sub-menus open when an item is rested on for
// kSubmenuDelayMs or clicked; keys as every menu: Up and Down between enabled items,
// Right and Enter into a sub-menu, Left and Escape back, Enter chooses.
inline constexpr uint32_t kSubmenuDelayMs = 300;
class SystemMenuChain {
public:
    SystemMenuChain(Menu menu, Window owner);
    ~SystemMenuChain();
    SystemMenuChain(const SystemMenuChain&) = delete;
    SystemMenuChain& operator=(const SystemMenuChain&) = delete;

    bool Open(gfx::Point at);
    void Close();
    bool IsOpen() const;
    // The command chosen; 0 while none was.
    uint32_t chosen() const { return chosen_; }
    std::vector<Window> Popups() const;
    // The hot item's position in each open level, root first (-1 for none).
    std::vector<int> HotItems() const;
    // The screen rectangle of an item of an open level.
    gfx::Rect ItemRect(size_t level, int position) const;
    bool HandleKey(uint32_t key);

    std::function<void(Window)> onPopupOpened;
    std::function<void(Window)> onPopupClosed;
    // After a command was chosen and the chain closed.
    std::function<void()> onChosen;

    // The pop-ups' window procedure.
    static intptr_t PopupProc(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);

private:
    struct Level;
    Level* LevelOf(Window window);
    bool OpenLevel(Menu menu, const gfx::Rect& anchor);
    void CloseFrom(size_t level);
    void SetHot(size_t level, int position);
    void OpenSubmenu(size_t level);
    void Choose(size_t level, int position);
    intptr_t Handle(Level& level, uint32_t message, uintptr_t wParam, intptr_t lParam);
    void Paint(Level& level);

    Menu menu_;
    Window owner_;
    std::vector<std::unique_ptr<Level>> levels_;
    uint32_t chosen_ = 0;
};

}  // namespace vexlo::win
