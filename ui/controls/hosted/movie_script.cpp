// The script interface of the movie control: its movie, the media operations and the
// full-screen permission. The player object itself stays out of scripts' reach.
#include <functional>
#include <string>

#include "ui/controls/hosted/flash.h"
#include "ui/controls/hosted/movie_script.h"
#include "ui/core/object_model/type_registry.h"
#include "ui/core/script/script_objects.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {
namespace {

using com::FuncDesc;
using com::Variant;

// Wraps a typed callback as a dispatch member whose id is kFamilyMemberBase plus offset. The
// dispatch target is cast back to duFlash, and any other object gets an empty Variant without the
// callback running.
FuncDesc Member(int32_t offset, const char16_t* name, std::vector<com::VarType> args, com::VarType result,
                std::function<Variant(duFlash&, std::span<const Variant>)> call) {
    return FuncDesc{kFamilyMemberBase + offset, name, std::move(args), result,
                    [call](com::IDispatch& d, std::span<const Variant> a) {
                        auto* control = dynamic_cast<duFlash*>(static_cast<duObject*>(&d));
                        return control ? call(*control, a) : Variant();
                    }};
}

// An argument that carries no text reads as an empty string, so SetUrl and SetMedia always receive
// a valid pointer.
const char16_t* TextOf(const Variant& v) {
    const std::u16string* text = v.text();
    return text ? text->c_str() : u"";
}

std::vector<FuncDesc> MovieMembers() {
    std::vector<FuncDesc> m;
    // Member ids follow push order: HasWindow is offset 0, SetUrl 2, SetAllowFullScreen 9 and
    // IsPlayerReady 10. Inserting or reordering entries changes the ids that scripts see.
    int32_t n = 0;
    m.push_back(Member(n++, u"HasWindow", {}, com::VT_BOOL,
                       [](duFlash& c, auto) { return Variant::Bool(static_cast<bool>(c.GetWindow())); }));
    m.push_back(Member(n++, u"GetUrl", {}, com::VT_BSTR,
                       [](duFlash& c, auto) { return Variant::Text(std::u16string(c.GetUrl())); }));
    m.push_back(Member(n++, u"SetUrl", {com::VT_BSTR}, com::VT_VOID, [](duFlash& c, std::span<const Variant> a) {
        c.SetUrl(TextOf(a[0]));
        return Variant();
    }));
    m.push_back(Member(n++, u"SetMedia", {com::VT_BSTR}, com::VT_BOOL, [](duFlash& c, std::span<const Variant> a) {
        // The script receives SetMedia's success as its boolean result.
        return Variant::Bool(c.SetMedia(TextOf(a[0])));
    }));
    m.push_back(Member(n++, u"StopMedia", {}, com::VT_VOID, [](duFlash& c, auto) {
        c.StopMedia();
        return Variant();
    }));
    m.push_back(Member(n++, u"GetPlayerState", {}, com::VT_I4,
                       [](duFlash& c, auto) { return Variant::Int(c.GetPlayerState()); }));
    m.push_back(Member(n++, u"PauseMedia", {}, com::VT_VOID, [](duFlash& c, auto) {
        c.PauseMedia();
        return Variant();
    }));
    m.push_back(Member(n++, u"GetMediaPath", {}, com::VT_BSTR,
                       [](duFlash& c, auto) { return Variant::Text(std::u16string(c.GetMediaPath())); }));
    m.push_back(Member(n++, u"GetAllowFullScreen", {}, com::VT_BOOL,
                       [](duFlash& c, auto) { return Variant::Bool(c.GetAllowFullScreen()); }));
    m.push_back(Member(n++, u"SetAllowFullScreen", {com::VT_BOOL}, com::VT_VOID,
                       [](duFlash& c, std::span<const Variant> a) {
                           // The single argument is read as a boolean, per the one-entry VT_BOOL
                           // signature declared above.
                           c.SetAllowFullScreen(a[0].boolean());
                           return Variant();
                       }));
    m.push_back(Member(n++, u"IsPlayerReady", {}, com::VT_BOOL,
                       [](duFlash& c, auto) { return Variant::Bool(c.IsPlayerReady()); }));
    return m;
}

}  // namespace

// Registers the eleven members under the type name "duFlash"; RegisterMovieControls reaches this
// through its family callback.
void RegisterMovieTypeInfo() { RegisterTypeInfo(MakeControlTypeInfo(u"duFlash", MovieMembers())); }

}  // namespace vexlo::ui
