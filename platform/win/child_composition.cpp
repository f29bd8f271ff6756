// Child windows on the display. Inside a per-pixel-alpha layered window, which shows only
// the frame given to UpdateLayeredWindow, every frame the window presents carries its
// shown children's client surfaces, each painted by its own procedure, opaque and clipped
// to its ancestors' client areas; a child that paints, moves, shows or hides presents its
// root's frame again. A display that shows child windows as windows of its own (X11) is
// also told where each child is and given its pixels; it can lend a child's window to
// another program or adopt one (XEmbed).
#include "platform/gfx/scale.h"
#include "platform/win/detail/system_state.h"
#include "platform/win/styles.h"
#include "platform/win/window_api.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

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
        // In the frame's pixels (device pixels on a scaled display).
        const float s = frame.scale();
        const gfx::Point at{gfx::ScaleEdge(client.left, s), gfx::ScaleEdge(client.top, s)};
        const gfx::Rect surface =
            gfx::Rect::FromXYWH(at.x, at.y, child->surface.width(), child->surface.height())
                .Intersect(gfx::ScaleRect(shown, s))
                .Intersect({0, 0, frame.width(), frame.height()});
        for (int y = surface.top; y < surface.bottom; ++y) {
            const uint32_t* in = child->surface.row(y - at.y) + (surface.left - at.x);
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
    ComposeChildren(root, origin, client.Intersect({0, 0, frame.logicalWidth(), frame.logicalHeight()}), frame);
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

void SystemState::SyncNativeChildren(Window rootWindow) {
    if (!backend->ShowsChildWindows()) return;
    WindowData* root = Find(rootWindow);
    if (!root || !IsTopLevel(*root) || root->handle == desktop) return;
    const gfx::Point origin = WindowOrigin(*root);
    // As the frames compose them: each child clipped to its ancestors' client areas, the
    // children of a window from the back, each followed by its own (which lie on it).
    std::vector<Window> backToFront;
    auto sync = [&](auto& self, const WindowData& parent, bool parentVisible, gfx::Rect clip) -> void {
        for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
            WindowData* child = Find(*it);
            if (!child || child->stage == Stage::Destroying) continue;
            NativeChildState state;
            state.root = root->handle;
            state.client = ClientScreenRect(*child).Offset(-origin.x, -origin.y);
            state.visible = parentVisible && (child->style & WS_VISIBLE);
            state.shown = state.client.Intersect(clip);
            child->nativeChild = true;
            backend->UpdateNativeChild(*it, state);
            backToFront.push_back(*it);
            self(self, *child, state.visible, state.shown);
        }
    };
    sync(sync, *root, true, ClientScreenRect(*root).Offset(-origin.x, -origin.y));
    backend->RestackNativeChildren(root->handle, {backToFront.rbegin(), backToFront.rend()});
}

}  // namespace vexlo::win::detail

namespace vexlo::win {

uint64_t GetNativeWindowId(Window window) {
    detail::SystemState* s = detail::Current();
    if (!s) return 0;
    std::lock_guard lock(s->mutex);
    const detail::WindowData* d = s->Find(window);
    if (!d || s->IsTopLevel(*d)) return 0;
    return s->backend->NativeChildId(window);
}

bool EmbedForeignWindow(Window window, uint64_t foreignId) {
    detail::SystemState* s = detail::Current();
    if (!s || foreignId == 0) return false;
    std::lock_guard lock(s->mutex);
    const detail::WindowData* d = s->Find(window);
    if (!d || s->IsTopLevel(*d)) return false;
    return s->backend->AdoptForeignWindow(window, foreignId);
}

}  // namespace vexlo::win
