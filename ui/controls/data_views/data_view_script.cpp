// The script interfaces of the data views: the tree's items and settings, the header's
// columns and settings, the list's rows, the tree list's items and the item control's
// state. Item handles travel as 32-bit integers (FFFF0000, the root, reads as -65536 in a
// script; FFFF0001 and FFFF0002 as -65535 and -65534). Like the operations they call, the
// members repaint only where the operation does; a script calls Redraw when it is done.
#include <functional>
#include <string>

#include "ui/controls/data_views/data_view_script.h"
#include "ui/controls/data_views/header_ctrl.h"
#include "ui/controls/data_views/list_ctrl.h"
#include "ui/controls/data_views/tree_ctrl.h"
#include "ui/controls/data_views/tree_list.h"
#include "ui/core/object_model/geometry_limits.h"
#include "ui/core/object_model/type_registry.h"
#include "ui/core/script/script_objects.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using com::FuncDesc;
using com::Variant;
using com::VarType;

// Reads a text argument; a variant that holds no text gives the empty string, so the setters below
// never receive null.
const char16_t* TextOf(const Variant& v) {
    const std::u16string* text = v.text();
    return text ? text->c_str() : u"";
}

// The cast keeps the 32-bit pattern of the script's integer, so a negative number becomes a handle
// in the high range, and HandleResult casts back so any handle round-trips unchanged.
ItemHandle HandleOf(const Variant& v) { return static_cast<ItemHandle>(v.raw()); }
Variant HandleResult(ItemHandle h) { return Variant::Int(static_cast<int32_t>(h)); }
// A null text comes back as an empty variant, not as an empty string.
Variant TextResult(const char16_t* text) { return text ? Variant::Text(text) : Variant(); }
// A null plugin becomes an object variant that holds null.
Variant ObjectResult(duPlugin* plugin) {
    return Variant::Object(plugin ? static_cast<com::IDispatch*>(plugin) : nullptr);
}

// A row a script made (a clone of a template: the row and its cells) held against the
// skin's creation budget by the row itself; false when the budget cannot hold it.
bool ChargeRow(duPlugin& list, duPlugin& row) {
    // Every control in the row's subtree, the row included, costs kControlCharge plus its text; a
    // control with no text is charged as an empty text.
    size_t cost = 0;
    for (duPlugin* p : SubtreeBreadthFirst(&row)) cost += kControlCharge + TextCharge(p->GetText() ? p->GetText() : u"");
    // Set reports whether the list's creation budget could take the whole cost at once.
    return row.scriptCharges().made.Set(CreationBudgetOf(&list), cost);
}

// What a tree item a script makes costs the skin's creation budget.
size_t ItemCharge(const char16_t* text, const char16_t* icon) {
    // A fixed 64 per item plus both texts, with null texts counted as empty.
    return 64 + TextCharge(text ? text : u"") + TextCharge(icon ? icon : u"");
}

// The members of class T in declaration order, numbered from kFamilyMemberBase.
template <class T>
class Members {
public:
    using Call = std::function<Variant(T&, std::span<const Variant>)>;
    // The id is kFamilyMemberBase plus the number of members added before, so the order of the Add
    // calls fixes every id, and inserting or moving one call renumbers all later members.
    Members& Add(const char16_t* name, std::vector<VarType> args, VarType result, Call call) {
        const int32_t id = kFamilyMemberBase + static_cast<int32_t>(list_.size());
        list_.push_back(FuncDesc{id, name, std::move(args), result, [call](com::IDispatch& d, std::span<const Variant> a) {
                                     // The dispatch object is cast back to T; a call on an object
                                     // of another class runs nothing and returns an empty variant.
                                     T* control = dynamic_cast<T*>(static_cast<duObject*>(&d));
                                     return control ? call(*control, a) : Variant();
                                 }});
        return *this;
    }
    // A getter and a setter of an integer that only stores.
    Members& Int(const char16_t* get, int32_t (T::*getter)() const, const char16_t* set, void (T::*setter)(int32_t)) {
        // The getter takes no argument; the setter passes the script's raw integer through without
        // any check or clamp.
        Add(get, {}, com::VT_I4, [getter](T& c, auto) { return Variant::Int((c.*getter)()); });
        return Add(set, {com::VT_I4}, com::VT_VOID, [setter](T& c, std::span<const Variant> a) {
            (c.*setter)(a[0].raw());
            return Variant();
        });
    }
    // The same for a position, a size or a distance in pixels, held within ±kMaxCoordinate.
    Members& Coordinate(const char16_t* get, int32_t (T::*getter)() const, const char16_t* set,
                        void (T::*setter)(int32_t)) {
        Add(get, {}, com::VT_I4, [getter](T& c, auto) { return Variant::Int((c.*getter)()); });
        // Unlike Int, the setter clamps the script's value with ClampCoordinate before storing it,
        // so out-of-range numbers end at the coordinate bound.
        return Add(set, {com::VT_I4}, com::VT_VOID, [setter](T& c, std::span<const Variant> a) {
            (c.*setter)(ClampCoordinate(a[0].raw()));
            return Variant();
        });
    }
    // A getter and a setter of a name.
    Members& Name(const char16_t* get, const char16_t* (T::*getter)() const, const char16_t* set,
                  void (T::*setter)(const char16_t*)) {
        // The setter receives an empty string, through TextOf, when the argument holds no text.
        Add(get, {}, com::VT_BSTR, [getter](T& c, auto) { return Variant::Text((c.*getter)()); });
        return Add(set, {com::VT_BSTR}, com::VT_VOID, [setter](T& c, std::span<const Variant> a) {
            (c.*setter)(TextOf(a[0]));
            return Variant();
        });
    }
    // An item query: handle in, handle out.
    Members& Item(const char16_t* name, ItemHandle (T::*query)(ItemHandle) const) {
        // Both directions go through HandleOf and HandleResult, so the reserved handles pass
        // through unchanged.
        return Add(name, {com::VT_I4}, com::VT_I4,
                   [query](T& c, std::span<const Variant> a) { return HandleResult((c.*query)(HandleOf(a[0]))); });
    }
    // Moves the list out, which leaves this builder empty; call it once, after the last Add.
    std::vector<FuncDesc> take() { return std::move(list_); }

private:
    // Kept in id order: index i holds the member numbered kFamilyMemberBase + i.
    std::vector<FuncDesc> list_;
};

std::vector<FuncDesc> TreeMembers() {
    using T = duTreeCtrl;
    Members<T> m;
    m.Add(u"GetRootItem", {}, com::VT_I4, [](T& c, auto) { return HandleResult(c.GetRootItem()); })
        .Add(u"InsertItem", {com::VT_BSTR, com::VT_BSTR, com::VT_I4, com::VT_I4}, com::VT_I4,
             [](T& c, std::span<const Variant> a) {
                 // The charge is taken before the item exists, so a refusal leaves the tree
                 // unchanged and the script gets kNoItem.
                 CreationCharge charge;
                 if (!charge.Set(CreationBudgetOf(&c), ItemCharge(TextOf(a[0]), TextOf(a[1])))) {
                     return HandleResult(kNoItem);
                 }
                 const ItemHandle h = c.InsertItem(TextOf(a[0]), TextOf(a[1]), HandleOf(a[2]), HandleOf(a[3]));
                 // When the new item has a charge slot, the charge moves into it and the item
                 // holds its own share from then on.
                 if (CreationCharge* held = c.ItemCharge(h)) *held = std::move(charge);
                 return HandleResult(h);
             })
        .Add(u"DeleteItem", {com::VT_I4}, com::VT_I4,
             [](T& c, std::span<const Variant> a) { return Variant::Int(c.DeleteItem(HandleOf(a[0]))); })
        .Add(u"HasChildren", {com::VT_I4}, com::VT_BOOL,
             [](T& c, std::span<const Variant> a) { return Variant::Bool(c.HasChildren(HandleOf(a[0]))); })
        .Name(u"GetItemStyle", &T::GetItemStyle, u"SetItemStyle", &T::SetItemStyle)
        .Name(u"GetIndentStyle", &T::GetIndentStyle, u"SetIndentStyle", &T::SetIndentStyle)
        .Name(u"GetFont", &T::GetFont, u"SetFont", &T::SetFont)
        .Coordinate(u"GetIndentWidth", &T::GetIndentWidth, u"SetIndentWidth", &T::SetIndentWidth)
        .Coordinate(u"GetIndentHeight", &T::GetIndentHeight, u"SetIndentHeight", &T::SetIndentHeight)
        .Coordinate(u"GetItemHeight", &T::GetItemHeight, u"SetItemHeight", &T::SetItemHeight)
        .Coordinate(u"GetIconWidth", &T::GetIconWidth, u"SetIconWidth", &T::SetIconWidth)
        .Coordinate(u"GetIconHeight", &T::GetIconHeight, u"SetIconHeight", &T::SetIconHeight)
        .Coordinate(u"GetIndentIconSpace", &T::GetIndentIconSpace, u"SetIndentIconSpace", &T::SetIndentIconSpace)
        .Coordinate(u"GetIconTextSpace", &T::GetIconTextSpace, u"SetIconTextSpace", &T::SetIconTextSpace)
        .Add(u"GetTextColor", {}, com::VT_I4, [](T& c, auto) { return Variant::Int(static_cast<int32_t>(c.GetTextColor())); })
        .Add(u"SetTextColor", {com::VT_I4}, com::VT_VOID,
             [](T& c, std::span<const Variant> a) {
                 // The color travels as a signed script integer; the cast keeps its bits, and
                 // GetTextColor casts back the same way.
                 c.SetTextColor(static_cast<uint32_t>(a[0].raw()));
                 return Variant();
             })
        .Add(u"GetHotPart", {}, com::VT_I4, [](T& c, auto) { return Variant::Int(c.GetHotPart()); })
        .Item(u"GetNextItem", &T::GetNextItem)
        .Add(u"GetItemText", {com::VT_I4}, com::VT_BSTR,
             [](T& c, std::span<const Variant> a) { return TextResult(c.GetItemText(HandleOf(a[0]))); })
        .Add(u"SetItemText", {com::VT_I4, com::VT_BSTR}, com::VT_VOID,
             [](T& c, std::span<const Variant> a) {
                 // The item's share is resized for the new text and its current icon before the
                 // text changes, and a refused budget leaves the old text in place. An item with
                 // no charge slot takes the new text without any charge.
                 CreationCharge* held = c.ItemCharge(HandleOf(a[0]));
                 if (held && !held->Set(CreationBudgetOf(&c), ItemCharge(TextOf(a[1]), c.GetItemIcon(HandleOf(a[0]))))) {
                     return Variant();
                 }
                 c.SetItemText(HandleOf(a[0]), TextOf(a[1]));
                 return Variant();
             })
        .Add(u"GetItemIcon", {com::VT_I4}, com::VT_BSTR,
             [](T& c, std::span<const Variant> a) { return TextResult(c.GetItemIcon(HandleOf(a[0]))); })
        .Add(u"SetItemIcon", {com::VT_I4, com::VT_BSTR}, com::VT_VOID,
             [](T& c, std::span<const Variant> a) {
                 c.SetItemIcon(HandleOf(a[0]), TextOf(a[1]));
                 return Variant();
             })
        .Add(u"GetItemLevel", {com::VT_I4}, com::VT_I4,
             [](T& c, std::span<const Variant> a) { return Variant::Int(c.GetItemLevel(HandleOf(a[0]))); })
        .Add(u"IsExpanded", {com::VT_I4}, com::VT_BOOL,
             [](T& c, std::span<const Variant> a) { return Variant::Bool(c.IsExpanded(HandleOf(a[0]))); })
        .Add(u"Expand", {com::VT_I4, com::VT_BOOL}, com::VT_VOID,
             [](T& c, std::span<const Variant> a) {
                 c.Expand(HandleOf(a[0]), a[1].boolean());
                 return Variant();
             })
        .Item(u"GetParentItem", &T::GetParentItem)
        .Item(u"GetNextSiblingItem", &T::GetNextSiblingItem)
        .Item(u"GetFirstChildItem", &T::GetFirstChildItem)
        .Add(u"GetSelectedItem", {}, com::VT_I4, [](T& c, auto) { return HandleResult(c.GetSelectedItem()); })
        .Add(u"DeleteAllItems", {}, com::VT_I4, [](T& c, auto) { return Variant::Int(c.DeleteAllItems()); })
        .Add(u"GetItemData", {com::VT_I4}, com::VT_I4,
             [](T& c, std::span<const Variant> a) {
                 // Item data is an unsigned 32-bit value that scripts see as a signed integer;
                 // both directions keep the bits.
                 return Variant::Int(static_cast<int32_t>(c.GetItemData(HandleOf(a[0]))));
             })
        .Add(u"SetItemData", {com::VT_I4, com::VT_I4}, com::VT_I4,
             [](T& c, std::span<const Variant> a) {
                 // The result is whatever SetItemData returns, passed back as an integer.
                 return Variant::Int(c.SetItemData(HandleOf(a[0]), static_cast<uint32_t>(a[1].raw())));
             })
        .Add(u"GetToolTip", {}, com::VT_BOOL, [](T& c, auto) { return Variant::Bool(c.GetToolTip()); })
        .Add(u"SetToolTip", {com::VT_BOOL}, com::VT_VOID,
             [](T& c, std::span<const Variant> a) {
                 c.SetToolTip(a[0].boolean());
                 return Variant();
             })
        .Add(u"HitTest", {com::VT_I4, com::VT_I4}, com::VT_I4,
             [](T& c, std::span<const Variant> a) { return HandleResult(c.HitTest(a[0].raw(), a[1].raw())); });
    return m.take();
}

// What a header column's texts cost the skin's creation budget.
size_t ColumnCharge(const char16_t* text, const char16_t* icon) {
    // The size of a HeaderColumn record plus both texts, with null texts counted as empty.
    return sizeof(HeaderColumn) + TextCharge(text ? text : u"") + TextCharge(icon ? icon : u"");
}

// Resizes a column's share for new texts; false, changing nothing, past the budget.
bool RechargeColumn(duHeaderCtrl& c, int32_t index, const char16_t* text, const char16_t* icon) {
    // A column without a charge slot is not charged, so the change always goes ahead.
    CreationCharge* held = c.ColumnCharge(index);
    // Set resizes the held share to the new total. On a refusal it returns false, and the callers
    // then leave both texts alone.
    return !held || held->Set(CreationBudgetOf(&c), ColumnCharge(text, icon));
}

std::vector<FuncDesc> HeaderMembers() {
    using T = duHeaderCtrl;
    Members<T> m;
    m.Add(u"InsertColumn", {com::VT_I4, com::VT_BSTR, com::VT_BOOL, com::VT_I4, com::VT_BSTR}, com::VT_I4,
          [](T& c, std::span<const Variant> a) {
              // Charged before the column exists: past the budget no column is made.
              CreationCharge charge;
              // Over budget: returns 0 without inserting anything.
              if (!charge.Set(CreationBudgetOf(&c), ColumnCharge(TextOf(a[1]), TextOf(a[4])))) return Variant::Int(0);
              // -1 means append, and the append position is read before the insert. With 3
              // columns, the new column is expected at index 3 and its charge slot is looked up
              // there.
              const int32_t at = a[0].raw() == -1 ? c.GetColumnCount() : a[0].raw();
              // The boolean argument becomes 1 or 0, and the width is clamped to the coordinate
              // range.
              const int32_t made = c.InsertColumn(a[0].raw(), TextOf(a[1]), a[2].boolean() ? 1 : 0,
                                                  ClampCoordinate(a[3].raw()), TextOf(a[4]));
              // Only a nonzero result, a column actually made, takes over the charge.
              if (CreationCharge* held = made ? c.ColumnCharge(at) : nullptr) *held = std::move(charge);
              return Variant::Int(made);
          })
        .Add(u"GetColumnCount", {}, com::VT_I4, [](T& c, auto) { return Variant::Int(c.GetColumnCount()); })
        .Add(u"GetTotalWidth", {}, com::VT_I4, [](T& c, auto) { return Variant::Int(c.GetTotalWidth()); })
        .Coordinate(u"GetHorzOffset", &T::GetHorzOffset, u"SetHorzOffset", &T::SetHorzOffset)
        .Int(u"GetCheckState", &T::GetCheckState, u"SetCheckState", &T::SetCheckState)
        .Add(u"GetColumnWidth", {com::VT_I4}, com::VT_I4,
             [](T& c, std::span<const Variant> a) { return Variant::Int(c.GetColumnWidth(a[0].raw())); })
        .Add(u"SetColumnWidth", {com::VT_I4, com::VT_I4}, com::VT_VOID,
             [](T& c, std::span<const Variant> a) {
                 // The width is clamped like any coordinate; the index goes to the header as
                 // given.
                 c.SetColumnWidth(a[0].raw(), ClampCoordinate(a[1].raw()));
                 return Variant();
             })
        .Add(u"GetColumnText", {com::VT_I4}, com::VT_BSTR,
             [](T& c, std::span<const Variant> a) { return Variant::Text(c.GetColumnText(a[0].raw())); })
        .Add(u"SetColumnText", {com::VT_I4, com::VT_BSTR}, com::VT_VOID,
             [](T& c, std::span<const Variant> a) {
                 // The share is recomputed from the new text and the column's current icon, so it
                 // always covers both texts. The text changes only when RechargeColumn allows it.
                 if (RechargeColumn(c, a[0].raw(), TextOf(a[1]), c.GetColumnIcon(a[0].raw()))) {
                     c.SetColumnText(a[0].raw(), TextOf(a[1]));
                 }
                 return Variant();
             })
        .Add(u"GetColumnIcon", {com::VT_I4}, com::VT_BSTR,
             [](T& c, std::span<const Variant> a) { return Variant::Text(c.GetColumnIcon(a[0].raw())); })
        .Add(u"SetColumnIcon", {com::VT_I4, com::VT_BSTR}, com::VT_VOID,
             [](T& c, std::span<const Variant> a) {
                 // Mirrors SetColumnText: the share is recomputed from the current text and the
                 // new icon.
                 if (RechargeColumn(c, a[0].raw(), c.GetColumnText(a[0].raw()), TextOf(a[1]))) {
                     c.SetColumnIcon(a[0].raw(), TextOf(a[1]));
                 }
                 return Variant();
             })
        .Coordinate(u"GetSepWidth", &T::GetSepWidth, u"SetSepWidth", &T::SetSepWidth)
        .Name(u"GetSepImage", &T::GetSepImage, u"SetSepImage", &T::SetSepImage)
        .Name(u"GetListCtrl", &T::GetListCtrl, u"SetListCtrl", &T::SetListCtrl)
        .Coordinate(u"GetBorderWidth", &T::GetBorderWidth, u"SetBorderWidth", &T::SetBorderWidth)
        .Name(u"GetItemStyle", &T::GetItemStyle, u"SetItemStyle", &T::SetItemStyle)
        .Coordinate(u"GetItemIconX", &T::GetItemIconX, u"SetItemIconX", &T::SetItemIconX)
        .Coordinate(u"GetItemIconY", &T::GetItemIconY, u"SetItemIconY", &T::SetItemIconY)
        .Coordinate(u"GetItemIconWidth", &T::GetItemIconWidth, u"SetItemIconWidth", &T::SetItemIconWidth)
        .Coordinate(u"GetItemIconHeight", &T::GetItemIconHeight, u"SetItemIconHeight", &T::SetItemIconHeight)
        .Name(u"GetSortStyle", &T::GetSortStyle, u"SetSortStyle", &T::SetSortStyle)
        .Coordinate(u"GetSortX", &T::GetSortX, u"SetSortX", &T::SetSortX)
        .Coordinate(u"GetSortY", &T::GetSortY, u"SetSortY", &T::SetSortY)
        .Coordinate(u"GetSortWidth", &T::GetSortWidth, u"SetSortWidth", &T::SetSortWidth)
        .Coordinate(u"GetSortHeight", &T::GetSortHeight, u"SetSortHeight", &T::SetSortHeight)
        .Name(u"GetCheckBoxImage", &T::GetCheckBoxImage, u"SetCheckBoxImage", &T::SetCheckBoxImage)
        .Int(u"GetShowCheckBox", &T::GetShowCheckBox, u"SetShowCheckBox", &T::SetShowCheckBox)
        .Coordinate(u"GetCheckBoxX", &T::GetCheckBoxX, u"SetCheckBoxX", &T::SetCheckBoxX)
        .Coordinate(u"GetCheckBoxY", &T::GetCheckBoxY, u"SetCheckBoxY", &T::SetCheckBoxY)
        .Coordinate(u"GetCheckBoxWidth", &T::GetCheckBoxWidth, u"SetCheckBoxWidth", &T::SetCheckBoxWidth)
        .Coordinate(u"GetCheckBoxHeight", &T::GetCheckBoxHeight, u"SetCheckBoxHeight", &T::SetCheckBoxHeight);
    return m.take();
}

// The list's members; the tree list's come after them, in the same numbering.
template <class T>
void AddListMembers(Members<T>& m) {
    // Templated so that the list and the tree list each get these lambdas cast to their own class.
    m.Add(u"InsertRow", {com::VT_I4, com::VT_BSTR}, com::VT_DISPATCH,
          [](T& c, std::span<const Variant> a) {
              // The row is made first and charged afterwards, because its cost is that of the
              // controls it was cloned with.
              duPlugin* row = c.InsertRow(a[0].raw(), TextOf(a[1]));
              // A null row, meaning nothing was made, comes back as a null object without any
              // charge.
              if (row && !ChargeRow(c, *row)) {
                  // Undoes the insert when the budget refuses. -1 appended the row, so it sits at
                  // GetRowCount() - 1; with 5 rows, InsertRow(-1) puts the row at 4, and a refusal
                  // deletes row 4.
                  c.DeleteRow(a[0].raw() == -1 ? c.GetRowCount() - 1 : a[0].raw());
                  return ObjectResult(nullptr);
              }
              return ObjectResult(row);
          })
        .Add(u"GetRow", {com::VT_I4}, com::VT_DISPATCH,
             [](T& c, std::span<const Variant> a) { return ObjectResult(c.GetRow(a[0].raw())); })
        .Add(u"GetRowCount", {}, com::VT_I4, [](T& c, auto) { return Variant::Int(c.GetRowCount()); })
        .Add(u"GetTotalHeight", {}, com::VT_I4, [](T& c, auto) { return Variant::Int(c.GetTotalHeight()); })
        .Add(u"GetFirstVisibleRow", {}, com::VT_DISPATCH, [](T& c, auto) { return ObjectResult(c.GetFirstVisibleRow()); })
        .Add(u"SwapRows", {com::VT_I4, com::VT_I4}, com::VT_I4,
             [](T& c, std::span<const Variant> a) { return Variant::Int(c.SwapRows(a[0].raw(), a[1].raw())); })
        .Add(u"DeleteRow", {com::VT_I4}, com::VT_I4,
             [](T& c, std::span<const Variant> a) { return Variant::Int(c.DeleteRow(a[0].raw())); })
        .Add(u"ScrollToTop", {}, com::VT_VOID,
             [](T& c, auto) {
                 c.ScrollToTop();
                 return Variant();
             })
        .Add(u"ScrollRows", {com::VT_I4}, com::VT_VOID,
             [](T& c, std::span<const Variant> a) {
                 c.ScrollRows(a[0].raw());
                 return Variant();
             })
        .Add(u"ScrollHorz", {com::VT_I4}, com::VT_VOID,
             [](T& c, std::span<const Variant> a) {
                 c.ScrollHorz(a[0].raw());
                 return Variant();
             })
        .Add(u"SyncColumnWidths", {}, com::VT_VOID,
             [](T& c, auto) {
                 c.SyncColumnWidths();
                 return Variant();
             })
        .Add(u"SetColumnWidth", {com::VT_I4, com::VT_I4}, com::VT_VOID,
             [](T& c, std::span<const Variant> a) {
                 // The same clamp as the header's SetColumnWidth.
                 c.SetColumnWidth(a[0].raw(), ClampCoordinate(a[1].raw()));
                 return Variant();
             })
        .Add(u"GetSelectedRowIndex", {}, com::VT_I4, [](T& c, auto) { return Variant::Int(c.GetSelectedRowIndex()); })
        .Add(u"SelectRow", {com::VT_I4}, com::VT_VOID,
             [](T& c, std::span<const Variant> a) {
                 c.SelectRow(a[0].raw());
                 return Variant();
             })
        .Name(u"GetHeaderCtrl", &T::GetHeaderCtrl, u"SetHeaderCtrl", &T::SetHeaderCtrl);
}

// The list control's members are exactly the shared list members.
std::vector<FuncDesc> ListMembers() {
    Members<duListCtrl> m;
    AddListMembers(m);
    return m.take();
}

// The same builder carries on after the list members, so a tree list answers every list member
// under the same id a list uses, and its own members come after them.
std::vector<FuncDesc> TreeListMembers() {
    using T = duTreeListCtrl;
    Members<T> m;
    AddListMembers(m);
    // From here on, the ids continue past the last list member.
    m.Add(u"GetRootItem", {}, com::VT_I4, [](T& c, auto) { return HandleResult(c.GetRootItem()); })
        .Add(u"InsertItem", {com::VT_I4, com::VT_I4, com::VT_BSTR}, com::VT_I4,
             [](T& c, std::span<const Variant> a) {
                 // Unlike the tree, the item is inserted first and its row charged afterwards,
                 // since the cost is that of the row's controls.
                 const ItemHandle h = c.InsertItem(HandleOf(a[0]), HandleOf(a[1]), TextOf(a[2]));
                 // kNoItem means nothing was inserted; an item without a row is not charged.
                 duPlugin* row = h == kNoItem ? nullptr : c.GetItemRow(h);
                 if (row && !ChargeRow(c, *row)) {
                     // Over budget: the item is deleted again and the script gets kNoItem.
                     c.DeleteItem(h);
                     return HandleResult(kNoItem);
                 }
                 return HandleResult(h);
             })
        .Add(u"DeleteItem", {com::VT_I4}, com::VT_I4,
             [](T& c, std::span<const Variant> a) { return Variant::Int(c.DeleteItem(HandleOf(a[0]))); })
        .Add(u"GetItemIndex", {com::VT_I4}, com::VT_I4,
             [](T& c, std::span<const Variant> a) { return Variant::Int(c.GetItemIndex(HandleOf(a[0]))); })
        .Item(u"GetNextItem", &T::GetNextItem)
        .Add(u"Expand", {com::VT_I4, com::VT_BOOL}, com::VT_I4,
             [](T& c, std::span<const Variant> a) { return Variant::Int(c.Expand(HandleOf(a[0]), a[1].boolean())); })
        .Item(u"GetNextVisibleItem", &T::GetNextVisibleItem)
        .Add(u"GetSelectedItem", {}, com::VT_I4, [](T& c, auto) { return HandleResult(c.GetSelectedItem()); })
        .Add(u"SelectItem", {com::VT_I4}, com::VT_I4,
             [](T& c, std::span<const Variant> a) { return Variant::Int(c.SelectItem(HandleOf(a[0]))); })
        .Add(u"GetItemRow", {com::VT_I4}, com::VT_DISPATCH,
             [](T& c, std::span<const Variant> a) { return ObjectResult(c.GetItemRow(HandleOf(a[0]))); })
        .Add(u"IsExpanded", {com::VT_I4}, com::VT_BOOL,
             [](T& c, std::span<const Variant> a) { return Variant::Bool(c.IsExpanded(HandleOf(a[0]))); })
        .Item(u"GetParentItem", &T::GetParentItem)
        .Item(u"GetNextSiblingItem", &T::GetNextSiblingItem)
        .Item(u"GetFirstChildItem", &T::GetFirstChildItem)
        .Add(u"SetCheck", {com::VT_I4, com::VT_BOOL, com::VT_BOOL}, com::VT_VOID,
             [](T& c, std::span<const Variant> a) {
                 c.SetCheck(HandleOf(a[0]), a[1].boolean(), a[2].boolean());
                 return Variant();
             });
    return m.take();
}

std::vector<FuncDesc> TreeListItemMembers() {
    using T = duTreeListItem;
    Members<T> m;
    // Plain stored integers; nothing here is clamped or checked.
    m.Int(u"GetLevel", &T::GetLevel, u"SetLevel", &T::SetLevel)
        .Int(u"GetExpanded", &T::GetExpanded, u"SetExpanded", &T::SetExpanded)
        .Int(u"GetHasCheckBox", &T::GetHasCheckBox, u"SetHasCheckBox", &T::SetHasCheckBox)
        .Int(u"GetCheckState", &T::GetCheckState, u"SetCheckState", &T::SetCheckState)
        .Add(u"GetItem", {}, com::VT_I4, [](T& c, auto) { return HandleResult(c.GetItem()); })
        .Add(u"SetItem", {com::VT_I4}, com::VT_VOID,
             [](T& c, std::span<const Variant> a) {
                 // The handle keeps its bits through HandleOf, reserved values included.
                 c.SetItem(HandleOf(a[0]));
                 return Variant();
             })
        .Add(u"LayoutContent", {}, com::VT_VOID, [](T& c, auto) {
            c.LayoutContent();
            return Variant();
        });
    return m.take();
}

}  // namespace

// Registers the five data-view interfaces under their class names, each member list built fresh by
// its function.
void RegisterDataViewTypeInfo() {
    RegisterTypeInfo(MakeControlTypeInfo(u"duTreeCtrl", TreeMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duHeaderCtrl", HeaderMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duListCtrl", ListMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duTreeListCtrl", TreeListMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duTreeListItem", TreeListItemMembers()));
}

}  // namespace vexlo::ui
