/*
 * Relays a host window's messages to the program. Skin notifications arriving as WM_UI_NOTIFY and
 * the desktop's close become calls to the listener, with the control's name converted to UTF-8. A
 * window without a listener is counted in the shared State().windowsQuitting, and Count keeps
 * counted_ and that total in step. When the last counted window is destroyed, the message loop is
 * told to quit. Forget drops both the listener and the count, so a window the program closes
 * itself never ends the loop.
 */
#include "ui/api/host_window.h"

#include "platform/base/text.h"
#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "ui/api/api_state.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_functions.h"
#include "vexlo/ui/notify.h"

namespace vexlo::uiapi {

HostWindow::~HostWindow() { Count(false); }

void HostWindow::Count(bool counted) {
    // Only a change of counted_ touches the shared total, so repeated calls never count a window
    // twice.
    if (counted == counted_) return;
    counted_ = counted;
    ApiState& s = State();
    if (counted) {
        ++s.windowsQuitting;
    } else if (s.windowsQuitting > 0) {
        --s.windowsQuitting;
    }
}

void HostWindow::SetListener(Listener listener) {
    listener_ = std::move(listener);
    // Counted only while it has no listener, is not forgotten and still exists; setting a listener
    // uncounts it.
    Count(!listener_ && !forgotten_ && win::IsWindow(GetHandle()));
}

void HostWindow::Forget() {
    forgotten_ = true;
    listener_ = nullptr;
    Count(false);
}

void HostWindow::Tell(const std::string& control, int32_t code, int32_t first, int32_t second) {
    if (!listener_) return;
    // A copy: the listener may close this window, which silences the original.
    Listener listener = listener_;
    CallbackScope scope;
    listener(control, code, first, second);
}

intptr_t HostWindow::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case win::WM_UI_NOTIFY: {
            // A zero lParam carries no record and is dropped.
            if (lParam == 0) return 0;
            const auto* record = reinterpret_cast<const win::NotificationRecord*>(lParam);
            std::string control;
            // An unresolvable or unnamed control gives an empty name.
            if (ui::duPlugin* plugin = ui::ResolvePlugin(wParam); plugin && plugin->GetName()) {
                control = platform::WideToUtf8(plugin->GetName());
            }
            Tell(control, record->code, record->first, record->second);
            return 0;  // never a veto
        }
        case win::WM_SYSCOMMAND:
            // The low four bits of the command are masked off before comparing with SC_CLOSE.
            if ((wParam & 0xFFF0) == win::SC_CLOSE) {
                if (listener_) {
                    Tell({}, VEXLO_UI_EVENT_CLOSE_REQUESTED, 0, 0);
                } else {
                    win::DestroyWindow(GetHandle());
                }
                return 0;
            }
            break;
        default:
            break;
    }
    return CWindowWnd::OnMessage(message, wParam, lParam);
}

void HostWindow::OnWindowDestroyed(win::Window) {
    if (listener_) {
        Tell({}, VEXLO_UI_EVENT_DESTROYED, 0, 0);
        return;
    }
    if (!counted_) return;
    // A window nobody listens to: the program learns of its end only from the loop ending.
    Count(false);
    if (State().windowsQuitting == 0) win::PostQuitMessage(0);
}

}  // namespace vexlo::uiapi
