// The window module's entry (app/window_road_module.h): the application object on the
// framework, on the display the environment chooses.
#include "app/update_app.h"
#include "app/window_road_module.h"
#include "platform/framework/win_app.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int vexlo_updater_window_road(const vexlo::app::UpdateRecord* record) {
    // One application object per process; it outlives the run, as the framework's does.
    static vexlo::app::CUpdateApp theApp(*record);
    return vexlo::framework::WinMain(theApp);
}

// The loader finds the entry by name and calls it through this type.
static_assert(std::is_same_v<decltype(vexlo_updater_window_road), vexlo::app::WindowRoadEntry>);
