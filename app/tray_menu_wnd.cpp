/*
 * Drives the tray menu window: it attaches to its skin window when created, is placed at the
 * cursor by the platform's popup placement, and closes on focus loss or Escape. Its exit button
 * and a system close both destroy the owner window and post a quit message. The object deletes
 * itself once its window is destroyed, so callers create it with new and never free it.
 */
#include "app/tray_menu_wnd.h"

#include <cstring>

#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/popup_placement.h"
#include "platform/win/styles.h"
#include "platform/win/window_api.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::app {
namespace {

constexpr int32_t kButtonClick = 13;

}  // namespace

// The cursor becomes a zero-size anchor rectangle, and the screen becomes bounds starting at the
// origin.
gfx::Point TrayMenuPosition(gfx::Point cursor, int screenWidth, int screenHeight, int width, int height) {
    return win::PopupPosition({cursor.x, cursor.y, cursor.x, cursor.y}, {width, height},
                              {0, 0, screenWidth, screenHeight});
}

void TrayMenuWnd::ShowAtCursor() {
    if (!m_hWnd) return;
    gfx::Point cursor;
    win::GetCursorPos(&cursor);
    gfx::Rect client;
    win::GetClientRect(m_hWnd, &client);
    const gfx::Point at = TrayMenuPosition(cursor, win::GetSystemMetrics(win::SM_CXFULLSCREEN),
                                           win::GetSystemMetrics(win::SM_CYFULLSCREEN), client.width(),
                                           client.height());
    win::SetForegroundWindow(m_hWnd);
    win::SetWindowPos(m_hWnd, win::HWND_TOPMOST, at.x, at.y, 0, 0, win::SWP_NOSIZE);
    win::ShowWindow(m_hWnd, win::SW_SHOWNORMAL);
}

void EndUpdater(win::Window updateWindow) {
    if (updateWindow) win::DestroyWindow(updateWindow);
    win::PostQuitMessage(0);
}

// The owner is the parent given at creation; with none, GetWindow yields null and only the quit
// message is posted.
void TrayMenuWnd::EndUpdater() { app::EndUpdater(win::GetWindow(m_hWnd, win::GW_OWNER)); }

intptr_t TrayMenuWnd::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case win::WM_CREATE:
            if (windowManager_) windowManager_->AttachWindow(m_hWnd, u"traymenu_window");
            return 0;
        case win::WM_KILLFOCUS:
            if (win::IsWindowVisible(m_hWnd)) Close(1);
            return 0;
        case win::WM_KEYDOWN:
            // Escape closes the menu as a click elsewhere does; the updater goes on.
            if (wParam == win::VK_ESCAPE && win::IsWindowVisible(m_hWnd)) {
                Close(1);
                return 0;
            }
            break;
        case win::WM_SYSCOMMAND:
            // The low four bits of a system command are used by the system, so they are masked off
            // before comparing.
            if ((wParam & 0xFFF0) == win::SC_CLOSE) {
                EndUpdater();
                return 0;
            }
            break;
        case win::WM_UI_NOTIFY: {
            // A zero lParam carries no record to read. A plugin that cannot be resolved counts as
            // no match and falls through to return 0.
            if (lParam == 0) return 0;
            const auto* record = reinterpret_cast<const win::NotificationRecord*>(lParam);
            ui::duPlugin* plugin = ui::ResolvePlugin(wParam);
            if (record->code == kButtonClick && plugin && std::u16string_view(plugin->GetName()) == u"exit_btn") {
                EndUpdater();
            }
            return 0;
        }
        default:
            break;
    }
    return CWindowWnd::OnMessage(message, wParam, lParam);
}

void TrayMenuWnd::OnWindowDestroyed(win::Window) { delete this; }

}  // namespace vexlo::app
