#pragma once
// The viewer's script host: the engine's, with every call the viewer's windows make into
// a running script printed as "script NAME RESULT" (nothing for a skin without a script).
#include <functional>
#include <memory>
#include <string_view>

#include "ui/core/object_model/script_host.h"

namespace vexlo::skinview {

using LineSink = std::function<void(std::string_view)>;

std::unique_ptr<ui::ScriptHost> MakeLoggingScriptHost(std::unique_ptr<ui::ScriptHost> engine, LineSink out);

}  // namespace vexlo::skinview
