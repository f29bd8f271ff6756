#pragma once
// The behaviour most controls need: a fixed role, states a family never has, and actions
// that all do what a click does. Families derive for anything more.
#include <initializer_list>
#include <vector>

#include "ui/core/accessibility/accessible_behaviour.h"
#include "ui/core/accessibility/mouse_actions.h"

namespace vexlo::ui {

class RoleBehaviour : public AccessibleBehaviour {
public:
    explicit RoleBehaviour(AccessibleRole role, uint32_t clearedStates = 0,
                           std::initializer_list<AccessibleAction> clickActions = {})
        : role_(role), cleared_(clearedStates), actions_(clickActions) {}

    void Describe(const duPlugin&, AccessibleDescription& out) const override {
        out.role = role_;
        out.clearedStates |= cleared_;
        out.actions = actions_;
    }
    bool DoAction(duPlugin& control, AccessibleAction) const override { return ClickLikeTheMouse(control); }

private:
    AccessibleRole role_;
    uint32_t cleared_;
    std::vector<AccessibleAction> actions_;
};

// States a control that only shows something never has.
inline constexpr uint32_t kNeverFocusable = kAccessibleFocusable | kAccessibleFocused;

}  // namespace vexlo::ui
