/*
 * Makes the layout and grid layout element names known to the accessibility table, the plugin
 * factory and the type registry, so skins and scripts can create and query them.
 */
#include "ui/controls/layouts/register_layouts.h"

#include "ui/controls/layouts/layout.h"
#include "ui/core/object_model/type_registry.h"
#include "ui/core/script/script_objects.h"
#include "ui/core/windows/plugin_factory.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
    RegisterLayoutAccessibility();
    RegisterPluginClass<duLayout>(u"layout");
    RegisterPluginClass<duGridLayout>(u"gridlayout");
    // Layouts have no members beyond those every control has.
    RegisterTypeInfo(MakeControlTypeInfo(u"duLayout"));
    RegisterTypeInfo(MakeControlTypeInfo(u"duGridLayout"));
}

}  // namespace

// RegisterControlFamily gets the routine itself rather than its result, so that call decides when,
// and how often, RegisterFamily runs.
void RegisterLayoutControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
