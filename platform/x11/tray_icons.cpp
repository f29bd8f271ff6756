// The notification-area icon as a client of the freedesktop system tray: a small window
// docked into the tray that owns the tray selection, drawn from the icon's picture, whose
// clicks reach the window system as clicks on the icon. Without a tray the icon waits,
// unseen, and docks into the first tray that starts.
#include "platform/base/text.h"
#include "platform/win/messages.h"
#include "platform/x11/backend_impl.h"
#include "platform/x11/properties.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace vexlo::x11 {

using platform::Utf8ToWide;
using platform::WideToUtf8;

using win::InputEvent;
using Type = InputEvent::Type;

namespace {

// Values of the system tray and XEmbed protocols: the dock request opcode, the orientation value
// of an upright tray, and the XEmbed flag that asks the embedder to map the window.
constexpr long kSystemTrayRequestDock = 0;
constexpr unsigned long kSystemTrayOrientationVertical = 1;
constexpr unsigned long kXembedMapped = 1;

// Picks the message from the button number and whether the event is a press or a release. Any
// button other than 1 to 3 gives 0, which HandleTrayEvent drops without sending anything.
uint32_t TrayMessageOf(const XButtonEvent& b) {
    const bool down = b.type == ButtonPress;
    switch (b.button) {
        case Button1: return down ? win::WM_LBUTTONDOWN : win::WM_LBUTTONUP;
        case Button2: return down ? win::WM_MBUTTONDOWN : win::WM_MBUTTONUP;
        case Button3: return down ? win::WM_RBUTTONDOWN : win::WM_RBUTTONUP;
        default: return 0;
    }
}

}  // namespace

// Icons are keyed by the pair of owner window and id, found by a linear search. The pointer stays
// valid only until trayIcons changes, since AddTrayIcon pushes to the vector and RemoveTrayIcon
// erases from it.
TrayIcon* X11Backend::Impl::FindTray(win::Window owner, uint32_t id) {
    for (auto& t : trayIcons) {
        if (t.owner == owner && t.id == id) return &t;
    }
    return nullptr;
}

TrayIcon* X11Backend::Impl::FindTrayByXid(::Window xid) {
    // A zero xid never matches. An icon whose window was forgotten, or a tip whose icon was
    // cleared to 0, therefore finds no icon.
    if (!xid) return nullptr;
    for (auto& t : trayIcons) {
        if (t.xid == xid) return &t;
    }
    return nullptr;
}

::Window X11Backend::Impl::TrayManager() { return XGetSelectionOwner(display, atoms.traySelection); }

// Keeps the default visual unless the tray names, in _NET_SYSTEM_TRAY_VISUAL, a visual on this
// screen of depth 32. A named visual of any other depth also leaves the default.
TrayVisual X11Backend::Impl::VisualForTray(::Window manager) {
    // The tray may ask for a visual of its own (one with alpha, when it composites).
    TrayVisual chosen{visual, depth, false};
    const auto wanted = ReadProperty32(display, manager, atoms._NET_SYSTEM_TRAY_VISUAL, XA_VISUALID, 1);
    if (wanted.empty()) return chosen;
    XVisualInfo pattern{};
    pattern.visualid = wanted[0];
    pattern.screen = screen;
    int count = 0;
    if (XVisualInfo* found = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &pattern, &count)) {
        if (count > 0 && found[0].depth == 32) chosen = {found[0].visual, 32, true};
        XFree(found);
    }
    return chosen;
}

// The window starts as an unmapped child of the root, sized kTrayIconSide square; the tray
// reparents it. An alpha visual differs from the root's, so it needs its own colormap and an
// explicit border pixel. The default visual instead takes the parent's background, so the tray
// shows through.
void X11Backend::Impl::CreateTrayWindow(TrayIcon& icon, ::Window manager) {
    const TrayVisual v = VisualForTray(manager);
    icon.visual = v.visual;
    icon.depth = v.depth;
    icon.alphaVisual = v.alpha;
    XSetWindowAttributes a{};
    unsigned long mask = CWEventMask | CWBorderPixel;
    a.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                   ExposureMask | StructureNotifyMask;
    a.border_pixel = 0;
    if (icon.alphaVisual) {
        icon.colormap = XCreateColormap(display, root, icon.visual, AllocNone);
        a.colormap = icon.colormap;
        a.background_pixel = 0;
        mask |= CWColormap | CWBackPixel;
    } else {
        a.background_pixmap = ParentRelative;
        mask |= CWBackPixmap;
    }
    icon.size = {kTrayIconSide, kTrayIconSide};
    icon.embedded = false;
    icon.askedTray = 0;
    icon.xid = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(icon.size.width),
                             static_cast<unsigned>(icon.size.height), 0, icon.depth, InputOutput, icon.visual, mask, &a);
    SetProperty32(display, icon.xid, atoms._XEMBED_INFO, atoms._XEMBED_INFO, {0, kXembedMapped});
    SetClassHint(icon.xid);
    SetProperty8(display, icon.xid, atoms._NET_WM_NAME, atoms.UTF8_STRING, WideToUtf8(icon.tip));
    // Reset to 0 so the SetTraySizeHints call below is not skipped as a repeat of the old window's
    // side.
    icon.hintedSide = 0;
    SetTraySizeHints(icon, kTrayIconSide);
}

void X11Backend::Impl::SetTraySizeHints(TrayIcon& icon, int side) {
    // Trays size the place of an icon from its size hints; a window without them may be
    // given a sliver one pixel wide.
    side = std::clamp(side, kMinTrayIconSide, kMaxTrayIconSide);
    if (!icon.xid || side == icon.hintedSide) return;
    XSizeHints hints{};
    hints.flags = PMinSize | PBaseSize;
    hints.min_width = hints.min_height = side;
    hints.base_width = hints.base_height = side;
    XSetWMNormalHints(display, icon.xid, &hints);
    icon.hintedSide = side;
}

// Does nothing without a manager, for an icon already embedded, or for a manager already asked. A
// window's visual is fixed at creation, so a tray that wants another visual gets a fresh window.
// askedTray is set only when Dock reports success, so a failed offer is repeated when a tray next
// appears.
void X11Backend::Impl::OfferToTray(TrayIcon& icon, ::Window manager) {
    if (!manager || icon.embedded || icon.askedTray == manager) return;
    if (icon.xid && icon.visual != VisualForTray(manager).visual) DestroyTrayIcon(icon);
    if (!icon.xid) CreateTrayWindow(icon, manager);
    const auto orientation = ReadProperty32(display, manager, atoms._NET_SYSTEM_TRAY_ORIENTATION, XA_CARDINAL, 1);
    icon.verticalTray = !orientation.empty() && orientation[0] == kSystemTrayOrientationVertical;
    if (Dock(icon, manager)) icon.askedTray = manager;
}

// Sends the dock request to the manager, carrying lastEventTime and the icon's window. The result
// is trap.Sync()'s verdict, which OfferToTray uses to decide whether to remember the manager.
bool X11Backend::Impl::Dock(TrayIcon& icon, ::Window manager) {
    if (!manager || !icon.xid) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = manager;
    e.xclient.message_type = atoms._NET_SYSTEM_TRAY_OPCODE;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(lastEventTime);
    e.xclient.data.l[1] = kSystemTrayRequestDock;
    e.xclient.data.l[2] = static_cast<long>(icon.xid);
    ErrorTrap trap(display);  // the tray may have gone since we asked for it
    XSendEvent(display, manager, False, NoEventMask, &e);
    return trap.Sync();
}

void X11Backend::Impl::DrawTrayIcon(TrayIcon& icon) {
    if (!icon.xid) return;
    XClearWindow(display, icon.xid);
    // With no picture, no RENDER, or no ARGB format, the icon stays cleared to its background.
    if (icon.icon.empty() || !render || !argbPictFormat) return;
    XRenderPictFormat* target = XRenderFindVisualFormat(display, icon.visual);
    if (!target) return;
    const int iw = icon.icon.width(), ih = icon.icon.height();
    const Pixmap source = XCreatePixmap(display, icon.xid, static_cast<unsigned>(iw), static_cast<unsigned>(ih), 32);
    PutPixels(source, GcForDepth(32, source), 32, icon.icon);
    const Picture from = XRenderCreatePicture(display, source, argbPictFormat, 0, nullptr);
    const Picture to = XRenderCreatePicture(display, icon.xid, target, 0, nullptr);
    // The picture fills the place the tray gives, keeping its proportions.
    const double scale = std::min(static_cast<double>(icon.size.width) / iw, static_cast<double>(icon.size.height) / ih);
    const int dw = std::max(1, static_cast<int>(iw * scale + 0.5)), dh = std::max(1, static_cast<int>(ih * scale + 0.5));
    if (scale != 1.0) {
        XTransform t{};
        // RENDER maps destination pixels to source pixels, so the transform holds the inverse of
        // the scale.
        t.matrix[0][0] = XDoubleToFixed(1.0 / scale);
        t.matrix[1][1] = XDoubleToFixed(1.0 / scale);
        t.matrix[2][2] = XDoubleToFixed(1.0);
        XRenderSetPictureTransform(display, from, &t);
        XRenderSetPictureFilter(display, from, const_cast<char*>(FilterBilinear), nullptr, 0);
    }
    XRenderComposite(display, PictOpOver, from, None, to, 0, 0, 0, 0, (icon.size.width - dw) / 2,
                     (icon.size.height - dh) / 2, static_cast<unsigned>(dw), static_cast<unsigned>(dh));
    // The pictures and the pixmap are made anew for each draw and freed here.
    XRenderFreePicture(display, to);
    XRenderFreePicture(display, from);
    XFreePixmap(display, source);
}

void X11Backend::Impl::DestroyTrayIcon(TrayIcon& icon) {
    // The tip refers to its icon by xid, so it is hidden before that xid goes away.
    if (trayTip.icon == icon.xid && icon.xid) HideTrayTip();
    if (icon.xid) XDestroyWindow(display, icon.xid);
    ForgetTrayWindow(icon);
}

// Frees only what the icon owns besides its window, then resets the state so the next OfferToTray
// creates and docks a new window. DestroyNotify uses it directly because the window is already
// gone.
void X11Backend::Impl::ForgetTrayWindow(TrayIcon& icon) {
    if (icon.colormap) XFreeColormap(display, icon.colormap);
    icon.xid = 0;
    icon.colormap = 0;
    icon.embedded = false;
    icon.askedTray = 0;
    icon.hintedSide = 0;
}

// Turns X events on the icon's window into TrayMouse input at root coordinates, and keeps the tip,
// the size hints and the drawing in step with the window's state.
void X11Backend::Impl::HandleTrayEvent(TrayIcon& icon, XEvent& event, std::vector<InputEvent>& out) {
    auto tray = [&](uint32_t message, gfx::Point p) {
        // The cursor is where the icon was clicked; the window system reads it there.
        PushMove(out, p);
        InputEvent e;
        e.type = Type::TrayMouse;
        e.point = p;
        e.trayWindow = icon.owner;
        e.trayId = icon.id;
        e.trayMessage = message;
        out.push_back(e);
    };
    switch (event.type) {
        case ButtonPress:
        case ButtonRelease:
            // A press hides any tip at once, even for a button that sends no message.
            if (event.type == ButtonPress) HideTrayTip();
            if (const uint32_t m = TrayMessageOf(event.xbutton)) tray(m, {event.xbutton.x_root, event.xbutton.y_root});
            break;
        case MotionNotify:
            tray(win::WM_MOUSEMOVE, {event.xmotion.x_root, event.xmotion.y_root});
            ScheduleTrayTip(icon, {event.xmotion.x_root, event.xmotion.y_root});
            break;
        case EnterNotify:
            ScheduleTrayTip(icon, {event.xcrossing.x_root, event.xcrossing.y_root});
            break;
        case LeaveNotify:
            if (trayTip.icon == icon.xid) HideTrayTip();
            break;
        case Expose:
            // Only the last Expose of a series redraws, so one exposure draws once.
            if (event.xexpose.count == 0) DrawTrayIcon(icon);
            break;
        case ConfigureNotify:
            // Sizes are kept at 1 or more so DrawTrayIcon never divides by zero.
            icon.size = {std::max(1, event.xconfigure.width), std::max(1, event.xconfigure.height)};
            // A tray gives its icons the height of its row (the width of its column when it
            // stands upright): ask for a square of that side.
            if (icon.embedded) SetTraySizeHints(icon, icon.verticalTray ? icon.size.width : icon.size.height);
            DrawTrayIcon(icon);
            break;
        case ReparentNotify:
            // The icon counts as embedded exactly when its parent is not the root.
            icon.embedded = event.xreparent.parent != root;
            // The tray went away and the server gave the window back: keep it out of sight
            // until the next tray takes it.
            if (!icon.embedded) {
                icon.askedTray = 0;
                XUnmapWindow(display, icon.xid);
            }
            break;
        case DestroyNotify:
            // A tray that ended without giving the window back took it along: the next
            // tray gets a new one.
            if (event.xdestroywindow.window == icon.xid) {
                if (trayTip.icon == icon.xid) HideTrayTip();
                ForgetTrayWindow(icon);
            }
            break;
        default:
            break;
    }
}

// Offers every icon to the current owner of the tray selection. Icons already embedded, or already
// offered to that owner, are skipped inside OfferToTray.
void X11Backend::Impl::TrayManagerAppeared() {
    const ::Window manager = TrayManager();
    for (auto& icon : trayIcons) OfferToTray(icon, manager);
}

bool X11Backend::AddTrayIcon(const win::TrayIconState& state) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    // A second icon with the same window and id is refused with false, and the existing one is
    // left unchanged.
    if (s.FindTray(state.window, state.id)) {
        s.AfterRequests();
        return false;
    }
    TrayIcon icon;
    icon.owner = state.window;
    icon.id = state.id;
    icon.tip = state.tip;
    if (state.icon) icon.icon = *state.icon;
    s.trayIcons.push_back(std::move(icon));
    // Without a tray the icon waits, unseen, for one to announce itself.
    s.OfferToTray(s.trayIcons.back(), s.TrayManager());
    s.AfterRequests();
    return true;
}

bool X11Backend::TrayIconShown(win::Window window, uint32_t id) const {
    std::lock_guard lock(impl_->mutex);
    const TrayIcon* icon = impl_->FindTray(window, id);
    // An icon counts as shown only while it has a window and a tray has reparented that window.
    return icon && icon->xid && icon->embedded;
}

void X11Backend::UpdateTrayIcon(const win::TrayIconState& state) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    if (TrayIcon* icon = s.FindTray(state.window, state.id)) {
        // A state with no picture clears the icon's picture, so the redraw below leaves only the
        // background.
        icon->icon = state.icon ? *state.icon : gfx::Bitmap{};
        if (icon->tip != state.tip) {
            // A shown tip with the old text is hidden rather than left stale. The new text also
            // becomes the window's _NET_WM_NAME.
            if (s.trayTip.icon == icon->xid) s.HideTrayTip();
            icon->tip = state.tip;
            SetProperty8(s.display, icon->xid, s.atoms._NET_WM_NAME, s.atoms.UTF8_STRING, WideToUtf8(icon->tip));
        }
        s.DrawTrayIcon(*icon);
    }
    s.AfterRequests();
}

void X11Backend::RemoveTrayIcon(win::Window window, uint32_t id) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    auto it = std::find_if(s.trayIcons.begin(), s.trayIcons.end(),
                           [&](const TrayIcon& t) { return t.owner == window && t.id == id; });
    if (it != s.trayIcons.end()) {
        // The X window and colormap are released before the element is erased, because erasing
        // drops the only record of them.
        s.DestroyTrayIcon(*it);
        s.trayIcons.erase(it);
    }
    s.AfterRequests();
}

unsigned long X11Backend::TrayIconWindowId(win::Window window, uint32_t id) const {
    std::lock_guard lock(impl_->mutex);
    const TrayIcon* icon = impl_->FindTray(window, id);
    // 0 when no such icon exists, or when it has no window yet.
    return icon ? icon->xid : 0;
}

}  // namespace vexlo::x11
