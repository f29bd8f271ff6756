/*
 * Builds a banded index of a control's non-empty children and answers area queries from it. Build
 * takes the child rectangles and their union, splits the union's height into equal bands, and lays
 * out each band's children as compressed rows by counting, prefix-summing and filling. Children
 * covering too many bands go to wide_ instead. Query tests every wide child, then scans only the
 * bands the area touches and takes each child once.
 */
#include "ui/core/windows/child_index.h"

#include <algorithm>

#include "ui/core/windows/plugin.h"

namespace vexlo::ui {
namespace {

// Example: 1000 kept children give 62 bands; 10 children give 1 band.
constexpr int32_t kChildrenPerBand = 16;
constexpr int32_t kMaxBands = 4096;
// A child over more bands than this is looked at on every query rather than copied into each.
constexpr int32_t kMaxBandsPerChild = 4;

}  // namespace

int32_t ChildIndex::BandOf(int64_t y) const {
    const int64_t band = (y - bounds_.top) / bandHeight_;
    // Points above or below the bounds fall into the first or last band.
    return static_cast<int32_t>(std::clamp<int64_t>(band, 0, bandCount_ - 1));
}

void ChildIndex::Build(const duPlugin& parent) {
    // Callers compare this stamp with LayoutGeneration to decide on a rebuild.
    generation_ = duPlugin::LayoutGeneration();
    entries_.clear();
    bandStart_.clear();
    bandEntries_.clear();
    wide_.clear();
    bounds_ = {};
    bool any = false;
    for (duPlugin* c = parent.GetFirstChild(); c; c = c->GetNextSibling()) {
        const gfx::Rect& r = c->rectField();
        // An empty rectangle clips the child's whole subtree away: nothing there can meet anything.
        if (r.IsEmpty()) continue;
        entries_.push_back({r, c, 0});
        // bounds_ grows to the union of every kept rectangle; the first one starts it.
        bounds_ = any ? gfx::Rect{std::min(bounds_.left, r.left), std::min(bounds_.top, r.top),
                                  std::max(bounds_.right, r.right), std::max(bounds_.bottom, r.bottom)}
                      : r;
        any = true;
    }
    bandCount_ = 0;
    if (entries_.empty()) return;
    bandCount_ = static_cast<int32_t>(
        std::clamp<size_t>(entries_.size() / kChildrenPerBand, 1, static_cast<size_t>(kMaxBands)));
    const int64_t height = int64_t{bounds_.bottom} - bounds_.top;
    // Rounds up so that the bands cover the whole height, with a minimum of 1. Example: height
    // 1000 over 62 bands gives 17.
    bandHeight_ = std::max<int64_t>(1, (height + bandCount_ - 1) / bandCount_);

    std::vector<uint32_t> counts(static_cast<size_t>(bandCount_) + 1, 0);
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        e.firstBand = BandOf(e.rect.top);
        // The bottom edge is outside the rectangle, hence bottom - 1.
        const int32_t last = BandOf(int64_t{e.rect.bottom} - 1);
        // Example: a child over bands 2..6 (last - first = 4) goes to wide_; firstBand -1 marks it
        // so the fill pass skips it.
        if (last - e.firstBand >= kMaxBandsPerChild) {
            wide_.push_back(i);
            e.firstBand = -1;
            continue;
        }
        // Counts are shifted by one so that the prefix sum gives each band's start.
        for (int32_t b = e.firstBand; b <= last; ++b) ++counts[static_cast<size_t>(b) + 1];
    }
    bandStart_.assign(counts.size(), 0);
    // bandStart_[b] sums the counts of the bands before b; the last element is the total.
    for (size_t b = 1; b < counts.size(); ++b) bandStart_[b] = bandStart_[b - 1] + counts[b];
    bandEntries_.resize(bandStart_.back());
    // Each band's next free slot, starting at that band's start.
    std::vector<uint32_t> fill(bandStart_.begin(), bandStart_.end() - 1);
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.firstBand < 0) continue;
        const int32_t last = BandOf(int64_t{e.rect.bottom} - 1);
        for (int32_t b = e.firstBand; b <= last; ++b) bandEntries_[fill[static_cast<size_t>(b)]++] = i;
    }
}

void ChildIndex::Query(const gfx::Rect& area, std::vector<duPlugin*>& out) const {
    // With no children, or an area outside all of them, nothing is found.
    if (bandCount_ == 0 || !area.Intersects(bounds_)) return;
    for (uint32_t i : wide_) {
        if (entries_[i].rect.Intersects(area)) out.push_back(entries_[i].child);
    }
    const int32_t first = BandOf(area.top);
    const int32_t last = BandOf(int64_t{area.bottom} - 1);
    for (int32_t b = first; b <= last; ++b) {
        for (uint32_t k = bandStart_[static_cast<size_t>(b)]; k < bandStart_[static_cast<size_t>(b) + 1]; ++k) {
            const Entry& e = entries_[bandEntries_[k]];
            // A child in several of the bands looked at is taken in the first of them.
            if (b != std::max(e.firstBand, first)) continue;
            if (e.rect.Intersects(area)) out.push_back(e.child);
        }
    }
}

}  // namespace vexlo::ui
