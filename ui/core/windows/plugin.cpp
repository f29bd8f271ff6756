/*
 * Gives duPlugin its behaviour beyond field access. Each control takes a serial when made, and its
 * end bumps the layout generation and takes it out of its z-order list, the live-control registry
 * and the current accessibility sink's view. Resize applies LayoutAxis on both axes and then
 * recurses, so each child sees its parent's new rectangle.
 */
#include "ui/core/windows/plugin.h"

#include <vector>

#include "platform/win/window_api.h"
#include "ui/core/object_model/attribute_values.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/cursor_resource.h"
#include "ui/core/windows/accessibility_hook.h"
#include "ui/core/windows/plugin_registry.h"
#include "ui/core/windows/window_manager.h"
#include "ui/core/windows/window_record.h"
#include "ui/core/windows/zorder_list.h"

namespace vexlo::ui {

duPlugin::duPlugin() : serial_(NextPluginSerial()) {}

// Created on first use, so a control no script touched holds only a null pointer.
duPlugin::ScriptCharges& duPlugin::scriptCharges() {
    if (!scriptCharges_) scriptCharges_ = std::make_unique<ScriptCharges>();
    return *scriptCharges_;
}

duPlugin::~duPlugin() {
    // Counted as a layout change, so anything cached about where controls are is dropped along
    // with this control.
    LayoutChanged();
    // A control freed while still listed must not stay behind as a dangling entry.
    if (zorderSlot_.list) RemoveFromLayer(this, zorderSlot_.list);
    RemoveLivePlugin(this);
    if (AccessibilitySink* sink = CurrentAccessibilitySink()) sink->OnControlGone(serial_);
}

bool duPlugin::TypeIs(std::u16string_view lowerName) const { return EqualsNoCase(type_.view(), lowerName); }

// Bits in 0xFF00 mark a checked state. Disabled wins over everything else; focus only replaces the
// plain normal or checked state, so a focused control in any other state keeps that state.
uint32_t DeriveState(uint32_t s, bool disabled, bool focused) {
    if (s & 0xFF00u) {  // a checked state
        if (disabled) return kStateCheckedDisable;
        if (focused && s == kStateChecked) return kStateCheckedFocus;
        return s;
    }
    if (disabled) return kStateDisable;
    if (focused && s == kStateNormal) return kStateFocus;
    return s;
}

uint32_t duPlugin::GetState() const { return DeriveState(state_, disable_ != 0, focus_ != 0); }

void duPlugin::AppendChild(duPlugin* child) {
    // Null or already-parented children are refused, so a control is never linked into two trees.
    if (!child || child->parent_) return;
    LayoutChanged();
    child->next_ = child->previous_ = nullptr;
    child->parent_ = this;
    if (lastChild_) {
        child->previous_ = lastChild_;
        lastChild_->next_ = child;
        lastChild_ = child;
    } else {
        firstChild_ = lastChild_ = child;
    }
}

AnchorSpan LayoutAxis(int32_t pl, int32_t pr, int32_t left, int32_t right, int32_t size, int32_t anchor,
                      AnchorSpan current) {
    // 32-bit arithmetic as on the target, done in 64 bits; the edges are held within
    // ±kMaxLayoutCoordinate, so nested offsets and percentages of large parents leave
    // room for every sum formed from them later.
    auto sat = [](int64_t v) { return ClampLayoutCoordinate(v); };
    const int64_t pw = int64_t{pr} - pl;
    const bool center = left == kCenterPosition;
    int64_t rl = 0, rr = 0;
    switch (anchor) {
        case 3:
            rl = int64_t{pl} + left;
            rr = rl + size;
            break;
        case 0:
        case 1: {
            // Mode 1 takes size as a percentage of the parent's span: parent 100..300 with size 25
            // gives w 50. A negative left such as -60 measures from the far edge, giving rl 240
            // and rr 290; centred, rl is 100 + (200 - 50) / 2 = 175.
            const int64_t w = anchor == 0 ? size : pw * size / 100;
            if (center) rl = pl + (pw - w) / 2;
            else if (left < 0) rl = int64_t{pr} + left;
            else rl = int64_t{pl} + left;
            rr = rl + w;
            break;
        }
        case 2:
            if (center) rl = int64_t{pl} + right;
            else if (left < 0) rl = int64_t{pr} + left;
            else rl = int64_t{pl} + left;
            // Stretch mode: with parent 100..300, left 10 and right 20 give 110..280; a negative
            // right of -30 measures from the first edge instead, giving rr 130.
            rr = right >= 0 ? int64_t{pr} - right : int64_t{pl} - right;
            break;
        default: return current;
    }
    return {sat(rl), sat(rr)};
}

void duPlugin::Resize(const gfx::Rect* parentRect) {
    if (!parent_) {
        gfx::Rect client;
        if (win::IsWindow(hostWindow_) && win::GetClientRect(hostWindow_, &client)) SetRectField(client);
    } else {
        // A given rectangle stands in for the parent's only at this level; children always lay out
        // against their parent's newly set rect_.
        const gfx::Rect p = parentRect ? *parentRect : parent_->rect_;
        AnchorSpan h = LayoutAxis(p.left, p.right, left_, right_, width_, horzAnchor_, {rect_.left, rect_.right});
        AnchorSpan v = LayoutAxis(p.top, p.bottom, top_, bottom_, height_, vertAnchor_, {rect_.top, rect_.bottom});
        SetRectField({h.first, v.first, h.second, v.second});
    }
    for (duPlugin* c = firstChild_; c; c = c->next_) c->Resize(nullptr);
}

duPlugin* duPlugin::GetPluginByName(const char16_t* name) {
    if (!name) return nullptr;
    WindowRecord* record = GetWindowRecord(hostWindow_);
    if (!record) return nullptr;
    auto it = record->names.find(std::u16string_view(name));
    // A name still mapped to a control that is no longer valid gives null.
    return it != record->names.end() && IsPluginValid(it->second) ? it->second : nullptr;
}

int duPlugin::OnSetCursor() {
    win::Cursor cursor;
    if (!cursor_.empty()) {
        if (WindowRecord* record = GetWindowRecord(hostWindow_); record && record->windowManager) {
            if (duResManager* res = record->windowManager->GetResManager()) {
                if (auto* c = static_cast<duCursor*>(res->GetResObj(cursor_.c_str(), kResCursor))) {
                    cursor = c->GetHCursor();
                }
            }
        }
    }
    // Any missing link, from an empty cursor name to an unknown resource, falls back to the
    // standard arrow.
    win::SetCursor(cursor ? cursor : win::LoadCursor(0, win::IDC_ARROW));
    return 1;
}

void DestroyPluginTree(duPlugin* root) {
    if (!root) return;
    std::vector<duPlugin*> order{root};
    // Collects the tree breadth first while the vector grows, then deletes in reverse so each
    // child goes before its parent: A with child B and grandchild C deletes C, then B, then A.
    for (size_t i = 0; i < order.size(); ++i) {
        for (duPlugin* c = order[i]->GetFirstChild(); c; c = c->GetNextSibling()) order.push_back(c);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) (*it)->Delete();
}

}  // namespace vexlo::ui
