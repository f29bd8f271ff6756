#pragma once
// The single-line field's answers to assistive technology, which the fields built on it
// (the spin box, the combo box) start from.
#include "ui/core/accessibility/accessible_behaviour.h"

namespace vexlo::ui {

class EditBehaviour : public AccessibleBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override;
    bool SetCaret(duPlugin& control, int32_t offset) const override;
    bool SetTextSelection(duPlugin& control, int32_t start, int32_t end) const override;
    bool InsertText(duPlugin& control, int32_t offset, std::u16string_view text) const override;
    bool DeleteText(duPlugin& control, int32_t start, int32_t end) const override;
};

}  // namespace vexlo::ui
