#pragma once
// The window system's tray service (platform/win/tray_service.h) on the desktop's
// StatusNotifier host: the first icon added becomes a StatusNotifier item on the session
// bus (status_notifier_item.h), run on the bus thread. While a watcher with a host holds
// it, the tray layer withdraws the icon from the display's own tray; when the watcher goes,
// the icon goes back there. A host's clicks and menu choices come back as the window
// system's tray input through the InputSink, never by touching windows from the bus thread.
#include "platform/win/tray_service.h"

#include <memory>
#include <string>

namespace vexlo::status_notifier {

// `appId` is the item's Id (the program's name). The sink outlives the service.
std::unique_ptr<win::TrayService> CreateStatusNotifierTray(win::InputSink& sink, std::string appId);

}  // namespace vexlo::status_notifier
