#include "platform/movie/player_object.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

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
// Posted to the player's window: announce readiness; a new picture (or the end of a
// request, which may have changed the picture) waits.
constexpr uint32_t kAnnounceReady = win::WM_APP + 0x60;
constexpr uint32_t kPictureArrived = win::WM_APP + 0x61;

// What the player's own thread asks of the pipeline, in the order the requests came.
enum class Request { Load, Play, Pause, Stop };

struct Work {
    Request request = Request::Load;
    std::string location;  // Load: the resolved path or URI
    uint64_t movie = 0;    // Load: which movie this is (each load counts one up)
};

class MoviePlayer;
intptr_t PlayerWindowProc(win::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);

class MoviePlayer final : public com::IOleObject,
                          public com::IOleInPlaceObject,
                          public com::IConnectionPointContainer,
                          public IShockwaveFlash {
public:
    explicit MoviePlayer(std::unique_ptr<MediaPipeline> pipeline) : pipeline_(std::move(pipeline)) {
        events_ = com::ConnectionPoint::Create(this, DIID_ShockwaveFlashEvents);
        // Decoding threads tell of each picture; the window (once there is one) takes it.
        if (pipeline_) pipeline_->SetListener([this] { Notify(); });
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
        // It is opened on the player's own thread and its picture shows when it comes: a
        // missing file, a slow source or a huge file never holds up the caller.
        if (movie_.empty() || !pipeline_) return com::S_OK;
        OpenMedia(ResolveMediaLocation(platform::WideToUtf8(movie_)));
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

    // Where playback is or is heading: while requests wait for the player's thread (or one
    // is carried out), a stop leads to Idle and anything else is a change under way.
    PlaybackState State() {
        if (!pipeline_) return PlaybackState::Idle;
        {
            std::lock_guard<std::mutex> hold(workLock_);
            if (busy_ || !queue_.empty()) {
                const Request last = queue_.empty() ? inFlight_ : queue_.back().request;
                return last == Request::Stop ? PlaybackState::Idle : PlaybackState::Buffering;
            }
        }
        return pipeline_->State();
    }

    PlaybackState WaitUntilSettled(int timeoutMs) {
        if (!pipeline_) return PlaybackState::Idle;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        {
            std::unique_lock<std::mutex> hold(workLock_);
            if (!workDone_.wait_until(hold, deadline, [this] { return quitting_ || (!busy_ && queue_.empty()); })) {
                hold.unlock();
                return State();
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return pipeline_->WaitUntilSettled(static_cast<int>(std::max<int64_t>(left.count(), 0)));
    }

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
        // Until the newest movie's load has been carried out, what the pipeline holds is an
        // older movie's: it is not shown.
        if (!pipeline_ || loadedMovie_.load() != requestedMovie_) return;
        if (pipeline_->CopyFrameIfNewer(frame_) && window_) win::InvalidateRect(window_, nullptr, false);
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

    // Opens a movie: what waits for the old one is dropped, the old picture is no longer
    // shown, and the player's thread loads the new one (stopping on its first picture).
    bool OpenMedia(const std::string& location) {
        if (!pipeline_ || location.empty() || std::memchr(location.data(), 0, location.size())) return false;
        ++requestedMovie_;
        frame_ = VideoFrame{};
        if (window_) win::InvalidateRect(window_, nullptr, false);
        Send(Work{Request::Load, location, requestedMovie_});
        return true;
    }

    // Hands a request to the player's thread (started with the first one).
    void Send(Work work) {
        std::lock_guard<std::mutex> hold(workLock_);
        if (quitting_ || !pipeline_) return;
        if (work.request == Request::Load) {
            queue_.clear();  // a new movie supersedes whatever still waits for the old one
        } else {
            // Of a run of plays and pauses only the last counts, and a stop ends the run:
            // however many requests a script sends, at most a load, a stop and a play or
            // pause wait (kMaxWaitingRequests).
            while (!queue_.empty() && (queue_.back().request == Request::Play ||
                                       queue_.back().request == Request::Pause ||
                                       (work.request == Request::Stop && queue_.back().request == Request::Stop))) {
                queue_.pop_back();
            }
        }
        queue_.push_back(std::move(work));
        if (!worker_.joinable()) {
            try {
                worker_ = std::thread([this] { RunRequests(); });
            } catch (const std::system_error&) {
                queue_.clear();  // no thread to be had: the request is dropped, the player stays as it is
                return;
            }
        }
        workWaiting_.notify_one();
    }

    // The player's thread: carries out the requests in order until the player ends.
    void RunRequests() {
        std::unique_lock<std::mutex> hold(workLock_);
        for (;;) {
            workWaiting_.wait(hold, [this] { return quitting_ || !queue_.empty(); });
            if (quitting_) return;
            Work work = std::move(queue_.front());
            queue_.pop_front();
            inFlight_ = work.request;
            busy_ = true;
            hold.unlock();
            CarryOut(work);
            Notify();  // the request may have changed the picture (a load, a stop)
            hold.lock();
            busy_ = false;
            workDone_.notify_all();
        }
    }

    void CarryOut(const Work& work) {
        switch (work.request) {
            case Request::Load:
                // Text that names no media leaves nothing loaded: idle, nothing shown.
                if (!pipeline_->Load(work.location)) pipeline_->Stop();
                loadedMovie_.store(work.movie);
                break;
            case Request::Play: pipeline_->Play(); break;
            case Request::Pause: pipeline_->Pause(); break;
            case Request::Stop: pipeline_->Stop(); break;
        }
    }

    // From a decoding thread or the player's thread: the window is to take the newest
    // picture; at most one such message waits in its queue.
    void Notify() {
        std::lock_guard<std::mutex> hold(postLock_);
        if (postTo_ && !picturePosted_.exchange(true)) win::PostMessage(postTo_, kPictureArrived, 0, 0);
    }

    void EndPlayback() {
        {
            std::lock_guard<std::mutex> hold(workLock_);
            quitting_ = true;
            queue_.clear();  // what waits is dropped; a request under way finishes
        }
        workWaiting_.notify_all();
        workDone_.notify_all();
        {
            std::lock_guard<std::mutex> hold(postLock_);
            postTo_ = win::Window{};
        }
        if (pipeline_) pipeline_->SetListener(nullptr);  // returns once no decoding thread is inside it
        if (worker_.joinable()) worker_.join();           // the player's thread is done with the pipeline
        pipeline_.reset();                                // stops and joins the decoding threads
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
    // Where Notify posts: the player's window once it exists.
    std::mutex postLock_;
    win::Window postTo_;
    // The movies asked for (window's thread) and the one whose load was carried out last.
    uint64_t requestedMovie_ = 0;
    std::atomic<uint64_t> loadedMovie_{0};
    // The player's thread and its requests.
    std::mutex workLock_;
    std::condition_variable workWaiting_, workDone_;
    std::deque<Work> queue_;
    Request inFlight_ = Request::Load;
    bool busy_ = false;
    bool quitting_ = false;
    std::thread worker_;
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
    {
        std::lock_guard<std::mutex> hold(postLock_);
        postTo_ = window_;
    }
    Notify();  // a movie set before the window existed may have its picture already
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
        *reply = StateReply(State());
        return com::S_OK;
    }
    // Carried out in order on the player's thread; the window shows what they lead to
    // when the pipeline has it.
    if (name == "jwLoad") {
        if (call->arguments.empty() || call->arguments[0].empty() ||
            call->arguments[0].size() > kMaxMediaLocationLength ||
            !OpenMedia(ResolveMediaLocation(call->arguments[0]))) {
            return com::E_FAIL;
        }
    } else if (name == "jwPlay") {
        Send(Work{Request::Play, {}, 0});
    } else if (name == "jwPause") {
        Send(Work{Request::Pause, {}, 0});
    } else if (name == "jwStop") {
        Send(Work{Request::Stop, {}, 0});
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

namespace {

com::Ref<MoviePlayer> MineOf(com::IUnknown* player) {
    void* object = nullptr;
    if (!player || com::Failed(player->QueryInterface(com::IID_IOleObject, &object)) || !object) return {};
    auto ole = com::Ref<com::IOleObject>::Adopt(static_cast<com::IOleObject*>(object));
    return com::Ref<MoviePlayer>(dynamic_cast<MoviePlayer*>(ole.get()));
}

}  // namespace

MediaPipeline* PipelineOf(com::IUnknown* player) {
    com::Ref<MoviePlayer> mine = MineOf(player);
    return mine ? mine->pipeline() : nullptr;
}

PlaybackState WaitUntilPlayerSettled(com::IUnknown* player, int timeoutMs) {
    com::Ref<MoviePlayer> mine = MineOf(player);
    return mine ? mine->WaitUntilSettled(timeoutMs) : PlaybackState::Idle;
}

}  // namespace vexlo::movie
