/*
 * Keeps every menu in a process-wide map keyed by synthetic handle values, and provides the
 * Win32-style calls that build, search, enable, check and destroy them. Items are found either by
 * position in one menu or by command id through a depth-first walk of sub-menus. SystemMenuChain
 * shows a menu as a stack of non-activating top-level popup windows, one Level per open menu, with
 * the deepest level last. Each popup's PopupProc recovers the chain from GWLP_USERDATA, stored at
 * WM_NCCREATE, and routes mouse, timer and key input through Handle and HandleKey. These move the
 * hot item, open or close deeper levels, and on a choice record chosen_, close every popup and
 * then call onChosen.
 */
#include "platform/win/system_menu.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/gfx/draw_context.h"
#include "platform/text/text_format.h"
#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/popup_placement.h"
#include "platform/win/styles.h"
#include "platform/win/types.h"
#include "platform/win/window_api.h"

namespace vexlo::win {
namespace {

// ---- The menus ---------------------------------------------------------------------

struct ItemData {
    // Holds only the bits InsertMenu keeps: grayed, disabled, checked, popup and separator.
    // MF_BYPOSITION is never stored.
    uint32_t flags = 0;
    uintptr_t id = 0;
    // Set only for MF_POPUP items, whose id stays 0. Searches by id skip every item that has a
    // sub-menu.
    Menu submenu;
    std::u16string text;
};

struct MenuData {
    std::vector<ItemData> items;
};

// Each handle is this base plus a counter that starts at 1. The first menu is kMenuHandleBase + 1,
// and values are never reused after a menu is destroyed.
constexpr uintptr_t kMenuHandleBase = uintptr_t{0x4D454E55} << 24;

std::map<uintptr_t, MenuData>& Menus() {
    // A function-local static, so the map is built on first use and lives until the process ends.
    static std::map<uintptr_t, MenuData> menus;
    return menus;
}

// The returned pointer stays valid while other menus are added or erased, because std::map nodes
// do not move. It dangles once this menu's own entry is erased.
MenuData* Find(Menu menu) {
    auto it = Menus().find(menu.value());
    return it == Menus().end() ? nullptr : &it->second;
}

Menu NewMenu() {
    static uintptr_t next = 0;
    const Menu menu = Menu::FromValue(kMenuHandleBase + ++next);
    // operator[] inserts an empty MenuData, so IsMenu sees the new handle at once.
    Menus()[menu.value()];
    return menu;
}

// Whether `target` is `menu` or one of its sub-menus, however deep.
bool Reaches(Menu menu, Menu target, int depth = 0) {
    if (menu == target) return true;
    const MenuData* d = Find(menu);
    if (!d || depth >= kMaxSubmenuDepth) return false;
    for (const ItemData& item : d->items)
        if (item.submenu && Reaches(item.submenu, target, depth + 1)) return true;
    return false;
}

// By position, only this menu is looked at, with no recursion. By id, the walk is depth-first and
// the first match wins. For example, id 7 inside the sub-menu at position 2 is found only after
// positions 0 and 1 and their sub-menus have been searched.
ItemData* FindItem(Menu menu, uint32_t item, uint32_t flags, int depth = 0) {
    MenuData* d = Find(menu);
    if (!d) return nullptr;
    if (flags & MF_BYPOSITION) return item < d->items.size() ? &d->items[item] : nullptr;
    for (ItemData& entry : d->items) {
        if (!entry.submenu && entry.id == item) return &entry;
        if (entry.submenu && depth < kMaxSubmenuDepth) {
            if (ItemData* found = FindItem(entry.submenu, item, flags, depth + 1)) return found;
        }
    }
    return nullptr;
}

// Precondition: the menu exists, since d is not checked. Positions are clamped to the end, so
// kMenuItemMissing appends. An id is looked up only in this menu's own items, unlike FindItem. The
// new item goes before the match, or at the end when no item has that id.
size_t InsertionIndex(Menu menu, uint32_t item, uint32_t flags) {
    MenuData* d = Find(menu);
    if (flags & MF_BYPOSITION) return std::min<size_t>(item, d->items.size());
    for (size_t i = 0; i < d->items.size(); ++i)
        if (!d->items[i].submenu && d->items[i].id == item) return i;
    return d->items.size();
}

bool Usable(const ItemData& item) { return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

// ---- The look ------------------------------------------------------------------------

constexpr int kBorder = 1;
constexpr int kPadding = 4;
constexpr int kItemHeight = 26;
constexpr int kSeparatorHeight = 9;
constexpr int kGutter = 30;       // the check mark's column
constexpr int kArrowColumn = 28;  // the sub-menu arrow's column
constexpr int kMinWidth = 140;
constexpr gfx::ColorRef kBackground = gfx::MakeColorRef(0xFB, 0xFB, 0xFB);
constexpr gfx::ColorRef kFrame = gfx::MakeColorRef(0xC8, 0xC8, 0xC8);
constexpr gfx::ColorRef kHot = gfx::MakeColorRef(0xDD, 0xEB, 0xFB);
constexpr gfx::ColorRef kText = gfx::MakeColorRef(0x1E, 0x1E, 0x1E);
constexpr gfx::ColorRef kGreyText = gfx::MakeColorRef(0xA0, 0xA0, 0xA0);
constexpr gfx::ColorRef kSeparator = gfx::MakeColorRef(0xE1, 0xE1, 0xE1);
constexpr std::u16string_view kPopupClass = u"#32768";
constexpr uintptr_t kSubmenuTimer = 1;

int TextWidth(std::u16string_view text) {
    gfx::Bitmap scratch(1, 1);
    gfx::DrawContext dc(scratch);
    return dc.GetTextExtent(text).width;
}

// The items' rectangles in the pop-up's client area, and the pop-up's size.
std::vector<gfx::Rect> LayOut(const MenuData& d, gfx::Size* size) {
    int width = kMinWidth;
    for (const ItemData& item : d.items)
        if (!(item.flags & MF_SEPARATOR)) width = std::max(width, kGutter + TextWidth(item.text) + kArrowColumn);
    width += 2 * kBorder;
    std::vector<gfx::Rect> rects;
    int y = kBorder + kPadding;
    for (const ItemData& item : d.items) {
        const int h = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        rects.push_back({kBorder, y, width - kBorder, y + h});
        y += h;
    }
    *size = {width, y + kPadding + kBorder};
    return rects;
}

void EnsurePopupClass() {
    WindowClass c;
    // Registers the class only once. Later calls find it through GetClassInfo and return early.
    if (GetClassInfo(0, kPopupClass, &c)) return;
    c.proc = &SystemMenuChain::PopupProc;
    c.name = std::u16string(kPopupClass);
    c.style = CS_DBLCLKS;
    c.cursor = LoadCursor(0, IDC_ARROW);
    RegisterClass(c);
}

void DrawCheck(gfx::DrawContext& dc, const gfx::Rect& item, gfx::ColorRef color) {
    // The tick is drawn as two strokes centred in the gutter column at the item's vertical middle.
    const float cx = static_cast<float>(item.left + kGutter / 2), cy = static_cast<float>((item.top + item.bottom) / 2);
    gfx::Pen pen{gfx::ArgbFromColorRef(255, color), 1.6f};
    dc.DrawLine(pen, cx - 5, cy, cx - 1.5f, cy + 3.5f);
    dc.DrawLine(pen, cx - 1.5f, cy + 3.5f, cx + 5, cy - 4);
}

void DrawArrow(gfx::DrawContext& dc, const gfx::Rect& item, gfx::ColorRef color) {
    // The chevron is centred in the arrow column at the right edge of the item.
    const float cx = static_cast<float>(item.right - kArrowColumn / 2), cy = static_cast<float>((item.top + item.bottom) / 2);
    gfx::Pen pen{gfx::ArgbFromColorRef(255, color), 1.4f};
    dc.DrawLine(pen, cx - 2, cy - 4, cx + 2, cy);
    dc.DrawLine(pen, cx + 2, cy, cx - 2, cy + 4);
}

}  // namespace

// ---- Building menus ----------------------------------------------------------------

Menu CreateMenu() { return NewMenu(); }
// Both creators make the same kind of empty menu. Whether a menu is a bar or a popup depends only
// on how it is used.
Menu CreatePopupMenu() { return NewMenu(); }
bool IsMenu(Menu menu) { return Find(menu) != nullptr; }

bool DestroyMenu(Menu menu) {
    MenuData* d = Find(menu);
    if (!d) return false;
    // The sub-menu handles are copied out before erasing, because d dangles once its entry is
    // erased. The recursion ends because InsertMenu refuses cycles.
    std::vector<Menu> submenus;
    for (const ItemData& item : d->items)
        if (item.submenu) submenus.push_back(item.submenu);
    Menus().erase(menu.value());
    for (Menu sub : submenus) DestroyMenu(sub);
    return true;
}

bool InsertMenu(Menu menu, uint32_t item, uint32_t flags, uintptr_t idOrSubmenu, std::u16string_view text) {
    MenuData* d = Find(menu);
    // The call fails on an unknown menu, a full menu, an unknown sub-menu, or a sub-menu that
    // already reaches this menu.
    if (!d || d->items.size() >= kMaxMenuItems) return false;
    ItemData entry;
    entry.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_POPUP) {
        const Menu sub = Menu::FromValue(idOrSubmenu);
        // A menu may hold a sub-menu once, and never itself.
        if (!IsMenu(sub) || Reaches(sub, menu)) return false;
        entry.submenu = sub;
    } else {
        entry.id = idOrSubmenu;
    }
    // Text is cut to kMaxMenuTextLength characters, and separators keep empty text.
    if (!(flags & MF_SEPARATOR)) entry.text = std::u16string(text.substr(0, kMaxMenuTextLength));
    const size_t at = InsertionIndex(menu, item, flags);
    d->items.insert(d->items.begin() + static_cast<ptrdiff_t>(at), std::move(entry));
    return true;
}

bool AppendMenu(Menu menu, uint32_t flags, uintptr_t idOrSubmenu, std::u16string_view text) {
    // Forcing MF_BYPOSITION with position kMenuItemMissing makes InsertionIndex clamp to the
    // current size, which is the end.
    return InsertMenu(menu, kMenuItemMissing, (flags & ~MF_BYPOSITION) | MF_BYPOSITION, idOrSubmenu, text);
}

int GetMenuItemCount(Menu menu) {
    const MenuData* d = Find(menu);
    // Returns -1 for an unknown menu, which keeps it apart from an empty menu's 0.
    return d ? static_cast<int>(d->items.size()) : -1;
}

Menu GetSubMenu(Menu menu, int position) {
    // Negative positions are rejected before the cast, which would otherwise turn them into huge
    // unsigned values. Items without a sub-menu yield an empty Menu.
    const ItemData* item = position < 0 ? nullptr : FindItem(menu, static_cast<uint32_t>(position), MF_BYPOSITION);
    return item ? item->submenu : Menu{};
}

uint32_t GetMenuItemID(Menu menu, int position) {
    const ItemData* item = position < 0 ? nullptr : FindItem(menu, static_cast<uint32_t>(position), MF_BYPOSITION);
    // Popup items report kMenuItemMissing, like missing items. The stored id is narrowed to 32
    // bits.
    if (!item || item->submenu) return kMenuItemMissing;
    return static_cast<uint32_t>(item->id);
}

int GetMenuString(Menu menu, uint32_t item, char16_t* buffer, int max, uint32_t flags) {
    const ItemData* entry = FindItem(menu, item, flags);
    if (!entry) return 0;
    // A null buffer or a non-positive max returns the full length without copying anything. A
    // missing item returns 0, just as empty text does.
    if (!buffer || max <= 0) return static_cast<int>(entry->text.size());
    // At most max - 1 characters are copied, leaving room for the terminator. For example, "Close"
    // with max 4 copies "Clo" and returns 3.
    const size_t n = std::min(entry->text.size(), static_cast<size_t>(max - 1));
    std::copy_n(entry->text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

std::u16string GetMenuText(Menu menu, uint32_t item, uint32_t flags) {
    const ItemData* entry = FindItem(menu, item, flags);
    return entry ? entry->text : std::u16string();
}

uint32_t EnableMenuItem(Menu menu, uint32_t item, uint32_t flags) {
    ItemData* entry = FindItem(menu, item, flags);
    if (!entry) return kMenuItemMissing;
    // The flags argument both selects the lookup mode and carries the new state. Only the grayed
    // and disabled bits are replaced, and their old values are returned.
    const uint32_t old = entry->flags & (MF_GRAYED | MF_DISABLED);
    entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

uint32_t CheckMenuItem(Menu menu, uint32_t item, uint32_t flags) {
    ItemData* entry = FindItem(menu, item, flags);
    if (!entry) return kMenuItemMissing;
    // Only MF_CHECKED changes, and its previous value is returned: 0 means the item was unchecked.
    const uint32_t old = entry->flags & MF_CHECKED;
    entry->flags = (entry->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

uint32_t GetMenuState(Menu menu, uint32_t item, uint32_t flags) {
    const ItemData* entry = FindItem(menu, item, flags);
    return entry ? entry->flags : kMenuItemMissing;
}

// ---- Showing a menu ------------------------------------------------------------------

struct SystemMenuChain::Level {
    Menu menu;
    Window window;
    std::vector<gfx::Rect> rects;
    int hot = -1;
};

SystemMenuChain::SystemMenuChain(Menu menu, Window owner) : menu_(menu), owner_(owner) {}

SystemMenuChain::~SystemMenuChain() {
    // onPopupClosed is cleared first so that Close does not report popups to a callback while the
    // chain is being destroyed.
    onPopupClosed = nullptr;
    Close();
}

bool SystemMenuChain::IsOpen() const { return !levels_.empty(); }

std::vector<Window> SystemMenuChain::Popups() const {
    std::vector<Window> out;
    for (const auto& level : levels_) out.push_back(level->window);
    return out;
}

std::vector<int> SystemMenuChain::HotItems() const {
    std::vector<int> out;
    for (const auto& level : levels_) out.push_back(level->hot);
    return out;
}

gfx::Rect SystemMenuChain::ItemRect(size_t level, int position) const {
    if (level >= levels_.size() || position < 0 || static_cast<size_t>(position) >= levels_[level]->rects.size()) {
        return {};
    }
    gfx::Rect r = levels_[level]->rects[static_cast<size_t>(position)];
    gfx::Point corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    // Mapping to the empty Window turns client coordinates into screen coordinates. A level or
    // position out of range yields an empty rect.
    MapWindowPoints(levels_[level]->window, Window{}, corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

SystemMenuChain::Level* SystemMenuChain::LevelOf(Window window) {
    for (auto& level : levels_)
        if (level->window == window) return level.get();
    return nullptr;
}

bool SystemMenuChain::Open(gfx::Point at) {
    if (IsOpen()) return false;
    // chosen_ is reset so that a menu closed without a choice leaves 0.
    chosen_ = 0;
    return OpenLevel(menu_, {at.x, at.y, at.x, at.y});
}

bool SystemMenuChain::OpenLevel(Menu menu, const gfx::Rect& anchor) {
    const MenuData* d = Find(menu);
    // The stack never grows past kMaxSubmenuDepth levels.
    if (!d || static_cast<int>(levels_.size()) >= kMaxSubmenuDepth) return false;
    EnsurePopupClass();
    auto level = std::make_unique<Level>();
    level->menu = menu;
    gfx::Size size;
    level->rects = LayOut(*d, &size);
    const gfx::Point at = PopupPosition(anchor, size, GetWorkArea());
    Level* raw = level.get();
    // raw stays valid after the move because only the unique_ptr changes hands. If creation fails,
    // the level is popped so the stack only holds live popups.
    levels_.push_back(std::move(level));
    // Passing this as the creation parameter is what lets PopupProc store the chain in
    // GWLP_USERDATA.
    raw->window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, u"", WS_POPUP, at.x,
                                 at.y, size.width, size.height, owner_, 0, 0, this);
    if (!IsWindow(raw->window)) {
        levels_.pop_back();
        return false;
    }
    SetWindowFrameName(raw->window, "system-menu");
    if (onPopupOpened) onPopupOpened(raw->window);
    ShowWindow(raw->window, SW_SHOWNOACTIVATE);
    return true;
}

void SystemMenuChain::CloseFrom(size_t level) {
    // Closes the deepest level first. Each level is popped before its callback and DestroyWindow,
    // so messages sent during destruction no longer find a Level and fall to default handling.
    while (levels_.size() > level) {
        const Window w = levels_.back()->window;
        levels_.pop_back();
        if (onPopupClosed) onPopupClosed(w);
        if (IsWindow(w)) DestroyWindow(w);
    }
}

void SystemMenuChain::Close() { CloseFrom(0); }

void SystemMenuChain::SetHot(size_t level, int position) {
    if (level >= levels_.size()) return;
    Level& l = *levels_[level];
    if (l.hot == position) return;
    l.hot = position;
    // Repaints the whole popup, but only when the hot item actually changes.
    InvalidateRect(l.window, nullptr, false);
}

void SystemMenuChain::OpenSubmenu(size_t level) {
    if (level >= levels_.size()) return;
    // Deeper levels close even when the hot item has no sub-menu. This is how resting on a plain
    // item closes a sibling's sub-menu.
    CloseFrom(level + 1);
    const Level& l = *levels_[level];
    if (l.hot < 0) return;
    const Menu sub = GetSubMenu(l.menu, l.hot);
    if (!sub) return;
    gfx::Rect anchor = ItemRect(level, l.hot);
    gfx::Rect popup;
    GetWindowRect(l.window, &popup);
    // The anchor keeps the item's screen top and bottom but spans the popup's full width, so
    // PopupPosition works from the popup's edges at the item's height.
    anchor.left = popup.left;
    anchor.right = popup.right;
    OpenLevel(sub, anchor);
}

void SystemMenuChain::Choose(size_t level, int position) {
    const uint32_t id = GetMenuItemID(levels_[level]->menu, position);
    if (id == kMenuItemMissing) return;
    // chosen_ is set before Close so that onChosen can read it once every popup is gone.
    chosen_ = id;
    Close();
    if (onChosen) onChosen();
}

bool SystemMenuChain::HandleKey(uint32_t key) {
    if (levels_.empty()) return false;
    // Keys act only on the deepest open level.
    const size_t depth = levels_.size() - 1;
    Level& l = *levels_[depth];
    const MenuData* d = Find(l.menu);
    if (!d) return false;
    const int count = static_cast<int>(d->items.size());
    switch (key) {
        case VK_UP:
        case VK_DOWN: {
            const int step = key == VK_DOWN ? 1 : -1;
            // The start position makes the first step land on 0 going down, or on count - 1 going
            // up. For example, with count 4 and hot -1, Down starts at 3 and steps to (3 + 1) % 4
            // = 0. With count 0 the loop never runs, so the modulo is never taken.
            int at = l.hot < 0 ? (step > 0 ? count - 1 : 0) : l.hot;
            for (int i = 0; i < count; ++i) {
                // The double modulo wraps negative values: going up from 0 gives ((0 - 1) % 4 + 4)
                // % 4 = 3. If no item is usable after count steps, hot stays as it was.
                at = ((at + step) % count + count) % count;
                if (Usable(d->items[static_cast<size_t>(at)])) {
                    SetHot(depth, at);
                    break;
                }
            }
            return true;
        }
        case VK_RIGHT:
        case VK_RETURN: {
            const bool usable = l.hot >= 0 && Usable(d->items[static_cast<size_t>(l.hot)]);
            if (usable && GetSubMenu(l.menu, l.hot)) {
                OpenSubmenu(depth);
                // The size check confirms the child opened. The synthetic Down then highlights the
                // child's first usable item.
                if (levels_.size() > depth + 1) HandleKey(VK_DOWN);
                return true;
            }
            if (key == VK_RETURN) {
                if (usable) Choose(depth, l.hot);
                return true;
            }
            // Right where no child menu opens: the owner may move to its next menu (a
            // menu bar's next entry).
            SendMessage(owner_, WM_NEXTMENU, VK_RIGHT, 0);
            return true;
        }
        case VK_LEFT:
        case VK_ESCAPE:
            // In a child level, Left and Escape close only that level, returning control to its
            // parent.
            if (depth > 0) {
                CloseFrom(depth);
                return true;
            }
            if (key == VK_ESCAPE) Close();
            else SendMessage(owner_, WM_NEXTMENU, VK_LEFT, 0);  // Left at the root: the previous menu
            return true;
        default: return false;
    }
}

intptr_t SystemMenuChain::PopupProc(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CreateStruct*>(lParam);
        // Runs on WM_NCCREATE, before any other use of the slot. Every later message reads the
        // chain back from here.
        SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<intptr_t>(create ? create->createParams : nullptr));
        return DefWindowProc(window, message, wParam, lParam);
    }
    auto* chain = reinterpret_cast<SystemMenuChain*>(GetWindowLongPtr(window, GWLP_USERDATA));
    Level* level = chain ? chain->LevelOf(window) : nullptr;
    // The slot is cleared on WM_NCDESTROY, but the level found just before still handles that
    // message.
    if (message == WM_NCDESTROY) SetWindowLongPtr(window, GWLP_USERDATA, 0);
    // Popups with no Level still answer MA_NOACTIVATE, so a click never activates them. This
    // covers creation time and the time after a level is popped.
    if (!level) return message == WM_MOUSEACTIVATE ? MA_NOACTIVATE : DefWindowProc(window, message, wParam, lParam);
    return chain->Handle(*level, message, wParam, lParam);
}

intptr_t SystemMenuChain::Handle(Level& level, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const Window window = level.window;
    size_t index = 0;
    while (index < levels_.size() && levels_[index].get() != &level) ++index;
    const MenuData* d = Find(level.menu);
    auto itemAt = [&](intptr_t l) {
        // Decodes signed client coordinates from lParam and returns the first usable item under
        // them. Separators, grayed items and gaps give -1.
        const int x = SignedLowWord(l), y = SignedHighWord(l);
        for (size_t i = 0; i < level.rects.size(); ++i)
            if (level.rects[i].Contains(x, y) && d && i < d->items.size() && Usable(d->items[i])) {
                return static_cast<int>(i);
            }
        return -1;
    };
    switch (message) {
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_PAINT: Paint(level); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_MOUSEMOVE: {
            const int at = itemAt(lParam);
            if (at < 0 || at == level.hot) return 0;
            SetHot(index, at);
            // Resting on an item for a moment opens its sub-menu, or closes another's.
            SetTimer(window, kSubmenuTimer, kSubmenuDelayMs);
            return 0;
        }
        case WM_TIMER:
            if (wParam == kSubmenuTimer) {
                // Killing the timer makes it one-shot. OpenSubmenu runs only when no child is open
                // or the open child is not the hot item's sub-menu.
                KillTimer(window, kSubmenuTimer);
                const bool open = levels_.size() > index + 1;
                if (!open || levels_[index + 1]->menu != GetSubMenu(level.menu, level.hot)) OpenSubmenu(index);
            }
            return 0;
        case WM_LBUTTONDOWN: {
            const int at = itemAt(lParam);
            if (at < 0) return 0;
            SetHot(index, at);
            // A press on a sub-menu item opens it at once, but only if no deeper level is open
            // yet.
            if (GetSubMenu(level.menu, at) && levels_.size() == index + 1) OpenSubmenu(index);
            return 0;
        }
        case WM_LBUTTONUP: {
            const int at = itemAt(lParam);
            // Releasing over a plain item chooses it. Choose closes and destroys every popup, so
            // nothing after it may touch level.
            if (at >= 0 && !GetSubMenu(level.menu, at)) Choose(index, at);
            return 0;
        }
        // Returns 0 whether or not HandleKey used the key.
        case WM_KEYDOWN: HandleKey(static_cast<uint32_t>(wParam)); return 0;
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

void SystemMenuChain::Paint(Level& level) {
    PaintStruct ps;
    gfx::Bitmap* surface = BeginPaint(level.window, &ps);
    const MenuData* d = Find(level.menu);
    if (surface && !surface->empty() && d) {
        gfx::DrawContext dc(*surface);
        const gfx::Rect all{0, 0, surface->logicalWidth(), surface->logicalHeight()};
        // Filling with the frame colour and then the inset background leaves a one-pixel kFrame
        // border.
        dc.FillOpaque(all, kFrame);
        dc.FillOpaque({kBorder, kBorder, all.right - kBorder, all.bottom - kBorder}, kBackground);
        for (size_t i = 0; i < d->items.size() && i < level.rects.size(); ++i) {
            const ItemData& item = d->items[i];
            const gfx::Rect r = level.rects[i];
            if (item.flags & MF_SEPARATOR) {
                const int y = (r.top + r.bottom) / 2;
                // Draws a one-pixel line at the separator's middle, from just inside the gutter to
                // 6 pixels short of the right edge.
                dc.FillOpaque({r.left + kGutter - 4, y, r.right - 6, y + 1}, kSeparator);
                continue;
            }
            // The highlight is inset 3 pixels on each side and 1 pixel top and bottom.
            if (static_cast<int>(i) == level.hot) dc.FillOpaque({r.left + 3, r.top + 1, r.right - 3, r.bottom - 1}, kHot);
            const gfx::ColorRef color = Usable(item) ? kText : kGreyText;
            dc.SetTextColor(color);
            gfx::Rect text{r.left + kGutter, r.top, r.right - kArrowColumn, r.bottom};
            // The text rect excludes the gutter and the arrow column. DT_NOPREFIX draws ampersands
            // literally.
            dc.DrawText(item.text, text, text::DT_SINGLELINE | text::DT_VCENTER | text::DT_NOPREFIX);
            if (item.flags & MF_CHECKED) DrawCheck(dc, r, color);
            if (item.submenu) DrawArrow(dc, r, color);
        }
    }
    // EndPaint runs even when nothing was drawn, so it always pairs with BeginPaint.
    EndPaint(level.window, &ps);
}

}  // namespace vexlo::win
