#pragma once
// The movie player object registered under the movie programmatic name: embedded in place
// in a container's window, it shows the pictures its pipeline decodes in a child window
// of its own, answers the external calls (load, play, stop, pause, state), and announces
// through its events interface that it takes requests once its window exists. Loads and
// the other requests are carried out in order on a thread of the player's own, so no
// caller waits on the media; closing the player joins that thread.
#include <cstddef>
#include <memory>

#include "platform/com/unknown.h"
#include "platform/movie/media_pipeline.h"

namespace vexlo::movie {

// Requests waiting for the player's thread: a newer load drops those before it, and of a
// run of plays, pauses and stops only what changes the outcome is kept (a stop and then a
// play or a pause), so a script sending requests faster than the media can follow never
// makes the queue grow beyond this.
inline constexpr size_t kMaxWaitingRequests = 3;

// The class identifier the player is registered under.
inline constexpr com::CLSID CLSID_MoviePlayer{
    0x6A0F3C40u, 0x2E57, 0x4B8D, {0x8E, 0x1A, 0x53, 0x7C, 0x90, 0x2D, 0x4F, 0x61}};

// A new player driving `pipeline`, with the caller holding the only reference.
com::Ref<com::IUnknown> CreateMoviePlayer(std::unique_ptr<MediaPipeline> pipeline);

// Enters the names of the events interface's members in the interface descriptions.
void RegisterPlayerEventNames();

// For tests and measurements: the pipeline of a player made here (nullptr for any other
// object, or once the player has closed).
MediaPipeline* PipelineOf(com::IUnknown* player);

// For tests and measurements: waits (at most `timeoutMs` of real time) until the player's
// own thread has carried out every request made so far and the pipeline's change has
// finished, and gives the state then (Idle for any other object). It does not pump: the
// picture message posted meanwhile waits in the window's queue.
PlaybackState WaitUntilPlayerSettled(com::IUnknown* player, int timeoutMs);

}  // namespace vexlo::movie
