/*
 * Registers "hwndobj" and "remotectrl", installs HeldWindowOf as the hosted-window query and adds
 * their script type info, all from the family function passed to RegisterControlFamily.
 */
#include "ui/controls/register_hosted.h"

#include "ui/controls/hosted_script.h"
#include "ui/controls/hwnd_obj.h"
#include "ui/controls/remote_ctrl.h"
#include "ui/core/plugin_factory.h"
#include "ui/core/plugin_functions.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
    RegisterPluginClass<duHwndObj>(u"hwndobj");
    RegisterPluginClass<duRemoteCtrl>(u"remotectrl");
    SetHostedWindowQuery(&HeldWindowOf);
    RegisterHostedTypeInfo();
}

}  // namespace

void RegisterHostedWindowControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
