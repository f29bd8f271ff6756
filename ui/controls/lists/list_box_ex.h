#pragma once
// duListBoxEx: a list whose rows are its own child controls of any kind, stacked from the
// top in sibling order, with the row's hover, press and selection drawn behind it, and
// duIMPanelNode: a group header row that folds the rows below it up to the next node of
// its level. The list watches the window's mouse messages as a message hook (it never
// consumes one) and scrolls through the scroll protocol.
//
// Notifications about rows (22 to 25) carry the row's index among the list's rows (−1 for
// none) in their 32-bit fields; a skin script receives the row controls themselves.
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/core/support/wide_text.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {

class duScroll;

class duListBoxEx : public duPlugin {
public:
    ~duListBoxEx() override;
    const char16_t* GetTypeName() const override { return u"duListBoxEx"; }
    void OnChildShow(duPlugin* child, int32_t visible) override;
    intptr_t OnWndProc(win::Window window, uint32_t message, uintptr_t first, intptr_t second) override;
    void OnChildDelete(duPlugin* child) override;
    // The bars, the hidden rows' absence and the rows in view: every other row lies
    // outside the list's rectangle. Until the list is arranged again after a child came,
    // every child.
    bool ListShowableChildren(std::vector<duPlugin*>& out) const override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;
    void Resize(const gfx::Rect* parent) override;
    void OnVScroll(int32_t code, int32_t position) override;
    // The selection follows the keyboard: a row that the focus moves into (by Tab, by a
    // tab row's arrow keys, by a script) becomes the selected row, with code 22 as a click
    // sends, and scrolls into view. A row the mouse is pressing waits for its release.
    void OnFocusWithin(duPlugin* focused) override;

    // Stacks the visible rows, fits the bar to them and places every child.
    void Rearrange();

    const char16_t* GetItemStyle() const { return itemStyle_.c_str(); }
    void SetItemStyle(const char16_t* v);
    const char16_t* GetVertScrollBar() const { return vertBar_.c_str(); }
    void SetVertScrollBar(const char16_t* v);

    // The row controls (none when there is none or it was deleted).
    duPlugin* hotRow() const { return hot_.get(); }
    duPlugin* pressedRow() const { return pressed_.get(); }
    duPlugin* selectedRow() const { return selected_.get(); }
    // The row's place among the list's rows (children that are not scroll bars); −1 for none.
    int32_t RowIndex(const duPlugin* row) const;
    int32_t offset() const { return offset_; }
    int64_t contentHeight() const { return contentHeight_; }
    bool wheelFocus() const { return wheelFocus_; }
    // The first visible row under a window point; none outside the rows.
    duPlugin* RowAt(int32_t x, int32_t y) const;

private:
    struct StackedRow {
        duPlugin* row;
        int64_t top;     // in the list's content, from 0
        int64_t bottom;
    };
    duScroll* Bar() const;
    static bool IsRow(const duPlugin* child);
    // The list's own rectangle by its anchors, leaving the children alone.
    void PlaceSelf(const gfx::Rect* parent);
    void StackRows();
    void FitBar();
    void PlaceChildren();
    // After a scroll step: moves the rows in view now and those that were in view before
    // (to their places outside it). The rest keep places from an older offset, which lie
    // outside the view and are clipped away, so a step costs the rows on the screen.
    void PlaceScrolled();
    // The rows of the stack that reach into the view at the current offset.
    std::pair<size_t, size_t> RowsInView() const;
    // Where rows go at the current offset: as wide as the list beside its bar, placed
    // within the list's rectangle moved up by the offset.
    struct RowPlacement {
        int32_t width = 0;
        gfx::Rect shifted;
        void Place(duPlugin& row) const;
    };
    RowPlacement PlacementBeside(const duScroll& bar) const;
    void RedrawNow();
    // Scrolls the least that shows the whole row (its top when it is higher than the list).
    void ScrollRowIntoView(const duPlugin* row);
    void Clear(PluginRef& ref, bool redraw);
    void NotifyRows(int32_t code, duPlugin* first, duPlugin* second);

    NameField itemStyle_;
    NameField vertBar_;

    std::vector<StackedRow> stacked_;  // the visible rows as the last arrangement stacked them
    std::pair<size_t, size_t> placedInView_{0, 0};  // stacked_ indices placed for the current offset
    // The children that are not rows, and the first child, as the last arrangement found
    // them: a child added since is linked first.
    std::vector<duPlugin*> others_;
    const duPlugin* arrangedFirst_ = nullptr;
    int64_t contentHeight_ = 0;
    int32_t offset_ = 0;
    bool barShown_ = false;
    PluginRef hot_;
    PluginRef pressed_;
    PluginRef selected_;
    bool rightPressed_ = false;
    bool wheelFocus_ = false;
    bool hooked_ = false;
};

class duIMPanelNode : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duIMPanelNode"; }
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnMouseDbClick(int32_t x, int32_t y) override;
    void RegisterControlProperty() override;
    void OnCreate() override {}
    void DrawObject(gfx::DrawContext& dc) override;

    // Shows (true) or hides the rows this node groups, up to the next node of its level.
    void Fold(bool expanded);
    bool GetExpand() const { return expand_ != 0; }
    int32_t GetLevel() const { return level_; }
    // The state carries the fold: the checked range means folded.
    bool IsFolded() const;

private:
    void RedrawNow();

    int32_t level_ = 0;
    int32_t expand_ = 0;
};

}  // namespace vexlo::ui
