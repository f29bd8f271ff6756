// What the buttons tell assistive technology: push buttons press, check boxes toggle,
// radios and tab buttons are chosen; each acts as a click does.
#include "ui/controls/buttons/register_buttons.h"

#include <memory>

#include "ui/controls/buttons/buttons.h"
#include "ui/core/accessibility/role_behaviour.h"

namespace vexlo::ui {
namespace {

using A = AccessibleAction;

// Push buttons offer both click and press; the tooltip is read only when the control really is a
// duButton.
class ButtonBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        out.role = AccessibleRole::kPushButton;
        out.actions = {A::kClick, A::kPress};
        if (const auto* button = dynamic_cast<const duButton*>(&control)) out.tooltip = button->GetTooltip();
    }
    // The requested action is ignored: every action goes to ClickLikeTheMouse and returns its
    // result.
    bool DoAction(duPlugin& control, AccessibleAction) const override { return ClickLikeTheMouse(control); }
};

class CheckBoxBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        out.role = AccessibleRole::kCheckBox;
        out.actions = {A::kToggle, A::kClick};
        // A check box always reports itself as checkable; checked is added only when its flag is
        // set.
        out.states |= kAccessibleCheckable;
        if (const auto* box = dynamic_cast<const duCheckBox*>(&control)) {
            out.tooltip = box->GetTooltip();
            if (box->GetChecked()) out.states |= kAccessibleChecked;
        }
    }
    // Toggle and click take the same path, so the flip and its notification follow the mouse
    // handling.
    bool DoAction(duPlugin& control, AccessibleAction) const override { return ClickLikeTheMouse(control); }
};

class RadioBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        out.role = AccessibleRole::kRadioButton;
        out.actions = {A::kClick};
        // Radios are checkable but offer only the click action, since a click never unchecks one.
        out.states |= kAccessibleCheckable;
        if (const auto* radio = dynamic_cast<const duRadio*>(&control)) {
            out.tooltip = radio->GetTooltip();
            // Checked comes from the radio's state, not from its checked attribute.
            if (radio->GetChecked()) out.states |= kAccessibleChecked;
        }
    }
    bool DoAction(duPlugin& control, AccessibleAction) const override { return ClickLikeTheMouse(control); }
};

class TabButtonBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        out.role = AccessibleRole::kPageTab;
        out.actions = {A::kClick};
        // Tabs are selectable; selected comes from the tab's selected flag rather than its look.
        out.states |= kAccessibleSelectable;
        if (const auto* tab = dynamic_cast<const duTabButton*>(&control)) {
            out.tooltip = tab->GetTooltip();
            if (tab->GetSelected()) out.states |= kAccessibleSelected;
        }
    }
    bool DoAction(duPlugin& control, AccessibleAction) const override { return ClickLikeTheMouse(control); }
};

}  // namespace

// Each behaviour is registered under the element name used in skins; radio and tabbutton are the
// same names the controls use to find their siblings.
void RegisterButtonAccessibility() {
    RegisterAccessibleBehaviour(u"button", std::make_shared<ButtonBehaviour>());
    RegisterAccessibleBehaviour(u"checkbox", std::make_shared<CheckBoxBehaviour>());
    RegisterAccessibleBehaviour(u"radio", std::make_shared<RadioBehaviour>());
    RegisterAccessibleBehaviour(u"tabbutton", std::make_shared<TabButtonBehaviour>());
}

}  // namespace vexlo::ui
