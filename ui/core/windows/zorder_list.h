#pragma once
// duZorderList: the controls of one skin window in layers, one layer per z-order value,
// front layer first. Painting walks it back to front, hit testing front to back.
//
// A window's list keeps, in each of its controls, where the control sits (its slot), so a
// control leaves the list without a search: a removed entry becomes a hole (null) that
// keeps the others in place, and a layer is compacted once its holes outnumber its
// controls. Walkers skip the holes. A control destroyed while still listed takes itself
// out, so every non-null entry is a control whose memory is still there.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace vexlo::ui {

class duPlugin;

struct ZorderLayer {
    int32_t zorder = 0;
    // In the layer's order; null entries are holes left by removed controls.
    std::vector<duPlugin*> controls;
    size_t live = 0;
};

class duZorderList {
public:
    duZorderList() = default;
    // Builds the list from the root, breadth first; a root whose type is not "duwindow"
    // leaves the list empty and without root.
    explicit duZorderList(duPlugin* root);
    virtual ~duZorderList();
    duZorderList(const duZorderList&) = delete;
    duZorderList& operator=(const duZorderList&) = delete;

    duPlugin* root() const { return root_; }
    std::deque<ZorderLayer>& layers() { return layers_; }
    const std::deque<ZorderLayer>& layers() const { return layers_; }
    // Every control, front layer first, each layer from its last control to its first:
    // the order of hit testing and of the name and creation passes.
    std::vector<duPlugin*> FrontToBack() const;
    // The first control, in FrontToBack's order, for which `accept` is true; walks the
    // layers in place (nothing is copied), so `accept` must not change the list.
    template <typename Accept>
    duPlugin* FindFrontToBack(Accept&& accept) const {
        for (const ZorderLayer& layer : layers_) {
            for (auto it = layer.controls.rbegin(); it != layer.controls.rend(); ++it) {
                if (*it && accept(*it)) return *it;
            }
        }
        return nullptr;
    }
    bool Contains(const duPlugin* plugin) const;
    size_t size() const;

protected:
    // Temporary lists (a partial repaint's) leave the controls' slots to their window's list.
    explicit duZorderList(bool keepsSlots) : keepsSlots_(keepsSlots) {}

private:
    friend void AddToLayer(duZorderList* list, duPlugin* plugin);
    friend int RemoveFromLayer(duPlugin* plugin, duZorderList* list);
    std::deque<ZorderLayer>::iterator LayerOf(int32_t zorder);
    void TakeOut(std::deque<ZorderLayer>::iterator layer, size_t index);
    void Compact(ZorderLayer& layer);

    std::deque<ZorderLayer> layers_;
    duPlugin* root_ = nullptr;
    bool keepsSlots_ = true;
};

// The controls a partial repaint draws, in layers like the window's list.
class duRedrawLayer : public duZorderList {
public:
    duRedrawLayer() : duZorderList(false) {}
};

// Whether layer value `a` lies in front of `b`: z-orders compare as unsigned 32-bit
// numbers, so a negative one is in front of every positive one.
constexpr bool ZorderInFront(int32_t a, int32_t b) { return static_cast<uint32_t>(a) > static_cast<uint32_t>(b); }

// Puts the control at the end of the layer of its current z-order (the layer is made in
// sorted position when missing); a control already in this window's list stays where it is.
void AddToLayer(duZorderList* list, duPlugin* plugin);
// Takes the control out of the layer it was put in; an emptied layer goes. 0 when it was
// not in the list.
int RemoveFromLayer(duPlugin* plugin, duZorderList* list);

}  // namespace vexlo::ui
