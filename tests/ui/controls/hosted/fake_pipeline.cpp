/*
 * Runs a scripted media pipeline for tests. FakePipeline is the object the player drives, and each
 * of its calls reads or changes a shared FakeMedia under that media's lock_, recording the call
 * and waking changed_. The test side of FakeMedia (the gate, Preroll, Deliver, the waits and the
 * call queries) works on that same state from test threads. So a load can stay blocked inside Load
 * until the gate opens, and a preroll moves Buffering on to Paused or Playing. The listener sits
 * behind its own listenerLock_ and is called with lock_ released. The pipeline clears it before
 * the media, which outlives the pipeline, records "destroyed".
 */
#include "tests/ui/controls/hosted/fake_pipeline.h"

#include <algorithm>

#include "platform/com/class_registry.h"
#include "platform/movie/movie_interface.h"
#include "platform/movie/player_object.h"

namespace vexlo::ui::testing {
namespace {

// Class id that RegisterPlayerOnFakeMedia pairs with the movie player's programmatic name and that
// UnregisterPlayerOnFakeMedia revokes.
constexpr com::CLSID kFakeMediaPlayer{0x2B6E51A9u, 0x0C3F, 0x4E19, {0xA4, 0x07, 0x6D, 0x38, 0x91, 0xC2, 0x5E, 0x0B}};
// A held load gives up after this long, so a player that waits for it fails the test.
constexpr auto kGateLimit = std::chrono::seconds(60);

}  // namespace

class FakePipeline final : public movie::MediaPipeline {
public:
    // Shares ownership of the media, so the test can still read its calls and state after the
    // player has destroyed the pipeline.
    explicit FakePipeline(std::shared_ptr<FakeMedia> media) : media_(std::move(media)) {}
    // The listener goes first, under listenerLock_, so a Tell already running on another thread
    // finishes before the pipeline is gone and none starts afterwards; listenerLock_ is released
    // before lock_ is taken to record.
    ~FakePipeline() override {
        {
            std::lock_guard<std::mutex> hold(media_->listenerLock_);
            media_->listener_ = nullptr;
        }
        std::lock_guard<std::mutex> hold(media_->lock_);
        media_->RecordLocked("destroyed");
    }

    bool Load(const std::string& pathOrUri) override {
        std::unique_lock<std::mutex> hold(media_->lock_);
        media_->RecordLocked("load:" + pathOrUri);
        // An empty path is recorded but fails at once, never reaching the gate or touching the
        // state.
        if (pathOrUri.empty()) return false;
        // atGate_ counts loads blocked here; the notify wakes a test waiting for loadsAtGate() to
        // rise.
        ++media_->atGate_;
        media_->changed_.notify_all();
        // wait_for releases lock_ while blocked, so the test can call OpenGate; after kGateLimit a
        // held load goes on as if the gate had opened.
        media_->changed_.wait_for(hold, kGateLimit, [this] { return !media_->holdLoads_; });
        --media_->atGate_;
        // Nothing of the media before is shown; the new one waits for its first picture,
        // except a missing one.
        media_->frame_.width = media_->frame_.height = 0;
        media_->frame_.pixels.clear();
        // Bumping the serial makes CopyFrameIfNewer hand out the emptied frame, so the old picture
        // is not shown any longer.
        ++media_->frame_.serial;
        media_->playWhenReady_ = false;
        // A path containing "missing" goes straight to Idle and never takes a preroll; every other
        // path waits in Buffering for Preroll.
        const bool missing = pathOrUri.find("missing") != std::string::npos;
        media_->state_ = missing ? movie::PlaybackState::Idle : movie::PlaybackState::Buffering;
        media_->RecordLocked("loaded:" + pathOrUri);
        return true;
    }
    void Play() override {
        std::lock_guard<std::mutex> hold(media_->lock_);
        media_->RecordLocked("play");
        // While Buffering, play is only remembered for Preroll to act on; from Paused it starts at
        // once; in Idle or Playing only the record changes.
        if (media_->state_ == movie::PlaybackState::Buffering) media_->playWhenReady_ = true;
        if (media_->state_ == movie::PlaybackState::Paused) media_->state_ = movie::PlaybackState::Playing;
    }
    void Pause() override {
        std::lock_guard<std::mutex> hold(media_->lock_);
        media_->RecordLocked("pause");
        // The mirror of Play: a pending play is dropped while Buffering, and Playing becomes
        // Paused.
        if (media_->state_ == movie::PlaybackState::Buffering) media_->playWhenReady_ = false;
        if (media_->state_ == movie::PlaybackState::Playing) media_->state_ = movie::PlaybackState::Paused;
    }
    void Stop() override {
        std::lock_guard<std::mutex> hold(media_->lock_);
        media_->RecordLocked("stop");
        media_->state_ = movie::PlaybackState::Idle;
        media_->frame_.width = media_->frame_.height = 0;
        media_->frame_.pixels.clear();
        // The serial moves even when there was no picture, so a reader copying afterwards gets the
        // empty frame.
        ++media_->frame_.serial;
    }
    movie::PlaybackState State() override { return media_->state(); }
    movie::PlaybackState WaitUntilSettled(int timeoutMs) override {
        std::unique_lock<std::mutex> hold(media_->lock_);
        // A negative timeout counts as zero, which checks the state once; on timeout the result is
        // still Buffering.
        media_->changed_.wait_for(hold, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                                  [this] { return media_->state_ != movie::PlaybackState::Buffering; });
        return media_->state_;
    }
    bool CopyFrameIfNewer(movie::VideoFrame& into) override {
        std::lock_guard<std::mutex> hold(media_->lock_);
        // Equality, not order: with into.serial at 3 and the media at 3 nothing is copied; after
        // Deliver makes it 4, the whole frame, serial included, is copied, and the next call
        // returns false again.
        if (media_->frame_.serial == into.serial) return false;
        into = media_->frame_;
        return true;
    }
    void SetListener(std::function<void()> listener) override {
        // Taken before the move, which leaves listener empty; only a removal is recorded.
        const bool off = !listener;
        {
            std::lock_guard<std::mutex> hold(media_->listenerLock_);
            media_->listener_ = std::move(listener);
        }
        if (off) {
            std::lock_guard<std::mutex> hold(media_->lock_);
            media_->RecordLocked("listener-off");
        }
    }

private:
    std::shared_ptr<FakeMedia> media_;
};

// The caller must hold lock_; the notify lets WaitForCall and WaitUntil see the new entry.
void FakeMedia::RecordLocked(std::string what) {
    calls_.push_back(Call{std::move(what), std::this_thread::get_id()});
    changed_.notify_all();
}

// A fixed 16 by 9 frame: 144 pixels, all the given colour.
void FakeMedia::SetPictureLocked(uint32_t colour) {
    frame_.width = 16;
    frame_.height = 9;
    frame_.pixels.assign(16 * 9, colour);
    ++frame_.serial;
}

// The listener runs with listenerLock_ held, so SetListener or the destructor waits until a call
// in progress has returned.
void FakeMedia::Tell() {
    std::lock_guard<std::mutex> hold(listenerLock_);
    if (listener_) listener_();
}

// Only loads that reach the gate after this wait; a load already past it is not called back.
void FakeMedia::HoldLoads() {
    std::lock_guard<std::mutex> hold(lock_);
    holdLoads_ = true;
}

void FakeMedia::OpenGate() {
    std::lock_guard<std::mutex> hold(lock_);
    holdLoads_ = false;
    // Wakes loads blocked in Load so their predicate sees the open gate.
    changed_.notify_all();
}

bool FakeMedia::Preroll(uint32_t colour) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (state_ != movie::PlaybackState::Buffering) return false;
        // Only a load waiting in Buffering takes its first picture; Idle, Paused or Playing return
        // false with nothing changed.
        SetPictureLocked(colour);
        state_ = playWhenReady_ ? movie::PlaybackState::Playing : movie::PlaybackState::Paused;
        changed_.notify_all();
    }
    // Called after lock_ is released, so a listener that calls back into the pipeline, which takes
    // lock_, does not deadlock on the non-recursive mutex.
    Tell();
    return true;
}

void FakeMedia::Deliver(uint32_t colour) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        SetPictureLocked(colour);
    }
    Tell();
}

bool FakeMedia::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    std::unique_lock<std::mutex> hold(lock_);
    // done runs with lock_ held, so it must read the fields directly and not call the locking
    // accessors such as state() or Calls(); the result is done's last value.
    return changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs), done);
}

bool FakeMedia::WaitForCall(const std::string& what, int timeoutMs) {
    return WaitUntil(
        [&] { return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return c.what == what; }); },
        timeoutMs);
}

std::vector<FakeMedia::Call> FakeMedia::Calls() {
    std::lock_guard<std::mutex> hold(lock_);
    // A copy taken under the lock, which callers can scan without holding it.
    return calls_;
}

std::vector<std::string> FakeMedia::CallNames() {
    std::vector<std::string> names;
    for (const Call& c : Calls()) names.push_back(c.what);
    return names;
}

bool FakeMedia::Called(const std::string& what) {
    const std::vector<std::string> names = CallNames();
    return std::find(names.begin(), names.end(), what) != names.end();
}

int FakeMedia::loadsAtGate() {
    std::lock_guard<std::mutex> hold(lock_);
    // Loads currently blocked in Load between entering and leaving the gate.
    return atGate_;
}

movie::PlaybackState FakeMedia::state() {
    std::lock_guard<std::mutex> hold(lock_);
    return state_;
}

std::unique_ptr<movie::MediaPipeline> MakeFakePipeline(std::shared_ptr<FakeMedia> media) {
    return std::make_unique<FakePipeline>(std::move(media));
}

void RegisterPlayerOnFakeMedia(std::shared_ptr<FakeMedia> media) {
    movie::RegisterPlayerEventNames();
    // Every player made from this class shares the one media, so its record spans all of their
    // pipelines.
    com::RegisterClassObject(movie::kMoviePlayerProgId, kFakeMediaPlayer,
                             [media] { return movie::CreateMoviePlayer(std::make_unique<FakePipeline>(media)); });
}

void UnregisterPlayerOnFakeMedia() { com::RevokeClassObject(kFakeMediaPlayer); }

bool PumpUntil(const std::function<void()>& pump, const std::function<bool()>& done, int timeoutMs) {
    // The pump runs and done is checked before the deadline, so even a timeout of zero gets one
    // round.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pump();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Whatever is awaited comes from another thread: give it the processor a moment.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace vexlo::ui::testing
