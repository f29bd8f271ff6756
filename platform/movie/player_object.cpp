#include "platform/movie/player_object.h"

#include <atomic>
#include <string>

#include "platform/base/text.h"
#include "platform/com/connection_points.h"
#include "platform/com/ole.h"
#include "platform/com/type_info.h"
#include "platform/movie/external_calls.h"
#include "platform/movie/movie_interface.h"
#include "platform/movie/player_module.h"
#include "platform/movie/player_window.h"
#include "platform/win/window_api.h"

namespace vexlo::movie {
namespace {

constexpr std::u16string_view kWindowClass = u"VexloMoviePlayer";
// Posted to the player's window: announce readiness; a new picture waits.
constexpr uint32_t kAnnounceReady = win::WM_APP + 0x60;
constexpr uint32_t kPictureArrived = win::WM_APP + 0x61;
// The movie's first picture is waited for this long (real time) before put_Movie returns,
// so the window's first paint shows it; a slower source shows it when it comes.
constexpr int kFirstPictureWaitMs = 2000;

class MoviePlayer;
intptr_t PlayerWindowProc(win::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);

class MoviePlayer final : public com::IOleObject,
                          public com::IOleInPlaceObject,
                          public com::IConnectionPointContainer,
                          public IShockwaveFlash {
public:
    explicit MoviePlayer(std::unique_ptr<MediaPipeline> pipeline) : pipeline_(std::move(pipeline)) {
        events_ = com::ConnectionPoint::Create(this, DIID_ShockwaveFlashEvents);
    }

    // IUnknown
    com::HRESULT QueryInterface(const com::IID& iid, void** out) override {
        if (!out) return com::E_POINTER;
        if (iid == com::IID_IUnknown || iid == com::IID_IOleObject) {
            *out = static_cast<com::IOleObject*>(this);
        } else if (iid == com::IID_IOleWindow || iid == com::IID_IOleInPlaceObject) {
            *out = static_cast<com::IOleInPlaceObject*>(this);
        } else if (iid == com::IID_IConnectionPointContainer) {
            *out = static_cast<com::IConnectionPointContainer*>(this);
        } else if (iid == IID_IShockwaveFlash) {
            *out = static_cast<IShockwaveFlash*>(this);
        } else {
            *out = nullptr;
            return com::E_NOINTERFACE;
        }
        AddRef();
        return com::S_OK;
    }
    uint32_t AddRef() override { return ++count_; }
    uint32_t Release() override {
        uint32_t left = --count_;
        if (left == 0) delete this;
        return left;
    }

    // IOleObject
    com::HRESULT SetClientSite(com::IOleClientSite* site) override {
        site_ = com::Ref<com::IOleClientSite>(site);
        return com::S_OK;
    }
    com::HRESULT GetClientSite(com::IOleClientSite** out) override {
        if (!out) return com::E_POINTER;
        *out = com::Ref<com::IOleClientSite>(site_).Detach();
        return com::S_OK;
    }
    com::HRESULT DoVerb(int32_t verb, com::IOleClientSite* site, win::Window parent,
                        const gfx::Rect* position) override;
    com::HRESULT Close(uint32_t) override {
        EndPlayback();
        if (win::Window w = std::exchange(window_, win::Window{})) {
            win::SetWindowLongPtr(w, win::GWLP_USERDATA, 0);
            win::DestroyWindow(w);
        }
        events_->Clear();
        site_.reset();
        return com::S_OK;
    }

    // IOleWindow and IOleInPlaceObject
    com::HRESULT GetWindow(win::Window* out) override {
        if (!out) return com::E_POINTER;
        *out = window_;
        return window_ ? com::S_OK : com::E_FAIL;
    }
    com::HRESULT ContextSensitiveHelp(bool) override { return com::E_NOTIMPL; }
    com::HRESULT InPlaceDeactivate() override { return Close(com::OLECLOSE_NOSAVE); }
    com::HRESULT UIDeactivate() override { return com::S_OK; }
    com::HRESULT SetObjectRects(const gfx::Rect* position, const gfx::Rect*) override {
        if (!position) return com::E_POINTER;
        if (!window_) return com::E_UNEXPECTED;
        win::SetWindowPos(window_, win::Window{}, position->left, position->top, position->width(),
                          position->height(), win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        return com::S_OK;
    }
    com::HRESULT ReactivateAndUndo() override { return com::E_NOTIMPL; }

    // IConnectionPointContainer
    com::HRESULT EnumConnectionPoints(com::IEnumConnectionPoints** out) override {
        if (!out) return com::E_POINTER;
        *out = com::ConnectionPointEnumerator::Create({com::Ref<com::IConnectionPoint>(events_.get())}).Detach();
        return com::S_OK;
    }
    com::HRESULT FindConnectionPoint(const com::IID& iid, com::IConnectionPoint** out) override {
        if (!out) return com::E_POINTER;
        *out = nullptr;
        if (iid != DIID_ShockwaveFlashEvents) return com::CONNECT_E_NOCONNECTION;
        *out = com::Ref<com::IConnectionPoint>(events_.get()).Detach();
        return com::S_OK;
    }

    // IShockwaveFlash
    com::HRESULT get_Movie(std::u16string* out) override {
        if (!out) return com::E_POINTER;
        *out = movie_;
        return com::S_OK;
    }
    com::HRESULT put_Movie(std::u16string_view movie) override {
        movie_.assign(movie.substr(0, kMaxMediaLocationLength));
        // The movie is what the player opens with: its first picture shown, not yet playing.
        if (movie_.empty() || !pipeline_) return com::S_OK;
        if (pipeline_->Load(ResolveMediaLocation(platform::WideToUtf8(movie_)))) {
            pipeline_->WaitUntilSettled(kFirstPictureWaitMs);
            TakePicture();
        }
        return com::S_OK;
    }
    com::HRESULT get_AllowFullScreen(std::u16string* out) override {
        if (!out) return com::E_POINTER;
        *out = allowFullScreen_ ? u"true" : u"false";
        return com::S_OK;
    }
    com::HRESULT put_AllowFullScreen(std::u16string_view allow) override {
        allowFullScreen_ = allow == u"true";
        return com::S_OK;
    }
    com::HRESULT CallFunction(std::u16string_view request, std::u16string* reply) override;

    MediaPipeline* pipeline() const { return pipeline_.get(); }

    // The window's procedure calls these.
    void AnnounceReady() {
        // The container has shown the window by now: a window made while its parent was
        // hidden may not have painted yet.
        win::InvalidateRect(window_, nullptr, false);
        com::Ref<MoviePlayer> keep(this);  // a listener may release the player
        events_->FireDispatch(kEventFlashCall, com::DispParams::InCallOrder({com::Variant::Text(PlayerReadyCall())}));
    }
    void TakePicture() {
        picturePosted_ = false;
        if (pipeline_ && pipeline_->CopyFrameIfNewer(frame_) && window_) win::InvalidateRect(window_, nullptr, false);
    }
    void Paint(gfx::Bitmap& surface) const { PaintVideoFrame(frame_, surface); }
    // The window went with its parent: playback ends with it.
    void WindowGone() {
        EndPlayback();
        window_ = win::Window{};
    }

private:
    ~MoviePlayer() {
        Close(com::OLECLOSE_NOSAVE);
    }

    void EndPlayback() {
        if (!pipeline_) return;
        pipeline_->SetListener(nullptr);  // returns once no decoding thread is inside it
        pipeline_.reset();               // stops and joins the decoding threads
        frame_ = VideoFrame{};
    }

    uint32_t count_ = 1;
    std::unique_ptr<MediaPipeline> pipeline_;
    com::Ref<com::ConnectionPoint> events_;
    com::Ref<com::IOleClientSite> site_;
    win::Window window_;
    std::u16string movie_;
    bool allowFullScreen_ = false;
    VideoFrame frame_;
    std::atomic<bool> picturePosted_{false};
};

MoviePlayer* PlayerOf(win::Window window) {
    return reinterpret_cast<MoviePlayer*>(win::GetWindowLongPtr(window, win::GWLP_USERDATA));
}

intptr_t PlayerWindowProc(win::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    MoviePlayer* player = PlayerOf(window);
    switch (message) {
        case kAnnounceReady:
            if (player) player->AnnounceReady();
            return 0;
        case kPictureArrived:
            if (player) player->TakePicture();
            return 0;
        case win::WM_ERASEBKGND: return 1;
        case win::WM_PAINT: {
            win::PaintStruct paint;
            if (gfx::Bitmap* surface = win::BeginPaint(window, &paint)) {
                if (player) {
                    player->Paint(*surface);
                } else {
                    std::fill(surface->data(), surface->data() + size_t(surface->width()) * surface->height(),
                              0xFF000000u);
                }
                win::EndPaint(window, &paint);
            }
            return 0;
        }
        case win::WM_NCDESTROY:
            if (player) {
                win::SetWindowLongPtr(window, win::GWLP_USERDATA, 0);
                player->WindowGone();
            }
            return win::DefWindowProc(window, message, wParam, lParam);
        default: return win::DefWindowProc(window, message, wParam, lParam);
    }
}

bool EnsureWindowClass() {
    win::WindowClass c;
    c.proc = &PlayerWindowProc;
    c.name = std::u16string(kWindowClass);
    if (win::RegisterClass(c) != 0) return true;
    return win::GetLastError() == win::ERROR_CLASS_ALREADY_EXISTS;
}

com::HRESULT MoviePlayer::DoVerb(int32_t verb, com::IOleClientSite* site, win::Window parent,
                                 const gfx::Rect* position) {
    if (verb != com::OLEIVERB_INPLACEACTIVATE && verb != com::OLEIVERB_SHOW && verb != com::OLEIVERB_PRIMARY) {
        return com::E_NOTIMPL;
    }
    if (window_) return com::S_OK;
    if (!pipeline_ || !win::IsWindow(parent) || !EnsureWindowClass()) return com::E_FAIL;
    if (site && !site_) site_ = com::Ref<com::IOleClientSite>(site);
    const gfx::Rect place = position ? *position : gfx::Rect{};
    window_ = win::CreateWindowEx(0, kWindowClass, u"", win::WS_CHILD | win::WS_CLIPSIBLINGS, place.left, place.top,
                                  place.width(), place.height(), parent, 0, 0, nullptr);
    if (!window_) return com::E_FAIL;
    win::SetWindowLongPtr(window_, win::GWLP_USERDATA, reinterpret_cast<intptr_t>(this));
    win::SetWindowFrameName(window_, "movie");
    const win::Window target = window_;
    pipeline_->SetListener([this, target] {
        if (!picturePosted_.exchange(true)) win::PostMessage(target, kPictureArrived, 0, 0);
    });
    if (site_) {
        void* inPlace = nullptr;
        if (com::Succeeded(site_->QueryInterface(com::IID_IOleInPlaceSite, &inPlace)) && inPlace) {
            auto s = com::Ref<com::IOleInPlaceSite>::Adopt(static_cast<com::IOleInPlaceSite*>(inPlace));
            s->OnInPlaceActivate();
        }
    }
    // Requests are taken from now on; the container hears so once its own start-up is done.
    win::PostMessage(window_, kAnnounceReady, 0, 0);
    return com::S_OK;
}

com::HRESULT MoviePlayer::CallFunction(std::u16string_view request, std::u16string* reply) {
    if (!reply) return com::E_POINTER;
    reply->clear();
    std::optional<ExternalCall> call = ParseExternalCall(request);
    if (!call || !pipeline_) return com::E_FAIL;
    const std::string& name = call->name;
    if (name == "jwGetState") {
        *reply = StateReply(pipeline_->State());
        return com::S_OK;
    }
    if (name == "jwLoad") {
        if (call->arguments.empty() || call->arguments[0].empty() ||
            call->arguments[0].size() > kMaxMediaLocationLength ||
            !pipeline_->Load(ResolveMediaLocation(call->arguments[0]))) {
            return com::E_FAIL;
        }
    } else if (name == "jwPlay") {
        pipeline_->Play();
    } else if (name == "jwPause") {
        pipeline_->Pause();
    } else if (name == "jwStop") {
        pipeline_->Stop();
        TakePicture();
    } else {
        return com::E_FAIL;
    }
    *reply = std::u16string(kUndefinedReply);
    return com::S_OK;
}

}  // namespace

com::Ref<com::IUnknown> CreateMoviePlayer(std::unique_ptr<MediaPipeline> pipeline) {
    if (!pipeline) return {};
    auto* player = new MoviePlayer(std::move(pipeline));
    return com::Ref<com::IUnknown>::Adopt(static_cast<com::IOleObject*>(player));
}

void RegisterPlayerEventNames() {
    auto member = [](com::DispId id, std::u16string name, std::vector<com::VarType> params) {
        return com::FuncDesc{id, std::move(name), std::move(params), com::VT_EMPTY, nullptr};
    };
    com::RegisterInterfaceTypeInfo(com::TypeInfo::Create(
        u"ShockwaveFlashEvents", DIID_ShockwaveFlashEvents,
        {member(kEventReadyStateChange, u"OnReadyStateChange", {com::VT_I4}),
         member(kEventProgress, u"OnProgress", {com::VT_I4}),
         member(kEventFSCommand, u"FSCommand", {com::VT_BSTR, com::VT_BSTR}),
         member(kEventFlashCall, u"FlashCall", {com::VT_BSTR})}));
}

MediaPipeline* PipelineOf(com::IUnknown* player) {
    void* object = nullptr;
    if (!player || com::Failed(player->QueryInterface(com::IID_IOleObject, &object)) || !object) return nullptr;
    auto ole = com::Ref<com::IOleObject>::Adopt(static_cast<com::IOleObject*>(object));
    auto* mine = dynamic_cast<MoviePlayer*>(ole.get());
    return mine ? mine->pipeline() : nullptr;
}

}  // namespace vexlo::movie
