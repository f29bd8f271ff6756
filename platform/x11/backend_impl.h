#pragma once
// The X11 backend's state and the helpers its parts share (internal to platform/x11).
//
// Locking: `mutex` guards the connection and everything below it. The window system
// calls in with its own lock held and then takes this one; input goes out to the sink
// only after this one is released, so the two are always taken in that order.
#include "platform/gfx/bitmap.h"
#include "platform/gfx/region.h"
#include "platform/win/display_backend.h"
#include "platform/x11/atoms.h"
#include "platform/x11/connection.h"
#include "platform/x11/key_translator.h"
#include "platform/x11/pixel_format.h"
#include "platform/x11/x11_backend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vexlo::x11 {

// The events every X window of a top-level window listens for (its input context may add
// the ones its input method needs).
inline constexpr long kWindowEvents = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                                      PointerMotionMask | EnterWindowMask | LeaveWindowMask | KeyPressMask |
                                      KeyReleaseMask | FocusChangeMask;

// One top-level window of the window system. Its X window is made when it is first shown
// (a layered window: when its first frame arrives too) and made again when the visual it
// needs changes (it became layered, or a compositing manager came or went).
struct NativeWindow {
    win::Window handle;
    win::NativeWindowState state;
    ::Window xid = 0;
    bool alphaVisual = false;
    Colormap colormap = 0;  // own colormap of a window on the 32-bit visual
    Pixmap content = 0;     // the window's background: the server repaints from it
    gfx::Size contentSize;
    XIC inputContext = nullptr;
    bool spotStyle = false;  // the context shows its composition at textSpot
    std::optional<win::TextInputSpot> textSpot;  // the caret and its field, window coordinates
    std::optional<gfx::Point> acceptedSpot;  // the spot the input method last took
    std::optional<gfx::Rect> acceptedArea;   // the area it last took (the field)
    bool overrideRedirect = false;
    bool mapRequested = false;
    bool viewable = false;
    bool focusWanted = false;  // the keyboard goes to it once the server shows it
    // A layered window shown again maps with the frame the window system presents right
    // after, not with the one kept from before (or at the next wait at the latest).
    bool mapPending = false;

    bool hasFrame = false;
    bool uploaded = false;  // the server shows the kept frame as it is now
    win::FrameKind frameKind = win::FrameKind::Paint;
    gfx::Bitmap frame;
    gfx::Point frameOffset;  // where the frame sits in the window
    // The opaque rendering: what the screen showed beneath the window (screen coordinates).
    gfx::Bitmap under;
    gfx::Rect underRect;
    bool shapeKnown = false;
    std::optional<gfx::Region> shape;  // as last given to the server
};

// A child window of the window system as an X child window of its top-level window's X
// window (made when that exists, moved out while it is made again). It shows the child's
// painted pixels, selects no input (pointer and keys go on to the top-level window, so the
// window system routes them as always), and can hold another program's window (XEmbed):
// one made inside it (`xterm -into`) or one adopted, kept at its size.
struct NativeChild {
    win::Window handle;
    win::NativeChildState state;
    ::Window xid = 0;
    ::Window parentXid = 0;  // the X window it is in now
    Pixmap content = 0;
    gfx::Size contentSize;
    gfx::Bitmap frame;
    bool hasFrame = false;
    bool uploaded = false;
    bool mapped = false;
    gfx::Rect placed;    // where it was last put (root window coordinates)
    // What its bounding shape leaves of it (its own coordinates) as last given to the
    // server; none: the whole window.
    std::optional<gfx::Rect> clip;
    ::Window client = 0;  // another program's window inside it
};

// A notification-area icon. It exists from its adding to its removal; its X window is
// made for the tray that takes it (on the visual that tray asks for) and waits, unseen,
// while no tray runs.
// The side of the square a tray icon asks for until the tray shows how large its icons are,
// and what a tray's size may make it ask for later: never less or more.
inline constexpr int kTrayIconSide = 24;
inline constexpr int kMinTrayIconSide = 16;
inline constexpr int kMaxTrayIconSide = 128;

struct TrayIcon {
    win::Window owner;
    uint32_t id = 0;
    ::Window xid = 0;
    bool alphaVisual = false;
    Colormap colormap = 0;
    Visual* visual = nullptr;
    int depth = 0;
    gfx::Size size{kTrayIconSide, kTrayIconSide};
    gfx::Bitmap icon;
    std::u16string tip;
    bool embedded = false;      // a tray holds the window: the user sees the icon
    ::Window askedTray = 0;     // the tray asked to take it (one request per tray)
    bool verticalTray = false;  // the tray lines its icons up from top to bottom
    int hintedSide = 0;         // the square size the window's size hints ask for
};

// The visual a tray wants its icons on.
struct TrayVisual {
    Visual* visual = nullptr;
    int depth = 0;
    bool alpha = false;
};

// The tip of a notification-area icon, as the shell shows it: after the mouse rests on
// the icon, under the cursor, gone on a press, on leaving, or after a while.
struct TrayTip {
    ::Window xid = 0;
    Pixmap content = 0;
    bool shown = false;
    ::Window icon = 0;      // the icon window it belongs to
    int64_t showAt = -1;    // when it comes up (-1: not waiting)
    int64_t hideAt = -1;
    gfx::Point cursor;
};

// A selection the program owns: its text (UTF-8) from taking it until another client
// takes it (SelectionClear).
struct OwnedSelection {
    std::optional<std::string> text;
    Time time = CurrentTime;
};

// A long text being served in parts to another client (the incremental transfer).
struct OutgoingTransfer {
    ::Window requestor = 0;
    Atom property = None;
    Atom type = None;
    std::string data;
    size_t offset = 0;
    int64_t deadline = 0;  // dropped unless the requestor asks for the next part by then
};

struct X11Backend::Impl {
    explicit Impl(DisplayHandle connection, X11BackendOptions opts);
    ~Impl();

    // ---- Connection (x11_backend.cpp) ----
    X11BackendOptions options;
    DisplayHandle connection;
    Display* display = nullptr;
    int screen = 0;
    ::Window root = 0;
    Atoms atoms;
    Visual* visual = nullptr;  // the screen's default
    int depth = 24;
    PixelFormat screenFormat;
    Visual* alphaVisual = nullptr;  // a 32-bit TrueColor visual, when the server has one
    PixelFormat alphaFormat;
    XRenderPictFormat* argbPictFormat = nullptr;
    bool render = false;
    bool shapeExtension = false;
    bool xfixes = false;
    int xfixesEventBase = 0;
    bool compositor = false;
    bool wmActivates = false;  // the window manager takes _NET_ACTIVE_WINDOW requests
    ::Window helper = 0;       // unmapped: owns the clipboard, receives selections
    XIM inputMethod = nullptr;
    XIMStyle inputStyle = 0;
    XFontSet imFontSet = nullptr;  // for an input method drawing at the spot
    bool inputMethodLost = false;  // its server ended; Xlib's own comes next
    bool inputMethodServerAwaited = false;  // the server XMODIFIERS names is not running yet
    bool inputMethodServerArrived = false;  // a server announced itself (XIM_SERVERS) since
    GC gcScreenDepth = nullptr;
    GC gcAlphaDepth = nullptr;
    int wakeFd = -1;
    std::atomic<bool> woken{false};
    std::atomic<uint64_t> waitReturns{0};
    int64_t startMs = 0;
    Time lastEventTime = CurrentTime;
    mutable std::mutex mutex;
    win::InputSink* sink = nullptr;

    // Rings the loop's doorbell when events were read into Xlib's queue by a call other
    // than the wait, and flushes requests; call before releasing `mutex`.
    void AfterRequests();
    void RingDoorbell();
    int64_t Now() const;
    bool CheckCompositor();
    void ReadWindowManagerSupport();
    win::ScreenInfo ReadScreen() const;
    // WM_CLASS of a window of the program (options.instanceName, options.className).
    void SetClassHint(::Window xid);

    // ---- Windows (native_windows.cpp) ----
    std::map<win::Window, NativeWindow> windows;
    std::map<::Window, win::Window> byXid;
    std::vector<win::Window> stack;  // front to back
    std::vector<::Window> appliedStack;
    ::Window appliedFront = 0;
    uint64_t uploads = 0;

    NativeWindow* FindByXid(::Window xid);
    bool WantsAlphaVisual(const NativeWindow& w) const;
    bool ShouldMap(const NativeWindow& w) const;
    static bool Unmanaged(const win::NativeWindowState& s);
    static bool MenuLike(const win::NativeWindowState& s);
    ::Window pointerGrab = 0;  // the open menu that holds the pointer
    ::Window keyboardGrab = 0;  // the running pop-up loop's window that holds the keyboard
    std::vector<win::Window> popupChain;  // the running pop-up loop's windows (SetPopupGrab)
    void UpdatePointerGrab();
    void EnsureXWindow(NativeWindow& w);
    void DestroyXWindow(NativeWindow& w);
    void ApplyTitle(NativeWindow& w);
    void ApplyHints(NativeWindow& w, bool writeState);
    void SendNetState(NativeWindow& w, Atom property, Atom second, bool on);
    void Map(NativeWindow& w);
    void Unmap(NativeWindow& w);
    void MoveResize(NativeWindow& w);
    void Upload(NativeWindow& w);
    void ApplyShape(NativeWindow& w);
    void ApplyStacking();
    void Focus(NativeWindow& w);
    void Recreate(NativeWindow& w);
    void MapPending();
    gfx::Bitmap ReadScreenArea(const gfx::Rect& area);
    void PutPixels(Drawable target, GC gc, int targetDepth, const gfx::Bitmap& pixels);
    GC GcForDepth(int targetDepth, Drawable sample);

    // ---- Input method (input_method.cpp) ----
    void OpenInputMethod();
    void InputMethodGone();
    void ReopenInputMethodIfLost();
    void AdoptInputMethod(XIM im);
    void CloseInputMethod();
    void CreateInputContext(NativeWindow& w);
    void CreateInputContexts();  // for every window with an X window, after a new method
    void ApplyTextSpot(NativeWindow& w, bool caretGone);
    // Xlib's nested list of the pre-edit attributes given (the spot, the area, the font
    // set), freed with the holder.
    struct FreeNestedList {
        void operator()(void* list) const { XFree(list); }
    };
    using NestedList = std::unique_ptr<void, FreeNestedList>;
    static NestedList PreeditAttributes(XPoint* spot, XRectangle* area, XFontSet font);
    // ---- Child windows (child_windows.cpp) ----
    std::map<win::Window, NativeChild> children;
    NativeChild* FindChildByXid(::Window xid);  // by its own window or by the window it holds
    void PlaceChild(NativeChild& c);
    void UploadChild(NativeChild& c);
    // Before a top-level window's X window goes (its children would go with it) and after
    // it was made.
    void TakeChildrenOut(const NativeWindow& w);
    void PutChildrenIn(const NativeWindow& w);
    void DestroyChild(NativeChild& c);
    // The window system's order of a top-level window's children (front first), and the
    // X windows last stacked so.
    std::map<win::Window, std::vector<win::Window>> childOrder;
    std::map<win::Window, std::vector<::Window>> appliedChildStack;
    void ApplyChildStacking(win::Window root);
    void HoldClient(NativeChild& c, ::Window client);
    // Structure events of child windows and the windows they hold; true when it was one.
    bool HandleChildEvent(const XEvent& event);

    // ---- Input (input_events.cpp) ----
    KeyTranslator keys;
    bool focusCheckPending = false;
    bool reportedInactive = false;
    gfx::Point lastPointer{-1, -1};
    void ProcessEvent(XEvent& event, std::vector<win::InputEvent>& out);
    void FinishBatch(std::vector<win::InputEvent>& out);
    gfx::Point PointerPoint(::Window xwindow, int x, int y, int rootX, int rootY) const;
    void PushMove(std::vector<win::InputEvent>& out, gfx::Point p);
    void HandleKey(XKeyEvent& key, std::vector<win::InputEvent>& out);
    void HandleButton(XButtonEvent& button, std::vector<win::InputEvent>& out);
    void HandleClientMessage(XClientMessageEvent& message, std::vector<win::InputEvent>& out);

    // ---- Selections (clipboard.cpp) ----
    OwnedSelection clipboard;  // CLIPBOARD: what the program copied
    OwnedSelection primary;    // PRIMARY: the text selected last, pasted with the middle button
    std::vector<OutgoingTransfer> outgoing;
    OwnedSelection* OwnedSelectionFor(Atom selection);
    void ServeSelection(const XSelectionRequestEvent& request);
    void SendSelectionValue(::Window requestor, Atom property, Atom type, std::string value);
    void ContinueOutgoingTransfer(const XPropertyEvent& event);
    bool ForeignRequestor(::Window requestor);
    void ForgetOutgoingTransfer(std::vector<OutgoingTransfer>::iterator it);
    void PruneOutgoingTransfers();
    std::optional<std::string> ReadSelection(Atom selection, Atom target, Atom* type);
    std::optional<std::u16string> SelectionText(Atom selection);
    bool OwnSelection(Atom selection, const std::u16string& text);
    bool WaitForHelperEvent(int type, XEvent* out, int timeoutMs);

    // ---- Notification area (tray_icons.cpp) ----
    std::vector<TrayIcon> trayIcons;
    TrayIcon* FindTray(win::Window owner, uint32_t id);
    TrayIcon* FindTrayByXid(::Window xid);
    ::Window TrayManager();
    // Makes the icon's window for the tray (again, when the tray wants another visual)
    // and asks the tray to take it.
    void OfferToTray(TrayIcon& icon, ::Window manager);
    void CreateTrayWindow(TrayIcon& icon, ::Window manager);
    void SetTraySizeHints(TrayIcon& icon, int side);
    bool Dock(TrayIcon& icon, ::Window manager);
    void DrawTrayIcon(TrayIcon& icon);
    void DestroyTrayIcon(TrayIcon& icon);
    // The window is gone (destroyed by us or with a tray that held it).
    void ForgetTrayWindow(TrayIcon& icon);
    TrayVisual VisualForTray(::Window manager);
    void HandleTrayEvent(TrayIcon& icon, XEvent& event, std::vector<win::InputEvent>& out);
    void TrayManagerAppeared();
    TrayTip trayTip;
    void ScheduleTrayTip(TrayIcon& icon, gfx::Point cursor);
    void HideTrayTip();
    void ShowTrayTip();
    // The moment the backend itself has something to do (the tip), or none.
    std::optional<int64_t> OwnDeadline() const;
    void RunOwnTimers();

    // ---- Cursors (cursors.cpp) ----
    std::map<uint32_t, ::Cursor> standardCursors;
    ::Cursor imageCursor = 0;
    ::Cursor current = 0;
    ::Cursor StandardCursor(uint32_t id);
    ::Cursor CursorFromImage(const gfx::Bitmap& image, gfx::Point hotspot);
    void FreeCursors();
};

}  // namespace vexlo::x11
