#pragma once
// The application object of the window road: brings up what the UI needs and opens the
// update window for a record whose check found an ordinary update (app/updater_roads.h
// takes the decision before any of the UI is loaded).
#include <memory>

#include "app/update_dlg.h"
#include "app/update_record.h"
#include "platform/framework/win_app.h"
#include "ui/core/windows/window_manager.h"

namespace vexlo::app {

class CUpdateApp : public framework::CWinApp {
public:
    explicit CUpdateApp(const UpdateRecord& record) : record_(record) {}

    // True keeps the process in the message loop; false ends it at once.
    bool InitInstance() override;
    // The process exit code.
    int ExitInstance() override;

    const UpdateRecord& record() const { return record_; }
    // The skin's window manager; null when the skin could not be loaded at all.
    ui::duWindowManager* windowManager() const { return windowManager_.get(); }

private:
    ui::ObjectPtr<ui::duWindowManager> windowManager_;
    const UpdateRecord& record_;
    // The update window's object lives until the process ends; its window may go earlier.
    std::unique_ptr<CUpdateDlg> updateDlg_;
};

}  // namespace vexlo::app
