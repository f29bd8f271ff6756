// What the text fields tell assistive technology: their text (a password field's as mask
// characters), caret and selection, and editing as typing does it: the selection set,
// then replaced, so the field's limit, undo record and notifications apply.
#include "ui/controls/edit/edit_accessibility.h"

#include "ui/controls/edit/register_edit.h"

#include <memory>
#include <string>

#include "ui/controls/edit/edit.h"
#include "ui/controls/edit/ml_edit.h"

namespace vexlo::ui {
namespace {

// Fills the description from the field's model. The mask is as long as model.length(), so offsets
// into the shown content line up with the caret and selection offsets taken from the same model.
void DescribeField(const EditModel& model, bool password, bool readOnly, bool multiLine,
                   AccessibleDescription& out) {
    out.role = password ? AccessibleRole::kPasswordText : AccessibleRole::kText;
    out.shownText.clear();  // the content is the field's text, not its name
    out.states |= multiLine ? kAccessibleMultiLine : kAccessibleSingleLine;
    out.states |= readOnly ? kAccessibleReadOnly : kAccessibleEditable;
    out.editableText = !readOnly;
    AccessibleText text;
    text.content = password ? std::u16string(model.length(), u'*') : model.text();
    // The caret is the selection's end, but start and end are reported as the low and high ends,
    // so a selection made backwards still has start <= end.
    text.caret = static_cast<int32_t>(model.selectionEnd());
    text.selectionStart = static_cast<int32_t>(model.selectionLow());
    text.selectionEnd = static_cast<int32_t>(model.selectionHigh());
    out.textContent = std::move(text);
}

}  // namespace

// Other controls leave `out` as it was. Because of the dynamic_cast, classes derived from duEdit
// are described here too.
void EditBehaviour::Describe(const duPlugin& control, AccessibleDescription& out) const {
    if (const auto* edit = dynamic_cast<const duEdit*>(&control)) {
        DescribeField(edit->model(), edit->GetPassword(), edit->GetReadOnly(), false, out);
    }
}

// A caret at an offset is the empty selection [offset, offset).
bool EditBehaviour::SetCaret(duPlugin& control, int32_t offset) const { return SetTextSelection(control, offset, offset); }

bool EditBehaviour::SetTextSelection(duPlugin& control, int32_t start, int32_t end) const {
    auto* edit = dynamic_cast<duEdit*>(&control);
    if (!edit) return false;
    edit->SetSelection(start, end);
    return true;
}

// The selection collapses at the offset and is then replaced, as a keystroke would be, with an
// undo record. The view is copied into a string because ReplaceSel takes a null-terminated pointer
// and a string_view need not end in one.
bool EditBehaviour::InsertText(duPlugin& control, int32_t offset, std::u16string_view text) const {
    auto* edit = dynamic_cast<duEdit*>(&control);
    if (!edit) return false;
    edit->SetSelection(offset, offset);
    const std::u16string typed(text);
    edit->ReplaceSel(typed.c_str(), true);
    return true;
}

// Selects [start, end) and replaces it with nothing, so the deletion can be undone.
bool EditBehaviour::DeleteText(duPlugin& control, int32_t start, int32_t end) const {
    auto* edit = dynamic_cast<duEdit*>(&control);
    if (!edit) return false;
    edit->SetSelection(start, end);
    edit->ReplaceSel(u"", true);
    return true;
}

namespace {

// The multi-line field is always described as neither password nor read-only, whatever its
// settings.
class MultiLineEditBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        if (const auto* edit = dynamic_cast<const duMLEdit*>(&control)) {
            DescribeField(edit->model(), false, false, true, out);
        }
    }
    bool SetCaret(duPlugin& control, int32_t offset) const override { return SetTextSelection(control, offset, offset); }
    bool SetTextSelection(duPlugin& control, int32_t start, int32_t end) const override {
        auto* edit = dynamic_cast<duMLEdit*>(&control);
        if (!edit) return false;
        edit->SetSel(start, end, false);
        return true;
    }
    bool InsertText(duPlugin& control, int32_t offset, std::u16string_view text) const override {
        auto* edit = dynamic_cast<duMLEdit*>(&control);
        if (!edit) return false;
        edit->SetSel(offset, offset, false);
        edit->ReplaceSel(text);
        return true;
    }
    bool DeleteText(duPlugin& control, int32_t start, int32_t end) const override {
        auto* edit = dynamic_cast<duMLEdit*>(&control);
        if (!edit) return false;
        edit->SetSel(start, end, false);
        edit->ReplaceSel(u"");
        return true;
    }
};

}  // namespace

// Each type name gets one shared behaviour object, which every control of that type uses.
void RegisterEditAccessibility() {
    RegisterAccessibleBehaviour(u"edit", std::make_shared<EditBehaviour>());
    RegisterAccessibleBehaviour(u"mledit", std::make_shared<MultiLineEditBehaviour>());
}

}  // namespace vexlo::ui
