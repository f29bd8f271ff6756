#pragma once
// A skin with pop-up menus for the menu tests: the window "menu_window" holds the root
// menu "main" (items open, more → child menu "sub", off (disabled), quit), the window
// "sub_window" the child menu "sub" (items sub_a, sub_b, sub_c), both 120 pixels wide with
// 20-pixel items inside a 2-pixel margin. An owner window on the headless display records
// the menu notifications it receives, and disables the items "off" and "more" (which,
// leading to a child menu, stays enabled) when it hears of them (code 48).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/rect.h"
#include "platform/headless/harness.h"
#include "tests/ui/fixtures/skin_fixtures.h"
#include "ui/controls/menus/menu.h"
#include "ui/controls/menus/menu_tracker.h"
#include "ui/core/windows/window_manager.h"

namespace vexlo::ui::testing {

struct MenuNote {
    std::u16string control;
    int32_t code;
    bool operator==(const MenuNote&) const = default;
};

class MenuFixture {
public:
    // `extraWindows` go into <ducontrol> after the two menu windows.
    explicit MenuFixture(std::u16string_view extraWindows = {});
    ~MenuFixture();

    headless::HeadlessHarness& harness() { return *harness_; }
    duWindowManager* manager() const { return manager_.get(); }
    void ReleaseManager() { manager_.reset(); }
    win::Window owner() const { return owner_; }
    MenuTracker& tracker() { return *tracker_; }
    void DropTracker() { tracker_.reset(); }

    // The item of an open menu by name; none when no open menu has it.
    duMenuItem* Item(std::u16string_view name) const;
    // The item's centre on the screen.
    gfx::Point Centre(std::u16string_view name) const;
    // Moves onto the item and rests there long enough for the hover report.
    void HoverItem(std::u16string_view name);
    void ClickItem(std::u16string_view name);
    // The names of the open menus' hot items, root first ("-" for none).
    std::vector<std::u16string> HotItems() const;
    gfx::Rect PopupRect(size_t level) const;

    std::vector<MenuNote> notes;
    std::function<void(const MenuNote&)> onNote;

private:
    static intptr_t OwnerProc(win::Window w, uint32_t msg, uintptr_t wp, intptr_t lp);

    std::unique_ptr<headless::HeadlessHarness> harness_;
    Bytes package_;
    ObjectPtr<duWindowManager> manager_;
    win::Window owner_;
    std::unique_ptr<MenuTracker> tracker_;
};

// Two-frame arrow (8 by 8 each: left frame blue, right frame red).
Bytes ArrowPng();

}  // namespace vexlo::ui::testing
