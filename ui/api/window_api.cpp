// Skin windows behind window.h: a host window per skin window, attached by name.
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "platform/base/text.h"
#include "platform/win/styles.h"
#include "platform/win/window_api.h"
#include "ui/api/api_limits.h"
#include "ui/api/api_state.h"
#include "ui/api/handles.h"
#include "vexlo/ui/window.h"

using namespace vexlo;
using namespace vexlo::uiapi;

namespace {

// The host's listener for a public window: the record the program's callback reads.
HostWindow::Listener ListenerFor(vexlo_ui_window* window) {
    return [window](const std::string& control, int32_t code, int32_t first, int32_t second) {
        if (!window->listener) return;
        const vexlo_ui_notification record{control.c_str(), code, first, second};
        window->listener(window->context, window, &record);
    };
}

}  // namespace

extern "C" {

int vexlo_ui_window_open(vexlo_ui_skin* skin, const char* name, vexlo_ui_window** out) {
    if (out) *out = nullptr;
    if (const int check = CheckCall(); check != VEXLO_UI_OK) return check;
    if (!skin || !skin->loaded || !name || !out) return VEXLO_UI_ERROR_ARGUMENT;
    const std::string_view nameText(name);
    if (nameText.empty() || nameText.size() > ApiLimits::kMaxNameBytes) return VEXLO_UI_ERROR_NOT_FOUND;
    try {
        const std::u16string wideName = platform::Utf8ToWide(nameText);
        auto host = std::make_unique<HostWindow>();
        const win::Window handle = host->Create(win::Window(), wideName, win::WS_POPUP, 0, 0, 0, 0, 0);
        if (!handle) return VEXLO_UI_ERROR_SYSTEM;
        if (!ui::AttachWindow(skin->loaded->manager.get(), handle, wideName.c_str())) {
            win::DestroyWindow(handle);
            return VEXLO_UI_ERROR_NOT_FOUND;
        }
        auto window = std::make_unique<vexlo_ui_window>();
        window->skin = skin->loaded;
        window->host = host.release();
        window->host->SetListener(nullptr);
        ++State().windowsHeld;
        *out = window.release();
        return VEXLO_UI_OK;
    } catch (const std::bad_alloc&) {
        return VEXLO_UI_ERROR_SYSTEM;
    }
}

int vexlo_ui_window_show(vexlo_ui_window* window, int show) {
    if (const int check = CheckCall(); check != VEXLO_UI_OK) return check;
    if (!window) return VEXLO_UI_ERROR_ARGUMENT;
    if (!win::IsWindow(window->host->GetHandle())) return VEXLO_UI_ERROR_GONE;
    window->host->Show(show != 0, true);
    return VEXLO_UI_OK;
}

int vexlo_ui_window_set_listener(vexlo_ui_window* window, vexlo_ui_listener listener, void* context) {
    if (const int check = CheckCall(); check != VEXLO_UI_OK) return check;
    if (!window) return VEXLO_UI_ERROR_ARGUMENT;
    window->listener = listener;
    window->context = context;
    window->host->SetListener(listener ? ListenerFor(window) : HostWindow::Listener());
    return VEXLO_UI_OK;
}

void vexlo_ui_window_close(vexlo_ui_window* window) {
    if (!window || !OnUiThread()) return;
    ApiState& s = State();
    if (s.windowsHeld > 0) --s.windowsHeld;
    window->host->Forget();
    const win::Window handle = window->host->GetHandle();
    // The skin window goes with its host window, before the skin it was built from.
    if (win::IsWindow(handle)) win::DestroyWindow(handle);
    FreeWhenUnwound([window] {
        delete window->host;
        delete window;
    });
}

int vexlo_ui_window_exists(const vexlo_ui_window* window) {
    if (!window || !OnUiThread()) return 0;
    return win::IsWindow(window->host->GetHandle()) ? 1 : 0;
}

}  // extern "C"
