#pragma once
// Loading the movie player on demand: the first movie control of a process registers the
// player object under the movie programmatic name, with its decoding pipeline from the
// shared module beside the program (vexlo-movie-gst.so). When the module or the media
// framework's plugins are missing, nothing is registered and movie controls stay empty.
#include <memory>
#include <string>

#include "platform/movie/media_pipeline.h"

namespace vexlo::movie {

inline constexpr const char* kPlayerModuleFileName = "vexlo-movie-gst.so";

// Registers the player object unless a class is registered under the name already (a
// test's scripted player, or an earlier call). Cheap after the first call.
void RegisterMoviePlayerOnce();

// Where the module is looked for: by default beside the program or library that holds
// this code, then in the UI library's private folder of an installed tree (lib/vexlo-uiN,
// found from lib/, lib/vexlo/ or bin/). An empty path turns the player off: nothing is loaded or registered from
// then on (a module loaded before stays loaded, but makes no more pipelines). Once a
// module is loaded, another path does not replace it.
void SetPlayerModulePath(std::string path);

// A pipeline from the loaded module (loading it when needed), or nullptr.
std::unique_ptr<MediaPipeline> CreateMediaPipeline();

// A relative media path names a file beside the module (where the build leaves its clip
// and an installation its media); absolute paths and URIs ("scheme://...") stay as given.
std::string ResolveMediaLocation(const std::string& pathOrUri);

// Whether the module has been loaded in this process.
bool IsPlayerModuleLoaded();

}  // namespace vexlo::movie
