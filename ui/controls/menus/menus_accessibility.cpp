// What the menus tell assistive technology: the menu bar and the skin menus with their
// items, each item chosen as a click chooses it, and the separators between them.
#include "ui/controls/menus/register_menus.h"

#include <memory>

#include "ui/core/accessibility/role_behaviour.h"

namespace vexlo::ui {
namespace {

// A skin menu's item without a text is the line between groups of items.
class MenuItemBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        const bool separator = !control.GetText() || !*control.GetText();
        out.role = separator ? AccessibleRole::kSeparator : AccessibleRole::kMenuItem;
        if (separator) out.clearedStates |= kNeverFocusable;
        else out.actions = {AccessibleAction::kClick};
    }
    bool DoAction(duPlugin& control, AccessibleAction) const override { return ClickLikeTheMouse(control); }
};

}  // namespace

void RegisterMenuAccessibility() {
    RegisterAccessibleBehaviour(u"menubar", std::make_shared<RoleBehaviour>(AccessibleRole::kMenuBar));
    RegisterAccessibleBehaviour(u"menu", std::make_shared<RoleBehaviour>(AccessibleRole::kMenu));
    RegisterAccessibleBehaviour(u"menuitem", std::make_shared<MenuItemBehaviour>());
}

}  // namespace vexlo::ui
