// Layouts are panels: they group what they place and take no input.
#include "ui/controls/layouts/register_layouts.h"

#include <memory>

#include "ui/core/accessibility/role_behaviour.h"

namespace vexlo::ui {

void RegisterLayoutAccessibility() {
    auto panel = std::make_shared<RoleBehaviour>(AccessibleRole::kPanel, kNeverFocusable);
    RegisterAccessibleBehaviour(u"layout", panel);
    RegisterAccessibleBehaviour(u"gridlayout", panel);
}

}  // namespace vexlo::ui
