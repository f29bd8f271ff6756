// Starting and ending the library behind library.h, its message loop, and the result texts.
#include <cctype>
#include <memory>
#include <string>

#include "platform/headless/display_selection.h"
#include "platform/win/window_api.h"
#include "ui/api/api_state.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/object_model/script_host.h"
#include "vexlo/ui/library.h"
#include "vexlo/ui/version.h"

using namespace vexlo;
using namespace vexlo::uiapi;

extern "C" {

const char* vexlo_ui_result_text(int result) {
    switch (result) {
        case VEXLO_UI_OK: return "success";
        case VEXLO_UI_ERROR_NOT_STARTED: return "the library is not started";
        case VEXLO_UI_ERROR_ALREADY_STARTED: return "the library is already started";
        case VEXLO_UI_ERROR_WRONG_THREAD: return "called from a thread other than the UI thread";
        case VEXLO_UI_ERROR_ARGUMENT: return "a missing or out-of-range argument";
        case VEXLO_UI_ERROR_UNREADABLE: return "the file cannot be read or is too large";
        case VEXLO_UI_ERROR_BAD_SKIN: return "not a skin package the library can load";
        case VEXLO_UI_ERROR_NOT_FOUND: return "no window or control of that name";
        case VEXLO_UI_ERROR_GONE: return "the window or control no longer exists";
        case VEXLO_UI_ERROR_BUSY: return "windows or skins are still held";
        case VEXLO_UI_ERROR_SYSTEM: return "the display or the system refused";
        default: return "unknown result";
    }
}

// Nothing in the state changes before the display opens, so a failed start can be tried again.
int vexlo_ui_start(const char* program_name) {
    ApiState& s = State();
    if (s.started) return VEXLO_UI_ERROR_ALREADY_STARTED;
    headless::ProgramClass program;
    // The name is kept as given for the instance and with its first letter upper-cased for the
    // name; e.g. "editor" gives instance "editor" and name "Editor".
    if (program_name && *program_name) {
        program.instance = program_name;
        program.name = program.instance;
        program.name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(program.name[0])));
    }
    try {
        auto backend = headless::CreateDisplayBackendFromEnvironment(program);
        if (!backend) return VEXLO_UI_ERROR_SYSTEM;
        s.system = std::make_unique<win::WindowSystem>(std::move(backend));
    } catch (...) {
        return VEXLO_UI_ERROR_SYSTEM;
    }
    ui::RegisterAllControls();
    ui::InitUILibrary();
    ui::SetScriptHostFactory(nullptr);  // scripts stay off until the program asks
    s.uiThread = std::this_thread::get_id();
    // started is set only after every step that can fail.
    s.started = true;
    return VEXLO_UI_OK;
}

int vexlo_ui_stop(void) {
    if (const int check = CheckCall(); check != VEXLO_UI_OK) return check;
    ApiState& s = State();
    // Pending deferred frees are carried out before the held counts are checked.
    FlushGraveyard();
    if (s.skinsHeld > 0 || s.windowsHeld > 0) return VEXLO_UI_ERROR_BUSY;
    ui::SetScriptHostFactory(nullptr);
    ui::UninitUILibrary();
    s.system.reset();
    s.started = false;
    // Reset so a later start does not inherit the quit count of this run.
    s.windowsQuitting = 0;
    return VEXLO_UI_OK;
}

int vexlo_ui_run(int* exit_code) {
    if (const int check = CheckCall(); check != VEXLO_UI_OK) return check;
    FlushGraveyard();
    win::Msg msg;
    // The loop ends when GetMessage answers 0 or less.
    while (win::GetMessage(&msg, win::Window(), 0, 0) > 0) {
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
        // Handles closed inside a notification are freed once that dispatch has returned.
        FlushGraveyard();
    }
    FlushGraveyard();
    // After a quit message, msg.wParam holds the code given to PostQuitMessage.
    if (exit_code) *exit_code = static_cast<int>(msg.wParam);
    return VEXLO_UI_OK;
}

int vexlo_ui_quit(int exit_code) {
    if (const int check = CheckCall(); check != VEXLO_UI_OK) return check;
    win::PostQuitMessage(exit_code);
    return VEXLO_UI_OK;
}

const char* vexlo_ui_version(void) { return VEXLO_UI_VERSION; }

}  // extern "C"
