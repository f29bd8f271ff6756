// Top-level windows as X windows: making them, their hints for the window manager, map
// and unmap, moves, the frames they show, their shape and their stacking.
#include "platform/base/text.h"
#include "platform/win/styles.h"
#include "platform/x11/backend_impl.h"
#include "platform/x11/properties.h"
#include "platform/x11/window_shape.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace vexlo::x11 {

using platform::Utf8ToWide;
using platform::WideToUtf8;

using namespace vexlo::win;

namespace {

// What shows where a non-layered window has no client pixels (its frame area).
constexpr uint32_t kFrameColour = 0xFFF0F0F0u;

// X keeps positions in 16 bits and sizes of at least one pixel.
int ClampPosition(int v) { return std::clamp(v, -32768, 32767); }
// Worked example: a width of 0 or below becomes 1 and a width of 40000 becomes 32767, so
// XCreateWindow and XMoveResizeWindow never get a zero size.
unsigned ClampExtent(int v) { return static_cast<unsigned>(std::clamp(v, 1, 32767)); }

// The size the X window really has after clamping, so bitmaps, pixmaps and captures made from it
// match the server's window rather than the requested rect.
gfx::Size WindowSize(const NativeWindowState& s) {
    return {static_cast<int>(ClampExtent(s.rect.width())), static_cast<int>(ClampExtent(s.rect.height()))};
}

// Tool windows, owned windows and mouse-transparent windows stay off the task bar and pager unless
// WS_EX_APPWINDOW asks for a button; for example, an owned dialog with WS_EX_APPWINDOW still gets
// one.
bool SkipsTaskbar(const NativeWindowState& s) {
    return (s.toolWindow || s.owner || s.mouseTransparent) && !(s.exStyle & WS_EX_APPWINDOW);
}

// Copies `from` into `to` at an offset, clipped; `opaque` forces full alpha.
void Blit(const gfx::Bitmap& from, gfx::Point at, gfx::Bitmap& to, bool opaque) {
    // The overlap in target coordinates: a 10x10 source at (-3, 2) in an 8x8 target gives x0=0,
    // x1=7, y0=2, y1=8, and reading starts at source column 3, row 0; with no overlap both loops
    // run zero times.
    const int x0 = std::max(0, at.x), y0 = std::max(0, at.y);
    const int x1 = std::min(to.width(), at.x + from.width()), y1 = std::min(to.height(), at.y + from.height());
    for (int y = y0; y < y1; ++y) {
        const uint32_t* in = from.row(y - at.y) + (x0 - at.x);
        uint32_t* out = to.row(y) + x0;
        // The opaque case sets the alpha byte and keeps the colour bytes; otherwise ARGB is copied
        // as is, so a layered frame keeps its transparency.
        for (int x = 0; x < x1 - x0; ++x) out[x] = opaque ? (in[x] | 0xFF000000u) : in[x];
    }
}

}  // namespace

// Two lookups: X id to handle through byXid, then handle to window; an id of 0, an unknown id or a
// handle no longer in windows all give null.
NativeWindow* X11Backend::Impl::FindByXid(::Window xid) {
    if (!xid) return nullptr;
    auto it = byXid.find(xid);
    if (it == byXid.end()) return nullptr;
    auto w = windows.find(it->second);
    return w == windows.end() ? nullptr : &w->second;
}

// All four must hold; a layered window that fails any of them gets an ordinary visual and is
// composed over captured screen pixels in Upload.
bool X11Backend::Impl::WantsAlphaVisual(const NativeWindow& w) const {
    return w.state.layered && compositor && alphaVisual && options.allowAlphaVisual;
}

// An empty rect also keeps the window unmapped, since X has no zero-sized windows and ClampExtent
// would show a 1x1 one.
bool X11Backend::Impl::ShouldMap(const NativeWindow& w) const {
    // A layered window shows nothing until its first frame, as on the target.
    return w.state.visible && !w.state.rect.IsEmpty() && (!w.state.layered || w.hasFrame);
}

// Examples: an uncaptioned WS_POPUP tool window is unmanaged; a bare WS_POPUP with no owner, tool
// flag or topmost goes to the window manager; a mouse-transparent window is always unmanaged.
bool X11Backend::Impl::Unmanaged(const NativeWindowState& s) {
    // Caption-less popups, menus and tips are placed and stacked by the program itself;
    // windows with a caption, or that want a task-bar button, go to the window manager.
    if (s.mouseTransparent) return true;
    // WS_CAPTION is two style bits, so both must be set for a caption; one alone does not count.
    const bool captioned = (s.style & WS_CAPTION) == WS_CAPTION;
    if (captioned || (s.exStyle & WS_EX_APPWINDOW)) return false;
    const bool popupLike = (s.style & WS_POPUP) || s.owner;
    return popupLike && (s.toolWindow || s.owner || s.topmost);
}

// Mouse-transparent tips are left out, because they never take clicks and must not hold the
// pointer.
bool X11Backend::Impl::MenuLike(const NativeWindowState& s) {
    // Owned popups the program places itself: menus and drop-downs, which close when the
    // user clicks anywhere else.
    return Unmanaged(s) && s.owner && !s.mouseTransparent;
}

void X11Backend::Impl::UpdatePointerGrab() {
    // While a menu is open every click comes to us, also one on the desktop or on another
    // program, where no window manager may be there to tell us: the window system sees a
    // press outside its windows and takes the foreground away, which closes the menu.
    // While a pop-up loop runs, its chain holds the pointer and the keyboard, so that the
    // loop sees the press outside (and keys) whatever lies beneath.
    ::Window wanted = 0;
    bool loopChain = false;
    // Walks the stack front to back, so the grab goes to the frontmost viewable member of the loop
    // chain; that member takes priority over any menu.
    for (win::Window h : stack) {
        auto it = windows.find(h);
        if (it == windows.end() || !it->second.xid || !it->second.viewable) continue;
        if (std::find(popupChain.begin(), popupChain.end(), h) != popupChain.end()) {
            wanted = it->second.xid;
            loopChain = true;
            break;
        }
    }
    // Only without a running loop chain does the frontmost viewable menu-like window take the
    // pointer.
    if (!wanted) {
        for (win::Window h : stack) {
            auto it = windows.find(h);
            if (it != windows.end() && it->second.xid && it->second.viewable && MenuLike(it->second.state)) {
                wanted = it->second.xid;
                break;
            }
        }
    }
    // Requests go out only on a change; a failed grab leaves pointerGrab at 0, so the next call
    // sees wanted != pointerGrab and tries again.
    if (wanted != pointerGrab) {
        if (pointerGrab) XUngrabPointer(display, CurrentTime);
        pointerGrab = 0;
        // Another client holding the pointer (a button still down) makes this fail; it is
        // tried again after the next events.
        if (wanted && XGrabPointer(display, wanted, True,
                                   ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                       LeaveWindowMask,
                                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess) {
            pointerGrab = wanted;
        }
    }
    // Keys keep going to the focused window of ours (owner events); only other clients
    // lose them.
    const ::Window wantedKeyboard = loopChain ? wanted : 0;
    if (wantedKeyboard != keyboardGrab) {
        if (keyboardGrab) XUngrabKeyboard(display, CurrentTime);
        keyboardGrab = 0;
        if (wantedKeyboard &&
            XGrabKeyboard(display, wantedKeyboard, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess) {
            keyboardGrab = wantedKeyboard;
        }
    }
}

// An empty chain ends the loop grab, and UpdatePointerGrab falls back to a menu grab or to none.
void X11Backend::SetPopupGrab(const std::vector<win::Window>& chain) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    s.popupChain = chain;
    s.UpdatePointerGrab();
    s.AfterRequests();
}

// One GC is cached for the screen depth and one for any other depth, since an X GC works only on
// drawables of the depth of the one it was made for; Upload asks for depth 32 only with the alpha
// visual.
GC X11Backend::Impl::GcForDepth(int targetDepth, Drawable sample) {
    GC& gc = targetDepth == depth ? gcScreenDepth : gcAlphaDepth;
    if (!gc) {
        XGCValues values{};
        values.graphics_exposures = False;
        gc = XCreateGC(display, sample, GCGraphicsExposures, &values);
    }
    return gc;
}

void X11Backend::Impl::EnsureXWindow(NativeWindow& w) {
    const bool alpha = WantsAlphaVisual(w);
    // A window's visual is fixed when X creates it, so switching between the alpha and the screen
    // visual needs a new X window.
    if (w.xid && w.alphaVisual != alpha) DestroyXWindow(w);
    if (w.xid) return;
    Visual* v = alpha ? alphaVisual : visual;
    const int d = alpha ? 32 : depth;
    XSetWindowAttributes a{};
    unsigned long mask = CWEventMask | CWOverrideRedirect | CWBorderPixel | CWBackPixel | CWBitGravity;
    if (alpha) {
        w.colormap = XCreateColormap(display, root, v, AllocNone);
        a.colormap = w.colormap;
        mask |= CWColormap;
        // Pixel 0 in the 32-bit visual is fully transparent, so nothing shows before the first
        // upload.
        a.background_pixel = 0;
    } else {
        // The background is kFrameColour in the screen's pixel format until the first upload.
        a.background_pixel = screenFormat.Encode(kFrameColour);
    }
    a.border_pixel = 0;
    // NorthWest bit gravity keeps the old contents anchored top-left on a resize instead of
    // discarding them.
    a.bit_gravity = NorthWestGravity;
    a.event_mask = kWindowEvents;
    // Chosen at creation; Map checks it again before each map, since the state can change while
    // the window is hidden.
    w.overrideRedirect = Unmanaged(w.state);
    a.override_redirect = w.overrideRedirect ? True : False;
    if (current) {
        a.cursor = current;
        mask |= CWCursor;
    }
    w.xid = XCreateWindow(display, root, ClampPosition(w.state.rect.left), ClampPosition(w.state.rect.top),
                          ClampExtent(w.state.rect.width()), ClampExtent(w.state.rect.height()), 0, d, InputOutput,
                          v, mask, &a);
    w.alphaVisual = alpha;
    // Lets FindByXid route this X window's events back to its handle.
    byXid[w.xid] = w.handle;

    SetClassHint(w.xid);
    // Lets the window manager send close requests and pings as client messages instead of killing
    // the connection.
    Atom protocols[] = {atoms.WM_DELETE_WINDOW, atoms._NET_WM_PING};
    XSetWMProtocols(display, w.xid, protocols, 2);
    SetProperty32(display, w.xid, atoms._NET_WM_PID, XA_CARDINAL, {static_cast<unsigned long>(getpid())});

    // Runs once the X id exists; the hints are written with their state because the window is not
    // mapped yet.
    CreateInputContext(w);
    ApplyTitle(w);
    ApplyHints(w, true);
    PutChildrenIn(w);
}

// Drops everything tied to the X window and resets the fields to their unmapped values; the
// NativeWindow entry, its state and its kept frame stay for a later EnsureXWindow.
void X11Backend::Impl::DestroyXWindow(NativeWindow& w) {
    if (!w.xid) return;
    // Children come out before XDestroyWindow, which would destroy any X subwindows with it.
    TakeChildrenOut(w);
    if (w.inputContext) XDestroyIC(w.inputContext);
    XDestroyWindow(display, w.xid);
    if (w.content) XFreePixmap(display, w.content);
    if (w.colormap) XFreeColormap(display, w.colormap);
    byXid.erase(w.xid);
    if (pointerGrab == w.xid) pointerGrab = 0;  // the server let it go with the window
    if (keyboardGrab == w.xid) keyboardGrab = 0;
    // Taking the id out of the applied order makes the next ApplyStacking compare against live
    // windows only.
    std::erase(appliedStack, w.xid);
    if (appliedFront == w.xid) appliedFront = 0;
    w.xid = 0;
    w.inputContext = nullptr;
    w.content = 0;
    w.contentSize = {};
    w.colormap = 0;
    w.alphaVisual = false;
    w.mapRequested = false;
    w.viewable = false;
    w.focusWanted = false;
    w.shapeKnown = false;
    w.shape.reset();
    w.under = gfx::Bitmap{};
    w.uploaded = false;
}

// Writes the UTF-8 EWMH names and the Latin-1 ICCCM names, so window managers reading either form
// show the title.
void X11Backend::Impl::ApplyTitle(NativeWindow& w) {
    const std::string utf8 = WideToUtf8(w.state.title);
    SetProperty8(display, w.xid, atoms._NET_WM_NAME, atoms.UTF8_STRING, utf8);
    SetProperty8(display, w.xid, atoms._NET_WM_ICON_NAME, atoms.UTF8_STRING, utf8);
    const std::string latin1 = ToLatin1(w.state.title);
    SetProperty8(display, w.xid, XA_WM_NAME, XA_STRING, latin1);
    SetProperty8(display, w.xid, XA_WM_ICON_NAME, XA_STRING, latin1);
}

// writeState is false once the window manager shows a managed window; from then on state changes
// go through SendNetState instead of the property.
void X11Backend::Impl::ApplyHints(NativeWindow& w, bool writeState) {
    const NativeWindowState& s = w.state;
    const bool unmanaged = Unmanaged(s);
    // Type choice: mouse-transparent gives a tooltip, unmanaged and owned a popup menu, unmanaged
    // and unowned a notification, a tool window a utility, and an owned window a dialog.
    Atom type = atoms._NET_WM_WINDOW_TYPE_NORMAL;
    if (s.mouseTransparent) {
        type = atoms._NET_WM_WINDOW_TYPE_TOOLTIP;
    } else if (unmanaged) {
        type = s.owner ? atoms._NET_WM_WINDOW_TYPE_POPUP_MENU : atoms._NET_WM_WINDOW_TYPE_NOTIFICATION;
    } else if (s.toolWindow) {
        type = atoms._NET_WM_WINDOW_TYPE_UTILITY;
    } else if (s.owner) {
        type = atoms._NET_WM_WINDOW_TYPE_DIALOG;
    }
    SetProperty32(display, w.xid, atoms._NET_WM_WINDOW_TYPE, XA_ATOM, {type});
    if (writeState) {
        std::vector<unsigned long> state;
        if (s.topmost) state.push_back(atoms._NET_WM_STATE_ABOVE);
        if (SkipsTaskbar(s)) {
            state.push_back(atoms._NET_WM_STATE_SKIP_TASKBAR);
            state.push_back(atoms._NET_WM_STATE_SKIP_PAGER);
        }
        SetProperty32(display, w.xid, atoms._NET_WM_STATE, XA_ATOM, state);
    }
    // The window system draws every window's frame itself: no decorations.
    SetProperty32(display, w.xid, atoms._MOTIF_WM_HINTS, atoms._MOTIF_WM_HINTS, {2, 0, 0, 0, 0});

    const auto owner = windows.find(s.owner);
    // The hint is set only when the owner has an X window; otherwise the property is deleted, so
    // an old owner does not linger.
    if (s.owner && owner != windows.end() && owner->second.xid) {
        XSetTransientForHint(display, w.xid, owner->second.xid);
    } else {
        XDeleteProperty(display, w.xid, XA_WM_TRANSIENT_FOR);
    }

    XSizeHints size{};
    size.flags = USPosition | PPosition | USSize | PSize;
    size.x = ClampPosition(s.rect.left);
    size.y = ClampPosition(s.rect.top);
    size.width = static_cast<int>(ClampExtent(s.rect.width()));
    size.height = static_cast<int>(ClampExtent(s.rect.height()));
    // Without WS_THICKFRAME the minimum and maximum equal the current size, so the window manager
    // offers no resize.
    if (!(s.style & WS_THICKFRAME)) {
        size.flags |= PMinSize | PMaxSize;
        size.min_width = size.max_width = size.width;
        size.min_height = size.max_height = size.height;
    }
    XSetWMNormalHints(display, w.xid, &size);

    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    // No-activate and mouse-transparent windows tell the window manager not to give them focus.
    hints.input = (s.exStyle & WS_EX_NOACTIVATE) || s.mouseTransparent ? False : True;
    hints.initial_state = NormalState;
    XSetWMHints(display, w.xid, &hints);
}

// An EWMH state request to the root: l[0] is 1 to add or 0 to remove, and l[2] carries a second
// property changed together with the first, or None.
void X11Backend::Impl::SendNetState(NativeWindow& w, Atom property, Atom second, bool on) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w.xid;
    e.xclient.message_type = atoms._NET_WM_STATE;
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;  // add, or remove
    e.xclient.data.l[1] = static_cast<long>(property);
    e.xclient.data.l[2] = static_cast<long>(second);
    e.xclient.data.l[3] = 1;  // from an application
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// Off-screen parts stay opaque black, and a failed Reset returns an empty bitmap. For example,
// area (-10,0) 20x5 gives visible (0,0) 10x5, which lands in columns 10 to 19 of the result.
gfx::Bitmap X11Backend::Impl::ReadScreenArea(const gfx::Rect& area) {
    gfx::Bitmap out;
    if (!out.Reset(area.width(), area.height())) return out;
    std::fill(out.data(), out.data() + static_cast<size_t>(out.width()) * out.height(), 0xFF000000u);
    const gfx::Rect visible =
        area.Intersect({0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
    if (visible.IsEmpty()) return out;
    XImage* image = XGetImage(display, root, visible.left, visible.top, static_cast<unsigned>(visible.width()),
                              static_cast<unsigned>(visible.height()), AllPlanes, ZPixmap);
    if (!image) return out;
    // Whole 32-bit words are read straight from the image only when it is 32 bits per pixel in
    // native byte order; any other layout goes through XGetPixel pixel by pixel.
    const bool direct = image->bits_per_pixel == 32 &&
                        image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    for (int y = 0; y < visible.height(); ++y) {
        uint32_t* row = out.row(y + visible.top - area.top) + (visible.left - area.left);
        const auto* line = reinterpret_cast<const uint32_t*>(image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line);
        for (int x = 0; x < visible.width(); ++x) {
            const uint32_t value = direct ? line[x] : static_cast<uint32_t>(XGetPixel(image, x, y));
            row[x] = screenFormat.Decode(value) | 0xFF000000u;
        }
    }
    XDestroyImage(image);
    return out;
}

// Wraps the bitmap's memory in a stack XImage without copying; the pixels must already be encoded
// for the target depth, as Upload does with EncodePixels, and a failed XInitImage sends nothing.
void X11Backend::Impl::PutPixels(Drawable target, GC gc, int targetDepth, const gfx::Bitmap& pixels) {
    const PixelFormat& format = targetDepth == 32 && alphaVisual ? alphaFormat : screenFormat;
    (void)format;
    Visual* v = targetDepth == 32 && alphaVisual ? alphaVisual : visual;
    XImage image{};
    image.width = pixels.width();
    image.height = pixels.height();
    image.format = ZPixmap;
    // The image only borrows the bitmap's memory and is never passed to XDestroyImage, which would
    // free it.
    image.data = reinterpret_cast<char*>(const_cast<uint32_t*>(pixels.data()));
    image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = targetDepth;
    // The bitmap's own stride keeps any row padding in step with the image.
    image.bytes_per_line = pixels.stride();
    image.bits_per_pixel = 32;
    image.red_mask = v->red_mask;
    image.green_mask = v->green_mask;
    image.blue_mask = v->blue_mask;
    if (!XInitImage(&image)) return;
    XPutImage(display, target, gc, &image, 0, 0, 0, 0, static_cast<unsigned>(pixels.width()),
              static_cast<unsigned>(pixels.height()));
}

// Builds a bitmap the size of the whole window, encodes it, writes it into the background pixmap,
// then has X repaint from that pixmap; only windows that have an X id and a frame are uploaded.
void X11Backend::Impl::Upload(NativeWindow& w) {
    if (!w.xid || !w.hasFrame) return;
    const gfx::Size size = WindowSize(w.state);
    gfx::Bitmap pixels;
    if (w.frameKind == FrameKind::Layered) {
        // A frame that already matches the window at offset zero is used as it is; otherwise it is
        // placed into a fresh window-sized bitmap.
        if (w.frame.width() == size.width && w.frame.height() == size.height && w.frameOffset == gfx::Point{}) {
            pixels = w.frame;
        } else if (pixels.Reset(size.width, size.height)) {
            Blit(w.frame, w.frameOffset, pixels, false);
        }
        // Without an alpha visual the layered frame is composed over the pixels captured beneath
        // the window; those are read again only when the window's size no longer matches them.
        if (!w.alphaVisual && !pixels.empty()) {
            if (w.under.width() != size.width || w.under.height() != size.height) {
                w.under = ReadScreenArea(gfx::Rect::FromXYWH(w.state.rect.left, w.state.rect.top, size.width, size.height));
                w.underRect = gfx::Rect::FromXYWH(w.state.rect.left, w.state.rect.top, size.width, size.height);
            }
            gfx::Bitmap composed;
            ComposeOver(pixels, w.under, composed);
            pixels = std::move(composed);
        }
    } else if (pixels.Reset(size.width, size.height)) {
        std::fill(pixels.data(), pixels.data() + static_cast<size_t>(size.width) * size.height, kFrameColour);
        Blit(w.frame, w.frameOffset, pixels, true);
    }
    if (pixels.empty()) return;
    EncodePixels(w.alphaVisual ? alphaFormat : screenFormat, pixels);
    const int d = w.alphaVisual ? 32 : depth;
    // A new pixmap is made only on a size change, and it is set as the background before the old
    // one is freed.
    if (!w.content || w.contentSize.width != size.width || w.contentSize.height != size.height) {
        const Pixmap next = XCreatePixmap(display, w.xid, static_cast<unsigned>(size.width),
                                          static_cast<unsigned>(size.height), static_cast<unsigned>(d));
        XSetWindowBackgroundPixmap(display, w.xid, next);
        if (w.content) XFreePixmap(display, w.content);
        w.content = next;
        w.contentSize = size;
    }
    PutPixels(w.content, GcForDepth(d, w.content), d, pixels);
    // XClearWindow repaints the window from its new background pixmap.
    XClearWindow(display, w.xid);
    // The shape is applied after the upload, because a layered window's shape comes from its
    // frame.
    ApplyShape(w);
    w.uploaded = true;
    ++uploads;
}

// A nullopt shape resets both the bounding and the input shape to the full window; the input shape
// follows the bounding one, so clicks pass through cut-out parts. The last shape sent is kept to
// skip repeats.
void X11Backend::Impl::ApplyShape(NativeWindow& w) {
    if (!shapeExtension || !w.xid) return;
    const bool layeredFrame = w.state.layered && w.hasFrame && w.frameKind == FrameKind::Layered;
    std::optional<gfx::Region> shape =
        ShapeForWindow(w.state.layered, layeredFrame ? &w.frame : nullptr, w.frameOffset, WindowSize(w.state), w.state.region);
    if (w.shapeKnown && shape == w.shape) return;
    for (int kind : {ShapeBounding, ShapeInput}) {
        if (!shape) {
            XShapeCombineMask(display, w.xid, kind, 0, 0, None, ShapeSet);
            continue;
        }
        std::vector<XRectangle> rects;
        for (const gfx::Rect& r : shape->Rects()) {
            XRectangle x{};
            x.x = static_cast<short>(ClampPosition(r.left));
            x.y = static_cast<short>(ClampPosition(r.top));
            // XRectangle sizes are unsigned 16-bit, hence the clamp to 0..65535.
            x.width = static_cast<unsigned short>(std::clamp(r.width(), 0, 65535));
            x.height = static_cast<unsigned short>(std::clamp(r.height(), 0, 65535));
            rects.push_back(x);
        }
        XShapeCombineRectangles(display, w.xid, kind, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet,
                                YXBanded);
    }
    w.shape = std::move(shape);
    w.shapeKnown = true;
}

// Order matters: the X window and override-redirect are settled before mapping, the screen beneath
// is captured and the pixels uploaded before XMapWindow, and stacking and focus come after the
// map.
void X11Backend::Impl::Map(NativeWindow& w) {
    EnsureXWindow(w);
    const bool unmanaged = Unmanaged(w.state);
    if (unmanaged != w.overrideRedirect) {
        XSetWindowAttributes a{};
        a.override_redirect = unmanaged ? True : False;
        XChangeWindowAttributes(display, w.xid, CWOverrideRedirect, &a);
        w.overrideRedirect = unmanaged;
    }
    ApplyHints(w, true);
    XMoveResizeWindow(display, w.xid, ClampPosition(w.state.rect.left), ClampPosition(w.state.rect.top),
                      ClampExtent(w.state.rect.width()), ClampExtent(w.state.rect.height()));
    // The capture must come before XMapWindow, or it would contain the window itself.
    if (w.state.layered && !w.alphaVisual) {
        // What the screen shows there now is what the frame is composed over.
        const gfx::Size size = WindowSize(w.state);
        w.underRect = gfx::Rect::FromXYWH(w.state.rect.left, w.state.rect.top, size.width, size.height);
        w.under = ReadScreenArea(w.underRect);
    }
    if (w.hasFrame) {
        Upload(w);
    } else {
        ApplyShape(w);
    }
    XMapWindow(display, w.xid);
    w.mapRequested = true;
    // viewable becomes true only when the MapNotify arrives, so Focus defers until then.
    w.viewable = false;
    ApplyStacking();
    if (w.state.active) Focus(w);
}

// Managed windows are withdrawn so the window manager sees them leave; unmanaged ones are simply
// unmapped. The captured pixels are dropped so the next Map reads the screen again.
void X11Backend::Impl::Unmap(NativeWindow& w) {
    if (!w.xid) return;
    if (w.overrideRedirect) {
        XUnmapWindow(display, w.xid);
    } else {
        XWithdrawWindow(display, w.xid, screen);
    }
    w.mapRequested = false;
    w.mapPending = false;
    w.viewable = false;
    w.focusWanted = false;
    w.under = gfx::Bitmap{};
    w.uploaded = false;
    std::erase(appliedStack, w.xid);
    if (appliedFront == w.xid) appliedFront = 0;
}

// Worked example: a 100x50 window at (0,0) moves to (30,0); columns 0 to 69 of the new capture
// come from old columns 30 to 99, and only the strip x 100 to 129 is read from the screen.
void X11Backend::Impl::MoveResize(NativeWindow& w) {
    const gfx::Size size = WindowSize(w.state);
    const gfx::Rect next = gfx::Rect::FromXYWH(w.state.rect.left, w.state.rect.top, size.width, size.height);
    if (w.mapRequested && w.state.layered && !w.alphaVisual && !w.under.empty() && next != w.underRect) {
        // The window still covers its old place: what lay beneath it there is known,
        // the rest is read from the screen before the window moves over it.
        gfx::Bitmap under;
        if (under.Reset(size.width, size.height)) {
            Blit(w.under, {w.underRect.left - next.left, w.underRect.top - next.top}, under, true);
            gfx::Region fresh(next);
            fresh.Subtract(w.underRect);
            for (const gfx::Rect& r : fresh.Rects()) {
                Blit(ReadScreenArea(r), {r.left - next.left, r.top - next.top}, under, true);
            }
        }
        w.under = std::move(under);
        w.underRect = next;
    }
    XMoveResizeWindow(display, w.xid, ClampPosition(w.state.rect.left), ClampPosition(w.state.rect.top),
                      ClampExtent(w.state.rect.width()), ClampExtent(w.state.rect.height()));
    // Marks the pixels stale: UpdateNativeWindow uploads a non-layered window again, and a layered
    // one waits for its next frame.
    w.uploaded = false;
}

// Orders mapped windows front to back; when the order is unchanged no request is sent, and the
// front window is raised only when it changed.
void X11Backend::Impl::ApplyStacking() {
    std::vector<::Window> order;
    for (win::Window h : stack) {
        auto it = windows.find(h);
        if (it != windows.end() && it->second.mapRequested && it->second.xid) order.push_back(it->second.xid);
    }
    if (order == appliedStack) return;
    if (!order.empty() && order.front() != appliedFront) XRaiseWindow(display, order.front());
    appliedFront = order.empty() ? 0 : order.front();
    // Each window goes directly below the one before it, which rebuilds the whole order from the
    // front window down.
    for (size_t i = 1; i < order.size(); ++i) {
        XWindowChanges c{};
        c.sibling = order[i - 1];
        c.stack_mode = Below;
        // Asks the window manager when the window is one of its own.
        XReconfigureWMWindow(display, order[i], screen, CWSibling | CWStackMode, &c);
    }
    appliedStack = std::move(order);
}

// Three routes: ask the window manager with _NET_ACTIVE_WINDOW when it does activation; defer a
// managed window that is not yet viewable; otherwise set X focus directly.
void X11Backend::Impl::Focus(NativeWindow& w) {
    if (!w.xid || !w.mapRequested || (w.state.exStyle & WS_EX_NOACTIVATE) || w.state.mouseTransparent) return;
    if (!w.overrideRedirect && wmActivates) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w.xid;
        e.xclient.message_type = atoms._NET_ACTIVE_WINDOW;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;  // from an application
        // The timestamp of the last event lets the window manager judge whether the request
        // follows user input.
        e.xclient.data.l[1] = static_cast<long>(lastEventTime);
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        return;
    }
    if (!w.overrideRedirect && !w.viewable) {
        w.focusWanted = true;  // on its MapNotify
        return;
    }
    ErrorTrap trap(display);
    // Runs inside ErrorTrap, because XSetInputFocus fails with BadMatch on a window that is not
    // viewable.
    XSetInputFocus(display, w.xid, RevertToParent, CurrentTime);
}

// Maps the windows that UpdateNativeWindow held back, clearing each flag first so a window is
// tried only once per call.
void X11Backend::Impl::MapPending() {
    for (auto& [handle, w] : windows) {
        if (!w.mapPending) continue;
        w.mapPending = false;
        if (!w.mapRequested && ShouldMap(w)) Map(w);
    }
}

// Gives the window a new X window, mapped only if it should be shown.
void X11Backend::Impl::Recreate(NativeWindow& w) {
    DestroyXWindow(w);
    if (ShouldMap(w)) Map(w);
}

// ---- The DisplayBackend calls ----

void X11Backend::CreateNativeWindow(win::Window window, const NativeWindowState& state) {
    // The X window is made only when ShouldMap holds; until then the entry just keeps its state.
    std::lock_guard lock(impl_->mutex);
    NativeWindow& w = impl_->windows[window];
    w.handle = window;
    w.state = state;
    // The X window comes when the window is first shown.
    if (impl_->ShouldMap(w)) impl_->Map(w);
    impl_->AfterRequests();
}

void X11Backend::UpdateNativeWindow(win::Window window, const NativeWindowState& state) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    auto it = s.windows.find(window);
    if (it == s.windows.end()) {
        // An unknown handle gets an entry whose old state equals the new one, so only the map
        // decision below acts on it.
        it = s.windows.emplace(window, NativeWindow{}).first;
        it->second.handle = window;
        it->second.state = state;
    }
    NativeWindow& w = it->second;
    const NativeWindowState old = w.state;
    w.state = state;
    if (old.layered != state.layered) {
        // The kept frame belongs to the other kind of window.
        w.hasFrame = false;
        w.frame = gfx::Bitmap{};
        w.uploaded = false;
    }
    // After a visual change the X window is gone and mapRequested is false, so the map decision
    // below builds a new one.
    if (w.xid && s.WantsAlphaVisual(w) != w.alphaVisual) s.DestroyXWindow(w);
    if (w.xid) {
        if (old.rect != state.rect) s.MoveResize(w);
        if (old.title != state.title) s.ApplyTitle(w);
        // Only a shown managed window has its state owned by the window manager; the others get it
        // written directly by ApplyHints.
        const bool managedAndShown = w.mapRequested && !w.overrideRedirect;
        if (managedAndShown) {
            // The window manager owns the state of a window it shows: ask it.
            if (old.topmost != state.topmost) s.SendNetState(w, s.atoms._NET_WM_STATE_ABOVE, None, state.topmost);
            if (SkipsTaskbar(old) != SkipsTaskbar(state)) {
                s.SendNetState(w, s.atoms._NET_WM_STATE_SKIP_TASKBAR, s.atoms._NET_WM_STATE_SKIP_PAGER,
                               SkipsTaskbar(state));
            }
        }
        // Every input of ApplyHints is checked, including the size, since the normal hints carry
        // it.
        if (old.style != state.style || old.exStyle != state.exStyle || old.owner != state.owner ||
            old.topmost != state.topmost || old.toolWindow != state.toolWindow || old.rect.size() != state.rect.size()) {
            s.ApplyHints(w, !managedAndShown);
        }
        if (old.region != state.region) s.ApplyShape(w);
    }
    const bool want = s.ShouldMap(w);
    if (!want) w.mapPending = false;
    if (want && !w.mapRequested) {
        // A layered window that was hidden is held pending instead of being mapped at once;
        // MapPending or the next PresentFrame maps it.
        if (state.layered && !old.visible) {
            w.mapPending = true;
        } else {
            s.Map(w);
        }
    } else if (!want && w.mapRequested) {
        s.Unmap(w);
    } else if (w.mapRequested && w.hasFrame && !w.uploaded && !state.layered) {
        // A moved window shows its kept pixels again; a layered one gets a new frame.
        s.Upload(w);
    }
    // Focus is asked for only when the window becomes active, not on every update while it stays
    // active.
    if (w.mapRequested && state.active && !old.active) s.Focus(w);
    s.AfterRequests();
}

void X11Backend::DestroyNativeWindow(win::Window window) {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->windows.find(window);
    if (it != impl_->windows.end()) {
        impl_->DestroyXWindow(it->second);
        impl_->windows.erase(it);
    }
    // The child order and the stack entries are cleared even when no native entry exists.
    impl_->childOrder.erase(window);
    impl_->appliedChildStack.erase(window);
    std::erase(impl_->stack, window);
    impl_->AfterRequests();
}

void X11Backend::RestackNativeWindows(const std::vector<win::Window>& frontToBack) {
    std::lock_guard lock(impl_->mutex);
    impl_->stack = frontToBack;
    impl_->ApplyStacking();
    impl_->AfterRequests();
}

// The frame's offset is taken relative to the window: a screenRect.left of 110 in a window at left
// 100 gives x 10. A window not yet mapped is mapped now, and Map uploads the frame.
void X11Backend::PresentFrame(const FrameInfo& info, const gfx::Bitmap& pixels) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    auto it = s.windows.find(info.window);
    if (it == s.windows.end() || pixels.empty()) return;
    NativeWindow& w = it->second;
    const gfx::Point offset{info.screenRect.left - w.state.rect.left, info.screenRect.top - w.state.rect.top};
    // The same pixels at the same place are on the screen already: one upload per change.
    const bool same = w.uploaded && w.hasFrame && w.frameKind == info.kind && w.frameOffset == offset && w.frame == pixels;
    w.frame = pixels;
    w.frameKind = info.kind;
    w.frameOffset = offset;
    w.hasFrame = true;
    if (!w.mapRequested) {
        w.mapPending = false;
        if (s.ShouldMap(w)) s.Map(w);
    } else if (!same) {
        s.Upload(w);
    }
    s.AfterRequests();
}

// Gives 0 both for an unknown handle and for a window whose X window has not been made yet.
unsigned long X11Backend::NativeWindowId(win::Window window) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->windows.find(window);
    return it == impl_->windows.end() ? 0 : it->second.xid;
}

bool X11Backend::UsesAlphaVisual(win::Window window) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->windows.find(window);
    return it != impl_->windows.end() && it->second.alphaVisual;
}

}  // namespace vexlo::x11
