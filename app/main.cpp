#include "app/service_address.h"
#include "app/updater_roads.h"
#include "app/window_road_module.h"

int main() {
    // One update record per process, written before any other thread exists; arguments
    // are not read.
    static vexlo::app::UpdateRecord record;
    return vexlo::app::RunUpdater(record, vexlo::app::UpdateCheckUrl(), vexlo::app::RunWindowRoadModule);
}
