// vexlo-skin-view: opens any skin, shows its windows, prints what the controls report,
// and says why a skin does not load. See viewer_options.h for the command line.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/display_selection.h"
#include "platform/win/window_api.h"
#include "platform/win/window_system.h"
#include "tools/skin-view/script_call_log.h"
#include "tools/skin-view/skin_viewer.h"
#include "tools/skin-view/viewer_options.h"
#include "ui/controls/register_all.h"
#include "ui/core/accessibility/atk/atk_bridge.h"
#include "ui/core/library.h"
#include "ui/core/script/duktape_script_host.h"

namespace {

void WriteLine(std::FILE* stream, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);  // a reader of the pipe sees each report at once
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vexlo;
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            std::fputs(skinview::kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::fputs("vexlo-skin-view " VEXLO_VERSION "\n", stdout);
            return 0;
        }
    }
    auto options = skinview::ParseViewerOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "vexlo-skin-view: %s\n%s", error.c_str(), skinview::kUsage);
        return skinview::kExitUnopenable;
    }
    // Its windows are the viewer's, not the updater's, to a desktop's window rules.
    win::WindowSystem system(headless::CreateDisplayBackendFromEnvironment({"vexlo-skin-view", "Vexlo-skin-view"}));
    ui::RegisterAllControls();
    ui::InitUILibrary();
    ui::StartAccessibilityWhenWanted("vexlo-skin-view");
    // Scripts run in every mode; their calls are printed except when only checking.
    const bool printCalls = !options->check;
    ui::SetScriptHostFactory([printCalls] {
        skinview::LineSink sink;
        if (printCalls) sink = [](std::string_view l) { WriteLine(stdout, l); };
        return skinview::MakeLoggingScriptHost(ui::MakeDuktapeScriptHost(), std::move(sink));
    });
    int code = 0;
    {
        skinview::SkinViewer viewer(*options, {[](std::string_view l) { WriteLine(stdout, l); },
                                               [](std::string_view l) { WriteLine(stderr, l); }});
        code = viewer.Start();
        if (code < 0) {
            win::Msg msg;
            while (win::GetMessage(&msg, win::Window(), 0, 0) > 0) {
                win::TranslateMessage(&msg);
                win::DispatchMessage(&msg);
            }
            code = skinview::kExitOk;
        }
    }
    ui::StopAccessibility();
    ui::UninitUILibrary();
    return code;
}
