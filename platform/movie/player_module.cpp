#include "platform/movie/player_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/com/class_registry.h"
#include "platform/movie/movie_interface.h"
#include "platform/movie/player_object.h"

namespace vexlo::movie {
namespace {

struct ModuleState {
    std::mutex lock;
    std::optional<std::string> path;  // none: beside this code
    void* handle = nullptr;           // never closed: decoding threads may run code from it
    CreateMediaPipelineFunction create = nullptr;
    bool attempted = false;           // the module at `path` was tried (loaded or not)
};

ModuleState& State() {
    static ModuleState* state = new ModuleState();  // lives as long as the process
    return *state;
}

// Where the module is looked for, relative to the folder of the code that holds this
// file: beside it (the build tree, the updater's own folder), then the UI library's
// private folder as seen from the library (lib/), from the updater's folder (lib/vexlo/)
// and from a program (bin/). The build sets the private folder's name.
#ifndef VEXLO_MOVIE_MODULE_DIRS
#define VEXLO_MOVIE_MODULE_DIRS "."
#endif

std::string BesideThisCode() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&RegisterMoviePlayerOnce), &info) == 0 || !info.dli_fname) return {};
    std::string self = info.dli_fname;
    const size_t slash = self.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
    std::string first;
    const std::string_view dirs = VEXLO_MOVIE_MODULE_DIRS;
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate =
            folder + "/" + std::string(dirs.substr(start, end - start)) + "/" + kPlayerModuleFileName;
        if (first.empty()) first = candidate;
        if (::access(candidate.c_str(), F_OK) == 0) return candidate;
        start = end + 1;
    }
    return first;  // none there: the first place, for the error and for media paths
}

// Loads the module once per path; the caller holds the lock.
CreateMediaPipelineFunction LoadLocked(ModuleState& s) {
    if (s.path && s.path->empty()) return nullptr;  // loading was turned off
    if (s.create) return s.create;
    if (s.attempted) return nullptr;
    s.attempted = true;
    const std::string path = s.path ? *s.path : BesideThisCode();
    if (path.empty()) return nullptr;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    auto create = reinterpret_cast<CreateMediaPipelineFunction>(dlsym(handle, kCreateMediaPipelineSymbol));
    if (!create) {
        dlclose(handle);
        return nullptr;
    }
    s.handle = handle;
    s.create = create;
    return create;
}

}  // namespace

std::string ResolveMediaLocation(const std::string& pathOrUri) {
    if (pathOrUri.empty() || pathOrUri.front() == '/' || pathOrUri.find("://") != std::string::npos) return pathOrUri;
    std::string module;
    {
        ModuleState& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        module = s.path && !s.path->empty() ? *s.path : BesideThisCode();
    }
    const size_t slash = module.rfind('/');
    if (slash == std::string::npos) return pathOrUri;
    return module.substr(0, slash + 1) + pathOrUri;
}

void SetPlayerModulePath(std::string path) {
    ModuleState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    // A loaded module stays the one in use; an empty path still turns it off.
    s.path = std::move(path);
    s.attempted = false;
}

std::unique_ptr<MediaPipeline> CreateMediaPipeline() {
    CreateMediaPipelineFunction create = nullptr;
    {
        ModuleState& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        create = LoadLocked(s);
    }
    return std::unique_ptr<MediaPipeline>(create ? create() : nullptr);
}

bool IsPlayerModuleLoaded() {
    ModuleState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.handle != nullptr;
}

void RegisterMoviePlayerOnce() {
    if (com::IsClassRegistered(kMoviePlayerProgId)) return;
    {
        ModuleState& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        if (s.path && s.path->empty()) return;  // loading was turned off
        if (s.attempted && !s.create) return;   // tried, and the module is not there
    }
    // A first pipeline proves the framework and its plugins are there.
    if (!CreateMediaPipeline()) return;
    RegisterPlayerEventNames();
    com::RegisterClassObject(kMoviePlayerProgId, CLSID_MoviePlayer,
                             [] { return CreateMoviePlayer(CreateMediaPipeline()); });
}

}  // namespace vexlo::movie
