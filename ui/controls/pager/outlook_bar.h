#pragma once
// The outlook bar: a vertical stack of item headers. The selected item's panel fills the
// space below its header and the headers after it are packed against the bottom. Items and
// their panels come from the host or a script; the panels stay the host's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/rect.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {

// Items a host or script may insert; one more is refused.
inline constexpr int32_t kMaxOutlookItems = 1000;
// An item's title beyond this many UTF-16 units is cut (a title, not a document).
inline constexpr size_t kMaxOutlookItemText = 4096;

// The header of item `index` of `count` in a bar of `size`, relative to the bar;
// `selected` is -1 when no item is selected.
gfx::Rect OutlookHeader(gfx::Size size, int32_t itemHeight, int32_t count, int32_t selected, int32_t index);

class duOutlookBar : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duOutlookBar"; }
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void RegisterControlProperty() override;
    void OnCreate() override {}
    void DrawObject(gfx::DrawContext& dc) override;

    int32_t GetItemCount() const { return static_cast<int32_t>(items_.size()); }
    // `index` from 0 to the count; false when refused.
    bool InsertItem(int32_t index, const char16_t* text, duPlugin* panel);
    // Null out of range.
    const char16_t* GetItemText(int32_t index) const;
    void SetItemText(int32_t index, const char16_t* text);
    // Null out of range, without a panel, or when the panel is gone.
    duPlugin* GetItemPanel(int32_t index) const;
    void SetItemPanel(int32_t index, duPlugin* panel);
    void RemoveItem(int32_t index);
    int32_t GetSelectedItem() const;
    void SelectItem(int32_t index);
    const char16_t* GetItemStyle() const { return itemStyle_.c_str(); }
    void SetItemStyle(const char16_t* v) { itemStyle_.Set(v ? v : u""); }
    int32_t GetItemHeight() const { return itemHeight_; }
    void SetItemHeight(int32_t v) { itemHeight_ = v; }

    // Panels appear and disappear beside the bar: its parent is painted again, the panels
    // and the bar with it.
    void RedrawWithPanels();

    // The state of item `index`'s header, 0 out of range.
    uint32_t itemState(int32_t index) const;
    gfx::Rect headerRect(int32_t index) const;

private:
    struct Item {
        std::u16string text;
        uint32_t state = 1;
        // The host may delete a panel at any time: a weak reference never dangles.
        PluginRef panel;
        bool selected = false;
    };
    bool InRange(int32_t index) const { return index >= 0 && index < GetItemCount(); }
    gfx::Size OwnSize() const;
    // The header under a window point, or -1.
    int32_t HeaderAt(int32_t x, int32_t y) const;

    NameField itemStyle_;
    int32_t itemHeight_ = 0;
    std::vector<Item> items_;
};

}  // namespace vexlo::ui
