#pragma once
// A process-wide watcher of what controls tell their hosts, for tools that trace a skin as
// it runs (the skin viewer). It sees every window's notifications, pop-ups included, in the
// order the user caused them. Off by default; when off it costs one pointer test.
#include <cstdint>
#include <string_view>

namespace vexlo::ui {

class duPlugin;

class NotificationObserver {
public:
    virtual ~NotificationObserver() = default;
    // `window` is the name of the control's skin window. A mouse notification is reported
    // when its input reaches the control, before the control's handler runs: a press that
    // opens a drop-down or a menu is sent to the host only after that pop-up's loop, and a
    // trace in the order of arrival would show it after everything chosen in the pop-up.
    // Every other notification is reported after its script function, as its host gets it.
    virtual void OnNotification(std::u16string_view window, const duPlugin& control, int32_t code, int32_t first,
                                int32_t second) = 0;
};

// Installs the watcher (null removes it). The caller keeps it alive while installed.
// Window thread only.
void SetNotificationObserver(NotificationObserver* observer);
NotificationObserver* CurrentNotificationObserver();

}  // namespace vexlo::ui
