/*
 * Installs the sink that the header's inline Tell functions read.
 */
#include "ui/core/windows/accessibility_hook.h"

namespace vexlo::ui {

void SetAccessibilitySink(AccessibilitySink* sink) { accessibility_detail::gSink = sink; }

}  // namespace vexlo::ui
