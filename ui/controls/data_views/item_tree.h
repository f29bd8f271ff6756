#pragma once
// The item hierarchy that the tree and the tree list share: a root, items linked as
// parent, siblings and first child, and the handles the host sees. A handle is a 32-bit
// value (it travels in notification parameters): the slot in the low 20 bits (plus one,
// so no handle is 0) and a generation in the upper 12, so a handle kept past its item's
// deletion names nothing rather than a later item in the same slot. Generations run from
// 1 to 0xFFE, so a handle never equals one of the reserved values FFFF0000 to FFFF0002.
//
// Every walk here is iterative: a chain of a million items must not exhaust the stack.
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/controls/data_views/data_view_limits.h"

namespace vexlo::ui {

using ItemHandle = uint32_t;
inline constexpr ItemHandle kNoItem = 0;

template <class Payload>
class ItemTree {
public:
    struct Node {
        Payload data{};
        int32_t level = 0;
        bool expanded = true;
        // Every ancestor is expanded: the item has a row. Kept up to date by Insert and
        // SetExpanded, so asking costs nothing however deep the item lies.
        bool shown = false;
        ItemHandle parent = kNoItem;
        ItemHandle previous = kNoItem;
        ItemHandle next = kNoItem;
        ItemHandle firstChild = kNoItem;
        ItemHandle lastChild = kNoItem;
    };

    ItemTree() { root_.level = 0; }
    ItemTree(const ItemTree&) = delete;
    ItemTree& operator=(const ItemTree&) = delete;

    int32_t count() const { return count_; }
    Node& root() { return root_; }
    const Node& root() const { return root_; }

    // The item a handle names: the root for kRootItemHandle, none for anything stale or
    // made up.
    Node* Get(ItemHandle h) {
        if (h == kRootItemHandle) return &root_;
        const uint32_t index = (h & kSlotMask) - 1;
        const uint32_t generation = h >> kSlotBits;
        if ((h & kSlotMask) == 0 || index >= slots_.size()) return nullptr;
        Slot& slot = slots_[index];
        return slot.used && slot.generation == generation ? &slot.node : nullptr;
    }
    const Node* Get(ItemHandle h) const { return const_cast<ItemTree*>(this)->Get(h); }
    // None and the root's handle both mean the root, as the operations that take a parent do.
    ItemHandle ParentOrRoot(ItemHandle h) const { return h == kNoItem ? kRootItemHandle : h; }
    // An item's links; no item for a handle that names none.
    ItemHandle ParentOf(ItemHandle h) const { const Node* n = Get(h); return n ? n->parent : kNoItem; }
    ItemHandle NextSiblingOf(ItemHandle h) const { const Node* n = Get(h); return n ? n->next : kNoItem; }
    ItemHandle FirstChildOf(ItemHandle h) const { const Node* n = Get(h); return n ? n->firstChild : kNoItem; }

    // Links a new item among the children of `parent` (which must exist): first for
    // kInsertFirstHandle or when it has no children, last for kInsertLastHandle or when
    // `after` is not one of its children, otherwise right after `after`. None when full.
    ItemHandle Insert(ItemHandle parent, ItemHandle after, Payload data) {
        Node* p = Get(parent);
        if (!p || count_ >= kMaxTreeItems) return kNoItem;
        const ItemHandle h = Allocate();
        Node& n = *Get(h);
        p = Get(parent);  // the slots may have moved
        n.data = std::move(data);
        n.level = p->level + 1;
        n.parent = parent;
        n.shown = parent == kRootItemHandle || (p->shown && p->expanded);
        const Node* a = Get(after);
        if (after == kInsertFirstHandle || p->firstChild == kNoItem) {
            LinkAfter(parent, kNoItem, h);
        } else if (after != kInsertLastHandle && a && a->parent == parent && after != kRootItemHandle) {
            LinkAfter(parent, after, h);
        } else {
            LinkAfter(parent, p->lastChild, h);
        }
        ++count_;
        return h;
    }

    // Takes the item out of its parent's children; its own children stay below it.
    void Unlink(ItemHandle h) {
        Node* n = Get(h);
        if (!n || h == kRootItemHandle) return;
        Node* p = Get(n->parent);
        if (Node* prev = Get(n->previous)) prev->next = n->next;
        else if (p) p->firstChild = n->next;
        if (Node* next = Get(n->next)) next->previous = n->previous;
        else if (p) p->lastChild = n->previous;
        n->parent = n->previous = n->next = kNoItem;
    }

    // Frees the item's subtree, children before their parent, calling onFree(handle, node)
    // for each just before it goes. The root keeps itself and loses its children. The
    // item must have been unlinked first (or be the root).
    template <class OnFree>
    void FreeSubtree(ItemHandle h, OnFree&& onFree) {
        if (!Get(h)) return;
        ItemHandle current = h;
        while (true) {
            // Down to a leaf, then free it and climb.
            while (const Node* n = Get(current)) {
                if (n->firstChild == kNoItem) break;
                current = n->firstChild;
            }
            if (current == h) break;
            Node* n = Get(current);
            const ItemHandle parent = n->parent;
            Node* p = Get(parent);
            p->firstChild = n->next;
            if (Node* next = Get(n->next)) next->previous = kNoItem;
            else p->lastChild = kNoItem;
            onFree(current, *n);
            Release(current);
            current = parent;
        }
        if (h == kRootItemHandle) return;
        onFree(h, *Get(h));
        Release(h);
    }

    // Pre-order successor of every item regardless of expansion; none after the last.
    ItemHandle NextPreOrder(ItemHandle h) const { return Next(h, true); }
    // Pre-order successor that skips the children of collapsed items.
    ItemHandle NextVisible(ItemHandle h) const { return Next(h, false); }
    // The first item after the subtree of `h` in pre-order (skipping its descendants).
    ItemHandle NextAfterSubtree(ItemHandle h) const {
        for (const Node* n = Get(h); n && h != kRootItemHandle; n = Get(h)) {
            if (n->next != kNoItem) return n->next;
            h = n->parent;
        }
        return kNoItem;
    }
    // Whether every ancestor of the item is expanded (the item has a row).
    bool IsShown(ItemHandle h) const {
        const Node* n = Get(h);
        return n && h != kRootItemHandle && n->shown;
    }
    // Changes an item's flag; when the item has a row, calls onRow(handle, node) for each
    // row below it that comes or goes (in pre-order). False when the flag already had
    // that value (or for the root).
    template <class OnRow>
    bool SetExpanded(ItemHandle h, bool expanded, OnRow&& onRow) {
        Node* n = Get(h);
        if (!n || h == kRootItemHandle || n->expanded == expanded) return false;
        const bool shown = n->shown;
        n->expanded = expanded;
        if (!shown) return true;
        ForEachRowBelow(h, [this, expanded, &onRow](ItemHandle c, const Node&) {
            Node& child = *Get(c);
            child.shown = expanded;
            onRow(c, child);
        });
        return true;
    }
    // Calls f(handle, node) for each row below `h` that shows while `h` is expanded, in
    // pre-order, whatever `h`'s own flag is.
    template <class F>
    void ForEachRowBelow(ItemHandle h, F&& f) const {
        const Node* n = Get(h);
        if (!n) return;
        const ItemHandle end = NextAfterSubtree(h);
        for (ItemHandle c = n->firstChild; c != kNoItem && c != end; c = NextVisible(c)) f(c, *Get(c));
    }

private:
    static constexpr uint32_t kSlotBits = 20;
    static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
    static constexpr uint32_t kLastGeneration = 0xFFE;
    static_assert(kMaxTreeItems < static_cast<int32_t>(kSlotMask), "slots must fit the handle");

    struct Slot {
        Node node;
        uint32_t generation = 0;
        bool used = false;
    };

    ItemHandle Allocate() {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.generation = slot.generation >= kLastGeneration ? 1 : slot.generation + 1;
        slot.used = true;
        slot.node = Node{};
        return (slot.generation << kSlotBits) | (index + 1);
    }

    void Release(ItemHandle h) {
        const uint32_t index = (h & kSlotMask) - 1;
        slots_[index].used = false;
        slots_[index].node = Node{};
        free_.push_back(index);
        --count_;
    }

    void LinkAfter(ItemHandle parent, ItemHandle after, ItemHandle h) {
        Node& p = *Get(parent);
        Node& n = *Get(h);
        if (after == kNoItem) {
            n.next = p.firstChild;
            p.firstChild = h;
        } else {
            Node& a = *Get(after);
            n.next = a.next;
            n.previous = after;
            a.next = h;
        }
        if (Node* next = Get(n.next)) next->previous = h;
        else p.lastChild = h;
    }

    ItemHandle Next(ItemHandle h, bool all) const {
        const Node* n = Get(h);
        if (!n) return kNoItem;
        if (n->firstChild != kNoItem && (all || n->expanded)) return n->firstChild;
        return NextAfterSubtree(h);
    }

    Node root_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    int32_t count_ = 0;
};

}  // namespace vexlo::ui
