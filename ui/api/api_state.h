#pragma once
// The library's process-wide state behind the public interface: whether it is started and
// on which thread, the window system, what the program still holds, and the handles whose
// memory must wait until no notification of theirs is running.
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/win/window_system.h"

namespace vexlo::uiapi {

struct ApiState {
    bool started = false;
    std::thread::id uiThread;
    std::unique_ptr<win::WindowSystem> system;
    size_t skinsHeld = 0;     // skin handles not yet released
    size_t windowsHeld = 0;   // window handles not yet closed
    size_t windowsQuitting = 0;  // existing windows without a listener (their end quits)
    int callbackDepth = 0;    // notifications of ours running on the stack
    std::vector<std::function<void()>> graveyard;
};

ApiState& State();

// VEXLO_UI_OK when the library is started and this is its thread; the error otherwise.
int CheckCall();
// True on the UI thread of a started library (for functions that answer nothing).
bool OnUiThread();

// Runs `free` now when no notification of ours is on the stack, otherwise once the
// outermost one has returned to the loop.
void FreeWhenUnwound(std::function<void()> free);
// Runs what FreeWhenUnwound deferred; the loop calls it between two messages.
void FlushGraveyard();

// Counts a notification of ours on the stack for as long as it lives.
class CallbackScope {
public:
    CallbackScope() { ++State().callbackDepth; }
    ~CallbackScope() { --State().callbackDepth; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
};

}  // namespace vexlo::uiapi
