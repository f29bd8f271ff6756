/*
 * Opens skin menus as a chain of pop-up windows, root first, kept in chain_. Each pop-up is
 * created with a MenuCreationRecord that the tracker owns in records_, and the record's observer
 * pointer routes the window's mouse, key, choice and destruction reports back here. Open builds
 * the root; hovering, pressing or keys open children through OpenChild and OpenPopup, each placed
 * beside its item. Close and CloseMenuChain only destroy windows: a pop-up leaves chain_ when
 * OnMenuPopupDestroyed reports it, so chain_ always mirrors the live windows. chosen_ holds the
 * last item chosen.
 */
#include "ui/controls/menus/menu_tracker.h"

#include <algorithm>

#include "platform/win/keys.h"
#include "platform/win/popup_placement.h"
#include "platform/win/styles.h"
#include "platform/win/window_api.h"
#include "ui/controls/menus/menu.h"
#include "ui/core/object_model/state.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_manager.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

using namespace win;

// No-activate, together with MA_NOACTIVATE in the menu window procedure, keeps the owner active
// while pop-ups are up; topmost keeps them above it.
constexpr uint32_t kPopupExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;

// Maps the plugin's rectangle from its window's client coordinates to the screen (an empty
// destination window), through both corners.
gfx::Rect ScreenRectOf(const duPlugin* plugin) {
    gfx::Rect r;
    plugin->GetRect(&r);
    gfx::Point corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(plugin->GetHwnd(), Window{}, corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The pop-up's size for the menu's items: the skin window's own width, and its height
// with the menu's part replaced by the items' total height.
gfx::Size FittedSize(Window popup, duMenu* menu) {
    gfx::Rect client, menuRect;
    GetClientRect(popup, &client);
    menu->GetRect(&menuRect);
    int32_t content = 0;
    for (duMenuItem* item : menu->VisibleItems()) {
        gfx::Rect r;
        item->GetRect(&r);
        // content ends up as the deepest item bottom measured from the menu's top; for example,
        // with client height 200, a menu 150 tall at top 40 and a last item bottom at 130, content
        // is 90 and the height is 200 - 150 + 90 = 140.
        content = std::max(content, r.bottom - menuRect.top);
    }
    return {client.width(), std::max(0, client.height() - menuRect.height() + content)};
}

// Null, hidden or disabled items are skipped by keyboard stepping and by Enter.
bool Usable(const duMenuItem* item) { return item && item->IsVisible() && !item->IsDisable(); }

}  // namespace

MenuTracker::MenuTracker(duWindowManager* manager, Window owner) : manager_(manager), owner_(owner) {}

MenuTracker::~MenuTracker() {
    // Whoever listened may be gone already (a loop declared after the tracker).
    onPopupOpened = nullptr;
    onPopupClosed = nullptr;
    Close();
    // Pop-ups closed by others still point at their records until they are gone.
    for (Window w : chain_)
        if (IsWindow(w)) DestroyWindow(w);
}

// Before anything is open this is the constructor's manager; once open, it is read from the root
// pop-up's window record, so a skin released mid-menu yields none and the mouse and key handlers
// close the chain.
duWindowManager* MenuTracker::LiveManager() const {
    if (chain_.empty()) return manager_;
    WindowRecord* record = GetWindowRecord(chain_.front());
    return record ? record->windowManager : nullptr;
}

bool MenuTracker::Open(std::u16string_view window, std::u16string_view menu, gfx::Point at) {
    // chosen_ is cleared so chosen() reports only this session; the point becomes a zero-size
    // anchor.
    if (IsOpen() || !manager_) return false;
    chosen_.clear();
    return OpenPopup(window, menu, nullptr, nullptr, {at.x, at.y, at.x, at.y}) != nullptr;
}

duMenu* MenuTracker::OpenPopup(std::u16string_view window, std::u16string_view menuName, duMenuItem* parentItem,
                               duMenu* parentMenu, const gfx::Rect& anchor) {
    duWindowManager* manager = LiveManager();
    // Names must fit WideField, which holds kMaxMenuNameLength characters plus a terminator.
    if (!manager || window.size() > kMaxMenuNameLength || menuName.size() > kMaxMenuNameLength) return nullptr;
    if (static_cast<int>(chain_.size()) >= kMaxMenuDepth) return nullptr;
    // Records whose observer was cleared belong to destroyed or failed pop-ups and can go; live
    // pop-ups keep theirs, since the window reads it through its user data.
    std::erase_if(records_, [](const auto& r) { return !r->observer; });
    auto record = std::make_unique<MenuCreationRecord>();
    record->owner = owner_;
    record->windowManager = manager;
    record->windowName.Set(window);
    record->menuName.Set(menuName);
    record->parentItem = PluginRef(parentItem);
    record->parentMenu = PluginRef(parentMenu);
    record->observer = this;
    // The pointer is taken before the move; the object behind the unique_ptr keeps its address as
    // records_ grows.
    MenuCreationRecord* raw = record.get();
    records_.push_back(std::move(record));

    // raw is the creation parameter: MenuWindowProc stores it on WM_NCCREATE and builds the menu
    // on WM_CREATE, so the content exists when this returns.
    const Window popup = CreateWindowEx(kPopupExStyle, kMenuWindowClass, u"", WS_POPUP, 0, 0, 0, 0, owner_, 0, 0, raw);
    if (!IsWindow(popup)) {
        // A cleared observer marks the record for pruning on the next call.
        raw->observer = nullptr;
        return nullptr;
    }
    duMenu* menu = MenuOfPopup(popup);
    // The window was made but holds no matching menu; it has not been added to chain_, so its
    // destruction only clears the record's observer.
    if (!menu || menu->GetPopupWindow() != popup) {
        DestroyWindow(popup);
        return nullptr;
    }
    // The pop-up joins the chain and the loop hears of it before it is sized and shown.
    chain_.push_back(popup);
    if (onPopupOpened) onPopupOpened(popup);
    const gfx::Size size = FittedSize(popup, menu);
    const gfx::Point at = PopupPosition(anchor, size, GetWorkArea());
    // After the show, the result is read back through this reference rather than the raw pointer
    // held across the call.
    const PluginRef menuRef(menu);
    SetWindowPos(popup, HWND_TOPMOST, at.x, at.y, size.width, size.height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return dynamic_cast<duMenu*>(menuRef.get());
}

void MenuTracker::Close() {
    if (chain_.empty()) return;
    // Starting from the root, CloseMenuChain follows the open-child links and destroys the deepest
    // pop-up first.
    if (duMenu* root = MenuOfPopup(chain_.front())) CloseMenuChain(root);
    // A chain whose links were broken by a host still goes, deepest first.
    const std::vector<Window> left = chain_;
    // The copy is walked because each DestroyWindow re-enters OnMenuPopupDestroyed, which erases
    // from chain_.
    for (auto it = left.rbegin(); it != left.rend(); ++it)
        if (IsWindow(*it)) DestroyWindow(*it);
}

// Pop-ups whose menu can no longer be found are left out.
std::vector<duMenu*> MenuTracker::OpenMenus() const {
    std::vector<duMenu*> menus;
    for (Window w : chain_)
        if (duMenu* m = MenuOfPopup(w)) menus.push_back(m);
    return menus;
}

// Keys act on this menu: the last pop-up in the chain that still has one.
duMenu* MenuTracker::DeepestMenu() const {
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it)
        if (duMenu* m = MenuOfPopup(*it)) return m;
    return nullptr;
}

void MenuTracker::OnMenuPopupDestroyed(Window popup) {
    // The record's observer is cleared so the window sends no more reports and OpenPopup may prune
    // the record.
    for (auto& record : records_)
        if (MenuRecordOf(popup) == record.get()) record->observer = nullptr;
    const auto it = std::find(chain_.begin(), chain_.end(), popup);
    // A pop-up never added to the chain (failed in OpenPopup) ends here, unreported.
    if (it == chain_.end()) return;
    chain_.erase(it);
    if (onPopupClosed) onPopupClosed(popup);
}

// A later choice overwrites an earlier one.
void MenuTracker::OnMenuChosen(duMenuItem* item) { chosen_ = item->GetName(); }

void MenuTracker::CloseChildrenOf(duMenu* menu) {
    // Only the child chain closes; the menu itself stays open.
    if (duMenu* child = menu ? menu->GetOpenChildMenu() : nullptr) CloseMenuChain(child);
}

// Every visible item except `item` goes back to normal, so at most one is hot; a null item clears
// them all.
void MenuTracker::SetHot(duMenu* menu, duMenuItem* item) {
    if (!menu) return;
    for (duMenuItem* other : menu->VisibleItems()) {
        const uint32_t state = other == item ? kStateOver : kStateNormal;
        // Unchanged items are skipped so only real changes redraw.
        if (other->stateField() == state) continue;
        other->SetState(state);
        RedrawPlugin(other, 1);
    }
}

duMenu* MenuTracker::OpenChild(duMenuItem* item) {
    duMenu* menu = item ? item->ParentMenu() : nullptr;
    if (!menu || !item->HasChildMenu()) return nullptr;
    // An already open child is returned as is, not reopened.
    if (duMenu* open = item->GetOpenChildMenu()) return open;
    const PluginRef itemRef(item);
    // Closing a sibling's chain destroys windows and runs their notifications, which may remove
    // the item; the reference detects that.
    CloseChildrenOf(menu);
    if (!itemRef.alive()) return nullptr;
    // The child fills a skin window of its own when the item names one, else the menu's.
    std::u16string window = item->GetWindow();
    // With no window named on the item, the parent pop-up's own skin window name is taken from its
    // record.
    if (window.empty()) {
        if (MenuCreationRecord* record = MenuRecordOf(menu->GetPopupWindow())) window = record->windowName.str();
    }
    const std::u16string name = item->GetChildMenu();
    // Beside the parent pop-up, level with the item.
    gfx::Rect anchor = ScreenRectOf(item);
    gfx::Rect parent;
    GetWindowRect(menu->GetPopupWindow(), &parent);
    anchor.left = parent.left;
    anchor.right = parent.right;
    return OpenPopup(window, name, item, menu, anchor);
}

void MenuTracker::OnMenuMouse(Window, duPlugin* control, int32_t code) {
    // With the skin's manager gone, the pop-ups are closed instead of handled.
    if (!LiveManager()) {
        Close();
        return;
    }
    auto* item = dynamic_cast<duMenuItem*>(control);
    duMenu* menu = item ? item->ParentMenu() : nullptr;
    if (!menu) return;
    switch (code) {
        case kNotifyMouseIn: SetHot(menu, item); break;
        case kNotifyMouseLeave:
            // An item whose child is open stays hot, keeping the path to the child lit.
            item->ForgetPress();
            if (!item->GetOpenChildMenu()) SetHot(menu, nullptr);
            break;
        case kNotifyMouseHover:
            // Resting on an item for a moment opens its child menu, or closes another's.
            if (item->HasChildMenu()) OpenChild(item);
            else CloseChildrenOf(menu);
            break;
        // A press only opens children; choosing a leaf item is not done here.
        case kNotifyMouseLDown:
            if (item->HasChildMenu()) OpenChild(item);
            break;
        default: break;
    }
}

duMenuItem* MenuTracker::StepItem(duMenu* menu, duMenuItem* from, bool forward) {
    const std::vector<duMenuItem*> items = menu->VisibleItems();
    const int count = static_cast<int>(items.size());
    if (count == 0) return nullptr;
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (items[static_cast<size_t>(i)] == from) at = i;
    // With no current item, forward starts at the last index so the first step wraps to 0, and
    // backward starts at 0 so the first step reaches the last.
    if (at < 0) at = forward ? count - 1 : 0;
    // At most count steps: if no item is usable the result is none, and if only `from` is usable
    // it comes back to itself.
    for (int step = 1; step <= count; ++step) {
        // The double modulo keeps the index non-negative; with count 4 and at 0, a backward step
        // gives ((-1 % 4) + 4) % 4 = 3.
        const int i = ((at + (forward ? step : -step)) % count + count) % count;
        if (Usable(items[static_cast<size_t>(i)])) return items[static_cast<size_t>(i)];
    }
    return nullptr;
}

bool MenuTracker::HandleKey(uint32_t key) {
    if (!LiveManager()) {
        Close();
        return false;
    }
    duMenu* menu = DeepestMenu();
    if (!menu) return false;
    duMenuItem* hot = menu->GetHotItem();
    switch (key) {
        case VK_UP:
        case VK_DOWN:
            SetHot(menu, StepItem(menu, hot, key == VK_DOWN));
            return true;
        case VK_RIGHT:
        case VK_RETURN:
            if (Usable(hot) && hot->HasChildMenu()) {
                const PluginRef hotRef(hot);
                // The newly opened child gets its first usable item hot.
                if (duMenu* child = OpenChild(hot)) SetHot(child, StepItem(child, nullptr, true));
                return true;
            }
            // Right on a leaf item is not used (false); Enter chooses it.
            if (key == VK_RETURN && Usable(hot)) hot->Choose();
            return key == VK_RETURN;
        case VK_LEFT:
        case VK_ESCAPE:
            // In a child menu, Left and Escape close only that level; at the root, Left is not
            // used.
            if (menu->GetParentMenu()) {
                CloseMenuChain(menu);
                return true;
            }
            if (key == VK_ESCAPE) Close();
            return key == VK_ESCAPE;
        default: return false;
    }
}

}  // namespace vexlo::ui
