/*
 * Keeps the treap as an array of nodes linked by indices, with -1 for no child and a free list of
 * erased indices that NewNode reuses. Every edit is a Split at a row position followed by Merges.
 * After any child link changes, Update recomputes that node's row count and height sum from its
 * children, so totals must be refreshed from the bottom up. Lookups walk down from root_,
 * comparing a position with the left subtree's count or an offset with its height sum.
 */
#include "ui/controls/shared/row_sequence.h"

namespace vexlo::ui {

uint32_t RowSequence::NextPriority() {
    // xorshift64*: fast, and the same sequence on every run.
    seed_ ^= seed_ >> 12;
    seed_ ^= seed_ << 25;
    seed_ ^= seed_ >> 27;
    // Keeps the upper 32 bits of the multiplied state; from a nonzero seed the xorshift steps
    // never reach zero, so the sequence never stalls.
    return static_cast<uint32_t>((seed_ * 0x2545F4914F6CDD1Dull) >> 32);
}

int32_t RowSequence::NewNode(uint32_t slot, int32_t height) {
    // A fresh node is a one-row leaf whose sum is its own height.
    Node node{slot, height, NextPriority(), -1, -1, 1, height};
    // An erased index is reused first, so nodes_ grows only when no hole is free; only Clear ever
    // shrinks it.
    if (!free_.empty()) {
        const int32_t n = free_.back();
        free_.pop_back();
        At(n) = node;
        return n;
    }
    nodes_.push_back(node);
    return static_cast<int32_t>(nodes_.size() - 1);
}

void RowSequence::Update(int32_t n) {
    Node& node = At(n);
    node.count = 1 + Count(node.left) + Count(node.right);
    node.sum = node.height + Sum(node.left) + Sum(node.right);
}

void RowSequence::Split(int32_t n, int32_t k, int32_t& first, int32_t& rest) {
    if (n < 0) {
        first = rest = -1;
        return;
    }
    Node& node = At(n);
    // When the left subtree holds at least k rows, all k of them lie there, so this node and its
    // right subtree go to `rest`.
    if (Count(node.left) >= k) {
        int32_t left = node.left;
        Split(left, k, first, left);
        At(n).left = left;
        rest = n;
    } else {
        int32_t right = node.right;
        // Otherwise the left subtree and this node supply Count(left) + 1 of the k rows and the
        // right subtree supplies the remainder: with 3 rows on the left and k = 5, the right
        // subtree is split at 1.
        Split(right, k - Count(node.left) - 1, right, rest);
        At(n).right = right;
        first = n;
    }
    Update(n);
}

int32_t RowSequence::Merge(int32_t a, int32_t b) {
    if (a < 0) return b;
    if (b < 0) return a;
    // The higher priority stays nearer the root, which keeps the heap order that balances the
    // tree, while every row of `a` stays before every row of `b`.
    if (At(a).priority > At(b).priority) {
        At(a).right = Merge(At(a).right, b);
        Update(a);
        return a;
    }
    At(b).left = Merge(a, At(b).left);
    Update(b);
    return b;
}

void RowSequence::Insert(int32_t position, uint32_t slot, int32_t height) {
    if (position < 0 || position > size()) return;
    int32_t first = -1, rest = -1;
    Split(root_, position, first, rest);
    // Rows 0 .. position − 1 end up before the new node and the old row at `position` right after
    // it.
    root_ = Merge(Merge(first, NewNode(slot, height)), rest);
}

uint32_t RowSequence::Erase(int32_t position) {
    if (position < 0 || position >= size()) return 0;
    int32_t first = -1, rest = -1, row = -1;
    Split(root_, position, first, rest);
    // The second split takes exactly the one row at `position` off the front of the rest.
    Split(rest, 1, row, rest);
    const uint32_t slot = At(row).slot;
    // The index goes to the free list; its old contents are overwritten when NewNode hands it out
    // again.
    free_.push_back(row);
    root_ = Merge(first, rest);
    return slot;
}

void RowSequence::Clear() {
    // The seed is not reset, so later priorities continue the same sequence.
    nodes_.clear();
    free_.clear();
    root_ = -1;
}

int32_t RowSequence::Find(int32_t position, std::vector<int32_t>* path) const {
    if (position < 0 || position >= size()) return -1;
    int32_t n = root_;
    while (n >= 0) {
        if (path) path->push_back(n);
        const int32_t before = Count(At(n).left);
        if (position < before) {
            n = At(n).left;
        } else if (position == before) {
            return n;
        } else {
            // Skips the left subtree and this node: position 5 with 3 rows on the left goes on as
            // position 1 in the right subtree.
            position -= before + 1;
            n = At(n).right;
        }
    }
    return -1;
}

uint32_t RowSequence::SlotAt(int32_t position) const {
    const int32_t n = Find(position, nullptr);
    return n < 0 ? 0 : At(n).slot;
}

int32_t RowSequence::HeightAt(int32_t position) const {
    const int32_t n = Find(position, nullptr);
    return n < 0 ? 0 : At(n).height;
}

void RowSequence::SetSlot(int32_t position, uint32_t slot) {
    const int32_t n = Find(position, nullptr);
    if (n >= 0) At(n).slot = slot;
}

void RowSequence::SetHeight(int32_t position, int32_t height) {
    std::vector<int32_t> path;
    const int32_t n = Find(position, &path);
    if (n < 0) return;
    At(n).height = height;
    // Every ancestor's sum includes the changed height, so the path is refreshed from the node
    // back up to the root.
    for (auto it = path.rbegin(); it != path.rend(); ++it) Update(*it);
}

int64_t RowSequence::TopOf(int32_t position) const {
    if (position <= 0) return 0;
    if (position >= size()) return totalHeight();
    int64_t top = 0;
    int32_t n = root_;
    while (n >= 0) {
        const int32_t before = Count(At(n).left);
        // With `<=`, a position equal to the left count still goes left, so only rows strictly
        // before it are added: heights 10, 20, 30 and position 2 give 30.
        if (position <= before) {
            n = At(n).left;
        } else {
            top += Sum(At(n).left) + At(n).height;
            position -= before + 1;
            n = At(n).right;
        }
    }
    return top;
}

int32_t RowSequence::RowBelow(int64_t offset) const {
    int32_t index = 0;
    int32_t n = root_;
    while (n >= 0) {
        const Node& node = At(n);
        const int64_t leftSum = Sum(node.left);
        // Heights are never negative, so bottoms only grow along the rows: every row on
        // the left ends at or above leftSum.
        if (offset < leftSum) {
            n = node.left;
        } else if (offset < leftSum + node.height) {
            // The offset lies inside this row's own height: with heights 10, 20, 30, offset 15
            // (and also offset 10) gives row 1.
            return index + Count(node.left);
        } else {
            offset -= leftSum + node.height;
            index += Count(node.left) + 1;
            n = node.right;
        }
    }
    // The walk falls through with size() when the offset is at or past the total height; a
    // negative offset runs down the left edge and gives 0.
    return index;
}

}  // namespace vexlo::ui
