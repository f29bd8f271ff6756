/*
 * Enters the pager family into the plugin factory: "page" builds a duPage and "outlookbar" a
 * duOutlookBar, with the family's accessibility and script type info registered in the same pass.
 */
#include "ui/controls/pager/register_pager.h"

#include "ui/controls/pager/outlook_bar.h"
#include "ui/controls/pager/pager.h"
#include "ui/controls/pager/pager_script.h"
#include "ui/core/windows/plugin_factory.h"

namespace vexlo::ui {
namespace {

template <class T>
void Register(std::u16string_view element) {
    RegisterPluginClass(element, [] { return ObjectPtr<duPlugin>(new T()); });
}

void RegisterFamily() {
    RegisterPagerAccessibility();
    Register<duPage>(u"page");
    Register<duOutlookBar>(u"outlookbar");
    RegisterPagerTypeInfo();
}

}  // namespace

void RegisterPagerControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
