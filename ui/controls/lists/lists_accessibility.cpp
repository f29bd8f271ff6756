// What the lists tell assistive technology: a list box is a list whose rows (drawn by the
// list, not controls) are its list items, chosen as a click on the row chooses them; the
// extended list box is a list of its row controls; the spin box a spin button with its
// value and the field's text; the combo box a combo box with its items, its text, and its
// drop-down opened as a press on its button opens it.
#include "ui/controls/lists/register_lists.h"

#include <algorithm>
#include <memory>

#include "ui/controls/edit/edit_accessibility.h"
#include "ui/controls/lists/combo_box.h"
#include "ui/controls/lists/list_box.h"
#include "ui/controls/lists/spin_box.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/accessibility/role_behaviour.h"
#include "ui/core/windows/notification.h"

namespace vexlo::ui {
namespace {

using A = AccessibleAction;

class ListBoxBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin&, AccessibleDescription& out) const override {
        out.role = AccessibleRole::kList;
        out.shownText.clear();
        out.selectionContainer = true;
    }
    int32_t ItemCount(const duPlugin& control) const override {
        const auto* list = dynamic_cast<const duListBox*>(&control);
        return list ? list->GetCount() : 0;
    }
    void DescribeItem(const duPlugin& control, int32_t index, AccessibleDescription& out) const override {
        const auto* list = dynamic_cast<const duListBox*>(&control);
        if (!list) return;
        out.role = AccessibleRole::kListItem;
        out.shownText = list->GetItemText(index);
        out.actions = {A::kClick};
        out.states |= kAccessibleSelectable;
        if (list->GetCurSel() == index) out.states |= kAccessibleSelected;
        out.clientRect = RowRect(*list, index);
    }
    bool DoItemAction(duPlugin& control, int32_t index, AccessibleAction) const override {
        return Choose(control, index);
    }
    bool SelectChild(duPlugin& control, int32_t index, bool select) const override {
        return select && Choose(control, index - static_cast<int32_t>(ChildControlsBefore(control)));
    }

private:
    static size_t ChildControlsBefore(const duPlugin& control);
    static gfx::Rect RowRect(const duListBox& list, int32_t index) {
        gfx::Rect r;
        list.GetRect(&r);
        int32_t first = 0, last = 0;
        list.VisibleRows(&first, &last);
        const int64_t top = int64_t{r.top} + (int64_t{index} - first) * list.GetItemHeight();
        const auto clamped = static_cast<int32_t>(std::clamp<int64_t>(top, -kMaxCoordinateForRows, kMaxCoordinateForRows));
        return gfx::Rect::FromXYWH(r.left, clamped, r.width(), list.GetItemHeight());
    }
    // A row's place cannot leave what a coordinate holds, however far it lies.
    static constexpr int64_t kMaxCoordinateForRows = 1 << 30;

    // As a click on the row: scrolled into view, the mouse's press on it.
    static bool Choose(duPlugin& control, int32_t index) {
        auto* list = dynamic_cast<duListBox*>(&control);
        if (!list || index < 0 || index >= list->GetCount()) return false;
        list->ScrollRowIntoView(index);
        if (!controls::IsAlive(list)) return true;
        const gfx::Rect row = RowRect(*list, index);
        return ClickLikeTheMouseAt(*list, row.left + row.width() / 2, row.top + row.height() / 2);
    }
};

size_t ListBoxBehaviour::ChildControlsBefore(const duPlugin& control) {
    size_t shown = 0;
    for (duPlugin* c = control.GetFirstChild(); c; c = c->GetNextSibling()) shown += c->IsVisible() ? 1 : 0;
    return shown;
}

class ListBoxExBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin&, AccessibleDescription& out) const override {
        out.role = AccessibleRole::kList;
        out.shownText.clear();
    }
};

class SpinBehaviour final : public EditBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        EditBehaviour::Describe(control, out);
        out.role = AccessibleRole::kSpinButton;
        if (const auto* spin = dynamic_cast<const duSpin*>(&control)) {
            const double value = spin->GetValue();
            out.value = AccessibleValue{-2147483648.0, 2147483647.0, value, 1};
        }
    }
    // The spin box's own step: the value stored and shown, with its notification.
    bool SetValue(duPlugin& control, double value) const override {
        auto* spin = dynamic_cast<duSpin*>(&control);
        if (!spin) return false;
        spin->SetValue(static_cast<int32_t>(value));
        if (controls::IsAlive(spin)) controls::Redraw(spin, false);
        return true;
    }
};

class ComboBehaviour final : public EditBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        EditBehaviour::Describe(control, out);
        out.role = AccessibleRole::kComboBox;
        out.actions = {A::kPress};
        out.selectionContainer = true;
        out.states |= kAccessibleExpandable;
        const auto* combo = dynamic_cast<const duComboBox*>(&control);
        out.states |= combo && combo->droppedDown() ? kAccessibleExpanded : kAccessibleCollapsed;
    }
    // A press on the drop-down button at the right end opens the list in its loop.
    bool DoAction(duPlugin& control, AccessibleAction) const override {
        gfx::Rect r;
        control.GetRect(&r);
        return ClickLikeTheMouseAt(control, r.right - 3, r.top + r.height() / 2);
    }
    int32_t ItemCount(const duPlugin& control) const override {
        const auto* combo = dynamic_cast<const duComboBox*>(&control);
        return combo ? combo->GetCount() : 0;
    }
    void DescribeItem(const duPlugin& control, int32_t index, AccessibleDescription& out) const override {
        const auto* combo = dynamic_cast<const duComboBox*>(&control);
        if (!combo) return;
        out.role = AccessibleRole::kListItem;
        out.shownText = combo->GetItemText(index);
        out.states |= kAccessibleSelectable;
        out.states &= ~kAccessibleVisible;  // the items show in the drop-down only
        if (combo->GetCurSel() == index) out.states |= kAccessibleSelected;
    }
    // As a pick in the drop-down: the item's text taken and code 16 sent.
    bool SelectChild(duPlugin& control, int32_t index, bool select) const override {
        auto* combo = dynamic_cast<duComboBox*>(&control);
        if (!combo || !select) return false;
        size_t before = 0;
        for (duPlugin* c = control.GetFirstChild(); c; c = c->GetNextSibling()) before += c->IsVisible() ? 1 : 0;
        const int32_t item = index - static_cast<int32_t>(before);
        if (item < 0 || item >= combo->GetCount()) return false;
        combo->TakeChosenItem(item);
        if (!controls::IsAlive(combo)) return true;
        controls::Redraw(combo, false);
        if (controls::IsAlive(combo)) controls::Notify(combo, kNotifyComboSelChange, item, 0);
        return true;
    }
};

}  // namespace

void RegisterListAccessibility() {
    RegisterAccessibleBehaviour(u"listbox", std::make_shared<ListBoxBehaviour>());
    RegisterAccessibleBehaviour(u"listboxex", std::make_shared<ListBoxExBehaviour>());
    RegisterAccessibleBehaviour(u"impanelnode", std::make_shared<RoleBehaviour>(
                                                    AccessibleRole::kListItem, 0, std::initializer_list<A>{A::kClick}));
    RegisterAccessibleBehaviour(u"spin", std::make_shared<SpinBehaviour>());
    RegisterAccessibleBehaviour(u"combobox", std::make_shared<ComboBehaviour>());
}

}  // namespace vexlo::ui
