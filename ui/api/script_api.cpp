// The script switch behind script.h: the embedded engine's host, or none.
#include "ui/api/api_state.h"
#include "ui/core/object_model/script_host.h"
#include "ui/core/script/duktape_script_host.h"
#include "vexlo/ui/script.h"

using namespace vexlo;

extern "C" int vexlo_ui_enable_scripts(int enabled) {
    if (const int check = uiapi::CheckCall(); check != VEXLO_UI_OK) return check;
    if (enabled) {
        ui::UseDuktapeScriptHost();
    } else {
        ui::SetScriptHostFactory(nullptr);
    }
    return VEXLO_UI_OK;
}
