/*
 * Collects the list family's registration into one function, RegisterFamily, and hands it to
 * RegisterControlFamily, so the accessibility entries, the five element names and the script type
 * info are registered together as a unit.
 */
#include "ui/controls/lists/register_lists.h"

#include "ui/controls/lists/combo_box.h"
#include "ui/controls/lists/list_box.h"
#include "ui/controls/lists/list_box_ex.h"
#include "ui/controls/lists/lists_script.h"
#include "ui/controls/lists/spin_box.h"
#include "ui/core/windows/plugin_factory.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
    RegisterListAccessibility();
    RegisterPluginClass<duListBox>(u"listbox");
    RegisterPluginClass<duListBoxEx>(u"listboxex");
    RegisterPluginClass<duIMPanelNode>(u"impanelnode");
    RegisterPluginClass<duSpin>(u"spin");
    RegisterPluginClass<duComboBox>(u"combobox");
    RegisterListTypeInfo();
}

}  // namespace

void RegisterListControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
