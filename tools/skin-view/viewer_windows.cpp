/*
 * Handles messages for the viewer's two window classes. A host window turns notification, menu and
 * close messages into HostEvents calls on the viewer. The hidden control window hands timers and
 * application messages to one handler. Every other message goes to the default handling of
 * CWindowWnd.
 */
#include "tools/skin-view/viewer_windows.h"

#include "platform/win/messages.h"
#include "platform/win/styles.h"
#include "ui/controls/hosted/remote_ctrl.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::skinview {

intptr_t SkinHostWindow::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case win::WM_UI_NOTIFY: {
            // lParam carries the notification record; zero means there is no record to read, so
            // nothing is reported.
            if (lParam == 0) return 0;
            const auto* record = reinterpret_cast<const win::NotificationRecord*>(lParam);
            std::u16string control;
            // The control is resolved from wParam; when it cannot be resolved or has no name, the
            // name stays empty.
            if (ui::duPlugin* plugin = ui::ResolvePlugin(wParam); plugin && plugin->GetName()) {
                control = plugin->GetName();
            }
            const int32_t code = record->code, first = record->first, second = record->second;
            // Remote offset notifications also reach the sample child windows, before the viewer
            // hears of them.
            if (code == ui::kNotifyRemoteOffset) samples_.OnRemoteOffsets(ui::ResolvePlugin(wParam), first, second);
            events_.OnNotify(*this, control, code, first, second);
            return 0;  // never a veto: tabs select as they would under a host that agrees
        }
        case win::WM_COMMAND:
            // Only menus send commands with no control and no notification code.
            if (lParam == 0 && (wParam >> 16) == 0) events_.OnMenuCommand(*this, static_cast<uint32_t>(wParam & 0xFFFF));
            break;
        case win::WM_SYSCOMMAND:
            // The low four bits of a system command value are used by the system, so they are
            // masked off before comparing with SC_CLOSE. Returning 0 keeps the default close from
            // running, so the viewer decides what closing does.
            if ((wParam & 0xFFF0) == win::SC_CLOSE) {
                events_.OnCloseCommand();
                return 0;
            }
            break;
        default:
            break;
    }
    return CWindowWnd::OnMessage(message, wParam, lParam);
}

// The viewer may delete this host inside the call, so nothing may run after it.
void SkinHostWindow::OnWindowDestroyed(win::Window) { events_.OnHostGone(this); }

intptr_t ViewerControlWindow::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Timers and every message from WM_APP up are handled here and return 0 without default
    // processing.
    if (message == win::WM_TIMER || message >= win::WM_APP) {
        handler_(message, wParam);
        return 0;
    }
    return CWindowWnd::OnMessage(message, wParam, lParam);
}

}  // namespace vexlo::skinview
