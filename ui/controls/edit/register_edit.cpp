/*
 * Gathers the edit family's setup into one function: accessibility, the "edit" and "mledit"
 * element classes, and the script type information of both.
 */
#include "ui/controls/edit/register_edit.h"

#include "ui/controls/edit/edit.h"
#include "ui/controls/edit/edit_script.h"
#include "ui/controls/edit/ml_edit.h"
#include "ui/core/windows/plugin_factory.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
    RegisterEditAccessibility();
    RegisterPluginClass<duEdit>(u"edit");
    RegisterPluginClass<duMLEdit>(u"mledit");
    RegisterEditTypeInfo();
    RegisterMLEditTypeInfo();
}

}  // namespace

// The family goes to RegisterControlFamily as a function rather than being run directly.
void RegisterEditControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
