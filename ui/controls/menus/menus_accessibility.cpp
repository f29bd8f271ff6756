// What the menus tell assistive technology: the menu bar and the skin menus with their
// items, each item chosen as a click chooses it.
#include "ui/controls/menus/register_menus.h"

#include <memory>

#include "ui/core/accessibility/role_behaviour.h"

namespace vexlo::ui {

void RegisterMenuAccessibility() {
    RegisterAccessibleBehaviour(u"menubar", std::make_shared<RoleBehaviour>(AccessibleRole::kMenuBar));
    RegisterAccessibleBehaviour(u"menu", std::make_shared<RoleBehaviour>(AccessibleRole::kMenu));
    RegisterAccessibleBehaviour(u"menuitem", std::make_shared<RoleBehaviour>(
                                                 AccessibleRole::kMenuItem, 0, std::initializer_list{AccessibleAction::kClick}));
}

}  // namespace vexlo::ui
