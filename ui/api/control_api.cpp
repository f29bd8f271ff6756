// Controls behind control.h: found by name, held through references that notice their end.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "platform/base/text.h"
#include "platform/win/window_api.h"
#include "ui/api/api_limits.h"
#include "ui/api/api_state.h"
#include "ui/api/handles.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_functions.h"
#include "vexlo/ui/control.h"

using namespace vexlo;
using namespace vexlo::uiapi;

namespace {

// The live control, or the error that says why there is none.
int Resolve(const vexlo_ui_control* control, ui::duPlugin** out) {
    // CheckCall's result is passed on unchanged before the handle is even looked at.
    if (const int check = CheckCall(); check != VEXLO_UI_OK) return check;
    if (!control) return VEXLO_UI_ERROR_ARGUMENT;
    *out = control->plugin.get();
    // A null from the reference is reported as GONE, not as a bad argument.
    return *out ? VEXLO_UI_OK : VEXLO_UI_ERROR_GONE;
}

// The length of the longest prefix of `text` within `limit` bytes that ends on a
// character boundary.
size_t CutAtCharacter(std::string_view text, size_t limit) {
    // A text that already fits keeps its whole length.
    if (text.size() <= limit) return text.size();
    // Steps back from the byte just past the limit over UTF-8 continuation bytes (10xxxxxx) so the
    // cut lands before a character's first byte; e.g. "aé" is 3 bytes and with limit 2 byte 2 is a
    // continuation, so cut becomes 1 and only "a" is kept.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

extern "C" {

int vexlo_ui_control_find(vexlo_ui_window* window, const char* name, vexlo_ui_control** out) {
    // Cleared before any check so every failure leaves *out null.
    if (out) *out = nullptr;
    if (const int check = CheckCall(); check != VEXLO_UI_OK) return check;
    if (!window || !name || !out) return VEXLO_UI_ERROR_ARGUMENT;
    const win::Window handle = window->host->GetHandle();
    // A destroyed host window answers GONE before the name is examined.
    if (!win::IsWindow(handle)) return VEXLO_UI_ERROR_GONE;
    const std::string_view nameText(name);
    // An empty or over-long name can match nothing, so it answers NOT_FOUND and skips the
    // conversion.
    if (nameText.empty() || nameText.size() > ApiLimits::kMaxNameBytes) return VEXLO_UI_ERROR_NOT_FOUND;
    try {
        // The conversion and the new below may throw bad_alloc, which the catch turns into SYSTEM.
        ui::duPlugin* plugin = ui::FindPlugin(handle, platform::Utf8ToWide(nameText).c_str());
        if (!plugin) return VEXLO_UI_ERROR_NOT_FOUND;
        *out = new vexlo_ui_control{ui::PluginRef(plugin)};
        return VEXLO_UI_OK;
    } catch (const std::bad_alloc&) {
        return VEXLO_UI_ERROR_SYSTEM;
    }
}

void vexlo_ui_control_release(vexlo_ui_control* control) { delete control; }

int vexlo_ui_control_get_text(const vexlo_ui_control* control, char* buffer, size_t size, size_t* length) {
    ui::duPlugin* plugin = nullptr;
    if (const int resolved = Resolve(control, &plugin); resolved != VEXLO_UI_OK) return resolved;
    // A null buffer is accepted only with size 0, the measuring call.
    if (!buffer && size > 0) return VEXLO_UI_ERROR_ARGUMENT;
    try {
        const char16_t* wide = plugin->GetText();
        const std::string text = platform::WideToUtf8(wide ? wide : u"");
        // The full length is given even when the copy is cut, so a caller can retry with *length +
        // 1 bytes.
        if (length) *length = text.size();
        if (size > 0) {
            // size - 1 leaves room for the zero; with size 1 nothing is copied and only the
            // terminator is written.
            const size_t copied = CutAtCharacter(text, size - 1);
            std::memcpy(buffer, text.data(), copied);
            buffer[copied] = '\0';
        }
        return VEXLO_UI_OK;
    } catch (const std::bad_alloc&) {
        return VEXLO_UI_ERROR_SYSTEM;
    }
}

int vexlo_ui_control_set_text(vexlo_ui_control* control, const char* text) {
    ui::duPlugin* plugin = nullptr;
    if (const int resolved = Resolve(control, &plugin); resolved != VEXLO_UI_OK) return resolved;
    if (!text) return VEXLO_UI_ERROR_ARGUMENT;
    // strnlen stops one byte past the bound, so an over-long text is detected without scanning all
    // of it.
    const std::string_view textView(text, ::strnlen(text, ApiLimits::kMaxTextBytes + 1));
    if (textView.size() > ApiLimits::kMaxTextBytes) return VEXLO_UI_ERROR_ARGUMENT;
    try {
        plugin->SetText(platform::Utf8ToWide(textView).c_str());
        ui::RedrawPlugin(plugin, 0);
        return VEXLO_UI_OK;
    } catch (const std::bad_alloc&) {
        return VEXLO_UI_ERROR_SYSTEM;
    }
}

int vexlo_ui_control_set_visible(vexlo_ui_control* control, int visible) {
    ui::duPlugin* plugin = nullptr;
    if (const int resolved = Resolve(control, &plugin); resolved != VEXLO_UI_OK) return resolved;
    // Any nonzero value shows the control.
    ui::SetPluginVisible(plugin, visible ? 1 : 0);
    return VEXLO_UI_OK;
}

int vexlo_ui_control_set_enabled(vexlo_ui_control* control, int enabled) {
    ui::duPlugin* plugin = nullptr;
    if (const int resolved = Resolve(control, &plugin); resolved != VEXLO_UI_OK) return resolved;
    // SetDisable takes the inverse: a nonzero enabled gives 0.
    plugin->SetDisable(enabled ? 0 : 1);
    ui::RedrawPlugin(plugin, 0);
    return VEXLO_UI_OK;
}

}  // extern "C"
