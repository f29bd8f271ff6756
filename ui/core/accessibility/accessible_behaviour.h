#pragma once
// The seam between the accessibility service and the control families: each family
// registers, for its element names, what its controls tell (role, states, value, text,
// items) and how assistive technology operates them. Registered from the family's own
// registration function, next to its element names; a control whose element no family
// answers for is described from what every control has (a panel with its text).
// Window thread only, like the controls.
#include <cstdint>
#include <memory>
#include <string_view>

#include "ui/core/accessibility/accessible_description.h"

namespace vexlo::ui {

class duPlugin;

class AccessibleBehaviour {
public:
    virtual ~AccessibleBehaviour() = default;
    // Fills role, shownText, tooltip, family states, actions and interfaces. The core fills
    // the shared states (enabled, visible, showing, focused...) and the place first.
    virtual void Describe(const duPlugin& control, AccessibleDescription& out) const = 0;
    // Does what the mouse (or the key) would: the same look, notifications and results.
    virtual bool DoAction(duPlugin& /*control*/, AccessibleAction /*action*/) const { return false; }
    virtual bool SetValue(duPlugin& /*control*/, double /*value*/) const { return false; }

    // Text fields. Offsets are UTF-16 units, already checked against the content.
    virtual bool SetCaret(duPlugin& /*control*/, int32_t /*offset*/) const { return false; }
    virtual bool SetTextSelection(duPlugin& /*control*/, int32_t /*start*/, int32_t /*end*/) const { return false; }
    virtual bool InsertText(duPlugin& /*control*/, int32_t /*offset*/, std::u16string_view /*text*/) const {
        return false;
    }
    virtual bool DeleteText(duPlugin& /*control*/, int32_t /*start*/, int32_t /*end*/) const { return false; }

    // Items a control draws itself (rows of a list box, items of a tree, cells of a
    // report view): they come after its child controls among its accessible children.
    virtual int32_t ItemCount(const duPlugin& /*control*/) const { return 0; }
    // `index` is checked against ItemCount; clientRect in the host window's client area.
    virtual void DescribeItem(const duPlugin& /*control*/, int32_t /*index*/, AccessibleDescription& /*out*/) const {}
    virtual bool DoItemAction(duPlugin& /*control*/, int32_t /*index*/, AccessibleAction /*action*/) const {
        return false;
    }
    // A table's cell that is a control of its own (a list control's row holds its cells);
    // none where the cells are items (row by row after the child controls). `row` and
    // `column` are checked against the description's table.
    virtual duPlugin* TableCell(duPlugin& /*control*/, int32_t /*row*/, int32_t /*column*/) const { return nullptr; }
    // Whether a child control is the chosen one (a list control's selected row, which
    // does not know it is selected).
    virtual bool ChildSelected(const duPlugin& /*control*/, const duPlugin& /*child*/) const { return false; }
    // Chooses (or drops) the item or child control at `index` among the accessible children.
    virtual bool SelectChild(duPlugin& /*control*/, int32_t /*index*/, bool /*select*/) const { return false; }
};

// Enters `behaviour` for an element name (any case); a later entry for the name replaces
// the earlier one.
void RegisterAccessibleBehaviour(std::u16string_view elementName, std::shared_ptr<const AccessibleBehaviour> behaviour);
// The behaviour of the control's element; none when no family answers for it.
const AccessibleBehaviour* AccessibleBehaviourOf(const duPlugin& control);

}  // namespace vexlo::ui
