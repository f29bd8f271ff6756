/*
 * Starts an embedded movie object when the control is created and drives it for the control's
 * lifetime. StartPlayer creates the object from its programmatic name, gives it a FlashSite on the
 * control's window, in-place activates it in the control's rectangle, advises a sink on its
 * connection points and attaches the object's own window. Media operations send external calls
 * through Call, and a "playerReady" event loads any path set earlier. ShutDownPlayer, run after a
 * failed start and on destruction, disconnects and unadvises the sinks before the object is
 * closed.
 */
#include "ui/controls/hosted/flash.h"

#include "platform/com/class_registry.h"
#include "platform/movie/player_module.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"

namespace vexlo::ui {
namespace {

template <class T>
com::Ref<T> Ask(com::IUnknown* object, const com::IID& iid) {
    void* out = nullptr;
    // A null object, a failed query and a null result all give an empty reference; Adopt takes
    // over the reference the query added instead of adding another.
    if (!object || com::Failed(object->QueryInterface(iid, &out)) || !out) return {};
    return com::Ref<T>::Adopt(static_cast<T*>(out));
}

// The rectangle an in-place object gets: the control's, in the skin window's client area.
gfx::Rect ObjectRect(const duPlugin& plugin) { return controls::RectOf(plugin); }

}  // namespace

duFlash::~duFlash() { ShutDownPlayer(); }

void duFlash::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyText, 0, u"url", TextField(url_));
}

void duFlash::OnCreate() {
    // A start can fail halfway with a site, object or listeners already made; shutting down clears
    // them all and leaves flash_ empty, so every media operation then does nothing.
    if (!StartPlayer()) ShutDownPlayer();
}

bool duFlash::StartPlayer() {
    movie::RegisterMoviePlayerOnce();  // loads the player only now that a skin asks for one
    com::CLSID clsid;
    // With no class registered under the programmatic name, the control stays empty.
    if (com::Failed(com::CLSIDFromProgID(movie::kMoviePlayerProgId, &clsid))) return false;
    void* created = nullptr;
    if (com::Failed(com::CoCreateInstance(clsid, nullptr, com::CLSCTX_ALL, com::IID_IOleObject, &created)) ||
        !created) {
        return false;
    }
    object_ = com::Ref<com::IOleObject>::Adopt(static_cast<com::IOleObject*>(created));
    site_ = FlashSite::Create(GetHwnd());
    if (com::Failed(object_->SetClientSite(site_.get()))) return false;
    const gfx::Rect place = ObjectRect(*this);
    if (com::Failed(object_->DoVerb(com::OLEIVERB_INPLACEACTIVATE, site_.get(), GetHwnd(), &place))) return false;

    ListenToConnectionPoints();

    flash_ = Ask<movie::IShockwaveFlash>(object_.get(), movie::IID_IShockwaveFlash);
    if (!flash_) return false;
    // A url kept by SetUrl before the object existed is handed to it here.
    flash_->put_Movie(url_.view());
    flash_->put_AllowFullScreen(u"true");

    if (auto window = Ask<com::IOleWindow>(object_.get(), com::IID_IOleWindow)) {
        win::Window held;
        if (com::Succeeded(window->GetWindow(&held))) Attach(held);
    }
    return true;
}

void duFlash::ListenToConnectionPoints() {
    auto container = Ask<com::IConnectionPointContainer>(object_.get(), com::IID_IConnectionPointContainer);
    if (!container) return;
    com::Ref<com::IEnumConnectionPoints> points;
    {
        com::IEnumConnectionPoints* raw = nullptr;
        if (com::Failed(container->EnumConnectionPoints(&raw)) || !raw) return;
        points = com::Ref<com::IEnumConnectionPoints>::Adopt(raw);
    }
    // At most kMaxListenedConnectionPoints points are read, and enumeration stops at the first
    // call that does not give exactly one point. A point whose interface cannot be read or whose
    // Advise fails is dropped, so listeners_ holds only advised points.
    for (size_t n = 0; n < kMaxListenedConnectionPoints; ++n) {
        com::IConnectionPoint* raw = nullptr;
        uint32_t fetched = 0;
        if (points->Next(1, &raw, &fetched) != com::S_OK || fetched != 1 || !raw) break;
        Listening l;
        l.point = com::Ref<com::IConnectionPoint>::Adopt(raw);
        com::IID interfaceId;
        if (com::Failed(l.point->GetConnectionInterface(&interfaceId))) continue;
        // The listener holds this control; ShutDownPlayer disconnects every kept sink before the
        // control is destroyed.
        l.sink = FlashEventSink::Create(interfaceId, [this](const std::u16string& name, const std::u16string& args) {
            OnPlayerEvent(name, args);
        });
        if (com::Failed(l.point->Advise(static_cast<com::IDispatch*>(l.sink.get()), &l.cookie))) continue;
        listeners_.push_back(std::move(l));
    }
}

void duFlash::OnPlayerEvent(const std::u16string& name, const std::u16string& arguments) {
    // Every event is recorded and counted before it is checked for readiness.
    lastEvent_ = FlashEvent{name, arguments};
    ++eventCount_;
    // Only the argument text is searched: any event whose arguments contain name="playerReady"
    // marks the player ready, and each such event loads the media again.
    if (arguments.find(u"name=\"playerReady\"") == std::u16string::npos) return;
    playerReady_ = true;
    LoadMedia();
}

std::u16string duFlash::Call(const std::u16string& request) {
    if (!flash_) return {};
    com::Ref<movie::IShockwaveFlash> keep = flash_;  // a reply may reach back into the control
    std::u16string reply;
    if (com::Failed(keep->CallFunction(request, &reply))) return {};
    return reply;
}

void duFlash::LoadMedia() {
    // An empty media path loads nothing.
    if (!flash_ || mediaPath_.empty()) return;
    Call(LoadRequest(mediaPath_.view()));
}

bool duFlash::SetMedia(const char16_t* path) {
    if (!flash_) return false;
    if (path && *path) {
        mediaPath_.Set(path);
        if (playerReady_) LoadMedia();
        return true;
    }
    // Before readiness a call without a path only succeeds. After it, the state is asked; an empty
    // reply, meaning the call failed, sends nothing, and any state but Playing sends a play
    // request.
    if (!playerReady_) return true;
    const std::u16string reply = Call(StateRequest());
    if (!reply.empty() && StateFromReply(reply) != PlayerState::Playing) Call(PlayRequest());
    return true;
}

void duFlash::StopMedia() {
    if (flash_) Call(StopRequest());
}

int32_t duFlash::GetPlayerState() {
    if (!flash_) return static_cast<int32_t>(PlayerState::Unknown);
    return static_cast<int32_t>(StateFromReply(Call(StateRequest())));
}

void duFlash::PauseMedia() {
    // Pausing first asks the player for its state, so it costs two external calls.
    if (flash_ && GetPlayerState() == static_cast<int32_t>(PlayerState::Playing)) Call(PauseRequest());
}

void duFlash::SetUrl(const char16_t* url) {
    // A null url is kept as an empty one.
    url_.Set(url ? url : u"");
    if (flash_) flash_->put_Movie(url_.view());
}

bool duFlash::GetAllowFullScreen() {
    if (!flash_) return false;
    std::u16string value;
    // Only the exact text "true" counts as allowed; a failed query gives false.
    return com::Succeeded(flash_->get_AllowFullScreen(&value)) && value == u"true";
}

void duFlash::SetAllowFullScreen(bool allow) {
    if (flash_) flash_->put_AllowFullScreen(allow ? u"true" : u"false");
}

void duFlash::Resize(const gfx::Rect* parent) {
    duHwndObj::Resize(parent);
    // The object is placed only after the base class has resized the control.
    PlaceObject();
}

void duFlash::PlaceObject() {
    auto inPlace = Ask<com::IOleInPlaceObject>(object_.get(), com::IID_IOleInPlaceObject);
    if (!inPlace) return;
    const gfx::Rect place = ObjectRect(*this);
    // The same rectangle serves as the object's position and its clip.
    inPlace->SetObjectRects(&place, &place);
}

void duFlash::ShutDownPlayer() {
    for (Listening& l : listeners_) {
        // Disconnecting first means a call that arrives while unadvising reaches no control.
        l.sink->Disconnect();
        l.point->Unadvise(l.cookie);
    }
    listeners_.clear();
    Detach();
    flash_.reset();
    // object_ is emptied before Close runs, and playerReady_ is reset below so that a later start
    // waits for a new ready event.
    if (com::Ref<com::IOleObject> object = std::move(object_)) object->Close(com::OLECLOSE_SAVEIFDIRTY);
    site_.reset();
    playerReady_ = false;
}

}  // namespace vexlo::ui
