// Linked into every program built on the framework: with DISPLAY set (and VEXLO_DISPLAY
// not "headless") the process shows its windows on that X server.
#include "platform/headless/display_selection.h"
#include "platform/x11/x11_backend.h"

#include <utility>

namespace {

const bool g_registered = [] {
    vexlo::headless::SetX11BackendFactory([](const vexlo::headless::ProgramClass& program) {
        vexlo::x11::X11BackendOptions options;
        if (!program.instance.empty()) options.instanceName = program.instance;
        if (!program.name.empty()) options.className = program.name;
        return vexlo::x11::CreateX11BackendFromEnvironment(std::move(options));
    });
    return true;
}();

}  // namespace
