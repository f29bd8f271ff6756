/*
 * Turns the role and action enums into the lower-case words assistive technology spells them with,
 * one fixed string for each enumerator.
 */
#include "ui/core/accessibility/accessible_description.h"

namespace vexlo::ui {

// The switch names every AccessibleRole, so a compiler's unhandled-enumerator warning flags a role
// added to the enum without a spelling here.
std::string_view AccessibleRoleName(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::kUnknown: return "unknown";
        case AccessibleRole::kFrame: return "frame";
        case AccessibleRole::kDialog: return "dialog";
        case AccessibleRole::kPushButton: return "push button";
        case AccessibleRole::kCheckBox: return "check box";
        case AccessibleRole::kRadioButton: return "radio button";
        case AccessibleRole::kPageTab: return "page tab";
        case AccessibleRole::kPageTabList: return "page tab list";
        case AccessibleRole::kLabel: return "label";
        case AccessibleRole::kLink: return "link";
        case AccessibleRole::kText: return "text";
        case AccessibleRole::kPasswordText: return "password text";
        case AccessibleRole::kScrollBar: return "scroll bar";
        case AccessibleRole::kSlider: return "slider";
        case AccessibleRole::kProgressBar: return "progress bar";
        case AccessibleRole::kSpinButton: return "spin button";
        case AccessibleRole::kComboBox: return "combo box";
        case AccessibleRole::kList: return "list";
        case AccessibleRole::kListItem: return "list item";
        case AccessibleRole::kTree: return "tree";
        case AccessibleRole::kTreeItem: return "tree item";
        case AccessibleRole::kTable: return "table";
        case AccessibleRole::kTableCell: return "table cell";
        case AccessibleRole::kColumnHeader: return "column header";
        case AccessibleRole::kMenuBar: return "menu bar";
        case AccessibleRole::kMenu: return "menu";
        case AccessibleRole::kMenuItem: return "menu item";
        case AccessibleRole::kSeparator: return "separator";
        case AccessibleRole::kPanel: return "panel";
        case AccessibleRole::kFiller: return "filler";
        case AccessibleRole::kAnimation: return "animation";
        case AccessibleRole::kScrollPane: return "scroll pane";
        case AccessibleRole::kSplitPane: return "split pane";
        case AccessibleRole::kEmbedded: return "embedded";
    }
    // Reached only for a value outside the enumerators, such as one cast from a stray number; it
    // reads the same as kUnknown.
    return "unknown";
}

std::string_view AccessibleActionName(AccessibleAction action) {
    switch (action) {
        case AccessibleAction::kClick: return "click";
        case AccessibleAction::kPress: return "press";
        case AccessibleAction::kToggle: return "toggle";
        case AccessibleAction::kExpandOrContract: return "expand or contract";
    }
    // An action outside the enumerators gets an empty name, whereas an unknown role falls back to
    // the word "unknown".
    return "";
}

}  // namespace vexlo::ui
