// The script interface of the report view: columns, rows, cells and styles. Like the
// host's calls, filling rows neither repaints nor (for deletions) updates the bars: a
// script calls UpdateScrollBars when it is done, which repaints.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "ui/controls/data_views/report_view.h"
#include "ui/controls/data_views/report_view_script.h"
#include "ui/core/object_model/geometry_limits.h"
#include "ui/core/object_model/type_registry.h"
#include "ui/core/script/script_objects.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using com::FuncDesc;
using com::Variant;
using View = duReportView;

// Member wraps a typed lambda in a FuncDesc whose id is kFamilyMemberBase plus offset, so each
// member's place in ReportViewMembers' push order fixes its id, and inserting an entry in the
// middle renumbers every later one. The wrapper downcasts the dispatch target to the report view.
// When the target is any other object, `call` never runs and the script gets an empty Variant.
FuncDesc Member(int32_t offset, const char16_t* name, std::vector<com::VarType> args, com::VarType result,
                std::function<Variant(View&, std::span<const Variant>)> call) {
    return FuncDesc{kFamilyMemberBase + offset, name, std::move(args), result,
                    [call](com::IDispatch& d, std::span<const Variant> a) {
                        View* view = dynamic_cast<View*>(static_cast<duObject*>(&d));
                        return view ? call(*view, a) : Variant();
                    }};
}

// A variant without text reads as an empty string rather than null, so every view call below
// receives a usable pointer.
const char16_t* TextOf(const Variant& v) {
    const std::u16string* text = v.text();
    return text ? text->c_str() : u"";
}

// A null from the view, such as the text of a cell that does not exist, becomes an empty Variant
// rather than an empty text, so a script can tell a missing cell from an empty one.
Variant TextOrEmpty(const char16_t* text) { return text ? Variant::Text(text) : Variant(); }

// What the view's cell texts, `units` UTF-16 units together, cost the skin's creation budget.
size_t CellTextCharge(size_t units) { return units * sizeof(char16_t); }

// Offsets count up from 0 in push order: InsertColumn is offset 0, DeleteRow 6, SetCellText 8 and
// UpdateScrollBars 17, the last of the 18 entries.
std::vector<FuncDesc> ReportViewMembers() {
    std::vector<FuncDesc> m;
    int32_t n = 0;
    m.push_back(Member(n++, u"InsertColumn", {com::VT_I4, com::VT_I4, com::VT_BSTR}, com::VT_BOOL,
                       [](View& v, std::span<const Variant> a) {
                           // The second argument goes through ClampCoordinate before it reaches
                           // the view, and the view's nonzero result becomes true.
                           return Variant::Bool(v.InsertColumn(a[0].raw(), ClampCoordinate(a[1].raw()), TextOf(a[2])) != 0);
                       }));
    m.push_back(Member(n++, u"GetRowCount", {}, com::VT_I4, [](View& v, auto) { return Variant::Int(v.GetRowCount()); }));
    m.push_back(Member(n++, u"InsertRow", {com::VT_I4, com::VT_I4}, com::VT_I4, [](View& v, std::span<const Variant> a) {
        return Variant::Int(v.InsertRow(a[0].raw(), a[1].raw()));
    }));
    m.push_back(Member(n++, u"GetColumnCount", {}, com::VT_I4,
                       [](View& v, auto) { return Variant::Int(v.GetColumnCount()); }));
    m.push_back(Member(n++, u"GetColumnWidth", {com::VT_I4}, com::VT_I4,
                       [](View& v, std::span<const Variant> a) { return Variant::Int(v.GetColumnWidth(a[0].raw())); }));
    m.push_back(Member(n++, u"DeleteColumn", {com::VT_I4}, com::VT_BOOL,
                       [](View& v, std::span<const Variant> a) {
                           // After a deletion, the charge is set from the view's remaining text
                           // units at two bytes per UTF-16 unit, so the removed cells' text no
                           // longer counts against the creation budget.
                           const bool done = v.DeleteColumn(a[0].raw()) != 0;
                           v.CellTextCharge().Set(CreationBudgetOf(&v), CellTextCharge(v.CellTextUnits()));
                           return Variant::Bool(done);
                       }));
    m.push_back(Member(n++, u"DeleteRow", {com::VT_I4}, com::VT_BOOL,
                       [](View& v, std::span<const Variant> a) {
                           const bool done = v.DeleteRow(a[0].raw()) != 0;
                           v.CellTextCharge().Set(CreationBudgetOf(&v), CellTextCharge(v.CellTextUnits()));
                           return Variant::Bool(done);
                       }));
    m.push_back(Member(n++, u"GetCellText", {com::VT_I4, com::VT_I4}, com::VT_BSTR,
                       [](View& v, std::span<const Variant> a) { return TextOrEmpty(v.GetCellText(a[0].raw(), a[1].raw())); }));
    m.push_back(Member(n++, u"SetCellText", {com::VT_I4, com::VT_I4, com::VT_BSTR}, com::VT_VOID,
                       [](View& v, std::span<const Variant> a) {
                           // Reading the old text first does two jobs: it confirms that the cell
                           // exists, since a null return changes neither text nor charge, and it
                           // gives the old length for the new total.
                           const char16_t* old = v.GetCellText(a[0].raw(), a[1].raw());
                           if (!old) return Variant();
                           // The new text counts at most kMaxReportCellText units. For example, a
                           // view holding 100 units, an old cell of 10 and a new text of 30 gives
                           // after = 120, which is charged at 240 bytes.
                           const size_t units = std::min(std::u16string_view(TextOf(a[2])).size(), kMaxReportCellText);
                           const size_t after = v.CellTextUnits() - std::u16string_view(old).size() + units;
                           // Past the budget the cell keeps its text.
                           if (!v.CellTextCharge().Set(CreationBudgetOf(&v), CellTextCharge(after))) return Variant();
                           // The text is written only after the budget has accepted the new total.
                           v.SetCellText(a[0].raw(), a[1].raw(), TextOf(a[2]));
                           return Variant();
                       }));
    m.push_back(Member(n++, u"GetCellStyle", {}, com::VT_BSTR, [](View& v, auto) { return Variant::Text(v.GetCellStyle()); }));
    m.push_back(Member(n++, u"SetCellStyle", {com::VT_BSTR}, com::VT_VOID, [](View& v, std::span<const Variant> a) {
        v.SetCellStyle(TextOf(a[0]));
        // A style change repaints at once; SetLineStyle below does not call InvalidatePlugin.
        InvalidatePlugin(&v, 1);
        return Variant();
    }));
    m.push_back(Member(n++, u"GetHeaderHeight", {}, com::VT_I4,
                       [](View& v, auto) { return Variant::Int(v.GetHeaderHeight()); }));
    m.push_back(Member(n++, u"GetLineStyle", {}, com::VT_BSTR, [](View& v, auto) { return Variant::Text(v.GetLineStyle()); }));
    m.push_back(Member(n++, u"SetLineStyle", {com::VT_BSTR}, com::VT_VOID, [](View& v, std::span<const Variant> a) {
        v.SetLineStyle(TextOf(a[0]));
        return Variant();
    }));
    m.push_back(Member(n++, u"GetMultiSelect", {}, com::VT_BOOL,
                       [](View& v, auto) { return Variant::Bool(v.GetMultiSelect() != 0); }));
    m.push_back(Member(n++, u"SetMultiSelect", {com::VT_BOOL}, com::VT_VOID, [](View& v, std::span<const Variant> a) {
        // The script's boolean is passed on to the view as 1 or 0.
        v.SetMultiSelect(a[0].boolean() ? 1 : 0);
        return Variant();
    }));
    m.push_back(Member(n++, u"IsRowSelected", {com::VT_I4}, com::VT_BOOL,
                       [](View& v, std::span<const Variant> a) { return Variant::Bool(v.IsRowSelected(a[0].raw())); }));
    m.push_back(Member(n++, u"UpdateScrollBars", {}, com::VT_VOID, [](View& v, auto) {
        v.UpdateScrollBars();
        InvalidatePlugin(&v, 1);
        return Variant();
    }));
    return m;
}

}  // namespace

// Registers the member table as the control type named duReportView.
void RegisterReportViewTypeInfo() { RegisterTypeInfo(MakeControlTypeInfo(u"duReportView", ReportViewMembers())); }

}  // namespace vexlo::ui
