/*
 * Registers the scroll family: its accessibility behaviours first, then duScroll, duScrollView and
 * duScrollContainer under their element names, then their script type info, all from one family
 * function given to RegisterControlFamily.
 */
#include "ui/controls/scroll/register_scroll.h"

#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/scroll/scroll_types.h"
#include "ui/controls/scroll/scroll_view.h"
#include "ui/core/windows/plugin_factory.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
    RegisterScrollAccessibility();
    RegisterPluginClass<duScroll>(u"scrollbar");
    RegisterPluginClass<duScrollView>(u"scrollview");
    RegisterPluginClass<duScrollContainer>(u"scrollcontainer");
    RegisterScrollTypeInfo();
}

}  // namespace

void RegisterScrollControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
