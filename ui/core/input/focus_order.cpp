/*
 * Collects the controls under a root that Tab can visit and picks the neighbour of the current
 * one. FocusOrder walks the tree iteratively, keeps shown, enabled controls whose
 * TakesKeyboardFocus is true, then sorts them stably by taborder. NextInFocusOrder rebuilds that
 * list on every call and steps through it, wrapping at both ends.
 */
#include "ui/core/input/focus_order.h"

#include <algorithm>

#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {

std::vector<duPlugin*> FocusOrder(duPlugin* root) {
    std::vector<duPlugin*> order;
    // An invalid or hidden root yields an empty order, so NextInFocusOrder then returns null.
    if (!IsPluginValid(root) || !root->IsVisible()) return order;
    // Pre-order walk along the sibling links; a hidden control's children are skipped.
    duPlugin* p = root->GetFirstChild();
    while (p) {
        const bool shown = p->IsVisible() != 0;
        if (shown && !p->IsDisable() && p->TakesKeyboardFocus()) order.push_back(p);
        if (shown && p->GetFirstChild()) {
            p = p->GetFirstChild();
            continue;
        }
        while (p && p != root && !p->GetNextSibling()) p = p->GetParent();
        p = (p && p != root) ? p->GetNextSibling() : nullptr;
    }
    // A stable sort keeps document order among equal taborders: taborders 2, 1, 2 on controls A,
    // B, C give B, A, C.
    std::stable_sort(order.begin(), order.end(),
                     [](const duPlugin* a, const duPlugin* b) { return a->GetTabOrder() < b->GetTabOrder(); });
    return order;
}

duPlugin* NextInFocusOrder(duPlugin* root, const duPlugin* current, bool backwards) {
    const std::vector<duPlugin*> order = FocusOrder(root);
    if (order.empty()) return nullptr;
    const auto it = std::find(order.begin(), order.end(), current);
    if (it == order.end()) return backwards ? order.back() : order.front();
    const size_t i = static_cast<size_t>(it - order.begin());
    const size_t n = order.size();
    // Adding n before subtracting keeps the unsigned index from going below zero: with n = 3 and i
    // = 0, going backwards gives (0 + 3 - 1) % 3 = 2, the last control.
    return order[backwards ? (i + n - 1) % n : (i + 1) % n];
}

}  // namespace vexlo::ui
