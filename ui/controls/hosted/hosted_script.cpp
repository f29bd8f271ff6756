// The script interfaces of the hosted-window controls. A held window's handle means
// nothing to a script, so the held-window control offers whether it holds one and the
// release; the remote view offers its names, its remote size and its offsets.
#include <functional>
#include <string>

#include "ui/controls/hosted/hosted_script.h"
#include "ui/controls/hosted/hwnd_obj.h"
#include "ui/controls/hosted/remote_ctrl.h"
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
using script_members::CoordinateOf;

// Offsets 0 and 1 are the member identifiers of the held-window type.
std::vector<FuncDesc> HeldWindowMembers() {
    std::vector<FuncDesc> m;
    m.push_back(Member<duHwndObj>(0, u"HasWindow", {}, com::VT_BOOL,
                                  [](duHwndObj& c, auto) { return Variant::Bool(static_cast<bool>(c.GetWindow())); }));
    m.push_back(Member<duHwndObj>(1, u"Detach", {}, com::VT_BOOL,
                                  [](duHwndObj& c, auto) { return Variant::Bool(static_cast<bool>(c.Detach())); }));
    return m;
}

using RemoteGetText = const char16_t* (duRemoteCtrl::*)() const;
using RemoteSetText = void (duRemoteCtrl::*)(const char16_t*);

// Appends a getter and setter pair at two consecutive offsets and advances the caller's counter
// past both, so members added after it keep counting on.
void AddName(std::vector<FuncDesc>& m, int32_t& offset, const char16_t* getName, RemoteGetText get,
             const char16_t* setName, RemoteSetText set) {
    m.push_back(Member<duRemoteCtrl>(offset++, getName, {}, com::VT_BSTR, [get](duRemoteCtrl& c, auto) {
        // The text the getter returns is copied into a new string held by the result.
        return Variant::Text(std::u16string((c.*get)()));
    }));
    m.push_back(Member<duRemoteCtrl>(offset++, setName, {com::VT_BSTR}, com::VT_VOID,
                                     [set](duRemoteCtrl& c, std::span<const Variant> a) {
                                         (c.*set)(TextOf(a[0]));
                                         return Variant();
                                     }));
}

std::vector<FuncDesc> RemoteViewMembers() {
    std::vector<FuncDesc> m;
    // Offsets follow the order of adding: the three name pairs take 0 to 5, then GetRemoteWidth 6,
    // GetRemoteHeight 7, SetRemoteSize 8, GetHorzPos 9 and GetVertPos 10, so any reordering
    // renumbers them.
    int32_t n = 0;
    AddName(m, n, u"GetVertScrollBar", &duRemoteCtrl::GetVertScrollBar, u"SetVertScrollBar",
            &duRemoteCtrl::SetVertScrollBar);
    AddName(m, n, u"GetHorzScrollBar", &duRemoteCtrl::GetHorzScrollBar, u"SetHorzScrollBar",
            &duRemoteCtrl::SetHorzScrollBar);
    AddName(m, n, u"GetHwndObj", &duRemoteCtrl::GetHwndObj, u"SetHwndObj", &duRemoteCtrl::SetHwndObj);
    m.push_back(Member<duRemoteCtrl>(n++, u"GetRemoteWidth", {}, com::VT_I4,
                                     [](duRemoteCtrl& c, auto) { return Variant::Int(c.GetRemoteWidth()); }));
    m.push_back(Member<duRemoteCtrl>(n++, u"GetRemoteHeight", {}, com::VT_I4,
                                     [](duRemoteCtrl& c, auto) { return Variant::Int(c.GetRemoteHeight()); }));
    m.push_back(Member<duRemoteCtrl>(n++, u"SetRemoteSize", {com::VT_I4, com::VT_I4}, com::VT_VOID,
                                     [](duRemoteCtrl& c, std::span<const Variant> a) {
                                         c.SetRemoteSize(CoordinateOf(a[0]), CoordinateOf(a[1]));
                                         return Variant();
                                     }));
    m.push_back(Member<duRemoteCtrl>(n++, u"GetHorzPos", {}, com::VT_I4,
                                     [](duRemoteCtrl& c, auto) { return Variant::Int(c.xOffset()); }));
    m.push_back(Member<duRemoteCtrl>(n++, u"GetVertPos", {}, com::VT_I4,
                                     [](duRemoteCtrl& c, auto) { return Variant::Int(c.yOffset()); }));
    return m;
}

}  // namespace

// Each of the two control types gets its own script type under its class name.
void RegisterHostedTypeInfo() {
    RegisterTypeInfo(MakeControlTypeInfo(u"duHwndObj", HeldWindowMembers()));
    RegisterTypeInfo(MakeControlTypeInfo(u"duRemoteCtrl", RemoteViewMembers()));
}

}  // namespace vexlo::ui
