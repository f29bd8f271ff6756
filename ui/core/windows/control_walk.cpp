#include "ui/core/windows/control_walk.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>

#include "ui/core/windows/child_index.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/zorder_list.h"

namespace vexlo::ui {
namespace {

struct Pending {
    duPlugin* control;
    gfx::Rect clip;  // the parent's visible rectangle
};

// The indexes of the controls with many children, on the thread that walks them.
std::unordered_map<const duPlugin*, std::unique_ptr<ChildIndex>>& Indexes() {
    thread_local std::unordered_map<const duPlugin*, std::unique_ptr<ChildIndex>> indexes;
    return indexes;
}

// The index of a control known to have many children, brought up to date; none for others.
ChildIndex* KnownIndex(const duPlugin& parent) {
    auto& indexes = Indexes();
    auto it = indexes.find(&parent);
    if (it == indexes.end()) return nullptr;
    if (it->second->generation() != duPlugin::LayoutGeneration()) it->second->Build(parent);
    return it->second.get();
}

ChildIndex* NewIndex(const duPlugin& parent) {
    auto& indexes = Indexes();
    // Indexes of controls that are gone, or laid out anew, are dropped now and then.
    if (indexes.size() >= 64) indexes.clear();
    auto index = std::make_unique<ChildIndex>();
    index->Build(parent);
    return indexes.emplace(&parent, std::move(index)).first->second.get();
}

// The children of `p` that may meet `area`: those the control names, or those of its
// index when it has many, or all of them.
void ChildrenToWalk(const duPlugin& p, const gfx::Rect& area, std::vector<duPlugin*>& out) {
    if (p.ListShowableChildren(out)) return;
    if (ChildIndex* index = KnownIndex(p)) {
        index->Query(area, out);
        return;
    }
    size_t count = 0;
    for (duPlugin* c = p.GetFirstChild(); c; c = c->GetNextSibling()) {
        if (++count > ChildIndex::kMinChildren) {
            out.clear();
            NewIndex(p)->Query(area, out);
            return;
        }
        out.push_back(c);
    }
}

// Visits every shown control whose visible rectangle meets `area`, parents before
// children, handing it to `take`. The stack is explicit: a deep skin costs memory, never
// the thread's stack.
template <typename Take>
void WalkShown(const duZorderList& list, const gfx::Rect& area, Take&& take) {
    duPlugin* root = list.root();
    if (!root || area.IsEmpty()) return;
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
        if (!visible.Intersects(area)) continue;
        if (p->zorderSlot().list == &list) take(p);
        children.clear();
        ChildrenToWalk(*p, area, children);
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
    // No rectangle holds a point on the largest coordinate: its right and bottom edges
    // are outside it.
    if (x == std::numeric_limits<int>::max() || y == std::numeric_limits<int>::max()) return nullptr;
    duPlugin* front = nullptr;
    WalkShown(list, {x, y, x + 1, y + 1}, [&front](duPlugin* p) {
        if (!front || ListedBehind(front, p)) front = p;
    });
    return front;
}

std::vector<duPlugin*> ControlsMeeting(const duZorderList& list, const gfx::Rect& area) {
    std::vector<duPlugin*> found;
    WalkShown(list, area, [&found](duPlugin* p) { found.push_back(p); });
    std::sort(found.begin(), found.end(), ListedBehind);
    return found;
}

}  // namespace vexlo::ui
