/*
 * Registers the menu controls: the family callback enters the accessibility roles, three element
 * factories and the script type info, and RegisterControlFamily receives it to run.
 */
#include "ui/controls/menus/register_menus.h"

#include "ui/controls/menus/menu.h"
#include "ui/controls/menus/menu_bar.h"
#include "ui/controls/menus/menu_script.h"
#include "ui/controls/menus/menu_window.h"
#include "ui/core/windows/plugin_factory.h"
#include "ui/core/windows/window_manager.h"

namespace vexlo::ui {
namespace {

template <class T>
void Register(std::u16string_view element) {
    // Each factory makes a fresh T per skin element, held through ObjectPtr.
    RegisterPluginClass(element, [] { return ObjectPtr<duPlugin>(new T()); });
}

void RegisterFamily() {
    RegisterMenuAccessibility();
    Register<duMenu>(u"menu");
    Register<duMenuItem>(u"menuitem");
    Register<duMenuBar>(u"menubar");
    RegisterMenuTypeInfo();
}

}  // namespace

void RegisterMenuControls() {
    SetMenuWindowProc(&MenuWindowProc);
    RegisterControlFamily(&RegisterFamily);
}

}  // namespace vexlo::ui
