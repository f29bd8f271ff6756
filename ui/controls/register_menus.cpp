/*
 * Registers the menu, menu item and menu bar classes and their script type info as one family.
 */
#include "ui/controls/register_menus.h"

#include "ui/controls/menu.h"
#include "ui/controls/menu_bar.h"
#include "ui/controls/menu_window.h"
#include "ui/controls/script_types.h"
#include "ui/core/plugin_factory.h"
#include "ui/core/window_manager.h"

namespace vexlo::ui {
namespace {

template <class T>
void Register(std::u16string_view element) {
    RegisterPluginClass(element, [] { return ObjectPtr<duPlugin>(new T()); });
}

void RegisterFamily() {
    Register<duMenu>(u"menu");
    Register<duMenuItem>(u"menuitem");
    Register<duMenuBar>(u"menubar");
    RegisterMenuTypeInfo();
}

}  // namespace

void RegisterMenuControls() {
    // The menu window procedure is set directly on every call, outside the family function handed
    // to RegisterControlFamily.
    SetMenuWindowProc(&MenuWindowProc);
    RegisterControlFamily(&RegisterFamily);
}

}  // namespace vexlo::ui
