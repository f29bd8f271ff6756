/*
 * Starts and stops the library's process-wide state, which sits in one function-local static.
 * InitUILibrary records the executable's path, registers the type descriptions, resets the
 * live-plugin set and the plugin factory, and reads the repaint-check switch. UninitUILibrary
 * clears the plugins and types and marks the library stopped.
 */
#include "ui/core/library.h"

#include <filesystem>
#include <system_error>

#include "platform/com/type_info.h"
#include "ui/core/object_model/type_registry.h"
#include "ui/core/script/script_objects.h"
#include "ui/core/windows/plugin_factory.h"
#include "ui/core/windows/plugin_registry.h"
#include "ui/core/windows/repaint_check.h"

namespace vexlo::ui {
namespace {

struct LibraryState {
    bool started = false;
    std::string modulePath;
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

}  // namespace

bool InitUILibrary() {
    LibraryState& s = State();
    std::error_code ec;
    // With the error_code overload, a failure sets ec and yields an empty path instead of
    // throwing; the empty path is stored as is.
    s.modulePath = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    // The module's own descriptions replace the built-in ones of the same name.
    RegisterCoreTypeInfo();
    FillTypeRegistry(com::ModuleTypeLibrary());
    // Live plugins are cleared on every start, so a second start without a stop begins empty.
    ClearLivePlugins();
    ResetPluginFactory();
    EnableRepaintCheckFromEnvironment();
    s.started = true;
    return true;
}

void UninitUILibrary() {
    ClearLivePlugins();
    ClearTypeRegistry();
    State().started = false;
}

bool IsUILibraryStarted() { return State().started; }

const std::string& LibraryModulePath() { return State().modulePath; }

}  // namespace vexlo::ui
