#pragma once
// One icon as a StatusNotifier item on the session bus: it owns the name
// org.kde.StatusNotifierItem-<pid>-<n>, exports org.kde.StatusNotifierItem at
// /StatusNotifierItem and its menu (dbus_menu.h) at /MenuBar, and registers with the
// org.kde.StatusNotifierWatcher whenever one is on the bus (one that comes later, or
// comes back, is joined). The icon counts as shown while a watcher took it and says a
// host is registered. Bus thread only; every call to a peer carries kCallTimeoutMs and
// its reply's type is checked.
#include "platform/status_notifier/icon_pixmaps.h"
#include "platform/win/display_backend.h"

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vexlo::status_notifier {

// What the item's look is made of.
struct ItemLook {
    std::string id;     // the application's identifier (Id)
    std::string title;  // Title and the tooltip's title
    std::vector<IconPixmap> pixmaps;
    std::vector<win::TrayMenuItem> menu;
};

// What hosts ask of the item; called on the bus thread after the host has its answer.
struct ItemEvents {
    std::function<void(int32_t x, int32_t y)> activate;     // a left click
    std::function<void(int32_t x, int32_t y)> contextMenu;  // a host that draws no menu
    std::function<void(uint32_t command)> menuCommand;      // an item of the exported menu
    std::function<void(bool shown)> shownChanged;
};

class StatusNotifierItem {
public:
    // `number` tells apart the items of one process. Null when the objects cannot be
    // exported on the connection.
    static std::unique_ptr<StatusNotifierItem> Start(GDBusConnection* connection, int number, ItemLook look,
                                                     ItemEvents events);
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Hosts hear of a change through NewIcon, NewTitle and NewToolTip, and LayoutUpdated.
    void SetLook(ItemLook look);

    const std::string& busName() const;
    bool shown() const;

    struct State;

private:
    explicit StatusNotifierItem(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace vexlo::status_notifier
