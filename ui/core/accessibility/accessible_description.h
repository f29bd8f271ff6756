#pragma once
// What a control (or an item a control draws itself: a list's row, a table's cell) tells
// assistive technology: its role, name, states, actions and the data behind its value,
// text, selection and table interfaces. Families fill it in their own folders
// (accessible_behaviour.h); the core adds what every control shares (describe.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/rect.h"

namespace vexlo::ui {

enum class AccessibleRole : uint8_t {
    kUnknown,
    kFrame,
    kDialog,
    kPushButton,
    kCheckBox,
    kRadioButton,
    kPageTab,
    kPageTabList,
    kLabel,
    kLink,
    kText,
    kPasswordText,
    kScrollBar,
    kSlider,
    kProgressBar,
    kSpinButton,
    kComboBox,
    kList,
    kListItem,
    kTree,
    kTreeItem,
    kTable,
    kTableCell,
    kColumnHeader,
    kMenuBar,
    kMenu,
    kMenuItem,
    kSeparator,
    kPanel,
    kFiller,
    kAnimation,
    kScrollPane,
    kSplitPane,
    kEmbedded,
};

// Its name as assistive technology spells it ("push button", "page tab list").
std::string_view AccessibleRoleName(AccessibleRole role);

// State bits; a description holds them in one word.
enum AccessibleState : uint32_t {
    kAccessibleEnabled = 1u << 0,
    kAccessibleSensitive = 1u << 1,
    kAccessibleVisible = 1u << 2,
    kAccessibleShowing = 1u << 3,
    kAccessibleFocusable = 1u << 4,
    kAccessibleFocused = 1u << 5,
    kAccessibleCheckable = 1u << 6,
    kAccessibleChecked = 1u << 7,
    kAccessibleSelectable = 1u << 8,
    kAccessibleSelected = 1u << 9,
    kAccessibleExpandable = 1u << 10,
    kAccessibleExpanded = 1u << 11,
    kAccessibleCollapsed = 1u << 12,
    kAccessibleEditable = 1u << 13,
    kAccessibleReadOnly = 1u << 14,
    kAccessibleMultiLine = 1u << 15,
    kAccessibleSingleLine = 1u << 16,
    kAccessibleBusy = 1u << 17,
    kAccessibleActive = 1u << 18,
    kAccessibleDefunct = 1u << 19,
    kAccessibleHorizontal = 1u << 20,
    kAccessibleVertical = 1u << 21,
    kAccessibleModal = 1u << 22,
};

// The states whose changes are announced (state-changed events), by bit.
inline constexpr uint32_t kAnnouncedStates = kAccessibleEnabled | kAccessibleSensitive | kAccessibleVisible | kAccessibleShowing |
                                             kAccessibleChecked | kAccessibleSelected | kAccessibleExpanded |
                                             kAccessibleCollapsed | kAccessibleBusy | kAccessibleReadOnly;

enum class AccessibleAction : uint8_t { kClick, kPress, kToggle, kExpandOrContract };
std::string_view AccessibleActionName(AccessibleAction action);

struct AccessibleValue {
    double minimum = 0;
    double maximum = 0;
    double current = 0;
    double step = 1;
    bool operator==(const AccessibleValue&) const = default;
};

struct AccessibleText {
    std::u16string content;  // bounded: kMaxAccessibleTextLength
    int32_t caret = 0;
    int32_t selectionStart = 0;  // equal ends: no selection
    int32_t selectionEnd = 0;
};

struct AccessibleTable {
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<std::u16string> columnHeaders;
};

struct AccessibleDescription {
    AccessibleRole role = AccessibleRole::kUnknown;
    // What a family hands in: the text a control shows and its tooltip. The core turns them
    // into the name and description (the text, else the tooltip, else the control's name;
    // the tooltip describes what the text names).
    std::u16string shownText;
    std::u16string tooltip;
    std::u16string name;
    std::u16string description;
    uint32_t states = 0;
    // States a family takes away from what the core derived (a label is never focusable).
    uint32_t clearedStates = 0;
    std::vector<AccessibleAction> actions;
    std::optional<AccessibleValue> value;
    std::optional<AccessibleText> textContent;
    bool editableText = false;
    std::optional<AccessibleTable> table;
    // Whether the control picks among its children (list, tree, table, combo, tab list).
    bool selectionContainer = false;
    // Text that changes on its own and should be read when it does ("polite").
    bool liveRegion = false;
    // Where it lies in its host window's client area (items: within their control).
    gfx::Rect clientRect;
};

}  // namespace vexlo::ui
