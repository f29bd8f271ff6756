/*
 * Draws a menu bar from the top-level items of a system menu and opens their sub-menus. The entry
 * rectangles are recomputed on each use from the item style's text widths plus itemfixwidth. A
 * press on the hot entry runs a loop around the blocking TrackPopupMenu. While it runs, OnWndProc,
 * hooked in OnCreate and unhooked in the destructor, watches WM_NEXTMENU and WM_ENTERIDLE, picks
 * another entry, sets restart_ and ends the menu, so the loop reopens at the new entry. ownsMenu_
 * records whether the bar must destroy the menu.
 */
#include "ui/controls/menus/menu_bar.h"

#include <algorithm>

#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {
namespace {

// Entry texts longer than this buffer are cut short by GetMenuString.
constexpr int kEntryTextLength = 128;

}  // namespace

duMenuBar::~duMenuBar() {
    controls::RemoveHook(this);
    // Only a menu made by ClearEntries is destroyed here; one handed in by SetMenu stays with the
    // host.
    if (ownsMenu_) win::DestroyMenu(menu_);
}

void duMenuBar::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyStyle, 0, u"itemstyle", TextField(itemStyle_));
    group->AddProperty(kPropertyInt, 0, u"itemfixwidth", Coordinate(itemFixWidth_));
}

void duMenuBar::OnCreate() { controls::AddHook(this); }

void duMenuBar::SetMenu(win::Menu menu) {
    // The previous menu is destroyed whenever a different one arrives, whether or not the bar
    // owned it.
    if (menu_ && menu_ != menu) win::DestroyMenu(menu_);
    menu_ = menu;
    ownsMenu_ = false;
    RebuildItems();
}

void duMenuBar::ClearEntries() {
    SetMenu(win::CreateMenu());
    // This is set after SetMenu, which always clears ownership.
    ownsMenu_ = true;
}

int32_t duMenuBar::AddEntry(const char16_t* text) {
    if (!win::IsMenu(menu_)) ClearEntries();
    const win::Menu sub = win::CreatePopupMenu();
    // If the append fails, the new sub-menu is destroyed and -1 is returned.
    if (!win::AppendMenu(menu_, win::MF_POPUP, sub.value(), text ? text : u"")) {
        win::DestroyMenu(sub);
        return -1;
    }
    RebuildItems();
    return GetItemCount() - 1;
}

bool duMenuBar::AddCommand(int32_t entry, const char16_t* text, uint32_t command, uint32_t flags) {
    const win::Menu sub = win::GetSubMenu(menu_, entry);
    if (!sub) return false;
    const std::u16string_view label = text ? text : u"";
    // An empty label makes a separator; otherwise only MF_GRAYED and MF_CHECKED survive from
    // flags.
    const uint32_t kind = label.empty() ? win::MF_SEPARATOR : flags & (win::MF_GRAYED | win::MF_CHECKED);
    return win::AppendMenu(sub, kind, command, label);
}

void duMenuBar::RebuildItems() {
    if (!win::IsMenu(menu_)) return;
    entries_.clear();
    hot_ = -1;
    // The entry count is capped at kMaxMenuItems. The text buffer starts zeroed, so a failed
    // GetMenuString leaves an empty entry text.
    const int count = std::min(win::GetMenuItemCount(menu_), static_cast<int>(win::kMaxMenuItems));
    for (int i = 0; i < count; ++i) {
        Entry entry;
        entry.position = i;
        char16_t text[kEntryTextLength] = {};
        win::GetMenuString(menu_, static_cast<uint32_t>(i), text, kEntryTextLength, win::MF_BYPOSITION);
        entry.text.Set(text);
        entries_.push_back(entry);
    }
}

std::vector<gfx::Rect> duMenuBar::EntryRects() const {
    const gfx::Rect bar = controls::LocalRectOf(*this);
    duStyleGroup* style = controls::StyleGroupNamed(*this, itemStyle_.view());
    std::vector<gfx::Rect> rects;
    rects.reserve(entries_.size());
    int64_t x = 0;
    for (const Entry& e : entries_) {
        gfx::Size text{};
        if (style) style->MeasureText(e.state, e.text.view(), &text);
        // Each entry is its measured text width (a negative width counts as 0) plus itemfixwidth,
        // capped at kMaxBarExtent, and right never falls below x. Texts of 30 and 40 with
        // itemfixwidth 10 give 0..40 and 40..90. Without the item style, only itemfixwidth counts.
        const int64_t right = std::min<int64_t>(x + std::max(0, text.width) + itemFixWidth_, kMaxBarExtent);
        rects.push_back({static_cast<int32_t>(x), 0, static_cast<int32_t>(std::max(x, right)), bar.height()});
        x = std::max(x, right);
    }
    return rects;
}

gfx::Rect duMenuBar::EntryRect(int32_t index) const {
    const std::vector<gfx::Rect> rects = EntryRects();
    return index >= 0 && index < static_cast<int32_t>(rects.size()) ? rects[static_cast<size_t>(index)] : gfx::Rect{};
}

int32_t duMenuBar::EntryAt(int32_t x, int32_t y) const {
    gfx::Rect bar;
    GetRect(&bar);
    const std::vector<gfx::Rect> rects = EntryRects();
    // The point arrives in the coordinates of GetRect and is made bar-relative before the test.
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].Contains(x - bar.left, y - bar.top)) return static_cast<int32_t>(i);
    return -1;
}

void duMenuBar::ClearHot() {
    if (hot_ < 0) return;
    entries_[static_cast<size_t>(hot_)].state = kStateNormal;
    hot_ = -1;
    controls::Redraw(this, true);
}

void duMenuBar::OnMouseMove(int32_t x, int32_t y) {
    // While a sub-menu is open the pop-up loop still lets moves reach the bar; switching
    // entries then belongs to the idle rule, which also opens the new entry's menu.
    if (tracking_) return;
    const int32_t at = EntryAt(x, y);
    // This covers staying on one entry and staying off every entry (both -1).
    if (at == hot_) return;
    if (at < 0) {
        ClearHot();
        return;
    }
    if (hot_ >= 0) entries_[static_cast<size_t>(hot_)].state = kStateNormal;
    entries_[static_cast<size_t>(at)].state = kStateOver;
    hot_ = at;
    controls::Redraw(this, true);
}

void duMenuBar::OnMouseLeave(int32_t, int32_t) {
    if (!tracking_) ClearHot();
}

void duMenuBar::OnMouseLDown(int32_t, int32_t) {
    if (hot_ < 0) return;
    const PluginRef self(this);
    entries_[static_cast<size_t>(hot_)].state = kStatePress;
    controls::Redraw(this, true);
    // The cursor is recorded so that the first idle message, with the cursor unmoved, switches
    // nothing.
    win::GetCursorPos(&trackedCursor_);
    do {
        if (!self.alive() || hot_ < 0) break;
        tracking_ = true;
        restart_ = false;
        const gfx::Rect local = EntryRect(hot_);
        gfx::Rect bar;
        GetRect(&bar);
        // Each pass opens the hot entry's sub-menu at the entry's bottom-left corner in screen
        // coordinates. TrackPopupMenu blocks until the menu closes, and OnWndProc sets restart_
        // when it closed the menu to move to another entry.
        gfx::Point corner{bar.left + local.left, bar.top + local.bottom};
        win::ClientToScreen(GetHwnd(), &corner);
        const win::Menu sub = win::GetSubMenu(menu_, entries_[static_cast<size_t>(hot_)].position);
        if (!sub) break;
        win::TrackPopupMenu(sub, win::TPM_LEFTBUTTON, corner.x, corner.y, GetHwnd());
        // The host may have deleted the bar while the menu was open.
    } while (self.alive() && restart_);
    if (!self.alive()) return;
    tracking_ = false;
    // With tracking cleared, OnMouseLeave drops the hot highlight.
    OnMouseLeave(0, 0);
}

intptr_t duMenuBar::OnWndProc(win::Window window, uint32_t message, uintptr_t wParam, intptr_t) {
    // Acts only while the pop-up from OnMouseLDown is open, and returns 0 in every case.
    if (!tracking_ || entries_.empty()) return 0;
    int32_t at = -1;
    if (message == win::WM_NEXTMENU && (wParam == win::VK_LEFT || wParam == win::VK_RIGHT)) {
        // Left and Right in an open menu walk along the bar, round its ends.
        const int32_t count = static_cast<int32_t>(entries_.size());
        // With 4 entries, Left from 0 gives (0 + 3) % 4 = 3, and Right from 3 gives (3 + 1) % 4 =
        // 0.
        at = ((hot_ < 0 ? 0 : hot_) + (wParam == win::VK_LEFT ? count - 1 : 1)) % count;
    } else if (message == win::WM_ENTERIDLE && wParam == win::MSGF_MENU) {
        gfx::Point cursor;
        win::GetCursorPos(&cursor);
        // Only a mouse that moves takes the menu along the bar: after Left or Right it still
        // rests on the entry the keys left.
        if (cursor == trackedCursor_) return 0;
        trackedCursor_ = cursor;
        gfx::Rect frame;
        win::GetWindowRect(window, &frame);
        // The screen cursor is made relative to the window's outer rectangle before the entry
        // test.
        at = EntryAt(cursor.x - frame.left, cursor.y - frame.top);
    }
    if (at < 0 || at == hot_) return 0;
    restart_ = true;
    // EndMenu makes the running TrackPopupMenu return, and restart_ makes the loop in OnMouseLDown
    // open the new hot entry, which is shown pressed.
    win::EndMenu();
    if (hot_ >= 0) entries_[static_cast<size_t>(hot_)].state = kStateNormal;
    entries_[static_cast<size_t>(at)].state = kStatePress;
    hot_ = at;
    controls::Redraw(this, true);
    return 0;
}

void duMenuBar::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect rect = controls::LocalRectOf(*this);
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) style->Draw(dc, rect, GetState(), GetText(), GetAlpha());
    duStyleGroup* itemStyle = controls::StyleGroupNamed(*this, itemStyle_.view());
    if (!itemStyle) return;
    const std::vector<gfx::Rect> rects = EntryRects();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // rects was computed once for all entries, so its indices match entries_.
        itemStyle->Draw(dc, rects[i], e.state, e.text.view(), GetAlpha());
    }
}

}  // namespace vexlo::ui
