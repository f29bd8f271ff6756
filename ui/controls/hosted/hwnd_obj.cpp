/*
 * Keeps one child window that something else owns lying over a control. Attach records the window
 * and places it on the control. Resize, the focus setter and the enabled-state setter pass the
 * control's rectangle, focus and enabled state on to the window. Detach forgets the window without
 * destroying it. Every access goes through GetWindow, which returns an empty handle once the
 * window is gone, so a window its owner destroyed makes each call fall back to the plain control
 * behaviour.
 */
#include "ui/controls/hosted/hwnd_obj.h"

#include "platform/win/styles.h"
#include "platform/win/window_api.h"
#include "ui/controls/shared/control_services.h"

namespace vexlo::ui {

win::Window duHwndObj::GetWindow() const { return win::IsWindow(held_) ? held_ : win::Window{}; }

void duHwndObj::Attach(win::Window window) {
    if (!win::IsWindow(window)) return;
    held_ = window;
    // The window is moved before ShowWindow, so when it becomes visible here it is already on the
    // control's rectangle.
    PlaceHeldWindow(0);
    win::ShowWindow(held_, controls::IsShownWithAncestors(this) ? win::SW_SHOWNOACTIVATE : win::SW_HIDE);
}

win::Window duHwndObj::Detach() {
    const win::Window window = GetWindow();
    held_ = win::Window{};
    return window;
}

void duHwndObj::PlaceHeldWindow(uint32_t extraFlags) {
    const win::Window window = GetWindow();
    if (!window) return;
    const gfx::Rect r = controls::RectOf(*this);
    win::SetWindowPos(window, win::Window{}, r.left, r.top, r.width(), r.height(),
                      win::SWP_NOZORDER | win::SWP_NOACTIVATE | extraFlags);
}

void duHwndObj::Resize(const gfx::Rect* parent) {
    duPlugin::Resize(parent);
    // The move itself does not repaint; DrawObject asks the window to repaint when the control is
    // drawn.
    PlaceHeldWindow(win::SWP_NOREDRAW);
}

void duHwndObj::DrawObject(gfx::DrawContext&) {
    if (const win::Window window = GetWindow()) win::InvalidateRect(window, nullptr, false);
}

int32_t duHwndObj::IsFocus() const {
    if (const win::Window window = GetWindow()) return win::GetFocus() == window ? 1 : 0;
    return duPlugin::IsFocus();
}

void duHwndObj::SetFocus(int32_t v) {
    duPlugin::SetFocus(v);
    const win::Window window = GetWindow();
    if (!window) return;
    if (v) {
        // Focus is sent only when the window lacks it, so repeated calls do not set it again.
        if (win::GetFocus() != window) win::SetFocus(window);
    } else if (win::GetFocus() == window && win::IsWindow(GetHwnd())) {
        win::SetFocus(GetHwnd());
    }
}

int32_t duHwndObj::IsDisable() const {
    const win::Window window = GetWindow();
    // The window's own WS_DISABLED style is checked first, so a window its owner disabled directly
    // reads as disabled even while the control is enabled.
    if (window && (static_cast<uint32_t>(win::GetWindowLongPtr(window, win::GWL_STYLE)) & win::WS_DISABLED)) return 1;
    return duPlugin::IsDisable();
}

void duHwndObj::SetDisable(int32_t v) {
    duPlugin::SetDisable(v);
    // Only v == 0 enables the window; any nonzero value disables it.
    if (const win::Window window = GetWindow()) win::EnableWindow(window, v == 0);
}

win::Window HeldWindowOf(duPlugin* plugin) {
    // dynamic_cast gives null for a null plugin and for any other control type, and either case
    // yields an empty handle.
    auto* held = dynamic_cast<duHwndObj*>(plugin);
    return held ? held->GetWindow() : win::Window{};
}

}  // namespace vexlo::ui
