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

template <class T>
void Register(std::u16string_view element) {
    RegisterPluginClass(element, [] { return ObjectPtr<duPlugin>(new T()); });
}

void RegisterFamily() {
    Register<duButton>(u"button");
    Register<duCheckBox>(u"checkbox");
    Register<duRadio>(u"radio");
    Register<duTabButton>(u"tabbutton");
    Register<duStatic>(u"static");
    Register<duLink>(u"link");
    Register<duLayout>(u"layout");
    Register<duGridLayout>(u"gridlayout");
    Register<duStaticEx>(u"staticex");
    Register<duXmlStatic>(u"xmlstatic");
    RegisterButtonAndTextTypeInfo();
}

void RegisterValueFamily() {
    Register<duProgress>(u"progress");
    Register<duPie>(u"pie");
    Register<duSlider>(u"slider");
    Register<duSplitter>(u"splitter");
    Register<duGifCtrl>(u"gifctrl");
    Register<duAnimation>(u"animation");
    Register<duLEDTimer>(u"ledtimer");
    RegisterValueAndAnimationTypeInfo();
}

}  // namespace

void RegisterButtonAndTextControls() { RegisterControlFamily(&RegisterFamily); }

void RegisterValueAndAnimationControls() { RegisterControlFamily(&RegisterValueFamily); }

}  // namespace vexlo::ui
