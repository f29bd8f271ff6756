/*
 * Builds the type descriptions through which scripts reach controls, the window manager and the
 * resource manager, and registers them. Each member pairs a dispatch id, name, parameter and
 * result types with a lambda that casts the dispatched object back to its concrete class and calls
 * it. A control description is the shared member list with any family members appended. Members
 * that change a control repaint it, and SetText charges its text against the skin's creation
 * budget first.
 */
#include "ui/core/script/script_objects.h"

#include "ui/core/object_model/type_registry.h"
#include "ui/core/resources/res_manager.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_manager.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

using com::FuncDesc;
using com::Variant;

// The cast is unchecked, so a control member may only be reached through a control's own Invoke.
duPlugin& PluginOf(com::IDispatch& self) { return static_cast<duPlugin&>(static_cast<duObject&>(self)); }

Variant ObjectOrNull(duObject* object) { return Variant::Object(static_cast<com::IDispatch*>(object)); }

// A null text from the library becomes an empty text.
Variant TextOf(const char16_t* text) { return Variant::Text(text ? std::u16string(text) : std::u16string()); }

// An argument that carries no text reads as empty.
const char16_t* TextArg(const Variant& v) { return v.text() ? v.text()->c_str() : u""; }

// A changed control is painted once the script's call has returned.
void Repaint(duPlugin& plugin) { InvalidatePlugin(&plugin, 1); }

// Hiding leaves the control's area to its parent, so the parent repaints.
void RepaintAfterShowing(duPlugin& plugin) {
    if (duPlugin* parent = plugin.GetParent()) {
        InvalidatePlugin(parent, 1);
    } else {
        Repaint(plugin);
    }
}

// Interface identifiers are made from the type name so every interface has its own.
com::IID InterfaceIdOf(std::u16string_view name) {
    // Each code unit is XORed into the hash, which is then multiplied. Only the first field
    // depends on the name; the rest is the same for every interface.
    uint32_t hash = 2166136261u;
    for (char16_t c : name) hash = (hash ^ c) * 16777619u;
    return com::IID{hash, 0x7658, 0x6C6F, {0x53, 0x43, 0x52, 0x49, 0x50, 0x54, 0x00, 0x01}};
}

FuncDesc Member(com::DispId id, std::u16string name, std::vector<com::VarType> params, com::VarType result,
                com::MemberCall call) {
    return FuncDesc{id, std::move(name), std::move(params), result, std::move(call)};
}

// Ids 1 to 24 are common to every control description. Family members come after them, and because
// the bridge keeps the first member of a name, a family member that reuses a shared name cannot be
// called by name.
std::vector<FuncDesc> SharedControlMembers() {
    using namespace com;
    // Builds a member with no parameters from a function that reads the control.
    auto getter = [](DispId id, std::u16string name, VarType type, Variant (*read)(duPlugin&)) {
        return Member(id, std::move(name), {}, type, [read](IDispatch& self, std::span<const Variant>) {
            return read(PluginOf(self));
        });
    };
    std::vector<FuncDesc> m;
    m.push_back(getter(1, u"GetName", VT_BSTR, [](duPlugin& p) { return TextOf(p.GetName()); }));
    m.push_back(getter(2, u"GetType", VT_BSTR, [](duPlugin& p) { return TextOf(p.GetType()); }));
    m.push_back(getter(3, u"GetText", VT_BSTR, [](duPlugin& p) { return TextOf(p.GetText()); }));
    m.push_back(Member(4, u"SetText", {VT_BSTR}, VT_VOID, [](IDispatch& self, std::span<const Variant> a) {
        duPlugin& p = PluginOf(self);
        const char16_t* text = TextArg(a[0]);
        // Past the skin's creation budget the text stays as it was.
        if (!p.scriptCharges().text.Set(CreationBudgetOf(&p), TextCharge(text))) return Variant();
        p.SetText(text);
        Repaint(p);
        return Variant();
    }));
    m.push_back(getter(5, u"IsVisible", VT_BOOL, [](duPlugin& p) { return Variant::Bool(p.IsVisible() != 0); }));
    m.push_back(Member(6, u"SetVisible", {VT_BOOL}, VT_VOID, [](IDispatch& self, std::span<const Variant> a) {
        duPlugin& p = PluginOf(self);
        // The control is checked again after SetPluginVisible, because it can be gone by then; it
        // repaints only when the call returned nonzero.
        PluginRef alive(&p);
        if (SetPluginVisible(&p, a[0].boolean() ? 1 : 0) && alive.alive()) RepaintAfterShowing(p);
        return Variant();
    }));
    m.push_back(getter(7, u"IsDisable", VT_BOOL, [](duPlugin& p) { return Variant::Bool(p.IsDisable() != 0); }));
    m.push_back(Member(8, u"SetDisable", {VT_BOOL}, VT_VOID, [](IDispatch& self, std::span<const Variant> a) {
        duPlugin& p = PluginOf(self);
        p.SetDisable(a[0].boolean() ? 1 : 0);
        Repaint(p);
        return Variant();
    }));
    m.push_back(getter(9, u"IsFocus", VT_BOOL, [](duPlugin& p) { return Variant::Bool(p.IsFocus() != 0); }));
    m.push_back(getter(10, u"GetParent", VT_DISPATCH, [](duPlugin& p) { return ObjectOrNull(p.GetParent()); }));
    m.push_back(getter(11, u"GetFirstChild", VT_DISPATCH, [](duPlugin& p) { return ObjectOrNull(p.GetFirstChild()); }));
    m.push_back(getter(12, u"GetLastChild", VT_DISPATCH, [](duPlugin& p) { return ObjectOrNull(p.GetLastChild()); }));
    m.push_back(getter(13, u"GetPreSibling", VT_DISPATCH, [](duPlugin& p) { return ObjectOrNull(p.GetPreSibling()); }));
    m.push_back(getter(14, u"GetNextSibling", VT_DISPATCH, [](duPlugin& p) { return ObjectOrNull(p.GetNextSibling()); }));
    // Any control of the same window by name, as the control base's own lookup.
    m.push_back(Member(15, u"GetPluginByName", {VT_BSTR}, VT_DISPATCH, [](IDispatch& self, std::span<const Variant> a) {
        return ObjectOrNull(PluginOf(self).GetPluginByName(TextArg(a[0])));
    }));
    // A control below this one by name (nearest first); none outside its subtree.
    m.push_back(Member(16, u"GetChild", {VT_BSTR}, VT_DISPATCH, [](IDispatch& self, std::span<const Variant> a) {
        const std::u16string_view name = TextArg(a[0]);
        duPlugin& p = PluginOf(self);
        // Breadth-first order returns the match nearest this control; the control itself is
        // skipped even when its own name matches.
        for (duPlugin* c : SubtreeBreadthFirst(&p)) {
            if (c != &p && name == c->GetName()) return ObjectOrNull(c);
        }
        return ObjectOrNull(nullptr);
    }));
    m.push_back(getter(17, u"GetPosLeft", VT_I4, [](duPlugin& p) { return Variant::Int(p.GetPosLeft()); }));
    m.push_back(getter(18, u"GetPosTop", VT_I4, [](duPlugin& p) { return Variant::Int(p.GetPosTop()); }));
    m.push_back(getter(19, u"GetPosWidth", VT_I4, [](duPlugin& p) { return Variant::Int(p.GetPosWidth()); }));
    m.push_back(getter(20, u"GetPosHeight", VT_I4, [](duPlugin& p) { return Variant::Int(p.GetPosHeight()); }));
    m.push_back(getter(21, u"GetState", VT_I4, [](duPlugin& p) { return Variant::Int(static_cast<int32_t>(p.GetState())); }));
    m.push_back(getter(22, u"GetAlpha", VT_I4, [](duPlugin& p) { return Variant::Int(p.GetAlpha()); }));
    m.push_back(Member(23, u"SetAlpha", {VT_I4}, VT_VOID, [](IDispatch& self, std::span<const Variant> a) {
        duPlugin& p = PluginOf(self);
        // The raw value goes through as given, with no range check here.
        p.SetAlpha(a[0].raw());
        Repaint(p);
        return Variant();
    }));
    m.push_back(Member(24, u"Redraw", {}, VT_VOID, [](IDispatch& self, std::span<const Variant>) {
        Repaint(PluginOf(self));
        return Variant();
    }));
    return m;
}

duWindowManager& ManagerOf(com::IDispatch& self) {
    return static_cast<duWindowManager&>(static_cast<duObject&>(self));
}

// The root control of the attached window whose skin window is named `name`.
duPlugin* WindowByName(duWindowManager& manager, std::u16string_view name) {
    // The first valid root with the name wins; windows without a record or a valid root are passed
    // over.
    for (int32_t i = 0; i < manager.GetWindowCount(); ++i) {
        WindowRecord* record = manager.FindWindowRecord(manager.GetWindowByIndex(i));
        duPlugin* root = record ? record->root() : nullptr;
        if (root && IsPluginValid(root) && name == root->GetName()) return root;
    }
    return nullptr;
}

com::Ref<com::TypeInfo> WindowManagerTypeInfo() {
    using namespace com;
    std::vector<FuncDesc> m;
    m.push_back(Member(1, u"GetWindowCount", {}, VT_I4, [](IDispatch& self, std::span<const Variant>) {
        return Variant::Int(ManagerOf(self).GetWindowCount());
    }));
    m.push_back(Member(2, u"GetWindow", {VT_BSTR}, VT_DISPATCH, [](IDispatch& self, std::span<const Variant> a) {
        return ObjectOrNull(WindowByName(ManagerOf(self), TextArg(a[0])));
    }));
    m.push_back(Member(3, u"FindPlugin", {VT_BSTR, VT_BSTR}, VT_DISPATCH,
                       [](IDispatch& self, std::span<const Variant> a) {
                           duPlugin* root = WindowByName(ManagerOf(self), TextArg(a[0]));
                           // Looks up the control name within the named window's handle; an
                           // unknown window gives null.
                           return ObjectOrNull(root ? FindPlugin(root->GetHwnd(), TextArg(a[1])) : nullptr);
                       }));
    m.push_back(Member(4, u"GetSkinPath", {}, VT_BSTR, [](IDispatch& self, std::span<const Variant>) {
        return TextOf(ManagerOf(self).GetSkinPath());
    }));
    m.push_back(Member(5, u"GetResManager", {}, VT_DISPATCH, [](IDispatch& self, std::span<const Variant>) {
        return ObjectOrNull(ManagerOf(self).GetResManager());
    }));
    m.push_back(Member(6, u"DebugString", {VT_BSTR}, VT_VOID, [](IDispatch& self, std::span<const Variant> a) {
        ManagerOf(self).DebugString(TextArg(a[0]));
        return Variant();
    }));
    // The interface id comes from the type name, like every other description.
    return TypeInfo::Create(u"duWindowManager", InterfaceIdOf(u"duWindowManager"), std::move(m));
}

duResManager& ResourcesOf(com::IDispatch& self) { return static_cast<duResManager&>(static_cast<duObject&>(self)); }

com::Ref<com::TypeInfo> ResManagerTypeInfo() {
    using namespace com;
    std::vector<FuncDesc> m;
    m.push_back(Member(1, u"GetResObj", {VT_BSTR, VT_I4}, VT_DISPATCH, [](IDispatch& self, std::span<const Variant> a) {
        return ObjectOrNull(ResourcesOf(self).GetResObj(TextArg(a[0]), a[1].raw()));
    }));
    m.push_back(Member(2, u"GetResObjCount", {VT_I4}, VT_I4, [](IDispatch& self, std::span<const Variant> a) {
        return Variant::Int(ResourcesOf(self).GetResObjCount(a[0].raw()));
    }));
    m.push_back(Member(3, u"GetResObjByIndex", {VT_I4, VT_I4}, VT_DISPATCH,
                       [](IDispatch& self, std::span<const Variant> a) {
                           return ObjectOrNull(ResourcesOf(self).GetResObjByIndex(a[0].raw(), a[1].raw()));
                       }));
    return TypeInfo::Create(u"duResManager", InterfaceIdOf(u"duResManager"), std::move(m));
}

}  // namespace

// The shared members come first, so their ids and names take precedence over family members with
// the same name.
com::Ref<com::TypeInfo> MakeControlTypeInfo(std::u16string typeName, std::vector<com::FuncDesc> familyMembers) {
    std::vector<com::FuncDesc> members = SharedControlMembers();
    for (auto& f : familyMembers) members.push_back(std::move(f));
    const com::IID iid = InterfaceIdOf(typeName);
    return com::TypeInfo::Create(std::move(typeName), iid, std::move(members));
}

// duPlugin and duWindow get the shared members only; the two managers get their own descriptions.
void RegisterCoreTypeInfo() {
    RegisterTypeInfo(MakeControlTypeInfo(u"duPlugin"));
    RegisterTypeInfo(MakeControlTypeInfo(u"duWindow"));
    RegisterTypeInfo(WindowManagerTypeInfo());
    RegisterTypeInfo(ResManagerTypeInfo());
}

}  // namespace vexlo::ui
