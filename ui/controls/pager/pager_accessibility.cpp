// What the pagers tell assistive technology: the pager is a page tab list whose page
// buttons (drawn by the pager) are its page tabs, chosen as a click chooses them; the
// outlook bar a page tab list of its own children.
#include "ui/controls/pager/register_pager.h"

#include <memory>
#include <string>

#include "ui/controls/pager/pager.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/accessibility/role_behaviour.h"

namespace vexlo::ui {
namespace {

class PagerBehaviour final : public AccessibleBehaviour {
public:
    // The pager itself has no text and acts as a selection container whose items are its page
    // buttons.
    void Describe(const duPlugin&, AccessibleDescription& out) const override {
        out.role = AccessibleRole::kPageTabList;
        out.shownText.clear();
        out.selectionContainer = true;
    }
    int32_t ItemCount(const duPlugin& control) const override {
        const auto* pager = dynamic_cast<const duPage*>(&control);
        return pager ? pager->GetPageCount() : 0;
    }
    void DescribeItem(const duPlugin& control, int32_t index, AccessibleDescription& out) const override {
        const auto* pager = dynamic_cast<const duPage*>(&control);
        if (!pager) return;
        out.role = AccessibleRole::kPageTab;
        // The label matches the number drawn on the button, index + 1.
        const std::string digits = std::to_string(index + 1);
        out.shownText.assign(digits.begin(), digits.end());
        out.states |= kAccessibleSelectable;
        if (pager->GetSelectedPage() == index) out.states |= kAccessibleSelected;
        out.actions = {AccessibleAction::kClick};
        // Every item reports the whole control's rectangle, not its own button's.
        control.GetRect(&out.clientRect);
    }
    bool DoItemAction(duPlugin& control, int32_t index, AccessibleAction) const override {
        return Choose(control, index);
    }
    // Visible children come first in the index, so later indexes address page buttons: with 2
    // visible children, index 3 is page 1. A request to deselect always returns false.
    bool SelectChild(duPlugin& control, int32_t index, bool select) const override {
        size_t before = 0;
        for (duPlugin* c = control.GetFirstChild(); c; c = c->GetNextSibling()) before += c->IsVisible() ? 1 : 0;
        return select && Choose(control, index - static_cast<int32_t>(before));
    }

private:
    // Out-of-range indexes are refused. SelectPage notifies the host, so the control is redrawn
    // only if it still exists.
    static bool Choose(duPlugin& control, int32_t index) {
        auto* pager = dynamic_cast<duPage*>(&control);
        if (!pager || index < 0 || index >= pager->GetPageCount()) return false;
        pager->SelectPage(index);
        if (controls::IsAlive(pager)) controls::Redraw(pager, true);
        return true;
    }
};

}  // namespace

void RegisterPagerAccessibility() {
    RegisterAccessibleBehaviour(u"page", std::make_shared<PagerBehaviour>());
    // The outlook bar gets only the generic role behaviour, which describes its children.
    RegisterAccessibleBehaviour(u"outlookbar", std::make_shared<RoleBehaviour>(AccessibleRole::kPageTabList));
}

}  // namespace vexlo::ui
