/*
 * Lays out skin menus and handles choosing their items. duMenu stacks its visible children top to
 * bottom and answers hit tests and state queries over the visible menu items, walking the sibling
 * chain each time. The parent menu and an item's open child menu are held as PluginRefs, so a
 * deleted menu reads back as null. A press and release on a duMenuItem calls Choose, which notes
 * the choice to the pop-up, notifies the owner window and then closes the whole chain from its
 * root menu.
 */
#include "ui/controls/menus/menu.h"

#include "ui/controls/menus/menu_window.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/draw_helpers.h"
#include "ui/core/resources/image_resource.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

// Both this type-name check and the dynamic_cast in VisibleItems must pass for a child to count as
// an item.
bool IsMenuItem(const duPlugin* p) { return p && p->TypeIs(u"menuitem"); }

}  // namespace

// ---- duMenu --------------------------------------------------------------------------

std::vector<duMenuItem*> duMenu::VisibleItems() const {
    std::vector<duMenuItem*> items;
    for (duPlugin* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (!child->IsVisible() || !IsMenuItem(child)) continue;
        if (auto* item = dynamic_cast<duMenuItem*>(child)) items.push_back(item);
    }
    return items;
}

void duMenu::ArrangeItems() {
    gfx::Rect menu;
    GetRect(&menu);
    // Each visible child starts at the previous child's bottom, relative to the menu's top.
    // Heights 20 and 24 give tops 0 and 20, and a third child would start at 44.
    int32_t top = 0;
    for (duPlugin* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (!child->IsVisible()) continue;
        child->SetPosTop(top);
        child->SetVertAnchor(0);
        child->Resize(&menu);
        gfx::Rect placed;
        child->GetRect(&placed);
        top = placed.bottom - menu.top;
    }
}

duMenu* duMenu::GetParentMenu() const { return dynamic_cast<duMenu*>(parentMenu_.get()); }

duMenuItem* duMenu::ItemAt(gfx::Point point) const {
    for (duMenuItem* item : VisibleItems()) {
        gfx::Rect r;
        item->GetRect(&r);
        if (r.Contains(point.x, point.y)) return item;
    }
    return nullptr;
}

duMenu* duMenu::GetOpenChildMenu() const {
    for (duMenuItem* item : VisibleItems()) {
        if (!item->HasChildMenu()) continue;
        if (duMenu* child = item->GetOpenChildMenu()) return child;
    }
    return nullptr;
}

duMenuItem* duMenu::GetHotItem() const {
    for (duMenuItem* item : VisibleItems())
        if (item->stateField() == kStateOver) return item;
    return nullptr;
}

// ---- duMenuItem ----------------------------------------------------------------------

void duMenuItem::SetDisable(int32_t v) {
    if (HasChildMenu()) return;
    duPlugin::SetDisable(v);
}

void duMenuItem::SetChildMenu(const char16_t* v) {
    childMenu_.Set(v ? v : u"");
    // This goes to duPlugin::SetDisable because the override returns early once a child menu is
    // set, which would leave a disabled item disabled.
    if (HasChildMenu()) duPlugin::SetDisable(0);
}

duMenu* duMenuItem::GetOpenChildMenu() const { return dynamic_cast<duMenu*>(openChild_.get()); }

duMenu* duMenuItem::ParentMenu() const { return dynamic_cast<duMenu*>(GetParent()); }

void duMenuItem::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyImage, 0, u"icon", TextField(icon_.image));
    group->AddProperty(kPropertyInt, 0, u"iconx", Coordinate(icon_.x));
    group->AddProperty(kPropertyInt, 0, u"icony", Coordinate(icon_.y));
    group->AddProperty(kPropertyInt, 0, u"iconwidth", Coordinate(icon_.width));
    group->AddProperty(kPropertyInt, 0, u"iconheight", Coordinate(icon_.height));
    group->AddProperty(kPropertyControlOfWindow, 0, u"childmenu", TextField(childMenu_));
    group->AddProperty(kPropertyImage, 0, u"arrow", TextField(arrow_));
    group->AddProperty(kPropertyInt, 0, u"arrowright", Coordinate(arrowRight_));
    group->AddProperty(kPropertyWindowName, 0, u"window", TextField(window_));
}

void duMenuItem::OnMouseLDown(int32_t, int32_t) { pressed_ = true; }

void duMenuItem::OnMouseLUp(int32_t, int32_t) {
    // A release on an item whose child menu is open chooses nothing. pressed_ is cleared before
    // Choose so that one press chooses at most once.
    if (GetOpenChildMenu()) return;
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed) Choose();
}

bool duMenuItem::Choose() {
    duMenu* menu = ParentMenu();
    if (!menu || GetOpenChildMenu()) return false;
    const PluginRef self(this);
    // The pop-up is read before any notification, because it is needed afterwards to find the root
    // menu whose chain is closed.
    const win::Window popup = menu->GetPopupWindow();
    NoteMenuItemChosen(popup, this);
    // If noting the choice destroyed the item, the owner is not notified.
    if (!self.alive()) return false;
    SendMenuNotification(menu->GetOwnerWindow(), this, kNotifyMenuClick);
    // The owner may have closed the menu or deleted the item while it handled the choice.
    if (duMenu* root = FindRootMenu(popup)) CloseMenuChain(root);
    return self.alive();
}

void duMenuItem::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect rect = controls::LocalRectOf(*this);
    const bool over = GetOpenChildMenu() != nullptr || stateField() == kStateOver;
    // Disabled wins over hover, and an item whose child menu is open keeps the over look while the
    // pointer is in the child.
    const uint32_t look = IsDisable() ? kStateDisable : over ? kStateOver : kStateNormal;
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) style->Draw(dc, rect, look, GetText(), GetAlpha());
    DrawIcon(*this, dc, icon_, IconAnchor::kCentre, IsDisable() != 0, 255);
    if (!HasChildMenu()) return;
    const duImage* arrow = controls::ImageNamed(*this, arrow_.view());
    if (!arrow || !arrow->GetHBitmap()) return;
    // The arrow image holds two frames side by side, normal then over. With a 16x8 arrow, a 100x24
    // item and arrowright 4: frame = 8, x = 100 - 4 - 8 = 88, y = (24 - 8) / 2 = 8, and the source
    // x is 8 when over.
    const int32_t frame = arrow->GetWidth() / 2;
    const int32_t x = rect.width() - arrowRight_ - frame;
    const int32_t y = (rect.height() - arrow->GetHeight()) / 2;
    BlitImage(arrow, dc, x, y, frame, arrow->GetHeight(), over ? frame : 0, 0, 255);
}

}  // namespace vexlo::ui
