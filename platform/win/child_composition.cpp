// Child windows inside a per-pixel-alpha layered window. Such a window shows only the
// frame given to UpdateLayeredWindow, so its children would never be seen; instead every
// frame the window presents carries its shown children's client surfaces, each painted by
// its own procedure, opaque and clipped to its ancestors' client areas. A child that
// paints, moves, shows or hides presents its root's frame again.
#include "platform/win/detail/system_state.h"
#include "platform/win/styles.h"

#include <algorithm>
#include <cstring>

namespace vexlo::win::detail {

WindowData* SystemState::LayeredRootOf(const WindowData& d) {
    if (IsTopLevel(d)) return nullptr;
    WindowData* root = Find(RootOf(d.handle));
    if (!root || !(root->exStyle & WS_EX_LAYERED) || !root->layeredPresented) return nullptr;
    return root;
}

bool SystemState::HasShownChild(const WindowData& d) const {
    return std::any_of(d.children.begin(), d.children.end(), [this](Window c) {
        const WindowData* child = Find(c);
        return child && (child->style & WS_VISIBLE);
    });
}

void SystemState::ComposeChildren(const WindowData& parent, gfx::Point rootOrigin, gfx::Rect clip,
                                  gfx::Bitmap& frame) const {
    // Children are kept front first: paint from the back.
    for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
        const WindowData* child = Find(*it);
        if (!child || !(child->style & WS_VISIBLE) || (child->exStyle & WS_EX_LAYERED)) continue;
        const gfx::Rect client = ClientScreenRect(*child).Offset(-rootOrigin.x, -rootOrigin.y);
        const gfx::Rect shown = client.Intersect(clip);
        if (shown.IsEmpty()) continue;
        const gfx::Rect surface = gfx::Rect::FromXYWH(client.left, client.top, child->surface.width(),
                                                      child->surface.height())
                                      .Intersect(shown);
        for (int y = surface.top; y < surface.bottom; ++y) {
            const uint32_t* in = child->surface.row(y - client.top) + (surface.left - client.left);
            uint32_t* out = frame.row(y) + surface.left;
            for (int x = 0; x < surface.width(); ++x) out[x] = in[x] | 0xFF000000u;
        }
        if (!child->children.empty()) ComposeChildren(*child, rootOrigin, shown, frame);
    }
}

gfx::Bitmap SystemState::LayeredFrameWithChildren(const WindowData& root) const {
    gfx::Bitmap frame = root.layered;
    if (frame.empty()) return frame;
    const gfx::Point origin = WindowOrigin(root);
    const gfx::Rect client = ClientScreenRect(root).Offset(-origin.x, -origin.y);
    ComposeChildren(root, origin, client.Intersect({0, 0, frame.width(), frame.height()}), frame);
    return frame;
}

void SystemState::InvalidateVisibleDescendants(WindowData& d) {
    for (Window c : d.children) {
        WindowData* child = Find(c);
        if (!child || !(child->style & WS_VISIBLE)) continue;
        InvalidateLocked(*child, nullptr, true);
        InvalidateVisibleDescendants(*child);
    }
}

void SystemState::PresentLayeredRootOf(const WindowData& d) {
    if (WindowData* root = LayeredRootOf(d)) PresentLayered(*root);
}

}  // namespace vexlo::win::detail
