/*
 * Registers the four text controls: their accessibility behaviour, one plugin class per element
 * name, and one type description per class name with no members beyond a control's.
 * RegisterTextControls does not run this itself; it hands RegisterFamily to RegisterControlFamily.
 */
#include "ui/controls/text/register_text.h"

#include "ui/controls/text/rich_text.h"
#include "ui/controls/text/static_text.h"
#include "ui/core/object_model/type_registry.h"
#include "ui/core/script/script_objects.h"
#include "ui/core/windows/plugin_factory.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
    // Accessibility is registered first, keyed by the same element names that the plugin classes
    // use next.
    RegisterTextAccessibility();
    RegisterPluginClass<duStatic>(u"static");
    RegisterPluginClass<duLink>(u"link");
    RegisterPluginClass<duStaticEx>(u"staticex");
    RegisterPluginClass<duXmlStatic>(u"xmlstatic");
    // The texts have no members beyond those every control has.
    for (const char16_t* name : {u"duStatic", u"duLink", u"duStaticEx", u"duXmlStatic"}) {
        RegisterTypeInfo(MakeControlTypeInfo(name));
    }
}

}  // namespace

void RegisterTextControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
