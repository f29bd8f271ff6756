// The script interfaces of the pager and the outlook bar.
#include <functional>
#include <string>

#include "ui/controls/pager/outlook_bar.h"
#include "ui/controls/pager/pager.h"
#include "ui/controls/pager/pager_script.h"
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

// A control handed in by a script; anything else (or nothing) is no panel.
duPlugin* PluginOf(const Variant& v) {
    // Accepts only an object that is a plugin and is still registered as valid; anything else
    // gives null.
    duPlugin* plugin = v.object() ? dynamic_cast<duPlugin*>(v.object()) : nullptr;
    return IsPluginValid(plugin) ? plugin : nullptr;
}

using PageGet = int32_t (duPage::*)() const;
using PageSet = void (duPage::*)(int32_t);
using PageGetText = const char16_t* (duPage::*)() const;
using PageSetText = void (duPage::*)(const char16_t*);

// A size or count: the pager resizes itself, so the window is repainted after it.
void AddInt(std::vector<FuncDesc>& m, int32_t& offset, const char16_t* getName, PageGet get, const char16_t* setName,
            PageSet set) {
    // Each call appends a getter and then a setter with consecutive ids taken from offset, so the
    // ids seen by scripts follow the order of the calls below.
    m.push_back(Member<duPage>(offset++, getName, {}, com::VT_I4, [get](duPage& c, auto) { return Variant::Int((c.*get)()); }));
    m.push_back(Member<duPage>(offset++, setName, {com::VT_I4}, com::VT_VOID, [set](duPage& c, std::span<const Variant> a) {
        (c.*set)(a[0].raw());
        // The setter may resize the pager, so a repaint follows every set.
        InvalidatePlugin(&c, 1);
        return Variant();
    }));
}

void AddStyle(std::vector<FuncDesc>& m, int32_t& offset, const char16_t* getName, PageGetText get,
              const char16_t* setName, PageSetText set) {
    m.push_back(Member<duPage>(offset++, getName, {}, com::VT_BSTR,
                               [get](duPage& c, auto) { return Variant::Text(std::u16string((c.*get)())); }));
    m.push_back(Member<duPage>(offset++, setName, {com::VT_BSTR}, com::VT_VOID, [set](duPage& c, std::span<const Variant> a) {
        (c.*set)(TextOf(a[0]));
        InvalidatePlugin(&c, 1);
        return Variant();
    }));
}

std::vector<FuncDesc> PagerMembers() {
    std::vector<FuncDesc> m;
    // The member ids run from 0 in push order, so inserting a member shifts the id of every member
    // after it.
    int32_t n = 0;
    m.push_back(Member<duPage>(n++, u"GetPageCount", {}, com::VT_I4, [](duPage& c, auto) { return Variant::Int(c.GetPageCount()); }));
    m.push_back(Member<duPage>(n++, u"GetSelectedPage", {}, com::VT_I4,
                               [](duPage& c, auto) { return Variant::Int(c.GetSelectedPage()); }));
    m.push_back(Member<duPage>(n++, u"SelectPage", {com::VT_I4}, com::VT_VOID, [](duPage& c, std::span<const Variant> a) {
        // SelectPage notifies the host, which may destroy the control, so the repaint runs only if
        // it survived.
        const PluginRef self(&c);
        c.SelectPage(a[0].raw());
        if (self.alive()) InvalidatePlugin(&c, 1);
        return Variant();
    }));
    AddInt(m, n, u"GetTotal", &duPage::GetTotal, u"SetTotal", &duPage::SetTotal);
    // The script name GetPage reads the number of items per page.
    AddInt(m, n, u"GetPage", &duPage::GetPerPage, u"SetPerPage", &duPage::SetPerPage);
    AddInt(m, n, u"GetArrowWidth", &duPage::GetArrowWidth, u"SetArrowWidth", &duPage::SetArrowWidth);
    AddInt(m, n, u"GetArrowHeight", &duPage::GetArrowHeight, u"SetArrowHeight", &duPage::SetArrowHeight);
    AddInt(m, n, u"GetArrowButtonSpace", &duPage::GetArrowButtonSpace, u"SetArrowButtonSpace",
           &duPage::SetArrowButtonSpace);
    AddInt(m, n, u"GetButtonWidth", &duPage::GetButtonWidth, u"SetButtonWidth", &duPage::SetButtonWidth);
    AddInt(m, n, u"GetButtonHeight", &duPage::GetButtonHeight, u"SetButtonHeight", &duPage::SetButtonHeight);
    AddInt(m, n, u"GetButtonSpace", &duPage::GetButtonSpace, u"SetButtonSpace", &duPage::SetButtonSpace);
    AddStyle(m, n, u"GetLeftArrowStyle", &duPage::GetLeftArrowStyle, u"SetLeftArrowStyle", &duPage::SetLeftArrowStyle);
    AddStyle(m, n, u"GetRightArrowStyle", &duPage::GetRightArrowStyle, u"SetRightArrowStyle",
             &duPage::SetRightArrowStyle);
    AddStyle(m, n, u"GetButtonStyle", &duPage::GetButtonStyle, u"SetButtonStyle", &duPage::SetButtonStyle);
    m.push_back(Member<duPage>(n++, u"PreviousPage", {com::VT_BOOL}, com::VT_VOID, [](duPage& c, std::span<const Variant> a) {
        // No invalidation is done here: PreviousPage and NextPage redraw by themselves when the
        // flag is true.
        c.PreviousPage(a[0].boolean());
        return Variant();
    }));
    m.push_back(Member<duPage>(n++, u"NextPage", {com::VT_BOOL}, com::VT_VOID, [](duPage& c, std::span<const Variant> a) {
        c.NextPage(a[0].boolean());
        return Variant();
    }));
    return m;
}

// Changes to the items repaint the bar; out-of-range indexes change nothing and answer empty.
std::vector<FuncDesc> OutlookMembers() {
    using Bar = duOutlookBar;
    // A change to an item's header repaints the bar alone, while a change of panels repaints the
    // parent as well.
    const auto repaint = [](Bar& c) { InvalidatePlugin(&c, 1); };
    // The panels lie outside the bar, so its parent is what shows the change.
    const auto repaintWithPanels = [](Bar& c) { InvalidatePlugin(c.GetParent() ? c.GetParent() : &c, 1); };
    std::vector<FuncDesc> m;
    // Unlike the pager's members, these ids are fixed numbers from 0 to 8.
    m.push_back(Member<Bar>(0, u"GetItemCount", {}, com::VT_I4, [](Bar& c, auto) { return Variant::Int(c.GetItemCount()); }));
    m.push_back(Member<Bar>(1, u"InsertItem", {com::VT_I4, com::VT_BSTR, com::VT_DISPATCH}, com::VT_BOOL,
                            [repaint](Bar& c, std::span<const Variant> a) {
                                const bool inserted = c.InsertItem(a[0].raw(), TextOf(a[1]), PluginOf(a[2]));
                                // A refused insert leaves the bar as it was, so it is not
                                // repainted and the script receives false.
                                if (inserted) repaint(c);
                                return Variant::Bool(inserted);
                            }));
    m.push_back(Member<Bar>(2, u"GetItemText", {com::VT_I4}, com::VT_BSTR, [](Bar& c, std::span<const Variant> a) {
        const char16_t* text = c.GetItemText(a[0].raw());
        // Out of range, the answer is an empty variant rather than an empty string.
        return text ? Variant::Text(text) : Variant();
    }));
    m.push_back(Member<Bar>(3, u"SetItemText", {com::VT_I4, com::VT_BSTR}, com::VT_VOID,
                            [repaint](Bar& c, std::span<const Variant> a) {
                                c.SetItemText(a[0].raw(), TextOf(a[1]));
                                // The repaint runs even when the index was out of range and
                                // nothing changed.
                                repaint(c);
                                return Variant();
                            }));
    m.push_back(Member<Bar>(4, u"GetItemPanel", {com::VT_I4}, com::VT_DISPATCH,
                            [](Bar& c, std::span<const Variant> a) { return ObjectOf(c.GetItemPanel(a[0].raw())); }));
    m.push_back(Member<Bar>(5, u"SetItemPanel", {com::VT_I4, com::VT_DISPATCH}, com::VT_VOID,
                            [](Bar& c, std::span<const Variant> a) {
                                // No repaint is requested here after a panel is swapped.
                                c.SetItemPanel(a[0].raw(), PluginOf(a[1]));
                                return Variant();
                            }));
    m.push_back(Member<Bar>(6, u"RemoveItem", {com::VT_I4}, com::VT_VOID, [repaintWithPanels](Bar& c, std::span<const Variant> a) {
        c.RemoveItem(a[0].raw());
        repaintWithPanels(c);
        return Variant();
    }));
    m.push_back(Member<Bar>(7, u"GetSelectedItem", {}, com::VT_I4, [](Bar& c, auto) { return Variant::Int(c.GetSelectedItem()); }));
    m.push_back(Member<Bar>(8, u"SelectItem", {com::VT_I4}, com::VT_VOID, [repaintWithPanels](Bar& c, std::span<const Variant> a) {
        c.SelectItem(a[0].raw());
        repaintWithPanels(c);
        return Variant();
    }));
    return m;
}

}  // namespace

// Each control type is registered under its type name with the member list built above.
void RegisterPagerTypeInfo() {
    RegisterTypeInfo(MakeControlTypeInfo(u"duPage", PagerMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duOutlookBar", OutlookMembers()));
}

}  // namespace vexlo::ui
