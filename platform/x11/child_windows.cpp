// Child windows of the window system as X child windows of their top-level window's X
// window, and other programs' windows held inside them (XEmbed).
#include "platform/x11/backend_impl.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstring>

namespace vexlo::x11 {

using namespace vexlo::win;

namespace {

// X keeps positions in 16 bits and sizes of at least one pixel.
int ClampPosition(int v) { return std::clamp(v, -32768, 32767); }
// Example: a width of -5 (an empty or inverted rect) gives 1, and a width of 40000 gives 32767.
unsigned ClampExtent(int v) { return static_cast<unsigned>(std::clamp(v, 1, 32767)); }

// Child windows take no input of their own: the top-level window gets it, where the window
// system knows which child lies under the pointer. They hear of windows made in them or
// put in them, to hold them.
constexpr long kChildEvents = ExposureMask | StructureNotifyMask | SubstructureNotifyMask;
// StructureNotify on a held client brings its destruction and its reparenting elsewhere to
// HandleChildEvent; its property events are only matched to the child there and not otherwise
// acted on.
constexpr long kClientEvents = StructureNotifyMask | PropertyChangeMask;

// XEmbed messages (the protocol's numbers).
constexpr long kXembedEmbeddedNotify = 0;
// Sent in the embedded-notify message as the protocol version the embedder speaks.
constexpr long kXembedVersion = 0;

}  // namespace

// Scans every child; a match on the child's own window and a match on its held client return the
// same child, so callers compare c.xid or c.client themselves. Zero returns null at once because
// unset xid and client fields hold zero and would otherwise match.
NativeChild* X11Backend::Impl::FindChildByXid(::Window xid) {
    if (!xid) return nullptr;
    for (auto& [handle, c] : children) {
        if (c.xid == xid || c.client == xid) return &c;
    }
    return nullptr;
}

// Brings the X child window in line with c.state: makes it on first use, reparents it when its
// top-level X window was made again, moves and resizes it, sets its bounding shape and mapping,
// and uploads a waiting frame. Each step compares with what was last sent (placed, clip, mapped,
// uploaded), so a repeated call with the same state sends nothing.
void X11Backend::Impl::PlaceChild(NativeChild& c) {
    auto root = windows.find(c.state.root);
    const ::Window parent = root == windows.end() ? 0 : root->second.xid;
    if (!parent) return;  // comes when the top-level window gets its X window
    const gfx::Rect r = c.state.client;
    if (!c.xid) {
        XSetWindowAttributes a{};
        a.background_pixel = screenFormat.Encode(0xFF000000u);
        // The border pixel and colormap are given because the parent may be on the 32-bit visual,
        // and X refuses a child on another visual that would inherit them.
        a.border_pixel = 0;
        a.colormap = DefaultColormap(display, screen);
        a.bit_gravity = NorthWestGravity;
        a.event_mask = kChildEvents;
        c.xid = XCreateWindow(display, parent, ClampPosition(r.left), ClampPosition(r.top), ClampExtent(r.width()),
                              ClampExtent(r.height()), 0, depth, InputOutput, visual,
                              CWBackPixel | CWBorderPixel | CWColormap | CWBitGravity | CWEventMask, &a);
        c.parentXid = parent;
        // Setting placed to r now skips the move and resize below for a fresh window.
        c.placed = r;
        c.mapped = false;
        c.uploaded = false;
    } else if (c.parentXid != parent) {
        // The child was unmapped when TakeChildrenOut moved it to the root; clearing mapped lets
        // the step below map it again if it should show.
        XReparentWindow(display, c.xid, parent, ClampPosition(r.left), ClampPosition(r.top));
        c.parentXid = parent;
        c.mapped = false;
    }
    if (c.placed != r) {
        XMoveResizeWindow(display, c.xid, ClampPosition(r.left), ClampPosition(r.top), ClampExtent(r.width()),
                          ClampExtent(r.height()));
        // Only a size change makes the uploaded pixels stale, because the pixmap is sized to
        // placed; a held client is resized to fill the child from its origin.
        if (c.placed.size() != r.size()) {
            c.uploaded = false;
            if (c.client) XMoveResizeWindow(display, c.client, 0, 0, ClampExtent(r.width()), ClampExtent(r.height()));
        }
        c.placed = r;
    }
    // Its ancestors' client areas cut it, as they cut its pixels in the frames: a bounding
    // shape of what they leave (which cuts a window held in it too).
    const gfx::Rect shown = c.state.shown.Intersect(r).Offset(-r.left, -r.top);
    // Example: r = (10,10)-(110,60) and shown = (10,10)-(110,40) give (0,0)-(100,30), not whole,
    // so the clip cuts rows 30 to 49.
    const bool whole = shown == gfx::Rect{0, 0, r.width(), r.height()};
    const std::optional<gfx::Rect> clip = whole ? std::nullopt : std::optional<gfx::Rect>(shown);
    // Without the SHAPE extension no clip is sent and c.clip stays empty, so the child is never
    // cut, only hidden when nothing of it is shown.
    if (shapeExtension && c.clip != clip) {
        if (clip) {
            XRectangle rect{static_cast<short>(ClampPosition(clip->left)), static_cast<short>(ClampPosition(clip->top)),
                            static_cast<unsigned short>(ClampExtent(clip->width())),
                            static_cast<unsigned short>(ClampExtent(clip->height()))};
            // An empty clip sends zero rectangles, which leaves nothing of the window; otherwise
            // ClampExtent would have kept one pixel.
            XShapeCombineRectangles(display, c.xid, ShapeBounding, 0, 0, &rect, clip->IsEmpty() ? 0 : 1, ShapeSet,
                                    Unsorted);
        } else {
            // A None mask gives the window its whole rectangle back as its bounding shape.
            XShapeCombineMask(display, c.xid, ShapeBounding, 0, 0, None, ShapeSet);
        }
        c.clip = clip;
    }
    // mapped is set each call to what was just requested, so it tracks the last map or unmap sent.
    const bool show = c.state.visible && !r.IsEmpty() && !shown.IsEmpty();
    if (show && !c.mapped) XMapWindow(display, c.xid);
    if (!show && c.mapped) XUnmapWindow(display, c.xid);
    c.mapped = show;
    // Uploads a frame that arrived before the X window existed, or one made stale by a size change
    // above.
    if (c.hasFrame && !c.uploaded) UploadChild(c);
}

// Copies the kept frame into a pixmap of the placed size, set as the window's background so the
// server repaints exposures from it. Alpha is forced to opaque because the window is on the
// default visual. Example: placed 100x50 with an 80x60 frame gives black columns 80 to 99, and
// frame rows 50 to 59 are dropped.
void X11Backend::Impl::UploadChild(NativeChild& c) {
    if (!c.xid || !c.hasFrame) return;
    const gfx::Size size{static_cast<int>(ClampExtent(c.placed.width())), static_cast<int>(ClampExtent(c.placed.height()))};
    gfx::Bitmap pixels;
    // On failure uploaded stays false, so the next PlaceChild with a frame tries again.
    if (!pixels.Reset(size.width, size.height)) return;
    const int w = std::min(size.width, c.frame.width()), h = std::min(size.height, c.frame.height());
    for (int y = 0; y < size.height; ++y) {
        uint32_t* out = pixels.row(y);
        for (int x = 0; x < size.width; ++x) out[x] = (y < h && x < w) ? (c.frame.row(y)[x] | 0xFF000000u) : 0xFF000000u;
    }
    EncodePixels(screenFormat, pixels);
    // The pixmap is replaced only when the size changes, and the new one becomes the background
    // before the old one is freed.
    if (!c.content || c.contentSize != size) {
        const Pixmap next = XCreatePixmap(display, c.xid, static_cast<unsigned>(size.width),
                                          static_cast<unsigned>(size.height), static_cast<unsigned>(depth));
        XSetWindowBackgroundPixmap(display, c.xid, next);
        if (c.content) XFreePixmap(display, c.content);
        c.content = next;
        c.contentSize = size;
    }
    PutPixels(c.content, GcForDepth(depth, c.content), depth, pixels);
    XClearWindow(display, c.xid);
    c.uploaded = true;
    ++uploads;
}

// A child inside the top-level X window would be destroyed with it, so each is unmapped and parked
// on the root just left of the origin (width 200 gives x = -201). It keeps its X window, pixmap
// and held client until PutChildrenIn.
void X11Backend::Impl::TakeChildrenOut(const NativeWindow& w) {
    for (auto& [handle, c] : children) {
        if (!c.xid || c.parentXid != w.xid) continue;
        // Kept unseen beside the desktop until the window is made again.
        XUnmapWindow(display, c.xid);
        XReparentWindow(display, c.xid, root, -ClampPosition(c.placed.width()) - 1, 0);
        c.parentXid = root;
        c.mapped = false;
    }
}

// PlaceChild reparents the children taken out (their parentXid is the root) and makes those never
// made.
void X11Backend::Impl::PutChildrenIn(const NativeWindow& w) {
    for (auto& [handle, c] : children) {
        if (c.state.root == w.handle) PlaceChild(c);
    }
    appliedChildStack.erase(w.handle);  // put in one by one: stacked anew
    ApplyChildStacking(w.handle);
}

// Restacks the children in childOrder with one XRestackWindows call, which puts the first window
// in front. Children without an X window, or not inside this top-level X window now, are skipped.
// An unchanged list sends nothing.
void X11Backend::Impl::ApplyChildStacking(win::Window rootHandle) {
    auto order = childOrder.find(rootHandle);
    auto top = windows.find(rootHandle);
    if (order == childOrder.end() || top == windows.end() || !top->second.xid) return;
    std::vector<::Window> stack;
    for (win::Window child : order->second) {
        auto it = children.find(child);
        if (it != children.end() && it->second.xid && it->second.parentXid == top->second.xid) {
            stack.push_back(it->second.xid);
        }
    }
    // operator[] makes an empty entry for a window never stacked, so its first non-empty order is
    // always sent.
    std::vector<::Window>& applied = appliedChildStack[rootHandle];
    if (stack == applied) return;
    if (!stack.empty()) XRestackWindows(display, stack.data(), static_cast<int>(stack.size()));
    applied = std::move(stack);
}

// Destroying the child's X window would destroy windows inside it, so a held client is first
// unmapped and returned to the root, inside an ErrorTrap because the other program may already
// have destroyed it. The caller erases the map entry.
void X11Backend::Impl::DestroyChild(NativeChild& c) {
    if (c.client) {
        // Another program's window outlives our child: it goes back to the desktop.
        ErrorTrap trap(display);
        XUnmapWindow(display, c.client);
        XReparentWindow(display, c.client, root, 0, 0);
        trap.Sync();
        c.client = 0;
    }
    if (c.xid) XDestroyWindow(display, c.xid);
    if (c.content) XFreePixmap(display, c.content);
    c.xid = 0;
    c.content = 0;
}

// Makes client the window held in c: it selects the client's events, sizes it to fill c, sends the
// XEmbed embedded-notify with c.xid as the embedder, and maps it. Calling again with the window
// already held does nothing, so meeting the same window through another event is harmless.
void X11Backend::Impl::HoldClient(NativeChild& c, ::Window client) {
    if (!client || client == c.client) return;
    ErrorTrap trap(display);
    c.client = client;
    XSelectInput(display, client, kClientEvents);
    XMoveResizeWindow(display, client, 0, 0, ClampExtent(c.placed.width()), ClampExtent(c.placed.height()));
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = client;
    e.xclient.message_type = atoms._XEMBED;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(CurrentTime);
    e.xclient.data.l[1] = kXembedEmbeddedNotify;
    e.xclient.data.l[3] = static_cast<long>(c.xid);
    e.xclient.data.l[4] = kXembedVersion;
    XSendEvent(display, client, False, NoEventMask, &e);
    XMapWindow(display, client);
    if (!trap.Sync()) c.client = 0;  // gone before it could be held
}

bool X11Backend::Impl::HandleChildEvent(const XEvent& event) {
    switch (event.type) {
        case CreateNotify: {
            NativeChild* c = FindChildByXid(event.xcreatewindow.parent);
            // Only non-override-redirect windows made directly in the child's own window are held;
            // events about a held client's windows still count as handled.
            if (!c || c->xid != event.xcreatewindow.parent || event.xcreatewindow.override_redirect) return c != nullptr;
            HoldClient(*c, event.xcreatewindow.window);
            return true;
        }
        case ReparentNotify: {
            const XReparentEvent& r = event.xreparent;
            NativeChild* into = FindChildByXid(r.parent);
            // A window put into a child's own window is held; a held client moved to any other
            // parent is let go without further requests.
            if (into && into->xid == r.parent && r.window != into->xid) HoldClient(*into, r.window);
            NativeChild* from = FindChildByXid(r.window);
            if (from && from->client == r.window && r.parent != from->xid) from->client = 0;
            return into || from;
        }
        case DestroyNotify: {
            NativeChild* c = FindChildByXid(event.xdestroywindow.window);
            // Only the held client's destruction changes state; the child's own DestroyNotify just
            // counts as handled.
            if (c && c->client == event.xdestroywindow.window) c->client = 0;
            return c != nullptr;
        }
        case Expose:
        case MapNotify:
        case UnmapNotify:
        case ConfigureNotify:
        case PropertyNotify:
        case GravityNotify:
            // These are claimed for child windows and held clients but cause no action here.
            return FindChildByXid(event.xany.window) != nullptr;
        default:
            return false;
    }
}

// operator[] makes the entry on first use; with no top-level X window yet, PlaceChild returns
// early and PutChildrenIn places it later.
void X11Backend::UpdateNativeChild(win::Window child, const NativeChildState& state) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    NativeChild& c = s.children[child];
    c.handle = child;
    c.state = state;
    s.PlaceChild(c);
    s.AfterRequests();
}

// Stored even while the top-level window has no X window, so PutChildrenIn applies it later.
void X11Backend::RestackNativeChildren(win::Window root, const std::vector<win::Window>& frontToBack) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    s.childOrder[root] = frontToBack;
    s.ApplyChildStacking(root);
    s.AfterRequests();
}

void X11Backend::DestroyNativeChild(win::Window child) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    auto it = s.children.find(child);
    if (it == s.children.end()) return;
    s.DestroyChild(it->second);
    s.children.erase(it);
    s.AfterRequests();
}

// An empty bitmap is ignored, and a frame equal to the one already shown sends nothing. Without an
// X window UploadChild returns early and the frame waits for PlaceChild.
void X11Backend::PresentChildFrame(win::Window child, const gfx::Bitmap& pixels) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    auto it = s.children.find(child);
    if (it == s.children.end() || pixels.empty()) return;
    NativeChild& c = it->second;
    if (c.hasFrame && c.uploaded && c.frame == pixels) return;
    c.frame = pixels;
    c.hasFrame = true;
    c.uploaded = false;
    s.UploadChild(c);
    s.AfterRequests();
}

// Zero for an unknown child or one without an X window yet.
uint64_t X11Backend::NativeChildId(win::Window child) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->children.find(child);
    return it == impl_->children.end() ? 0 : it->second.xid;
}

// Returns false when the child has no X window, when the unmap or reparent failed (for example, a
// stale id), or when HoldClient let the window go.
bool X11Backend::AdoptForeignWindow(win::Window child, uint64_t foreignId) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    auto it = s.children.find(child);
    if (it == s.children.end() || !it->second.xid) return false;
    NativeChild& c = it->second;
    const ::Window foreign = static_cast<::Window>(foreignId);
    {
        ErrorTrap trap(s.display);
        // Unmapped first so that the reparent does not map it again before HoldClient has sized
        // it.
        XUnmapWindow(s.display, foreign);
        XReparentWindow(s.display, foreign, c.xid, 0, 0);
        if (!trap.Sync()) return false;
    }
    s.HoldClient(c, foreign);
    s.AfterRequests();
    // HoldClient clears client when its requests failed, so this tells whether the hold took.
    return c.client == foreign;
}

// Zero when nothing is held or the child is unknown.
unsigned long X11Backend::HeldClientId(win::Window child) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->children.find(child);
    return it == impl_->children.end() ? 0 : it->second.client;
}

}  // namespace vexlo::x11
