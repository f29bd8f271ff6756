/*
 * Registers the list box, extended list box, panel node, spin and combo box classes under their
 * element names and then the family's script type info, through one family function passed to
 * RegisterControlFamily.
 */
#include "ui/controls/register_lists.h"

#include "ui/controls/combo_box.h"
#include "ui/controls/list_box.h"
#include "ui/controls/list_box_ex.h"
#include "ui/controls/script_types.h"
#include "ui/controls/spin_box.h"
#include "ui/core/plugin_factory.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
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
