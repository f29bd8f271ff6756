// The script interfaces of the menus, their items and the menu bar.
#include <functional>
#include <string>

#include "ui/controls/menus/menu.h"
#include "ui/controls/menus/menu_bar.h"
#include "ui/controls/menus/menu_script.h"
#include "ui/controls/menus/menu_window.h"
#include "ui/controls/shared/script_members.h"
#include "ui/core/object_model/type_registry.h"
#include "ui/core/script/script_objects.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {
namespace {

using com::FuncDesc;
using com::Variant;
using script_members::Member;
using script_members::TextOf;
using script_members::ObjectOf;
using script_members::CoordinateOf;

// Appends a getter and a setter member with the next two ids from n. Because n is shared by
// reference, ids keep counting across calls, and each member's id is its place in the list.
template <class T>
void AddInt(std::vector<FuncDesc>& m, int32_t& n, const char16_t* getName, int32_t (T::*get)() const,
            const char16_t* setName, void (T::*set)(int32_t)) {
    m.push_back(Member<T>(n++, getName, {}, com::VT_I4, [get](T& c, auto) { return Variant::Int((c.*get)()); }));
    m.push_back(Member<T>(n++, setName, {com::VT_I4}, com::VT_VOID, [set](T& c, std::span<const Variant> a) {
        (c.*set)(a[0].raw());
        // The control is invalidated after the set so that the changed value shows on the next
        // paint.
        InvalidatePlugin(&c, 1);
        return Variant();
    }));
}

// Builds the same pair for text: the getter copies the returned string into the Variant, and the
// setter converts its argument with TextOf.
template <class T>
void AddText(std::vector<FuncDesc>& m, int32_t& n, const char16_t* getName, const char16_t* (T::*get)() const,
             const char16_t* setName, void (T::*set)(const char16_t*)) {
    m.push_back(Member<T>(n++, getName, {}, com::VT_BSTR,
                          [get](T& c, auto) { return Variant::Text(std::u16string((c.*get)())); }));
    m.push_back(Member<T>(n++, setName, {com::VT_BSTR}, com::VT_VOID, [set](T& c, std::span<const Variant> a) {
        (c.*set)(TextOf(a[0]));
        InvalidatePlugin(&c, 1);
        return Variant();
    }));
}

// Ids here run from 0 to 5 in push order, so inserting a member renumbers every member after it.
std::vector<FuncDesc> MenuMembers() {
    std::vector<FuncDesc> m;
    int32_t n = 0;
    // Restacks the visible children, as OnCreate does, so items shown or hidden later get placed.
    m.push_back(Member<duMenu>(n++, u"ArrangeItems", {}, com::VT_VOID, [](duMenu& c, auto) {
        c.ArrangeItems();
        return Variant();
    }));
    m.push_back(Member<duMenu>(n++, u"GetParentMenu", {}, com::VT_DISPATCH,
                               [](duMenu& c, auto) { return ObjectOf(c.GetParentMenu()); }));
    m.push_back(Member<duMenu>(n++, u"ItemAt", {com::VT_I4, com::VT_I4}, com::VT_DISPATCH,
                               [](duMenu& c, std::span<const Variant> a) {
                                   // Both arguments pass through CoordinateOf before the hit test,
                                   // which uses the same coordinates as duMenu::ItemAt.
                                   return ObjectOf(c.ItemAt({CoordinateOf(a[0]), CoordinateOf(a[1])}));
                               }));
    m.push_back(Member<duMenu>(n++, u"GetOpenChildMenu", {}, com::VT_DISPATCH,
                               [](duMenu& c, auto) { return ObjectOf(c.GetOpenChildMenu()); }));
    m.push_back(Member<duMenu>(n++, u"GetHotItem", {}, com::VT_DISPATCH,
                               [](duMenu& c, auto) { return ObjectOf(c.GetHotItem()); }));
    m.push_back(Member<duMenu>(n++, u"Close", {}, com::VT_VOID, [](duMenu& c, auto) {
        // Closes the whole chain from the root found through this menu's pop-up window, not just
        // this menu. When no root is found, nothing happens.
        if (duMenu* root = FindRootMenu(c.GetPopupWindow())) CloseMenuChain(root);
        return Variant();
    }));
    return m;
}

// The item's ids start at 0 again, independent of the menu's.
std::vector<FuncDesc> MenuItemMembers() {
    std::vector<FuncDesc> m;
    int32_t n = 0;
    // Setting a child menu through here also re-enables the item, as duMenuItem::SetChildMenu
    // does.
    AddText<duMenuItem>(m, n, u"GetChildMenu", &duMenuItem::GetChildMenu, u"SetChildMenu", &duMenuItem::SetChildMenu);
    AddText<duMenuItem>(m, n, u"GetIcon", &duMenuItem::GetIcon, u"SetIcon", &duMenuItem::SetIcon);
    AddInt<duMenuItem>(m, n, u"GetIconX", &duMenuItem::GetIconX, u"SetIconX", &duMenuItem::SetIconX);
    AddInt<duMenuItem>(m, n, u"GetIconY", &duMenuItem::GetIconY, u"SetIconY", &duMenuItem::SetIconY);
    AddInt<duMenuItem>(m, n, u"GetIconWidth", &duMenuItem::GetIconWidth, u"SetIconWidth", &duMenuItem::SetIconWidth);
    AddInt<duMenuItem>(m, n, u"GetIconHeight", &duMenuItem::GetIconHeight, u"SetIconHeight",
                       &duMenuItem::SetIconHeight);
    AddText<duMenuItem>(m, n, u"GetArrow", &duMenuItem::GetArrow, u"SetArrow", &duMenuItem::SetArrow);
    AddInt<duMenuItem>(m, n, u"GetArrowRight", &duMenuItem::GetArrowRight, u"SetArrowRight",
                       &duMenuItem::SetArrowRight);
    AddText<duMenuItem>(m, n, u"GetWindow", &duMenuItem::GetWindow, u"SetWindow", &duMenuItem::SetWindow);
    m.push_back(Member<duMenuItem>(n++, u"HasChildMenu", {}, com::VT_BOOL,
                                   [](duMenuItem& c, auto) { return Variant::Bool(c.HasChildMenu()); }));
    m.push_back(Member<duMenuItem>(n++, u"GetOpenChildMenu", {}, com::VT_DISPATCH,
                                   [](duMenuItem& c, auto) { return ObjectOf(c.GetOpenChildMenu()); }));
    return m;
}

// The bar's ids also start at 0; the first four come from the itemstyle and itemfixwidth pairs.
std::vector<FuncDesc> MenuBarMembers() {
    std::vector<FuncDesc> m;
    int32_t n = 0;
    AddText<duMenuBar>(m, n, u"GetItemStyle", &duMenuBar::GetItemStyle, u"SetItemStyle", &duMenuBar::SetItemStyle);
    AddInt<duMenuBar>(m, n, u"GetItemFixWidth", &duMenuBar::GetItemFixWidth, u"SetItemFixWidth",
                      &duMenuBar::SetItemFixWidth);
    m.push_back(Member<duMenuBar>(n++, u"GetItemCount", {}, com::VT_I4,
                                  [](duMenuBar& c, auto) { return Variant::Int(c.GetItemCount()); }));
    m.push_back(Member<duMenuBar>(n++, u"RebuildItems", {}, com::VT_VOID, [](duMenuBar& c, auto) {
        c.RebuildItems();
        // RebuildItems, ClearEntries and AddEntry change the entries the bar draws, so each one
        // invalidates the bar.
        InvalidatePlugin(&c, 1);
        return Variant();
    }));
    m.push_back(Member<duMenuBar>(n++, u"ClearEntries", {}, com::VT_VOID, [](duMenuBar& c, auto) {
        c.ClearEntries();
        InvalidatePlugin(&c, 1);
        return Variant();
    }));
    m.push_back(Member<duMenuBar>(n++, u"AddEntry", {com::VT_BSTR}, com::VT_I4, [](duMenuBar& c, std::span<const Variant> a) {
        // The returned index is -1 when the entry could not be appended.
        const int32_t index = c.AddEntry(TextOf(a[0]));
        InvalidatePlugin(&c, 1);
        return Variant::Int(index);
    }));
    // AddCommand does not invalidate, because commands go into sub-menus, which the bar does not
    // draw. The command id and flags arrive as I4 and are reinterpreted as unsigned.
    m.push_back(Member<duMenuBar>(n++, u"AddCommand", {com::VT_I4, com::VT_BSTR, com::VT_I4, com::VT_I4}, com::VT_BOOL,
                                  [](duMenuBar& c, std::span<const Variant> a) {
                                      return Variant::Bool(c.AddCommand(a[0].raw(), TextOf(a[1]),
                                                                        static_cast<uint32_t>(a[2].raw()),
                                                                        static_cast<uint32_t>(a[3].raw())));
                                  }));
    return m;
}

}  // namespace

// Each type info is registered under the same name the class returns from GetTypeName.
void RegisterMenuTypeInfo() {
    RegisterTypeInfo(MakeControlTypeInfo(u"duMenu", MenuMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duMenuItem", MenuItemMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duMenuBar", MenuBarMembers()));
}

}  // namespace vexlo::ui
