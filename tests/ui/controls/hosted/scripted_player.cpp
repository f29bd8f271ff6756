/*
 * Implements the player declared in the header. Register installs a factory that builds a
 * ScriptedPlayer and also keeps it in a function-local static, so a test can reach the instance
 * the container created through Last(). The container then drives it through the OLE methods. Each
 * of those appends its argument to a public vector that the test inspects, while DoVerb creates a
 * child window that Close destroys. Events go out when the test calls Fire or FireReady, through
 * one of the two connection points the constructor creates and the destructor clears.
 */
#include "tests/ui/controls/hosted/scripted_player.h"

#include "platform/com/class_registry.h"
#include "platform/com/type_info.h"
#include "platform/movie/player_object.h"
#include "platform/win/window_api.h"

namespace vexlo::ui::testing {
namespace {

// Class id the factory is registered under; Unregister revokes by the same value.
constexpr com::CLSID kScriptedClass{0x2B6E51A8u, 0x0C3F, 0x4E19, {0xA4, 0x07, 0x6D, 0x38, 0x91, 0xC2, 0x5E, 0x0B}};
// Function-local static, so the reference exists on first use; it is replaced on each creation and
// reset by Unregister.
com::Ref<ScriptedPlayer>& LastMade() {
    static com::Ref<ScriptedPlayer> last;
    return last;
}

// Procedure of the player's child window: every message goes to the default handling, so the
// window reacts to nothing of its own.
intptr_t QuietProc(win::Window w, uint32_t msg, uintptr_t wp, intptr_t lp) { return win::DefWindowProc(w, msg, wp, lp); }

}  // namespace

void ScriptedPlayer::Register() {
    movie::RegisterPlayerEventNames();
    com::RegisterClassObject(movie::kMoviePlayerProgId, kScriptedClass, [] {
        auto* made = new ScriptedPlayer();
        LastMade() = com::Ref<ScriptedPlayer>(made);
        // The object is handed out through its IOleObject base, the same base QueryInterface
        // returns for IUnknown, so identity comparisons between the two match.
        return com::Ref<com::IUnknown>::Adopt(static_cast<com::IOleObject*>(made));
    });
}

// Revokes the factory before dropping the reference, so no later creation refills it.
void ScriptedPlayer::Unregister() {
    com::RevokeClassObject(kScriptedClass);
    LastMade().reset();
}

// Null before any player has been made and after Unregister.
ScriptedPlayer* ScriptedPlayer::Last() { return LastMade().get(); }

// Both points have this object as their container; the second uses kUndescribedEvents, whose
// events arrive without a description.
ScriptedPlayer::ScriptedPlayer() {
    described = com::ConnectionPoint::Create(this, movie::DIID_ShockwaveFlashEvents);
    undescribed = com::ConnectionPoint::Create(this, kUndescribedEvents);
}

ScriptedPlayer::~ScriptedPlayer() {
    described->Clear();
    undescribed->Clear();
}

// IUnknown maps to the IOleObject base and IOleWindow to the IOleInPlaceObject base; any other id
// clears out and fails.
com::HRESULT ScriptedPlayer::QueryInterface(const com::IID& iid, void** out) {
    if (iid == com::IID_IUnknown || iid == com::IID_IOleObject) {
        *out = static_cast<com::IOleObject*>(this);
    } else if (iid == com::IID_IOleWindow || iid == com::IID_IOleInPlaceObject) {
        *out = static_cast<com::IOleInPlaceObject*>(this);
    } else if (iid == com::IID_IConnectionPointContainer) {
        *out = static_cast<com::IConnectionPointContainer*>(this);
    } else if (iid == movie::IID_IShockwaveFlash) {
        *out = static_cast<movie::IShockwaveFlash*>(this);
    } else {
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    // Each successful request adds one reference the caller must Release.
    AddRef();
    return com::S_OK;
}

// The count starts at 1, so a fresh object is deleted at its first Release unless a reference was
// added.
uint32_t ScriptedPlayer::Release() {
    uint32_t left = --count;
    if (left == 0) delete this;
    return left;
}

// Keeps the site until Close resets it.
com::HRESULT ScriptedPlayer::SetClientSite(com::IOleClientSite* s) {
    site = com::Ref<com::IOleClientSite>(s);
    return com::S_OK;
}

com::HRESULT ScriptedPlayer::GetClientSite(com::IOleClientSite** out) {
    *out = com::Ref<com::IOleClientSite>(site).Detach();
    return com::S_OK;
}

// With a null position the window is created empty at the origin; the result reports whether
// creation succeeded.
com::HRESULT ScriptedPlayer::DoVerb(int32_t verb, com::IOleClientSite*, win::Window p, const gfx::Rect* position) {
    verbs.push_back(verb);
    parent = p;
    activatedAt = position ? *position : gfx::Rect{};
    win::WindowClass wc;
    wc.proc = &QuietProc;
    wc.name = u"ScriptedPlayerWindow";
    win::RegisterClass(wc);
    // Size comes from the rectangle: {10, 20, 110, 70} gives a 100 by 50 window at (10, 20).
    window = win::CreateWindowEx(0, u"ScriptedPlayerWindow", u"", win::WS_CHILD, activatedAt.left, activatedAt.top,
                                 activatedAt.width(), activatedAt.height(), p, 0, 0, nullptr);
    return window ? com::S_OK : com::E_FAIL;
}

// The save option is recorded even when the window is already gone; IsWindow guards a second Close
// or one after a failed DoVerb.
com::HRESULT ScriptedPlayer::Close(uint32_t saveOption) {
    closes.push_back(saveOption);
    if (win::IsWindow(window)) win::DestroyWindow(window);
    site.reset();
    return com::S_OK;
}

// E_FAIL when DoVerb has not made a window or creation failed.
com::HRESULT ScriptedPlayer::GetWindow(win::Window* out) {
    *out = window;
    return window ? com::S_OK : com::E_FAIL;
}

// Records the position only; the clip is ignored and the window is not moved.
com::HRESULT ScriptedPlayer::SetObjectRects(const gfx::Rect* position, const gfx::Rect*) {
    objectRects.push_back(*position);
    return com::S_OK;
}

// Enumerates both points, described first.
com::HRESULT ScriptedPlayer::EnumConnectionPoints(com::IEnumConnectionPoints** out) {
    *out = com::ConnectionPointEnumerator::Create(
               {com::Ref<com::IConnectionPoint>(described.get()), com::Ref<com::IConnectionPoint>(undescribed.get())})
               .Detach();
    return com::S_OK;
}

// Lookup by id always fails, so a container reaches the points only through EnumConnectionPoints.
com::HRESULT ScriptedPlayer::FindConnectionPoint(const com::IID&, com::IConnectionPoint** out) {
    *out = nullptr;
    return com::CONNECT_E_NOCONNECTION;
}

com::HRESULT ScriptedPlayer::get_Movie(std::u16string* out) {
    *out = movie;
    return com::S_OK;
}

// Each write is also appended, so a test sees repeated writes of the same value.
com::HRESULT ScriptedPlayer::put_Movie(std::u16string_view m) {
    movie = m;
    movieWrites.emplace_back(m);
    return com::S_OK;
}

com::HRESULT ScriptedPlayer::get_AllowFullScreen(std::u16string* out) {
    *out = allowFullScreen;
    return com::S_OK;
}

com::HRESULT ScriptedPlayer::put_AllowFullScreen(std::u16string_view allow) {
    allowFullScreen = allow;
    return com::S_OK;
}

// The request is recorded before the failCalls check, so failed calls still appear in requests.
// Any request containing jwGetState gets stateReply, and every other request gets <undefined/>.
com::HRESULT ScriptedPlayer::CallFunction(std::u16string_view request, std::u16string* reply) {
    requests.emplace_back(request);
    if (failCalls) return com::E_FAIL;
    *reply = request.find(u"jwGetState") != std::u16string_view::npos ? stateReply : u"<undefined/>";
    return com::S_OK;
}

// Arguments are given first to last; InCallOrder builds the dispatch parameters from that order.
void ScriptedPlayer::Fire(com::DispId member, std::initializer_list<com::Variant> callOrder, bool onUndescribed) {
    (onUndescribed ? undescribed : described)->FireDispatch(member, com::DispParams::InCallOrder(callOrder));
}

// Fires FlashCall on the described point with a playerReady invoke and no arguments.
void ScriptedPlayer::FireReady() {
    Fire(movie::kEventFlashCall,
         {com::Variant::Text(u"<invoke name=\"playerReady\" returntype=\"xml\"><arguments></arguments></invoke>")});
}

}  // namespace vexlo::ui::testing
