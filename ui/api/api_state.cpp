/*
 * Holds the library's single process-wide state, checks that a call comes on the started UI
 * thread, and defers freeing handles while notifications are running.
 */
#include "ui/api/api_state.h"

#include "vexlo/ui/base.h"

namespace vexlo::uiapi {

ApiState& State() {
    // Built on first use; the standard makes that first construction safe across threads.
    static ApiState state;
    return state;
}

int CheckCall() {
    const ApiState& s = State();
    if (!s.started) return VEXLO_UI_ERROR_NOT_STARTED;
    if (std::this_thread::get_id() != s.uiThread) return VEXLO_UI_ERROR_WRONG_THREAD;
    return VEXLO_UI_OK;
}

bool OnUiThread() { return CheckCall() == VEXLO_UI_OK; }

void FreeWhenUnwound(std::function<void()> free) {
    ApiState& s = State();
    // While a notification runs, freeing waits in the graveyard until FlushGraveyard runs at depth
    // 0.
    if (s.callbackDepth > 0) {
        s.graveyard.push_back(std::move(free));
        return;
    }
    free();
}

void FlushGraveyard() {
    ApiState& s = State();
    if (s.callbackDepth > 0) return;
    // Freeing may defer more (a window's last message): take the list until it stays empty.
    while (!s.graveyard.empty()) {
        // The list is moved out and cleared before running, so frees that defer more land in a
        // fresh list that the loop then takes.
        std::vector<std::function<void()>> due = std::move(s.graveyard);
        s.graveyard.clear();
        for (auto& free : due) free();
    }
}

}  // namespace vexlo::uiapi
