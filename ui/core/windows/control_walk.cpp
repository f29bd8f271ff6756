#include "ui/core/windows/control_walk.h"

#include <algorithm>
#include <cstdint>

#include "ui/core/windows/plugin.h"
#include "ui/core/windows/zorder_list.h"

namespace vexlo::ui {
namespace {

struct Pending {
    duPlugin* control;
    gfx::Rect clip;  // the parent's visible rectangle
};

// Visits every shown control whose visible rectangle passes `meets`, parents before
// children, handing it with that rectangle to `take`. The stack is explicit: a deep skin
// costs memory, never the thread's stack.
template <typename Meets, typename Take>
void WalkShown(const duZorderList& list, Meets&& meets, Take&& take) {
    duPlugin* root = list.root();
    if (!root) return;
    std::vector<Pending> stack;
    std::vector<duPlugin*> children;
    gfx::Rect whole;
    root->GetRect(&whole);
    stack.push_back({root, whole});
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        duPlugin* p = next.control;
        if (!p->IsVisible()) continue;
        gfx::Rect own;
        p->GetRect(&own);
        const gfx::Rect visible = own.Intersect(next.clip);
        if (!meets(visible)) continue;
        if (p->zorderSlot().list == &list) take(p);
        children.clear();
        if (!p->ListShowableChildren(children)) {
            for (duPlugin* c = p->GetFirstChild(); c; c = c->GetNextSibling()) children.push_back(c);
        }
        for (duPlugin* c : children) stack.push_back({c, visible});
    }
}

}  // namespace

bool ListedBehind(const duPlugin* a, const duPlugin* b) {
    const ZorderSlot& x = a->zorderSlot();
    const ZorderSlot& y = b->zorderSlot();
    if (x.layer != y.layer) return ZorderInFront(y.layer, x.layer);
    return x.index < y.index;
}

duPlugin* FindControlAt(const duZorderList& list, int x, int y) {
    duPlugin* front = nullptr;
    WalkShown(
        list, [x, y](const gfx::Rect& visible) { return visible.Contains(x, y); },
        [&front](duPlugin* p) {
            if (!front || ListedBehind(front, p)) front = p;
        });
    return front;
}

std::vector<duPlugin*> ControlsMeeting(const duZorderList& list, const gfx::Rect& area) {
    std::vector<duPlugin*> found;
    WalkShown(
        list, [&area](const gfx::Rect& visible) { return visible.Intersects(area); },
        [&found](duPlugin* p) { found.push_back(p); });
    std::sort(found.begin(), found.end(), ListedBehind);
    return found;
}

}  // namespace vexlo::ui
