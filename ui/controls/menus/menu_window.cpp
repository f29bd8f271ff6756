/*
 * Window procedure and helpers for menu pop-ups. The creation record passed to CreateWindowEx is
 * stored in the window's user data on WM_NCCREATE and cleared on WM_NCDESTROY. WM_CREATE attaches
 * the skin window through the record's manager, binds the named menu to its parent menu and item,
 * and notifies the owner with menu and item init codes. Mouse reports in the mouse code range and
 * key downs go to the record's observer, and WM_DESTROY unlinks the parent item before telling the
 * observer. The chain helpers walk the parent and open-child links, capped at kMaxMenuDepth.
 */
#include "ui/controls/menus/menu_window.h"

#include <vector>

#include "platform/win/messages.h"
#include "platform/win/styles.h"
#include "platform/win/types.h"
#include "platform/win/window_api.h"
#include "ui/controls/menus/menu.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_manager.h"

namespace vexlo::ui {
namespace {

using namespace win;

// The class check keeps MenuRecordOf from reading another window's user data as a record.
bool IsMenuPopup(Window window) { return IsWindow(window) && GetClassName(window) == kMenuWindowClass; }

void OnCreate(Window window, MenuCreationRecord& record) {
    // If attaching fails or the menu is missing, the pop-up stays empty; MenuOfPopup then finds
    // nothing and the creator can reject it.
    if (!record.windowManager || !record.windowManager->AttachWindow(window, record.windowName.c_str())) return;
    auto* menu = dynamic_cast<duMenu*>(FindPlugin(window, record.menuName.c_str()));
    if (!menu) return;
    menu->SetPopupWindow(window);
    menu->SetOwnerWindow(record.owner);
    // The parent menu is none for a root menu.
    menu->SetParentMenu(dynamic_cast<duMenu*>(record.parentMenu.get()));
    if (auto* item = dynamic_cast<duMenuItem*>(record.parentItem.get())) item->SetOpenChildMenu(menu);
    // The owner may close the pop-up or change the menu while it hears of it.
    const PluginRef menuRef(menu);
    SendMenuNotification(record.owner, menu, kNotifyMenuInit);
    // Items are gathered as references first, so owner handlers that remove items or siblings
    // don't break the walk.
    std::vector<PluginRef> items;
    for (duPlugin* child = menu->GetFirstChild(); child; child = child->GetNextSibling())
        if (child->TypeIs(u"menuitem")) items.emplace_back(child);
    for (const PluginRef& item : items) {
        // A handler may have destroyed the pop-up or the menu; the remaining items are then not
        // notified.
        if (!IsWindow(window) || !menuRef.alive()) return;
        if (duPlugin* p = item.get()) SendMenuNotification(record.owner, p, kNotifyMenuItemInit);
    }
    if (!IsWindow(window)) return;
    // The whole skin window is repainted once the owner has had the chance to change items.
    if (WindowRecord* skin = GetWindowRecord(window)) RedrawPlugin(skin->root(), 1);
}

void OnDestroy(Window window, MenuCreationRecord& record) {
    auto* item = dynamic_cast<duMenuItem*>(record.parentItem.get());
    // The link is cleared only if it still points at this pop-up, so a child that already replaced
    // it is left alone.
    if (item && item->GetOpenChildMenu() && item->GetOpenChildMenu()->GetPopupWindow() == window) {
        item->SetOpenChildMenu(nullptr);
        RedrawPlugin(item, 1);
    }
    // The observer hears last, after the item is unlinked and redrawn.
    if (record.observer) record.observer->OnMenuPopupDestroyed(window);
}

}  // namespace

MenuCreationRecord* MenuRecordOf(Window window) {
    if (!IsMenuPopup(window)) return nullptr;
    return reinterpret_cast<MenuCreationRecord*>(GetWindowLongPtr(window, GWLP_USERDATA));
}

duMenu* MenuOfPopup(Window window) {
    MenuCreationRecord* record = MenuRecordOf(window);
    if (!record) return nullptr;
    // The menu is looked up by name on every call, not cached.
    return dynamic_cast<duMenu*>(FindPlugin(window, record->menuName.c_str()));
}

duMenu* FindRootMenu(Window window) {
    duMenu* menu = MenuOfPopup(window);
    // The depth cap bounds the walk even if parent links form a cycle; the menu reached last is
    // returned.
    for (int depth = 0; menu && depth < kMaxMenuDepth; ++depth) {
        duMenu* parent = menu->GetParentMenu();
        if (!parent) return menu;
        menu = parent;
    }
    return menu;
}

void CloseMenuChain(duMenu* menu) {
    std::vector<Window> chain;
    // Handles are collected before any destruction, because destroying a pop-up clears its parent
    // item's open-child link.
    for (int depth = 0; menu && depth < kMaxMenuDepth; ++depth) {
        chain.push_back(menu->GetPopupWindow());
        menu = menu->GetOpenChildMenu();
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (IsMenuPopup(*it)) DestroyWindow(*it);
}

void SendMenuNotification(Window owner, duPlugin* control, int32_t code) {
    if (!IsWindow(owner) || !IsPluginValid(control)) return;
    NotificationRecord note{code, 0, 0};
    // SendMessage is synchronous, so the note on the stack stays valid for the owner's handler.
    SendMessage(owner, kNotifyMessage, reinterpret_cast<uintptr_t>(control), reinterpret_cast<intptr_t>(&note));
}

void NoteMenuItemChosen(Window popup, duMenuItem* item) {
    if (MenuCreationRecord* record = MenuRecordOf(popup); record && record->observer) {
        record->observer->OnMenuChosen(item);
    }
}

intptr_t MenuWindowProc(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case WM_NCCREATE: {
            const auto* create = reinterpret_cast<const CreateStruct*>(lParam);
            // createParams carries the MenuCreationRecord pointer passed by its creator.
            SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<intptr_t>(create ? create->createParams : nullptr));
            break;
        }
        case WM_CREATE:
            if (MenuCreationRecord* record = MenuRecordOf(window)) OnCreate(window, *record);
            return 0;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case kNotifyMessage: {
            MenuCreationRecord* record = MenuRecordOf(window);
            const auto* note = reinterpret_cast<const NotificationRecord*>(lParam);
            // wParam carries a plugin handle resolved here, and lParam the notification record.
            duPlugin* control = ResolvePlugin(wParam);
            // Only the mouse codes from kNotifyMouseIn through kNotifyMouseDbClick reach the
            // observer.
            if (record && record->observer && note && control && note->code >= kNotifyMouseIn &&
                note->code <= kNotifyMouseDbClick) {
                record->observer->OnMenuMouse(window, control, note->code);
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (MenuCreationRecord* record = MenuRecordOf(window); record && record->observer) {
                record->observer->OnMenuKey(window, static_cast<uint32_t>(wParam));
            }
            return 0;
        case WM_DESTROY:
            if (MenuCreationRecord* record = MenuRecordOf(window)) OnDestroy(window, *record);
            break;
        // From here the window no longer points at its record, which its creator may then free.
        case WM_NCDESTROY: SetWindowLongPtr(window, GWLP_USERDATA, 0); break;
        default: break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace vexlo::ui
