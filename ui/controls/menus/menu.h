#pragma once
// Skin menus: `duMenu`, a vertical list of `duMenuItem`s that fills a pop-up window of the
// menu window class, and the items themselves (an icon, and an arrow of two frames when
// the item leads to a child menu). Choosing an item tells the menu's owner window (code
// 49) and closes the whole chain of pop-ups; the window procedure and the creator of the
// pop-ups live in menu_window.h and menu_tracker.h.
#include <cstdint>

#include "platform/gfx/rect.h"
#include "platform/win/handles.h"
#include "ui/controls/shared/button_parts.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {

class duMenuItem;

class duMenu : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duMenu"; }
    void RegisterControlProperty() override {}
    void OnCreate() override { ArrangeItems(); }
    // The pop-up's skin window paints the background.
    void DrawObject(gfx::DrawContext&) override {}

    // Stacks the visible children from the menu's top, each below the previous one.
    void ArrangeItems();
    win::Window GetPopupWindow() const { return popup_; }
    void SetPopupWindow(win::Window w) { popup_ = w; }
    // None for a root menu (or when the parent menu is gone).
    duMenu* GetParentMenu() const;
    void SetParentMenu(duMenu* menu) { parentMenu_ = PluginRef(menu); }
    win::Window GetOwnerWindow() const { return owner_; }
    void SetOwnerWindow(win::Window w) { owner_ = w; }
    // The first visible item whose rectangle (window coordinates) holds the point.
    duMenuItem* ItemAt(gfx::Point point) const;
    // The open child menu of the first visible item that has one open.
    duMenu* GetOpenChildMenu() const;
    // The first visible item in state over.
    duMenuItem* GetHotItem() const;
    // The visible items in sibling order.
    std::vector<duMenuItem*> VisibleItems() const;

private:
    win::Window popup_;
    win::Window owner_;
    PluginRef parentMenu_;
};

class duMenuItem : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duMenuItem"; }
    // An item that leads to a child menu stays enabled.
    void SetDisable(int32_t v) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void RegisterControlProperty() override;
    void OnCreate() override {}
    void DrawObject(gfx::DrawContext& dc) override;

    const char16_t* GetChildMenu() const { return childMenu_.c_str(); }
    void SetChildMenu(const char16_t* v);
    const char16_t* GetIcon() const { return icon_.image.c_str(); }
    void SetIcon(const char16_t* v) { icon_.image.Set(v ? v : u""); }
    int32_t GetIconX() const { return icon_.x; }
    void SetIconX(int32_t v) { icon_.x = v; }
    int32_t GetIconY() const { return icon_.y; }
    void SetIconY(int32_t v) { icon_.y = v; }
    int32_t GetIconWidth() const { return icon_.width; }
    void SetIconWidth(int32_t v) { icon_.width = v; }
    int32_t GetIconHeight() const { return icon_.height; }
    void SetIconHeight(int32_t v) { icon_.height = v; }
    const char16_t* GetArrow() const { return arrow_.c_str(); }
    void SetArrow(const char16_t* v) { arrow_.Set(v ? v : u""); }
    int32_t GetArrowRight() const { return arrowRight_; }
    void SetArrowRight(int32_t v) { arrowRight_ = v; }
    bool HasChildMenu() const { return !childMenu_.empty(); }
    duMenu* GetOpenChildMenu() const;
    void SetOpenChildMenu(duMenu* menu) { openChild_ = PluginRef(menu); }
    const char16_t* GetWindow() const { return window_.c_str(); }
    void SetWindow(const char16_t* v) { window_.Set(v ? v : u""); }

    bool pressed() const { return pressed_; }
    // A press that left the item no longer chooses it on a release elsewhere.
    void ForgetPress() { pressed_ = false; }
    // The menu this item belongs to.
    duMenu* ParentMenu() const;
    // Sends code 49 to the owner and closes the whole chain; false when the item did not
    // live through the notification.
    bool Choose();

private:
    IconPlacement icon_;
    NameField childMenu_;
    NameField arrow_;
    int32_t arrowRight_ = 0;
    NameField window_;
    PluginRef openChild_;
    bool pressed_ = false;
};

}  // namespace vexlo::ui
