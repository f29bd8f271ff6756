#include "ui/controls/register_controls.h"

#include "ui/controls/animated_pictures.h"
#include "ui/controls/buttons.h"
#include "ui/controls/layout.h"
#include "ui/controls/rich_text.h"
#include "ui/controls/script_types.h"
#include "ui/controls/slider.h"
#include "ui/controls/splitter.h"
#include "ui/controls/static_text.h"
#include "ui/controls/value_displays.h"
#include "ui/core/plugin_factory.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
    RegisterPluginClass<duButton>(u"button");
    RegisterPluginClass<duCheckBox>(u"checkbox");
    RegisterPluginClass<duRadio>(u"radio");
    RegisterPluginClass<duTabButton>(u"tabbutton");
    RegisterPluginClass<duStatic>(u"static");
    RegisterPluginClass<duLink>(u"link");
    RegisterPluginClass<duLayout>(u"layout");
    RegisterPluginClass<duGridLayout>(u"gridlayout");
    RegisterPluginClass<duStaticEx>(u"staticex");
    RegisterPluginClass<duXmlStatic>(u"xmlstatic");
    RegisterButtonAndTextTypeInfo();
}

void RegisterValueFamily() {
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

void RegisterButtonAndTextControls() { RegisterControlFamily(&RegisterFamily); }

void RegisterValueAndAnimationControls() { RegisterControlFamily(&RegisterValueFamily); }

}  // namespace vexlo::ui
