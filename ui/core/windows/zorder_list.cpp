#include "ui/core/windows/zorder_list.h"

#include <algorithm>

#include "ui/core/windows/plugin.h"

namespace vexlo::ui {
namespace {

// Holes below this many are never worth a compaction pass.
constexpr size_t kMinHolesToCompact = 16;

}  // namespace

duZorderList::duZorderList(duPlugin* root) {
    if (!root || !root->TypeIs(u"duwindow")) return;
    root_ = root;
    std::vector<duPlugin*> order{root};
    for (size_t i = 0; i < order.size(); ++i) {
        for (duPlugin* c = order[i]->GetFirstChild(); c; c = c->GetNextSibling()) order.push_back(c);
    }
    for (duPlugin* p : order) AddToLayer(this, p);
}

duZorderList::~duZorderList() {
    for (const ZorderLayer& layer : layers_) {
        for (duPlugin* p : layer.controls) {
            if (p && p->zorderSlot().list == this) p->zorderSlot() = {};
        }
    }
}

std::vector<duPlugin*> duZorderList::FrontToBack() const {
    std::vector<duPlugin*> out;
    out.reserve(size());
    FindFrontToBack([&out](duPlugin* p) {
        out.push_back(p);
        return false;
    });
    return out;
}

bool duZorderList::Contains(const duPlugin* plugin) const {
    if (!plugin) return false;
    if (plugin->zorderSlot().list == this) return true;
    for (const ZorderLayer& layer : layers_) {
        if (std::find(layer.controls.begin(), layer.controls.end(), plugin) != layer.controls.end()) return true;
    }
    return false;
}

size_t duZorderList::size() const {
    size_t n = 0;
    for (const ZorderLayer& layer : layers_) n += layer.live;
    return n;
}

std::deque<ZorderLayer>::iterator duZorderList::LayerOf(int32_t zorder) {
    return std::find_if(layers_.begin(), layers_.end(), [zorder](const ZorderLayer& l) { return l.zorder == zorder; });
}

void duZorderList::Compact(ZorderLayer& layer) {
    std::erase(layer.controls, nullptr);
    for (size_t i = 0; i < layer.controls.size(); ++i) {
        ZorderSlot& slot = layer.controls[i]->zorderSlot();
        if (slot.list == this) slot.index = i;
    }
}

void duZorderList::TakeOut(std::deque<ZorderLayer>::iterator layer, size_t index) {
    duPlugin* p = layer->controls[index];
    if (p->zorderSlot().list == this) p->zorderSlot() = {};
    layer->controls[index] = nullptr;
    if (--layer->live == 0) {
        layers_.erase(layer);
        return;
    }
    const size_t holes = layer->controls.size() - layer->live;
    if (holes >= kMinHolesToCompact && holes > layer->live) Compact(*layer);
}

void AddToLayer(duZorderList* list, duPlugin* plugin) {
    if (!list || !plugin) return;
    // A control sits once in its window's list: a second entry would outlive its removal
    // and be read after the control is gone.
    if (plugin->zorderSlot().list == list) return;
    const int32_t z = plugin->GetZorder();
    auto& layers = list->layers_;
    auto it = layers.begin();
    for (; it != layers.end(); ++it) {
        if (it->zorder == z || ZorderInFront(z, it->zorder)) break;
    }
    if (it == layers.end() || it->zorder != z) it = layers.insert(it, ZorderLayer{z, {}, 0});
    ZorderSlot& slot = plugin->zorderSlot();
    // A control belongs to one window's list; a second list finds it by searching.
    if (list->keepsSlots_ && !slot.list) slot = {list, z, it->controls.size()};
    it->controls.push_back(plugin);
    ++it->live;
}

int RemoveFromLayer(duPlugin* plugin, duZorderList* list) {
    if (!list || !plugin) return 0;
    const ZorderSlot slot = plugin->zorderSlot();
    if (slot.list == list) {
        auto layer = list->LayerOf(slot.layer);
        if (layer != list->layers_.end() && slot.index < layer->controls.size() &&
            layer->controls[slot.index] == plugin) {
            list->TakeOut(layer, slot.index);
            return 1;
        }
    }
    // Not placed by this list: its current layer first, then every layer (a control whose
    // z-order changed after it was placed sits in its old layer, and leaving it there would
    // keep a freed control in the list).
    auto& layers = list->layers_;
    auto take = [&](std::deque<ZorderLayer>::iterator it) {
        auto found = std::find(it->controls.begin(), it->controls.end(), plugin);
        if (found == it->controls.end()) return false;
        list->TakeOut(it, static_cast<size_t>(found - it->controls.begin()));
        return true;
    };
    if (auto it = list->LayerOf(plugin->GetZorder()); it != layers.end() && take(it)) return 1;
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        if (take(it)) return 1;
    }
    return 0;
}

}  // namespace vexlo::ui
