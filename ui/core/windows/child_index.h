#pragma once
// ChildIndex: the children of one control by where they are, for controls with many
// children (a panel of thousands of cells). Their rectangles sit in one array, sorted into
// horizontal bands, so a point or a small area looks at the children of the bands it
// touches instead of visiting every child's memory. A child spanning many bands is kept
// apart and always looked at.
//
// An index describes the children as they were when it was built; it holds while
// duPlugin::LayoutGeneration() stays the same (every rectangle change and every link
// change counts).
#include <cstdint>
#include <vector>

#include "platform/gfx/rect.h"

namespace vexlo::ui {

class duPlugin;

class ChildIndex {
public:
    // Children below this many are cheaper to walk than to index.
    static constexpr size_t kMinChildren = 256;

    void Build(const duPlugin& parent);
    uint64_t generation() const { return generation_; }
    // Appends every child whose rectangle meets `area` (each once).
    void Query(const gfx::Rect& area, std::vector<duPlugin*>& out) const;

private:
    struct Entry {
        gfx::Rect rect;
        duPlugin* child;
        int32_t firstBand;
    };
    int32_t BandOf(int64_t y) const;

    uint64_t generation_ = 0;
    std::vector<Entry> entries_;
    // Compressed rows: the entries of band b are bandEntries_[bandStart_[b] .. bandStart_[b + 1]).
    std::vector<uint32_t> bandStart_;
    std::vector<uint32_t> bandEntries_;
    std::vector<uint32_t> wide_;
    gfx::Rect bounds_;
    int64_t bandHeight_ = 1;
    int32_t bandCount_ = 0;
};

}  // namespace vexlo::ui
