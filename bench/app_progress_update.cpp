// The progress update path of the update window: message 0x1400 handled (the line's text
// set, the control redrawn) up to the frame presented on the headless display.
// Goal: under 1 ms per update.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/app_icon.h"
#include "app/download_progress.h"
#include "app/update_dlg.h"
#include "platform/headless/harness.h"
#include "skin/skin_package.h"
#include "tools/update-service/update_service.h"
#include "ui/controls/register_controls.h"
#include "ui/core/library.h"
#include "ui/core/windows/window_manager.h"

namespace {
namespace fs = std::filesystem;

// Times one progress message sent synchronously to the update window, including the UI library's
// redraw on the headless display. frames_per_update reports the frames produced per message.
void BM_ProgressUpdateToFrame(benchmark::State& state) {
    // Registry and data locations are pointed at folders under a temporary root before the dialog
    // starts, and the root is removed at the end.
    const fs::path root = fs::temp_directory_path() / "vexlo-bench-progress";
    fs::create_directories(root / "registry");
    fs::create_directories(root / "data");
    setenv("VEXLO_MACHINE_REGISTRY", (root / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);

    // The installer never comes: the worker waits in its transfer, the line stays shown.
    vexlo::service::UpdateService service;
    service.Start();
    // A 1 MiB generated reply that stalls at once keeps the worker's download pending. No done or
    // failed message then swaps the panel during the loop.
    vexlo::service::ReplyPlan stalled = vexlo::service::ReplyPlan::Generated(1 << 20);
    stalled.stallAfter = 0;
    service.SetRoute("/files/setup.exe", stalled);

    std::unique_ptr<vexlo::app::CUpdateDlg> dialog;
    vexlo::ui::ObjectPtr<vexlo::ui::duWindowManager> manager;
    vexlo::app::UpdateRecord record;
    {
        vexlo::headless::HeadlessConfig config;
        config.keepFrames = false;
        vexlo::headless::HeadlessHarness harness(config);
        vexlo::ui::RegisterButtonAndTextControls();
        vexlo::ui::InitUILibrary();
        manager = vexlo::ui::LoadSkinFromMemory(vexlo::skin::kPackageBytes,
                                                static_cast<int64_t>(vexlo::skin::kPackageSize));
        vexlo::app::RegisterAppIcon(manager.get());
        record.version = vexlo::platform::AsciiToWide("3");
        record.downloadUrl = vexlo::platform::AsciiToWide(service.BaseUrl() + "/files/setup.exe");
        record.localPath = (root / "data" / "setup.exe").u16string();
        dialog = std::make_unique<vexlo::app::CUpdateDlg>(record, manager.get());
        dialog->Create(vexlo::framework::kUpdateDialogTemplate, nullptr);
        dialog->ShowAtTrayCorner();
        harness.Pump();

        const vexlo::win::Window window = dialog->GetSafeHwnd();
        const uint64_t before = harness.backend().FrameCount();
        int percent = 0;
        for (auto _ : state) {
            // Percent cycles from 1 to 100: after 100, 100 % 100 + 1 gives 1 again.
            percent = percent % 100 + 1;
            vexlo::win::SendMessage(window, vexlo::app::WM_DOWNLOAD_PROGRESS, 0, percent);
        }
        state.counters["frames_per_update"] =
            static_cast<double>(harness.backend().FrameCount() - before) / static_cast<double>(state.iterations());
        // Windows go while the harness still exists. The dialog, the manager and the library
        // follow after it, in reverse order of their setup.
        harness.DestroyAllWindows();
    }
    dialog.reset();
    vexlo::ui::ReleaseWindowManager(manager.release());
    vexlo::ui::UninitUILibrary();
    service.Stop();
    fs::remove_all(root);
}
BENCHMARK(BM_ProgressUpdateToFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
