/*
 * Maps element names to functions that create controls. A constant table pairs each lowercase
 * element name with a class name. BaseCreators turns each entry into a creator of a
 * duGenericControl that reports that class name, except "duwindow", which builds a real duWindow.
 * RegisterPluginClass overwrites entries in a static map keyed by the ASCII-lowercased name.
 * Family registrars are remembered so ResetPluginFactory can rebuild the base map and run them
 * again.
 */
#include "ui/core/windows/plugin_factory.h"

#include <map>
#include <string>

#include <algorithm>
#include <vector>

#include "ui/core/resources/style_group.h"
#include "ui/core/support/wide_text.h"
#include "ui/core/windows/du_window.h"
#include "ui/core/windows/window_manager.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

// The class name points at a string literal with static storage, so a generic control may keep the
// pointer for its whole life.
struct FactoryEntry {
    std::u16string_view element;
    const char16_t* className;
};

// Element names are all lowercase ASCII and each appears once, so they match the keys LowerAscii
// produces and FactoryClassName can stop at its first match.
constexpr FactoryEntry kFactoryTable[] = {
    {u"duwindow", u"duWindow"},
    {u"button", u"duButton"},
    {u"layout", u"duLayout"},
    {u"tabbutton", u"duTabButton"},
    {u"checkbox", u"duCheckBox"},
    {u"radio", u"duRadio"},
    {u"static", u"duStatic"},
    {u"edit", u"duEdit"},
    {u"scrollbar", u"duScroll"},
    {u"scrollview", u"duScrollView"},
    {u"reportview", u"duReportView"},
    {u"listbox", u"duListBox"},
    {u"combobox", u"duComboBox"},
    {u"listboxex", u"duListBoxEx"},
    {u"impanelnode", u"duIMPanelNode"},
    {u"scrollcontainer", u"duScrollContainer"},
    {u"spin", u"duSpin"},
    {u"hwndobj", u"duHwndObj"},
    {u"gifctrl", u"duGifCtrl"},
    {u"ledtimer", u"duLEDTimer"},
    {u"menubar", u"duMenuBar"},
    {u"outlookbar", u"duOutlookBar"},
    {u"progress", u"duProgress"},
    {u"slider", u"duSlider"},
    {u"splitter", u"duSplitter"},
    {u"treectrl", u"duTreeCtrl"},
    {u"link", u"duLink"},
    {u"xmlstatic", u"duXmlStatic"},
    {u"staticex", u"duStaticEx"},
    {u"menuitem", u"duMenuItem"},
    {u"page", u"duPage"},
    {u"headerctrl", u"duHeaderCtrl"},
    {u"listctrl", u"duListCtrl"},
    {u"treelistctrl", u"duTreeListCtrl"},
    {u"treelistitem", u"duTreeListItem"},
    {u"flash", u"duFlash"},
    {u"animation", u"duAnimation"},
    {u"gridlayout", u"duGridLayout"},
    {u"pie", u"duPie"},
    {u"menu", u"duMenu"},
    {u"mledit", u"duMLEdit"},
    {u"remotectrl", u"duRemoteCtrl"},
};

using CreatorTable = std::map<std::u16string, PluginCreator, std::less<>>;

CreatorTable BaseCreators() {
    CreatorTable m;
    for (const FactoryEntry& e : kFactoryTable) {
        const char16_t* name = e.className;
        // Only the class-name pointer is captured; each call builds a fresh generic control.
        m.emplace(std::u16string(e.element), [name] { return ObjectPtr<duPlugin>(new duGenericControl(name)); });
    }
    // Replaces the generic creator the loop stored for "duwindow", because emplace does not
    // overwrite and the loop runs first.
    m[u"duwindow"] = [] { return ObjectPtr<duPlugin>(new duWindow()); };
    return m;
}

CreatorTable& Creators() {
    // A function-local static, built on the first call, so a registration made during static
    // initialization still finds a constructed map.
    static CreatorTable creators = BaseCreators();
    return creators;
}

std::vector<ControlFamilyRegistrar>& Families() {
    // Kept in registration order; ResetPluginFactory reruns them in that order, so a later family
    // wins any name two families share.
    static std::vector<ControlFamilyRegistrar> families;
    return families;
}

}  // namespace

const char16_t* FactoryClassName(std::u16string_view elementName) {
    for (const FactoryEntry& e : kFactoryTable) {
        if (EqualsNoCase(e.element, elementName)) return e.className;
    }
    return nullptr;
}

void RegisterPluginClass(std::u16string_view elementName, PluginCreator creator) {
    // An empty creator can be stored here; CreatePluginByType then returns null for that name.
    Creators()[LowerAscii(elementName)] = std::move(creator);
}

void RegisterControlFamily(ControlFamilyRegistrar registrar) {
    if (!registrar) return;
    auto& families = Families();
    // The duplicate test compares function pointers; the registrar still runs on every call, even
    // when it is already listed.
    if (std::find(families.begin(), families.end(), registrar) == families.end()) families.push_back(registrar);
    registrar();
}

void ResetPluginFactory() {
    // Drops every RegisterPluginClass made outside a registered family, because the whole map is
    // replaced.
    Creators() = BaseCreators();
    for (ControlFamilyRegistrar registrar : Families()) registrar();
}

void DrawPluginStyle(duPlugin& plugin, gfx::DrawContext& dc) {
    if (!*plugin.GetStyle()) return;
    WindowRecord* record = GetWindowRecord(plugin.GetHwnd());
    if (!record || !record->windowManager) return;
    duResManager* res = record->windowManager->GetResManager();
    if (!res) return;
    auto* group = static_cast<duStyleGroup*>(res->GetResObj(plugin.GetStyle(), kResStyleGroup));
    if (!group) return;
    gfx::Rect r;
    plugin.GetRect(&r);
    // The rectangle starts at 0,0, so the drawing is placed relative to the context's origin, not
    // the control's position in its parent.
    group->Draw(dc, gfx::Rect{0, 0, r.width(), r.height()}, plugin.GetState(), plugin.GetText(), plugin.GetAlpha());
}

void duGenericControl::DrawObject(gfx::DrawContext& dc) { DrawPluginStyle(*this, dc); }

ObjectPtr<duPlugin> CreatePluginByType(std::u16string_view elementName) {
    auto& creators = Creators();
    auto it = creators.find(LowerAscii(elementName));
    // An unknown name or an empty creator gives null.
    if (it == creators.end() || !it->second) return nullptr;
    ObjectPtr<duPlugin> plugin = it->second();
    if (!plugin) return nullptr;
    AssignTypeInfo(*plugin);
    // A class without an interface of its own still offers what every control has.
    if (!plugin->typeInfo()) plugin->SetTypeInfo(GetTypeInfoByName(u"duPlugin"));
    return plugin;
}

}  // namespace vexlo::ui
