#pragma once
// The menu bar: one entry per top-level item of a system menu, hot-tracked under the
// mouse; a press opens the entry's sub-menu as a system pop-up menu, and moving along the
// bar while it is open switches to the sub-menu of the entry under the cursor. Commands
// chosen there reach the bar's window as ordinary menu commands (WM_COMMAND).
#include <cstdint>
#include <vector>

#include "platform/gfx/rect.h"
#include "platform/win/system_menu.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

// No entry reaches further than this from the bar's left edge, whatever a menu's texts
// and the skin's `itemfixwidth` add up to.
inline constexpr int32_t kMaxBarExtent = 1 << 20;

class duMenuBar : public duPlugin {
public:
    struct Entry {
        int32_t position = 0;  // in the system menu
        uint32_t state = 1;    // normal 1, over 2, press 4
        NameField text;
    };

    ~duMenuBar() override;
    const char16_t* GetTypeName() const override { return u"duMenuBar"; }
    intptr_t OnWndProc(win::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    const char16_t* GetItemStyle() const { return itemStyle_.c_str(); }
    void SetItemStyle(const char16_t* v) { itemStyle_.Set(v ? v : u""); }
    int32_t GetItemFixWidth() const { return itemFixWidth_; }
    void SetItemFixWidth(int32_t v) { itemFixWidth_ = v; }
    win::Menu GetMenu() const { return menu_; }
    // Destroys the menu held so far and rebuilds the entries from the new one.
    void SetMenu(win::Menu menu);
    int32_t GetItemCount() const { return static_cast<int32_t>(entries_.size()); }
    // Empties the entries and makes one per top-level item; nothing for a handle that is
    // not a menu.
    void RebuildItems();

    // Building the bar's menu without a host, as a skin script does: the menu made here
    // belongs to the bar and goes with it (a menu handed in by SetMenu stays the host's).
    // Empties the bar with a new menu of its own.
    void ClearEntries();
    // A new entry with an empty sub-menu; its index, or -1.
    int32_t AddEntry(const char16_t* text);
    // A command (an empty text: a separator) at the end of the entry's sub-menu; `flags`
    // may hold MF_GRAYED and MF_CHECKED.
    bool AddCommand(int32_t entry, const char16_t* text, uint32_t command, uint32_t flags);

    const std::vector<Entry>& entries() const { return entries_; }
    int32_t hotEntry() const { return hot_; }
    bool tracking() const { return tracking_; }
    // The entries' rectangles relative to the bar, in one pass; one entry's (empty when
    // there is none).
    std::vector<gfx::Rect> EntryRects() const;
    gfx::Rect EntryRect(int32_t index) const;

private:
    int32_t EntryAt(int32_t x, int32_t y) const;
    void ClearHot();

    NameField itemStyle_;
    int32_t itemFixWidth_ = 0;
    win::Menu menu_;
    bool ownsMenu_ = false;
    std::vector<Entry> entries_;
    int32_t hot_ = -1;
    bool tracking_ = false;
    // Where the cursor was when the open menu last looked: it follows moves, not rests.
    gfx::Point trackedCursor_;
    bool restart_ = false;
};

}  // namespace vexlo::ui
