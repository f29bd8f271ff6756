// The script interfaces of the list boxes, the panel node and the spin box.
#include <functional>
#include <string>

#include "ui/controls/edit/edit_script.h"
#include "ui/controls/lists/combo_box.h"
#include "ui/controls/lists/list_box.h"
#include "ui/controls/lists/list_box_ex.h"
#include "ui/controls/lists/lists_script.h"
#include "ui/controls/lists/spin_box.h"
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

// A value that is not a text reads as null, as the C++ operations take a missing text.
const char16_t* TextOf(const Variant& v) {
    // A variant holding anything but a text yields no string here, so a number or empty argument
    // reaches the C++ setters as a null pointer rather than as a converted text.
    const std::u16string* text = v.text();
    return text ? text->c_str() : nullptr;
}

// A null answer becomes the null text and not an empty one, so a script can tell an index out of
// range from an item whose text is empty.
Variant TextOrNull(const char16_t* text) { return text ? Variant::Text(text) : Variant::NullText(); }

// What a list box row a script makes costs the skin's creation budget.
size_t RowCharge(const char16_t* text, const char16_t* icon) {
    // A missing text is charged as the empty text, so a row with no icon and a row with an empty
    // icon cost the same: the row record plus whatever TextCharge gives for each string.
    return sizeof(ListRow) + TextCharge(text ? text : u"") + TextCharge(icon ? icon : u"");
}

// What a combo box item a script makes costs the skin's creation budget.
size_t ComboItemCharge(const char16_t* text, const char16_t* icon) {
    // Same rule as RowCharge, priced on the combo box's item record instead of the list row's.
    return sizeof(ComboItem) + TextCharge(text ? text : u"") + TextCharge(icon ? icon : u"");
}

// Inserts an item charged to the budget: past the budget no item is made.
bool InsertChargedComboItem(duComboBox& c, int32_t index, const char16_t* text, const char16_t* icon) {
    // The charge is taken first: when the budget cannot hold it, Set answers false and the box is
    // never touched.
    CreationCharge charge;
    if (!charge.Set(CreationBudgetOf(&c), ComboItemCharge(text, icon))) return false;
    // The slot is worked out before inserting because −1 means append and the count changes with
    // the insertion: with 3 items and index −1, at is 3, and after InsertItem the new item sits at
    // 3 while GetCount reads 4.
    const int32_t at = index == -1 ? c.GetCount() : index;
    if (!c.InsertItem(index, text, icon)) return false;
    // Moving the charge into the item's slot ties it to that item; when the box gives no slot for
    // the index, the charge stays in this local and is not kept with the item.
    if (CreationCharge* held = c.ItemCharge(at)) *held = std::move(charge);
    return true;
}

// Resizes an item's share for new texts; false, changing nothing, past the budget.
bool RechargeComboItem(duComboBox& c, int32_t index, const char16_t* text, const char16_t* icon) {
    // An index without a charge slot answers true, leaving the setter that follows to accept or
    // refuse the index itself.
    CreationCharge* held = c.ItemCharge(index);
    return !held || held->Set(CreationBudgetOf(&c), ComboItemCharge(text, icon));
}

// Marks a control a script changed for the paint after the call, unless the change took it away.
void RepaintIfAlive(duPlugin& c) {
    // Script calls can run notifications that delete the control, so its validity is checked
    // before it is marked for repaint.
    if (IsPluginValid(&c)) InvalidatePlugin(&c, 1);
}

// The list box's row operations: an index out of range answers 0, false or null.
std::vector<FuncDesc> ListBoxMembers() {
    using L = duListBox;
    std::vector<FuncDesc> m;
    // Members are numbered in push order from 0, so inserting one shifts the number of every
    // member pushed after it.
    int32_t n = 0;
    // Mutating members mark the control for repaint after the call; getters leave it alone.
    m.push_back(Member<L>(n++, u"UpdateScrollBar", {}, com::VT_VOID, [](L& c, auto) {
        c.UpdateScrollBar();
        RepaintIfAlive(c);
        return Variant();
    }));
    m.push_back(Member<L>(n++, u"GetCurSel", {}, com::VT_I4, [](L& c, auto) { return Variant::Int(c.GetCurSel()); }));
    m.push_back(Member<L>(n++, u"SetCurSel", {com::VT_I4}, com::VT_VOID, [](L& c, std::span<const Variant> a) {
        c.SetCurSel(a[0].raw());
        RepaintIfAlive(c);
        return Variant();
    }));
    m.push_back(Member<L>(n++, u"GetCount", {}, com::VT_I4, [](L& c, auto) { return Variant::Int(c.GetCount()); }));
    // Arguments: the place to insert, the row's text and its icon; the answer is the place the
    // list reports, or −1 when the budget refuses.
    m.push_back(Member<L>(n++, u"InsertItem", {com::VT_I4, com::VT_BSTR, com::VT_BSTR}, com::VT_I4,
                          [](L& c, std::span<const Variant> a) {
                              // Charged before the row exists: past the budget no row is made.
                              CreationCharge charge;
                              // Priced before the row exists, from the same null-as-empty texts
                              // the list will receive.
                              if (!charge.Set(CreationBudgetOf(&c), RowCharge(TextOf(a[1]), TextOf(a[2])))) {
                                  return Variant::Int(-1);
                              }
                              const int32_t at = c.InsertItem(a[0].raw(), TextOf(a[1]), TextOf(a[2]));
                              // The list's answer selects the row whose slot keeps the charge;
                              // when it names no row, nothing is stored and the charge stays in
                              // this local.
                              if (CreationCharge* held = c.RowCharge(at)) *held = std::move(charge);
                              RepaintIfAlive(c);
                              return Variant::Int(at);
                          }));
    m.push_back(Member<L>(n++, u"DeleteItem", {com::VT_I4}, com::VT_BOOL, [](L& c, std::span<const Variant> a) {
        const bool done = c.DeleteItem(a[0].raw());
        RepaintIfAlive(c);
        return Variant::Bool(done);
    }));
    m.push_back(Member<L>(n++, u"ResetContent", {}, com::VT_VOID, [](L& c, auto) {
        c.ResetContent();
        RepaintIfAlive(c);
        return Variant();
    }));
    m.push_back(Member<L>(n++, u"GetItemText", {com::VT_I4}, com::VT_BSTR,
                          [](L& c, std::span<const Variant> a) { return TextOrNull(c.GetItemText(a[0].raw())); }));
    m.push_back(Member<L>(n++, u"SetItemText", {com::VT_I4, com::VT_BSTR}, com::VT_BOOL,
                          [](L& c, std::span<const Variant> a) {
                              // Only rows that carry a charge slot are repriced; the new price
                              // counts the new text together with the row's current icon, since
                              // the icon is kept.
                              CreationCharge* held = c.RowCharge(a[0].raw());
                              // When the budget cannot cover the new price, false is answered
                              // before the text is touched.
                              if (held && !held->Set(CreationBudgetOf(&c), RowCharge(TextOf(a[1]), c.GetItemIcon(a[0].raw())))) {
                                  return Variant::Bool(false);
                              }
                              const bool done = c.SetItemText(a[0].raw(), TextOf(a[1]));
                              RepaintIfAlive(c);
                              return Variant::Bool(done);
                          }));
    m.push_back(Member<L>(n++, u"GetItemIcon", {com::VT_I4}, com::VT_BSTR,
                          [](L& c, std::span<const Variant> a) { return TextOrNull(c.GetItemIcon(a[0].raw())); }));
    m.push_back(Member<L>(n++, u"SetItemIcon", {com::VT_I4, com::VT_BSTR}, com::VT_BOOL,
                          [](L& c, std::span<const Variant> a) {
                              // Setting the icon goes straight to the list, with no repricing step
                              // in between.
                              const bool done = c.SetItemIcon(a[0].raw(), TextOf(a[1]));
                              RepaintIfAlive(c);
                              return Variant::Bool(done);
                          }));
    // Four get/set pairs share one shape, so a table drives them. Each pass pushes the getter and
    // then the setter, so the numbers alternate: after SetItemIcon at 10, GetItemIconX is 11,
    // SetItemIconX 12, and so on up to SetItemIconHeight at 18, which leaves IsItemDisabled at 19.
    const struct {
        const char16_t* get;
        const char16_t* set;
        int32_t (L::*getter)(int32_t) const;
        bool (L::*setter)(int32_t, int32_t);
    } placements[] = {
        {u"GetItemIconX", u"SetItemIconX", &L::GetItemIconX, &L::SetItemIconX},
        {u"GetItemIconY", u"SetItemIconY", &L::GetItemIconY, &L::SetItemIconY},
        {u"GetItemIconWidth", u"SetItemIconWidth", &L::GetItemIconWidth, &L::SetItemIconWidth},
        {u"GetItemIconHeight", u"SetItemIconHeight", &L::GetItemIconHeight, &L::SetItemIconHeight},
    };
    for (const auto& p : placements) {
        // The member pointer is captured by value because the table is a local that is gone once
        // this function returns, while the lambda lives on in the descriptor.
        m.push_back(Member<L>(n++, p.get, {com::VT_I4}, com::VT_I4, [get = p.getter](L& c, std::span<const Variant> a) {
            return Variant::Int((c.*get)(a[0].raw()));
        }));
        m.push_back(Member<L>(n++, p.set, {com::VT_I4, com::VT_I4}, com::VT_BOOL,
                              [set = p.setter](L& c, std::span<const Variant> a) {
                                  const bool done = (c.*set)(a[0].raw(), a[1].raw());
                                  RepaintIfAlive(c);
                                  return Variant::Bool(done);
                              }));
    }
    // Read-only, so no repaint is requested.
    m.push_back(Member<L>(n++, u"IsItemDisabled", {com::VT_I4}, com::VT_BOOL,
                          [](L& c, std::span<const Variant> a) { return Variant::Bool(c.IsItemDisabled(a[0].raw())); }));
    m.push_back(Member<L>(n++, u"SetItemDisabled", {com::VT_I4, com::VT_BOOL}, com::VT_BOOL,
                          [](L& c, std::span<const Variant> a) {
                              const bool done = c.SetItemDisabled(a[0].raw(), a[1].boolean());
                              RepaintIfAlive(c);
                              return Variant::Bool(done);
                          }));
    return m;
}

std::vector<FuncDesc> ListBoxExMembers() {
    using X = duListBoxEx;
    std::vector<FuncDesc> m;
    int32_t n = 0;
    // Rows are restacked first, so the repaint shows the new arrangement.
    m.push_back(Member<X>(n++, u"Rearrange", {}, com::VT_VOID, [](X& c, auto) {
        c.Rearrange();
        RepaintIfAlive(c);
        return Variant();
    }));
    // The field's c_str is wrapped as text, so an unset style reads as a text rather than null,
    // unlike the row getters.
    m.push_back(Member<X>(n++, u"GetItemStyle", {}, com::VT_BSTR, [](X& c, auto) { return Variant::Text(c.GetItemStyle()); }));
    m.push_back(Member<X>(n++, u"SetItemStyle", {com::VT_BSTR}, com::VT_VOID, [](X& c, std::span<const Variant> a) {
        c.SetItemStyle(TextOf(a[0]));
        RepaintIfAlive(c);
        return Variant();
    }));
    m.push_back(Member<X>(n++, u"GetVertScrollBar", {}, com::VT_BSTR,
                          [](X& c, auto) { return Variant::Text(c.GetVertScrollBar()); }));
    m.push_back(Member<X>(n++, u"SetVertScrollBar", {com::VT_BSTR}, com::VT_VOID, [](X& c, std::span<const Variant> a) {
        // After the name changes, Rearrange runs so that the bar the list uses and the rows fitted
        // beside it follow the new name; SetItemStyle above does not rearrange.
        c.SetVertScrollBar(TextOf(a[0]));
        c.Rearrange();
        RepaintIfAlive(c);
        return Variant();
    }));
    return m;
}

std::vector<FuncDesc> PanelNodeMembers() {
    using P = duIMPanelNode;
    std::vector<FuncDesc> m;
    int32_t n = 0;
    // The argument says whether the node's group is shown (true) or hidden.
    m.push_back(Member<P>(n++, u"Fold", {com::VT_BOOL}, com::VT_VOID, [](P& c, std::span<const Variant> a) {
        c.Fold(a[0].boolean());
        RepaintIfAlive(c);
        return Variant();
    }));
    // Both getters read stored state and request no repaint.
    m.push_back(Member<P>(n++, u"GetExpand", {}, com::VT_BOOL, [](P& c, auto) { return Variant::Bool(c.GetExpand()); }));
    m.push_back(Member<P>(n++, u"GetLevel", {}, com::VT_I4, [](P& c, auto) { return Variant::Int(c.GetLevel()); }));
    return m;
}

// After the edit's members: the spin box is a text field too.
constexpr int32_t kDerived = kEditDerivedMemberBase - kFamilyMemberBase;

std::vector<FuncDesc> SpinMembers() {
    // The table starts as a copy of the edit's members, so the spin box answers every text field
    // call, and its own members follow at kDerived and kDerived + 1.
    std::vector<FuncDesc> m = EditScriptMembers();
    m.push_back(Member<duSpin>(kDerived, u"GetValue", {}, com::VT_I4, [](duSpin& c, auto) { return Variant::Int(c.GetValue()); }));
    m.push_back(Member<duSpin>(kDerived + 1, u"SetValue", {com::VT_I4}, com::VT_VOID, [](duSpin& c, std::span<const Variant> a) {
        // The value goes through the spin's own setter; this member requests no repaint.
        c.SetValue(a[0].raw());
        return Variant();
    }));
    return m;
}

// The combo box's own members after the edit's; an index out of range answers 0, false,
// null or the list's own icon placement.
std::vector<FuncDesc> ComboMembers() {
    using C = duComboBox;
    std::vector<FuncDesc> m = EditScriptMembers();
    // Numbering starts at the same base as the spin's own members; each type registers its own
    // table, so the shared numbers do not collide.
    int32_t n = kDerived;
    // A shared helper for the combo members that repaint; members that do not call it leave
    // painting to the box.
    auto changed = [](C& c) { RepaintIfAlive(c); };
    m.push_back(Member<C>(n++, u"GetDropDownClosing", {}, com::VT_BOOL,
                          [](C& c, auto) { return Variant::Bool(c.GetDropDownClosing()); }));
    // Only a flag is stored, so nothing is marked for repaint.
    m.push_back(Member<C>(n++, u"SetDropDownClosing", {com::VT_BOOL}, com::VT_VOID, [](C& c, std::span<const Variant> a) {
        c.SetDropDownClosing(a[0].boolean());
        return Variant();
    }));
    m.push_back(Member<C>(n++, u"GetCount", {}, com::VT_I4, [](C& c, auto) { return Variant::Int(c.GetCount()); }));
    m.push_back(Member<C>(n++, u"InsertItem", {com::VT_I4, com::VT_BSTR, com::VT_BSTR}, com::VT_BOOL,
                          [](C& c, std::span<const Variant> a) {
                              // Budget and insertion both have to succeed for true; a refused
                              // charge leaves the box unchanged.
                              return Variant::Bool(InsertChargedComboItem(c, a[0].raw(), TextOf(a[1]), TextOf(a[2])));
                          }));
    m.push_back(Member<C>(n++, u"DeleteItem", {com::VT_I4}, com::VT_BOOL,
                          [](C& c, std::span<const Variant> a) { return Variant::Bool(c.DeleteItem(a[0].raw())); }));
    m.push_back(Member<C>(n++, u"ResetContent", {}, com::VT_VOID, [changed](C& c, auto) {
        c.ResetContent();
        changed(c);
        return Variant();
    }));
    m.push_back(Member<C>(n++, u"GetItemText", {com::VT_I4}, com::VT_BSTR,
                          [](C& c, std::span<const Variant> a) { return TextOrNull(c.GetItemText(a[0].raw())); }));
    m.push_back(Member<C>(n++, u"SetItemText", {com::VT_I4, com::VT_BSTR}, com::VT_BOOL,
                          [](C& c, std::span<const Variant> a) {
                              // Priced with the new text and the item's current icon, and refused
                              // before any change when the budget cannot cover it.
                              if (!RechargeComboItem(c, a[0].raw(), TextOf(a[1]), c.GetItemIcon(a[0].raw()))) {
                                  return Variant::Bool(false);
                              }
                              return Variant::Bool(c.SetItemText(a[0].raw(), TextOf(a[1])));
                          }));
    m.push_back(Member<C>(n++, u"GetItemIcon", {com::VT_I4}, com::VT_BSTR,
                          [](C& c, std::span<const Variant> a) { return TextOrNull(c.GetItemIcon(a[0].raw())); }));
    m.push_back(Member<C>(n++, u"SetItemIcon", {com::VT_I4, com::VT_BSTR}, com::VT_BOOL,
                          [](C& c, std::span<const Variant> a) {
                              // The mirror of SetItemText: the item's current text is kept in the
                              // price, and the new icon replaces the old one.
                              if (!RechargeComboItem(c, a[0].raw(), c.GetItemText(a[0].raw()), TextOf(a[1]))) {
                                  return Variant::Bool(false);
                              }
                              return Variant::Bool(c.SetItemIcon(a[0].raw(), TextOf(a[1])));
                          }));
    const struct {
        const char16_t* get;
        const char16_t* set;
        int32_t (C::*getter)(int32_t) const;
        bool (C::*setter)(int32_t, int32_t);
    } placements[] = {
        {u"GetItemIconX", u"SetItemIconX", &C::GetItemIconX, &C::SetItemIconX},
        {u"GetItemIconY", u"SetItemIconY", &C::GetItemIconY, &C::SetItemIconY},
        {u"GetItemIconWidth", u"SetItemIconWidth", &C::GetItemIconWidth, &C::SetItemIconWidth},
        {u"GetItemIconHeight", u"SetItemIconHeight", &C::GetItemIconHeight, &C::SetItemIconHeight},
    };
    // Same alternating numbering as the list box table, continuing from n; these setters request
    // no repaint.
    for (const auto& p : placements) {
        m.push_back(Member<C>(n++, p.get, {com::VT_I4}, com::VT_I4, [get = p.getter](C& c, std::span<const Variant> a) {
            return Variant::Int((c.*get)(a[0].raw()));
        }));
        m.push_back(Member<C>(n++, p.set, {com::VT_I4, com::VT_I4}, com::VT_BOOL,
                              [set = p.setter](C& c, std::span<const Variant> a) {
                                  return Variant::Bool((c.*set)(a[0].raw(), a[1].raw()));
                              }));
    }
    m.push_back(Member<C>(n++, u"GetCurSel", {}, com::VT_I4, [](C& c, auto) { return Variant::Int(c.GetCurSel()); }));
    // Selection changes show in the field, so the combo box is marked for repaint.
    m.push_back(Member<C>(n++, u"SetCurSel", {com::VT_I4}, com::VT_VOID, [changed](C& c, std::span<const Variant> a) {
        c.SetCurSel(a[0].raw());
        changed(c);
        return Variant();
    }));
    m.push_back(Member<C>(n++, u"GetItemValue", {com::VT_I4}, com::VT_I4,
                          [](C& c, std::span<const Variant> a) { return Variant::Int(c.GetItemValue(a[0].raw())); }));
    m.push_back(Member<C>(n++, u"SetItemValue", {com::VT_I4, com::VT_I4}, com::VT_VOID, [](C& c, std::span<const Variant> a) {
        c.SetItemValue(a[0].raw(), a[1].raw());
        return Variant();
    }));
    m.push_back(Member<C>(n++, u"AddString", {com::VT_BSTR, com::VT_BSTR}, com::VT_I4,
                          [](C& c, std::span<const Variant> a) {
                              // Appends with index −1 and answers the count read after the append,
                              // or −1 when the budget or the box refuses the item.
                              return Variant::Int(InsertChargedComboItem(c, -1, TextOf(a[0]), TextOf(a[1])) ? c.GetCount() : -1);
                          }));
    m.push_back(Member<C>(n++, u"FindString", {com::VT_BSTR}, com::VT_I4,
                          [](C& c, std::span<const Variant> a) { return Variant::Int(c.FindString(TextOf(a[0]))); }));
    m.push_back(Member<C>(n++, u"SelectString", {com::VT_BSTR}, com::VT_I4, [changed](C& c, std::span<const Variant> a) {
        // The answer is whatever place the box reports for the text; the box is repainted in
        // either case.
        const int32_t at = c.SelectString(TextOf(a[0]));
        changed(c);
        return Variant::Int(at);
    }));
    m.push_back(Member<C>(n++, u"GetItemData", {com::VT_I4}, com::VT_I4,
                          [](C& c, std::span<const Variant> a) { return Variant::Int(c.GetItemData(a[0].raw())); }));
    m.push_back(Member<C>(n++, u"SetItemData", {com::VT_I4, com::VT_I4}, com::VT_BOOL,
                          [](C& c, std::span<const Variant> a) { return Variant::Bool(c.SetItemData(a[0].raw(), a[1].raw())); }));
    return m;
}

}  // namespace

// Each table is registered under the name the control reports from GetTypeName, so a script finds
// the members by the control's type.
void RegisterListTypeInfo() {
    RegisterTypeInfo(MakeControlTypeInfo(u"duListBox", ListBoxMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duListBoxEx", ListBoxExMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duIMPanelNode", PanelNodeMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duSpin", SpinMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duComboBox", ComboMembers()));
}

}  // namespace vexlo::ui
