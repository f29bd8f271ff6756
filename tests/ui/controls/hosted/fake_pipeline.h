#pragma once
// A media pipeline the tests drive in place of GStreamer, behind the real player object:
// a load can be held at a gate (as a source that is slow to open, or never answers, holds
// up whoever opens it), the first picture and later ones come when the test says, from a
// thread of the test's (as a decoding thread would), and every call is recorded with the
// thread it came on. The media outlives the pipeline, so a test can look at what
// happened after the player let go of it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/movie/media_pipeline.h"

namespace vexlo::ui::testing {

class FakeMedia {
public:
    struct Call {
        std::string what;  // "load:PATH", "loaded:PATH", "play", "pause", "stop", "listener-off", "destroyed"
        std::thread::id thread;
    };

    // Loads wait at the gate until it opens (at most a minute, so that a player that waits
    // for its load shows as a failed test rather than a hung one).
    void HoldLoads();
    void OpenGate();

    // The first picture of the media loaded last, in one colour, from the calling thread:
    // the pipeline then stops on it (Paused), or plays when play was asked meanwhile.
    // False when no load waits for its first picture.
    bool Preroll(uint32_t colour);
    // A picture whatever the state: the media before a load still decoding.
    void Deliver(uint32_t colour);

    // Waits (real time, at most `timeoutMs`) until `done` holds, looked at under the lock.
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
    bool WaitForCall(const std::string& what, int timeoutMs);

    std::vector<Call> Calls();
    // The calls' names alone, in order.
    std::vector<std::string> CallNames();
    bool Called(const std::string& what);
    int loadsAtGate();
    movie::PlaybackState state();

private:
    friend class FakePipeline;
    void RecordLocked(std::string what);
    void SetPictureLocked(uint32_t colour);
    void Tell();

    std::mutex lock_;
    std::condition_variable changed_;
    bool holdLoads_ = false;
    int atGate_ = 0;
    std::vector<Call> calls_;
    movie::PlaybackState state_ = movie::PlaybackState::Idle;
    bool playWhenReady_ = false;
    movie::VideoFrame frame_;
    // The listener, with its own lock: removing it returns once no call is inside.
    std::mutex listenerLock_;
    std::function<void()> listener_;
};

// A pipeline on `media`, for a player made by the test itself.
std::unique_ptr<movie::MediaPipeline> MakeFakePipeline(std::shared_ptr<FakeMedia> media);

// Registers the real player object under the movie programmatic name, driving pipelines
// of `media`; Unregister takes it away again.
void RegisterPlayerOnFakeMedia(std::shared_ptr<FakeMedia> media);
void UnregisterPlayerOnFakeMedia();

// Pumps the window's queue until `done` holds, at most `timeoutMs` of real time: for a
// picture that a thread of the test's (or the player's) delivers.
bool PumpUntil(const std::function<void()>& pump, const std::function<bool()>& done, int timeoutMs);

}  // namespace vexlo::ui::testing
