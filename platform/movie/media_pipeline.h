#pragma once
// The seam between the movie player object and the media framework that decodes for it.
// The framework lives in a shared module loaded at run time (player_module.h), so only a
// process that shows a movie loads it; the module's one entry point makes a pipeline.
// A pipeline decodes on threads of its own: it copies each new picture into the frame it
// keeps and calls the frame listener there. Load, Play, Pause and Stop (and the pipeline's
// destruction) are called from one thread at a time, the player's own, and may take real
// time (the player's window never waits on them); State, WaitUntilSettled,
// CopyFrameIfNewer and SetListener may be called from another thread meanwhile.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vexlo::movie {

enum class PlaybackState { Idle, Buffering, Playing, Paused };

// One decoded picture, 32-bit pixels 0xFFRRGGBB, rows top-down.
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint64_t serial = 0;  // grows with every new picture
};

// A picture is never larger than this (a stream asking for more is refused).
inline constexpr int kMaxVideoDimension = 4096;

class MediaPipeline {
public:
    virtual ~MediaPipeline() = default;
    // Opens a file path or URI and stops on its first picture (Paused once it is shown),
    // dropping the picture of the media before it; false when the text cannot name media.
    // It need not wait for the first picture: a change under way shows as Buffering.
    virtual bool Load(const std::string& pathOrUri) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Back to the start with nothing shown.
    virtual void Stop() = 0;
    // Where playback is now, without waiting; a change still under way is Buffering.
    virtual PlaybackState State() = 0;
    // Waits (at most `timeoutMs` of real time) for a change under way to finish and gives
    // the state then: for callers that must see where a request led (tests, measurements).
    virtual PlaybackState WaitUntilSettled(int timeoutMs) = 0;
    // Copies the newest picture into `into` when it is newer than `into.serial`.
    virtual bool CopyFrameIfNewer(VideoFrame& into) = 0;
    // Called on a decoding thread after each new picture and at the end of the media;
    // nullptr stops the calls (it returns once no call is running).
    virtual void SetListener(std::function<void()> listener) = 0;
};

// The module's entry point: a new pipeline, or nullptr when the framework or the pieces
// it needs to play (the player element, a video converter) are not installed.
using CreateMediaPipelineFunction = MediaPipeline* (*)();
inline constexpr const char* kCreateMediaPipelineSymbol = "VexloCreateMediaPipeline";

}  // namespace vexlo::movie
