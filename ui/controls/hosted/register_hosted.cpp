/*
 * Registers the hosted-window family as one callback given to RegisterControlFamily. The callback
 * registers accessibility, the "hwndobj" and "remotectrl" element classes, the held-window query
 * that lets the control base find these windows, and the script type info.
 */
#include "ui/controls/hosted/register_hosted.h"

#include "ui/controls/hosted/hosted_script.h"
#include "ui/controls/hosted/hwnd_obj.h"
#include "ui/controls/hosted/remote_ctrl.h"
#include "ui/core/windows/plugin_factory.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
    RegisterHostedAccessibility();
    RegisterPluginClass<duHwndObj>(u"hwndobj");
    RegisterPluginClass<duRemoteCtrl>(u"remotectrl");
    SetHostedWindowQuery(&HeldWindowOf);
    RegisterHostedTypeInfo();
}

}  // namespace

void RegisterHostedWindowControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
