#pragma once
// The desktop's message buses (the session bus, the accessibility bus) are served from one
// thread of their own, never from the window thread: a peer that answers slowly, floods
// us or sends nonsense can hold up only this thread, and every call made here carries a
// timeout. The thread runs GLib's default main context, which is where GDBus delivers
// the replies and signals of connections made on it and where GLib-based bridges expect
// to be driven.
//
// Nothing starts until the window road asks for a bus: the thread, GLib's main loop and
// the connections cost nothing to a run that never shows a window. Work for the window
// thread goes back as posted messages (the window system's PostMessage is thread-safe).
#include <functional>

namespace vexlo::desktop_bus {

// Runs `task` on the bus thread, starting the thread on first use. Any thread. Tasks run
// in the order they were posted.
void PostToBusThread(std::function<void()> task);

// Whether the calling thread is the bus thread.
bool OnBusThread();

// Bus thread only: runs `farewell` on the bus thread when it is stopped, after the tasks
// posted before the stop, latest registered first (to let go of connections and names).
void AtBusThreadEnd(std::function<void()> farewell);

// Ends the bus thread after the tasks already posted (any thread but the bus thread; a
// later post starts it again). Also done when the program ends.
void StopBusThread();

}  // namespace vexlo::desktop_bus
