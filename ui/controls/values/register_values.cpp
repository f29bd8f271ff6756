/*
 * Registers the value and animation plugin classes under their element names, together with their
 * accessibility and type information, as one family function handed to RegisterControlFamily.
 */
#include "ui/controls/values/register_values.h"

#include "ui/controls/values/animated_pictures.h"
#include "ui/controls/values/slider.h"
#include "ui/controls/values/splitter.h"
#include "ui/controls/values/value_displays.h"
#include "ui/controls/values/values_script.h"
#include "ui/core/windows/plugin_factory.h"

namespace vexlo::ui {
namespace {

void RegisterValueFamily() {
    RegisterValueAccessibility();
    RegisterPluginClass<duProgress>(u"progress");
    RegisterPluginClass<duPie>(u"pie");
    RegisterPluginClass<duSlider>(u"slider");
    RegisterPluginClass<duSplitter>(u"splitter");
    RegisterPluginClass<duGifCtrl>(u"gifctrl");
    RegisterPluginClass<duAnimation>(u"animation");
    RegisterPluginClass<duLEDTimer>(u"ledtimer");
    RegisterValueAndAnimationTypeInfo();
}

}  // namespace

// The family function is passed, not called; RegisterControlFamily decides when it runs.
void RegisterValueAndAnimationControls() { RegisterControlFamily(&RegisterValueFamily); }

}  // namespace vexlo::ui
