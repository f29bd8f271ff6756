/*
 * Registers the single-line and multi-line edit classes as "edit" and "mledit", then both script
 * type infos, from one family function given to RegisterControlFamily.
 */
#include "ui/controls/register_edit.h"

#include "ui/controls/edit.h"
#include "ui/controls/ml_edit.h"
#include "ui/controls/script_types.h"
#include "ui/core/plugin_factory.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
    RegisterPluginClass<duEdit>(u"edit");
    RegisterPluginClass<duMLEdit>(u"mledit");
    RegisterEditTypeInfo();
    RegisterMLEditTypeInfo();
}

}  // namespace

void RegisterEditControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
