#include "app/update_app.h"

#include "app/app_icon.h"
#include "platform/status_notifier/status_notifier_tray.h"
#include "platform/win/window_system.h"
#include "skin/skin_package.h"
#include "ui/controls/register_all.h"
#include "ui/core/accessibility/atk/atk_bridge.h"
#include "ui/core/library.h"
#include "ui/core/script/duktape_script_host.h"

namespace vexlo::app {

bool CUpdateApp::InitInstance() {
    if (!CWinApp::InitInstance()) return false;
    EnableControlContainer();
    ui::RegisterAllControls();
    ui::InitUILibrary();
    // Screen readers reach the popup and the tray menu when the desktop runs their bus.
    ui::StartAccessibilityWhenWanted("vexlo-updater");
    // A skin script runs on the embedded engine; the updater's own skin has none, so no
    // engine is created.
    ui::UseDuktapeScriptHost();
    // The package's bytes are linked in and stay in place for the whole process. A
    // manager that failed to load is tolerated: attaching windows then does nothing.
    windowManager_ = ui::LoadSkinFromMemory(skin::kPackageBytes, static_cast<int64_t>(skin::kPackageSize));
    RegisterAppIcon(windowManager_.get());
    // The icon goes to the desktop's StatusNotifier host when one runs, else to the
    // display's own tray (the window system chooses, and changes as hosts come and go).
    if (win::WindowSystem* system = win::WindowSystem::Current()) {
        win::SetTrayService(status_notifier::CreateStatusNotifierTray(system->input(), "vexlo-updater"));
    }
    updateDlg_ = std::make_unique<CUpdateDlg>(record_, windowManager_.get());
    SetMainWindow(updateDlg_.get());
    if (!updateDlg_->Create(framework::kUpdateDialogTemplate, nullptr)) {
        // Without its window the updater has nothing to show or to do.
        SetMainWindow(nullptr);
        return true;
    }
    updateDlg_->ShowAtTrayCorner();
    return true;
}

int CUpdateApp::ExitInstance() {
    // The skin windows are gone by now; the manager goes before the library stops.
    ui::StopAccessibility();
    ui::ReleaseWindowManager(windowManager_.release());
    ui::UninitUILibrary();
    return CWinApp::ExitInstance();
}

}  // namespace vexlo::app
