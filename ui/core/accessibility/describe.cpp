/*
 * Builds what a control or one of its items tells assistive technology. Shared states come first.
 * A window root or the control's family then fills in the role and more. The family's cleared
 * states are removed and long content is cut to the limits. The naming rule runs last, on the
 * bounded texts.
 */
#include "ui/core/accessibility/describe.h"

#include <algorithm>

#include "platform/win/window_api.h"
#include "ui/core/accessibility/accessibility_limits.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

std::u16string Bounded(std::u16string text) {
    if (text.size() > kMaxAccessibleNameLength) text.resize(kMaxAccessibleNameLength);
    return text;
}

bool HostIsDialog(win::Window host) { return win::GetClassName(host) == u"#32770"; }

void DescribeWindowRoot(const duPlugin& root, AccessibleDescription& out) {
    const win::Window host = root.GetHwnd();
    out.role = HostIsDialog(host) ? AccessibleRole::kDialog : AccessibleRole::kFrame;
    out.shownText = root.GetText();
    // A root that shows no text of its own takes the host window's title.
    if (out.shownText.empty()) out.shownText = win::GetWindowText(host);
    if (win::GetActiveWindow() == host) out.states |= kAccessibleActive;
    // Clears states DescribeControl set from the root itself, so a hidden host never reports its
    // tree as shown.
    if (!win::IsWindowVisible(host)) out.states &= ~(kAccessibleVisible | kAccessibleShowing);
}

}  // namespace

void ApplyNamingRule(AccessibleDescription& d, std::u16string_view controlName) {
    if (!d.shownText.empty()) {
        d.name = Bounded(d.shownText);
        d.description = Bounded(d.tooltip);
    } else if (!d.tooltip.empty()) {
        d.name = Bounded(d.tooltip);
    } else {
        d.name = Bounded(std::u16string(controlName));
    }
}

duPlugin* AccessibleWindowRoot(const WindowRecord& record) {
    if (record.destroyed || !record.zorder) return nullptr;
    duPlugin* root = record.root();
    return IsPluginValid(root) ? root : nullptr;
}

AccessibleDescription DescribeControl(const duPlugin& control) {
    AccessibleDescription d;
    control.GetRect(&d.clientRect);
    if (!control.IsDisable()) d.states |= kAccessibleEnabled | kAccessibleSensitive;
    if (control.IsVisible()) d.states |= kAccessibleVisible;
    const bool hostShown = win::IsWindowVisible(control.GetHwnd());
    if (hostShown && IsPluginShown(&control)) d.states |= kAccessibleShowing;
    if (control.TakesKeyboardFocus()) d.states |= kAccessibleFocusable;
    if (control.IsFocus()) d.states |= kAccessibleFocused | kAccessibleFocusable;
    d.shownText = control.GetText();
    if (!control.GetParent()) {
        DescribeWindowRoot(control, d);
    } else if (const AccessibleBehaviour* behaviour = AccessibleBehaviourOf(control)) {
        behaviour->Describe(control, d);
    } else {
        d.role = AccessibleRole::kPanel;
    }
    // Removed after the family's part, so a family can drop a state the shared part added, such as
    // focusable for one built with kNeverFocusable.
    d.states &= ~d.clearedStates;
    if (d.textContent && d.textContent->content.size() > kMaxAccessibleTextLength) {
        d.textContent->content.resize(kMaxAccessibleTextLength);
    }
    if (d.table && d.table->columnHeaders.size() > kMaxAccessibleColumns) d.table->columnHeaders.resize(kMaxAccessibleColumns);
    ApplyNamingRule(d, control.GetName());
    return d;
}

AccessibleDescription DescribeControlItem(const duPlugin& control, const AccessibleBehaviour& behaviour, int32_t item) {
    AccessibleDescription d;
    if (!control.IsDisable()) d.states |= kAccessibleEnabled | kAccessibleSensitive;
    if (control.IsVisible()) d.states |= kAccessibleVisible;
    behaviour.DescribeItem(control, item, d);
    d.states &= ~d.clearedStates;
    // An item whose row lies inside its control's visible part is on the screen.
    gfx::Rect visible;
    // Checked after the cleared states, so an item its family marks not visible is never showing.
    if (win::IsWindowVisible(control.GetHwnd()) && GetVisibleRect(&control, &visible) && (d.states & kAccessibleVisible)) {
        const gfx::Rect& r = d.clientRect;
        // Strict overlap: a row whose bottom equals the visible part's top only touches it and is
        // not showing.
        if (r.right > visible.left && r.left < visible.right && r.bottom > visible.top && r.top < visible.bottom)
            d.states |= kAccessibleShowing;
    }
    ApplyNamingRule(d, u"");
    return d;
}

std::vector<duPlugin*> AccessibleChildControls(const duPlugin& control) {
    std::vector<duPlugin*> children;
    // The limit stops the walk in sibling order before the sort, so later siblings past it are
    // left out whatever their z-order; hidden children do not count toward it.
    for (duPlugin* c = control.GetFirstChild(); c && children.size() < kMaxAccessibleChildren; c = c->GetNextSibling()) {
        if (c->IsVisible()) children.push_back(c);
    }
    // Stable, so children with the same z-order keep their sibling order.
    std::stable_sort(children.begin(), children.end(),
                     [](const duPlugin* a, const duPlugin* b) { return a->GetZorder() < b->GetZorder(); });
    return children;
}

}  // namespace vexlo::ui
