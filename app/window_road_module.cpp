#include "app/window_road_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <memory>

#include "platform/sys/system_info.h"

namespace vexlo::app {
namespace {

struct ModuleCloser {
    void operator()(void* handle) const { ::dlclose(handle); }
};
using ModuleHandle = std::unique_ptr<void, ModuleCloser>;

// The road ends as one whose window could not be created: nothing shown, exit code 0.
int NoWindow(const char* what, const std::string& path, const char* cause) {
    std::fprintf(stderr, "vexlo-updater: %s %s: %s\n", what, path.c_str(), cause ? cause : "unknown cause");
    return 0;
}

}  // namespace

std::string WindowModulePath() {
    const std::string executable = platform::CurrentExecutablePath();
    const size_t slash = executable.rfind('/');
    if (slash == std::string::npos) return {};
    return executable.substr(0, slash + 1) + kWindowModuleFileName;
}

int RunWindowRoadModule(const UpdateRecord& record) {
    const std::string path = WindowModulePath();
    if (path.empty()) return NoWindow("cannot find", kWindowModuleFileName, "the executable's folder is unknown");
    // Every symbol is bound at load, so a module that does not fit fails here and not in
    // the middle of the road. The module stays mapped after the close: the objects it
    // made may still be torn down at exit.
    ModuleHandle module(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    if (!module) return NoWindow("cannot load", path, ::dlerror());
    auto* entry = reinterpret_cast<WindowRoadEntry*>(::dlsym(module.get(), kWindowRoadEntryName));
    if (!entry) return NoWindow("no entry in", path, ::dlerror());
    return entry(&record);
}

}  // namespace vexlo::app
