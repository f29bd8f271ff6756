/*
 * Registers the scroll bar, scroll view and scroll container under their element names, then the
 * scroll script type info, as one family function handed to RegisterControlFamily.
 */
#include "ui/controls/register_scroll.h"

#include "ui/controls/scroll_bar.h"
#include "ui/controls/scroll_types.h"
#include "ui/controls/scroll_view.h"
#include "ui/core/plugin_factory.h"

namespace vexlo::ui {
namespace {

template <class T>
void Register(std::u16string_view element) {
    RegisterPluginClass(element, [] { return ObjectPtr<duPlugin>(new T()); });
}

void RegisterFamily() {
    Register<duScroll>(u"scrollbar");
    Register<duScrollView>(u"scrollview");
    Register<duScrollContainer>(u"scrollcontainer");
    RegisterScrollTypeInfo();
}

}  // namespace

void RegisterScrollControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
