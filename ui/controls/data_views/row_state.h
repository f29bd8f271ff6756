#pragma once
// What a list row holds that a fresh copy of its template does not: the state a list keeps
// for a row it has unmade (out of view and in nobody's hands), so that making it again
// gives the same row. Read generically, control by control in breadth-first order: the
// base fields a host or script changes (text, style, cursor, shown flag of the cells,
// disable, state, alpha, param) and every attribute a control declares on its property
// group, through the destination the group writes to. Geometry is left out: the list
// places and sizes its rows and their cells anew whenever they come into view.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

// One field's value: integers and colours, floats and doubles, texts.
using RowFieldValue = std::variant<std::monostate, int64_t, double, std::u16string>;

// The fields of a fresh row, taken once per template.
class RowBaseline {
public:
    static RowBaseline Of(duPlugin& row);
    size_t controlCount() const { return controls_.size(); }

private:
    friend class RowDelta;
    struct Control {
        std::u16string type;
        std::vector<RowFieldValue> fields;
    };
    std::vector<Control> controls_;
};

class RowDelta {
public:
    // The differences of `row` from `baseline`, with the script charges its controls held
    // (moved out of them); none when the row's shape is no longer the template's (a cell
    // added or deleted): such a row cannot be made again and stays a control.
    static std::optional<RowDelta> Capture(const RowBaseline& baseline, duPlugin& row);
    // Writes the differences into a fresh row and hands the charges back to its controls.
    void ApplyTo(duPlugin& row);
    bool empty() const { return entries_.empty() && charges_.empty(); }

private:
    struct Entry {
        uint16_t control;
        uint16_t field;
        RowFieldValue value;
    };
    std::vector<Entry> entries_;
    std::vector<std::pair<uint16_t, std::unique_ptr<duPlugin::ScriptCharges>>> charges_;
};

}  // namespace vexlo::ui
