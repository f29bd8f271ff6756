#pragma once
// The one narrow interface between the window system and a display. Everything a window
// system does without a screen (classes, messages, timers, focus, capture, hit testing,
// painting into bitmaps) lives in platform/win; a backend only shows top-level windows'
// frames, delivers native input, waits for events, and reaches the cursor, the
// clipboard and the notification area.
#include "platform/gfx/bitmap.h"
#include "platform/gfx/rect.h"
#include "platform/gfx/region.h"
#include "platform/win/handles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexlo::win {

struct ScreenInfo {
    gfx::Size size{1920, 1080};
    gfx::Rect workArea{0, 0, 1920, 1040};
};

// What a backend needs to know about a top-level window.
struct NativeWindowState {
    gfx::Rect rect;  // screen coordinates, the whole window
    bool visible = false;
    bool topmost = false;
    bool layered = false;
    bool toolWindow = false;  // not shown in a task bar
    std::u16string title;
    uint32_t style = 0;    // WS_* (WS_VISIBLE as `visible` says)
    uint32_t exStyle = 0;  // WS_EX_*
    Window owner;          // the top-level window it stays in front of, if any
    bool active = false;   // the window system's active window
    bool mouseTransparent = false;  // never under the mouse (tooltips)
    std::optional<gfx::Region> region;  // the window region, window coordinates
};

// A child window that a display shows as a window of its own inside its top-level window
// (a display that has such windows says so with ShowsChildWindows). Its pixels are also
// part of a layered top-level window's frames, so its place is never a hole in them.
struct NativeChildState {
    Window root;           // the top-level window it lives in
    gfx::Rect client;      // its client area, in the root window's coordinates
    bool visible = false;  // it and every ancestor below the root are visible
    // The part of `client` its ancestors' client areas leave to it (root window
    // coordinates): a display shows nothing of the child outside it.
    gfx::Rect shown;
};

// Where typed text goes in a top-level window, in window coordinates: the caret, and the
// field it stands in when the field's owner said (the composition may take that area).
struct TextInputSpot {
    gfx::Rect caret;
    std::optional<gfx::Rect> area;
    bool operator==(const TextInputSpot&) const = default;
};

enum class FrameKind {
    Layered,  // a whole per-pixel-alpha frame given to UpdateLayeredWindow
    Paint,    // the client surface after a paint (EndPaint or ReleaseDC)
};

struct FrameInfo {
    Window window;
    FrameKind kind = FrameKind::Paint;
    std::string name;  // a file-name-safe name of the window (see SetWindowFrameName)
    gfx::Rect screenRect;  // where the pixels appear on the screen
    int64_t timeMs = 0;
};

// A cursor shape as the backend shows it.
struct CursorImage {
    uint32_t standardId = 0;  // IDC_* for a standard cursor, else 0
    const gfx::Bitmap* image = nullptr;
    gfx::Point hotspot;
};

// One command of a notification icon's menu, for notification areas that draw the menu
// themselves (SetTrayIconMenu in tray.h).
struct TrayMenuItem {
    uint32_t command = 0;
    std::u16string text;
    bool operator==(const TrayMenuItem&) const = default;
};

struct TrayIconState {
    Window window;
    uint32_t id = 0;
    std::u16string tip;
    const gfx::Bitmap* icon = nullptr;  // may be empty
    gfx::Rect rect;  // where the icon sits, screen coordinates
    std::vector<TrayMenuItem> menu;
};

enum class MouseButton { Left, Right, Middle };

// Native input, in screen coordinates. The window system decides which window receives
// it, as the target's input thread does.
struct InputEvent {
    enum class Type {
        MouseMove,
        ButtonDown,
        ButtonUp,
        Wheel,
        HorizontalWheel,
        KeyDown,
        KeyUp,
        Character,        // a typed character that no key of the layout gives
        AppActivated,     // another application gave the foreground back
        AppDeactivated,   // another application took the foreground
        TrayMouse,        // a mouse message on a notification-area icon
        ScreenChanged,    // the screen or its work area changed: `screen` holds it now
        TrayCommand,      // a notification area chose `trayCommand` from the icon's menu
        TrayHostChanged,  // a tray service's host took or gave up the icon (tray_service.h)
    };
    Type type = Type::MouseMove;
    gfx::Point point;
    MouseButton button = MouseButton::Left;
    int wheelDelta = 0;
    uint32_t virtualKey = 0;
    char16_t character = 0;
    Window trayWindow;  // TrayMouse: the icon's owner and identifier
    uint32_t trayId = 0;
    uint32_t trayMessage = 0;  // TrayMouse: WM_LBUTTONDOWN, WM_RBUTTONUP, ...
    uint32_t trayCommand = 0;  // TrayCommand
    ScreenInfo screen;         // ScreenChanged
};

// Where a backend delivers native input. Thread-safe.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void QueueInput(const InputEvent& event) = 0;
};

// Coordinates: a display with a scale factor (DisplayScale above 1, display_scale.h) takes
// and gives device pixels everywhere here (rectangles, regions, points, the screen); the
// window system converts at this boundary (detail/scaled_display.h) and keeps logical
// pixels for everything above it. Frames are the windows' device-sized bitmaps.
//
// Rules: NowMs and Wake may be called from any thread, possibly with the window system's
// lock held; every other call comes with that lock held, except WaitForEvents, which the
// display thread calls without it. A backend never calls back into the window system
// except through the InputSink, and only from WaitForEvents or from a thread of its own.
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    virtual const char* Name() const = 0;
    virtual ScreenInfo Screen() const = 0;
    // Device pixels per logical pixel, decided when the backend was made.
    virtual float DisplayScale() const { return 1.0f; }
    // Milliseconds of the backend's clock: real time, or a test's virtual time.
    virtual int64_t NowMs() const = 0;
    // Where input is delivered; set once by the window system.
    virtual void SetInputSink(InputSink* sink) = 0;

    virtual void CreateNativeWindow(Window window, const NativeWindowState& state) = 0;
    virtual void UpdateNativeWindow(Window window, const NativeWindowState& state) = 0;
    virtual void DestroyNativeWindow(Window window) = 0;
    // The top-level windows front to back after any change of their order.
    virtual void RestackNativeWindows(const std::vector<Window>& frontToBack) = 0;
    virtual void PresentFrame(const FrameInfo& info, const gfx::Bitmap& pixels) = 0;

    // Blocks until Wake() is called (a wake since the last wait counts), native input was
    // delivered, or the clock reaches deadlineMs. With no deadline it waits for a wake or
    // input only.
    virtual void WaitForEvents(std::optional<int64_t> deadlineMs) = 0;
    // Child windows as windows of the display (none by default: their pixels show only
    // inside a layered root's frames). A child's state comes after every change of its
    // place or visibility; its client pixels after every paint.
    virtual bool ShowsChildWindows() const { return false; }
    virtual void UpdateNativeChild(Window child, const NativeChildState& state) {
        (void)child;
        (void)state;
    }
    virtual void DestroyNativeChild(Window child) { (void)child; }
    // The child windows of a top-level window front to back, after any change of their
    // order or their family: a child lies in front of its parent, and every child of a
    // window behind a sibling lies behind that sibling's children too.
    virtual void RestackNativeChildren(Window root, const std::vector<Window>& frontToBack) {
        (void)root;
        (void)frontToBack;
    }
    virtual void PresentChildFrame(Window child, const gfx::Bitmap& pixels) {
        (void)child;
        (void)pixels;
    }
    // The display's own identifier of a child window (an X window id), 0 when it has none:
    // another program can put its window into it (`xterm -into`).
    virtual uint64_t NativeChildId(Window child) const {
        (void)child;
        return 0;
    }
    // Adopts another program's window (a display's identifier) into a child window,
    // sized to it; false when the display cannot.
    virtual bool AdoptForeignWindow(Window child, uint64_t foreignId) {
        (void)child;
        (void)foreignId;
        return false;
    }

    // Any thread: a message was posted to the display thread.
    virtual void Wake() = 0;
    // Blocks the calling thread for ms of the backend's clock (a virtual clock just moves
    // on; nothing is delivered meanwhile).
    virtual void Sleep(uint32_t ms) = 0;

    // While a pop-up loop runs: the top-level windows of its chain, which get every press
    // and key on the screen (a real display grabs the pointer and the keyboard for them as
    // soon as one is shown). An empty chain lets the input go.
    virtual void SetPopupGrab(const std::vector<Window>& chain) { (void)chain; }

    // Where typed text goes in a top-level window (none: the window has no caret). An input
    // method shows its composition and candidates there.
    virtual void SetTextInputSpot(Window window, std::optional<TextInputSpot> spot) {
        (void)window;
        (void)spot;
    }

    // The image pointer is valid during the call only: copy what is kept.
    virtual void SetCursorShape(const CursorImage& cursor) = 0;
    virtual void WarpCursor(gfx::Point screenPoint) = 0;

    virtual std::optional<std::u16string> GetClipboardText() = 0;
    virtual bool SetClipboardText(const std::u16string& text) = 0;
    // The text the user selected last (X's PRIMARY, pasted with the middle button). Offering
    // it again while still its owner only changes the text. A display without such a
    // selection keeps nothing.
    virtual std::optional<std::u16string> GetPrimarySelectionText() { return std::nullopt; }
    virtual void SetPrimarySelectionText(const std::u16string& text) { (void)text; }

    // The icon pointer is valid during the call only.
    virtual void UpdateTrayIcon(const TrayIconState& icon) = 0;
    // A new icon. False when the notification area cannot take it; the icon then does not
    // exist. A backend may keep an icon that no notification area shows yet and show it
    // when one starts (see TrayIconShown).
    virtual bool AddTrayIcon(const TrayIconState& icon) {
        UpdateTrayIcon(icon);
        return true;
    }
    virtual void RemoveTrayIcon(Window window, uint32_t id) = 0;
    // Whether the user can see and click the icon now: false while no notification area
    // holds it.
    virtual bool TrayIconShown(Window window, uint32_t id) const {
        (void)window;
        (void)id;
        return true;
    }
};

}  // namespace vexlo::win
