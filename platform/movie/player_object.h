#pragma once
// The movie player object registered under the movie programmatic name: embedded in place
// in a container's window, it shows the pictures its pipeline decodes in a child window
// of its own, answers the external calls (load, play, stop, pause, state), and announces
// through its events interface that it takes requests once its window exists.
#include <memory>

#include "platform/com/unknown.h"
#include "platform/movie/media_pipeline.h"

namespace vexlo::movie {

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

}  // namespace vexlo::movie
