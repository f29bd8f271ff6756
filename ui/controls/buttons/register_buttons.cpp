/*
 * Hooks the button family into control registration: RegisterFamily registers the buttons'
 * accessibility, their four element names and their script interfaces, and RegisterButtonControls
 * passes it to RegisterControlFamily.
 */
#include "ui/controls/buttons/register_buttons.h"

#include "ui/controls/buttons/buttons.h"
#include "ui/controls/buttons/buttons_script.h"
#include "ui/core/windows/plugin_factory.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
    RegisterButtonAccessibility();
    RegisterPluginClass<duButton>(u"button");
    RegisterPluginClass<duCheckBox>(u"checkbox");
    RegisterPluginClass<duRadio>(u"radio");
    RegisterPluginClass<duTabButton>(u"tabbutton");
    RegisterButtonTypeInfo();
}

}  // namespace

void RegisterButtonControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
