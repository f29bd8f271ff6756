#pragma once
// RowSequence: the rows of a view in display order, each a slot (where the row's own data
// lives; it never moves) and a height. Inserting, deleting or re-sizing a row anywhere, the
// top of a row and the row at a content offset each cost O(log n), so a view filled from
// the front costs what one filled from the back does, and a scroll bar jump to the end
// costs what a wheel notch does.
//
// An implicit treap: a binary tree in row order whose nodes carry their subtree's row
// count and height sum, balanced in expectation by random priorities. The priorities come
// from a fixed-seed generator, so a sequence of operations always builds the same tree.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexlo::ui {

class RowSequence {
public:
    int32_t size() const { return Count(root_); }
    bool empty() const { return root_ < 0; }
    int64_t totalHeight() const { return Sum(root_); }

    // `position` from 0 to size(); outside that nothing happens.
    void Insert(int32_t position, uint32_t slot, int32_t height);
    // The slot of the row taken out; 0 for a position out of range (nothing happens).
    uint32_t Erase(int32_t position);
    void Clear();

    // Positions from 0 to size() − 1; out of range the getters give 0 and setters do nothing.
    uint32_t SlotAt(int32_t position) const;
    int32_t HeightAt(int32_t position) const;
    void SetHeight(int32_t position, int32_t height);
    void SetSlot(int32_t position, uint32_t slot);

    // The sum of the heights of the rows before `position` (clamped to 0 .. size()).
    int64_t TopOf(int32_t position) const;
    // The first row whose bottom lies below content y `offset` (top + height > offset);
    // size() when no row does.
    int32_t RowBelow(int64_t offset) const;

private:
    struct Node {
        uint32_t slot;
        int32_t height;
        uint32_t priority;
        int32_t left = -1;
        int32_t right = -1;
        int32_t count = 1;
        int64_t sum;
    };

    int32_t Count(int32_t n) const { return n < 0 ? 0 : nodes_[static_cast<size_t>(n)].count; }
    int64_t Sum(int32_t n) const { return n < 0 ? 0 : nodes_[static_cast<size_t>(n)].sum; }
    Node& At(int32_t n) { return nodes_[static_cast<size_t>(n)]; }
    const Node& At(int32_t n) const { return nodes_[static_cast<size_t>(n)]; }
    void Update(int32_t n);
    // Splits the tree at `n` into its first `k` rows and the rest.
    void Split(int32_t n, int32_t k, int32_t& first, int32_t& rest);
    int32_t Merge(int32_t a, int32_t b);
    // The node at a position, with the path from the root to it (for updating sums).
    int32_t Find(int32_t position, std::vector<int32_t>* path) const;
    int32_t NewNode(uint32_t slot, int32_t height);
    uint32_t NextPriority();

    std::vector<Node> nodes_;
    std::vector<int32_t> free_;
    int32_t root_ = -1;
    uint64_t seed_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace vexlo::ui
