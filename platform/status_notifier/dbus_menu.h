#pragma once
// The icon's menu exported as a com.canonical.dbusmenu menu, which StatusNotifier hosts
// draw themselves when the user right-clicks the icon: a root holding one standard item
// per command. Bus thread only (platform/desktop_bus/bus_thread.h).
#include "platform/win/display_backend.h"

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vexlo::status_notifier {

class DbusMenu {
public:
    // Called with the command of an item a host reported "clicked".
    using Clicked = std::function<void(uint32_t command)>;

    // Null when the path is taken on that connection.
    static std::unique_ptr<DbusMenu> Export(GDBusConnection* connection, const char* path, Clicked clicked);
    ~DbusMenu();
    DbusMenu(const DbusMenu&) = delete;
    DbusMenu& operator=(const DbusMenu&) = delete;

    // A new list of commands; hosts hear of a change through LayoutUpdated.
    void SetItems(const std::vector<win::TrayMenuItem>& items);

    struct State;

private:
    explicit DbusMenu(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// The label of a command as dbusmenu carries it: UTF-8, an underscore doubled (a single one
// would mark the access key).
std::string DbusMenuLabel(const std::u16string& text);

}  // namespace vexlo::status_notifier
