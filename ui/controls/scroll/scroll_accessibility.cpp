// What the scroll family tells assistive technology: a bar is a scroll bar whose value is
// its position and which moves as a thumb drag moves it (its parent hears of it through
// the scroll protocol); the viewports are scroll panes.
#include "ui/controls/scroll/register_scroll.h"

#include <memory>

#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/scroll/scroll_protocol.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/accessibility/role_behaviour.h"

namespace vexlo::ui {
namespace {

class ScrollBarBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        out.role = AccessibleRole::kScrollBar;
        out.clearedStates |= kNeverFocusable;
        if (const auto* bar = dynamic_cast<const duScroll*>(&control)) {
            out.value = AccessibleValue{0, static_cast<double>(bar->GetMaxPos()), static_cast<double>(bar->GetPos()),
                                        static_cast<double>(bar->GetStep())};
            out.states |= bar->IsVert() ? kAccessibleVertical : kAccessibleHorizontal;
        }
    }
    bool SetValue(duPlugin& control, double value) const override {
        auto* bar = dynamic_cast<duScroll*>(&control);
        if (!bar) return false;
        bar->SetPos(static_cast<int32_t>(value + 0.5));
        controls::Redraw(bar, false);
        if (!controls::IsAlive(bar)) return true;
        if (duPlugin* parent = bar->GetParent()) {
            if (bar->IsVert()) parent->OnVScroll(kScrollThumb, bar->GetPos());
            else parent->OnHScroll(kScrollThumb, bar->GetPos());
        }
        return true;
    }
};

}  // namespace

void RegisterScrollAccessibility() {
    RegisterAccessibleBehaviour(u"scrollbar", std::make_shared<ScrollBarBehaviour>());
    auto pane = std::make_shared<RoleBehaviour>(AccessibleRole::kScrollPane, kNeverFocusable);
    RegisterAccessibleBehaviour(u"scrollview", pane);
    RegisterAccessibleBehaviour(u"scrollcontainer", pane);
}

}  // namespace vexlo::ui
