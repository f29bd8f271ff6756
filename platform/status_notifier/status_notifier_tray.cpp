/*
 * Implements the window system's tray service on top of a StatusNotifier item. The window thread
 * records which icon is served and posts looks to the bus thread, where BusSide creates, updates
 * or drops the single item. Host clicks, menu commands and host changes come back on the bus
 * thread and go through Link to the window thread's input sink, with host input passing a rate
 * gate. sinkMutex guards the sink and the gate, and iconMutex guards the served icon and its shown
 * flag. Only the first icon added is served.
 */
#include "platform/status_notifier/status_notifier_tray.h"

#include "platform/base/text.h"
#include "platform/desktop_bus/bus_thread.h"
#include "platform/desktop_bus/session_bus.h"
#include "platform/status_notifier/host_input_gate.h"
#include "platform/status_notifier/status_notifier_item.h"
#include "platform/status_notifier/status_notifier_limits.h"
#include "platform/win/messages.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

namespace vexlo::status_notifier {
namespace {

using win::InputEvent;
using Type = InputEvent::Type;

// A process-wide counter that gives each item a distinct bus name; the pre-increment makes the
// first item number 1.
std::atomic<int> gItemNumber{0};

struct IconKey {
    win::Window window;
    uint32_t id = 0;
    bool operator==(const IconKey&) const = default;
};

// What the window thread and the bus thread share.
struct Link {
    std::mutex sinkMutex;
    win::InputSink* sink = nullptr;  // null once the service is gone
    HostInputGate gate{kMaxHostInputsPerSecond};  // with sinkMutex

    mutable std::mutex iconMutex;
    std::optional<IconKey> served;  // the icon the item stands for
    bool shown = false;

    // Never called with iconMutex held: the sink takes the window system's lock, under
    // which the window thread asks IconShown.
    void Deliver(const std::vector<InputEvent>& events, bool fromHost) {
        std::lock_guard lock(sinkMutex);
        // A batch is admitted or dropped as a whole, so a click's press and release count as one
        // input and never arrive split.
        if (!sink || (fromHost && !gate.Admit(HostInputGate::Clock::now()))) return;
        for (const InputEvent& e : events) sink->QueueInput(e);
    }

    std::optional<IconKey> Served() const {
        std::lock_guard lock(iconMutex);
        return served;
    }
};

InputEvent TrayEvent(const IconKey& key, Type type) {
    InputEvent e;
    e.type = type;
    e.trayWindow = key.window;
    e.trayId = key.id;
    return e;
}

InputEvent TrayMouse(const IconKey& key, uint32_t message) {
    InputEvent e = TrayEvent(key, Type::TrayMouse);
    e.trayMessage = message;
    return e;
}

// Bus thread only.
struct BusSide {
    std::unique_ptr<StatusNotifierItem> item;
    ItemLook look;
    bool wanted = false;  // the window thread still has the icon
    bool connecting = false;
};

ItemEvents EventsFor(const std::shared_ptr<Link>& link) {
    ItemEvents events;
    events.activate = [link](int32_t, int32_t) {
        if (auto key = link->Served()) {
            // An activation becomes a left-button press and release on the served icon.
            link->Deliver({TrayMouse(*key, win::WM_LBUTTONDOWN), TrayMouse(*key, win::WM_LBUTTONUP)}, true);
        }
    };
    events.contextMenu = [link](int32_t x, int32_t y) {
        if (auto key = link->Served()) {
            // The menu opens where the host says; the window system keeps the point on the screen.
            InputEvent move;
            move.type = Type::MouseMove;
            move.point = {x, y};
            link->Deliver({move, TrayMouse(*key, win::WM_RBUTTONDOWN), TrayMouse(*key, win::WM_RBUTTONUP)}, true);
        }
    };
    events.menuCommand = [link](uint32_t command) {
        if (auto key = link->Served()) {
            InputEvent e = TrayEvent(*key, Type::TrayCommand);
            e.trayCommand = command;
            link->Deliver({e}, true);
        }
    };
    events.shownChanged = [link](bool shown) {
        std::optional<IconKey> key;
        {
            std::lock_guard lock(link->iconMutex);
            // shown is true only while an icon is served, so a late "shown" that arrives after
            // RemoveIcon leaves it false.
            link->shown = shown && link->served;
            key = link->served;
        }
        // fromHost is false here, so host-change notices bypass the rate gate.
        if (key) link->Deliver({TrayEvent(*key, Type::TrayHostChanged)}, false);
    };
    return events;
}

void ShowItem(const std::shared_ptr<BusSide>& bus, const std::shared_ptr<Link>& link, ItemLook look) {
    bus->wanted = true;
    // When the item already exists, it is updated in place.
    if (bus->item) return bus->item->SetLook(std::move(look));
    // The look is stored so that the connection callback starts the item with the latest look,
    // even if several ShowItem calls arrive while connecting.
    bus->look = std::move(look);
    if (bus->connecting) return;
    bus->connecting = true;
    desktop_bus::WithSessionBus([bus, link](GDBusConnection* connection) {
        bus->connecting = false;
        // wanted is checked again because DropItem may have run while the connection was being
        // made.
        if (!connection || !bus->wanted || bus->item) return;
        // Start may return null. The item then stays null, and the next ShowItem tries again.
        bus->item = StatusNotifierItem::Start(connection, ++gItemNumber, bus->look, EventsFor(link));
        std::weak_ptr<BusSide> weak = bus;
        // The item lets go of its names and objects before the connection closes.
        desktop_bus::AtBusThreadEnd([weak] {
            // The weak_ptr lets a BusSide that is already gone be skipped.
            if (auto b = weak.lock()) b->item.reset();
        });
    });
}

void DropItem(const std::shared_ptr<BusSide>& bus) {
    bus->wanted = false;
    // Resetting the item runs its destructor on the bus thread, which releases its names and
    // objects.
    bus->item.reset();
}

class StatusNotifierTray final : public win::TrayService {
public:
    StatusNotifierTray(win::InputSink& sink, std::string appId) : appId_(std::move(appId)) { link_->sink = &sink; }

    ~StatusNotifierTray() override {
        {
            std::lock_guard lock(link_->sinkMutex);
            // The sink is cleared under sinkMutex, so any Deliver already holding the lock
            // finishes before the destructor returns, and none runs after.
            link_->sink = nullptr;
        }
        // The lambda holds its own copy of bus_, so the BusSide outlives the tray until the bus
        // thread drops the item.
        desktop_bus::PostToBusThread([bus = bus_] { DropItem(bus); });
    }

    void AddIcon(const win::TrayIconState& icon) override {
        {
            std::lock_guard lock(link_->iconMutex);
            // One item per service: further icons stay in the display's tray.
            if (link_->served) return;
            link_->served = IconKey{icon.window, icon.id};
            // A newly served icon starts out not shown until the item reports a host.
            link_->shown = false;
        }
        Post(icon);
    }

    void UpdateIcon(const win::TrayIconState& icon) override {
        // Updates for icons other than the served one are ignored.
        if (link_->Served() == IconKey{icon.window, icon.id}) Post(icon);
    }

    void RemoveIcon(win::Window window, uint32_t id) override {
        {
            std::lock_guard lock(link_->iconMutex);
            if (link_->served != IconKey{window, id}) return;
            link_->served.reset();
            link_->shown = false;
        }
        desktop_bus::PostToBusThread([bus = bus_] { DropItem(bus); });
    }

    bool IconShown(win::Window window, uint32_t id) const override {
        std::lock_guard lock(link_->iconMutex);
        return link_->shown && link_->served == IconKey{window, id};
    }

private:
    // The picture is scaled on the bus thread, not on the window thread.
    void Post(const win::TrayIconState& icon) {
        // The bitmap is copied so that the bus thread works on its own copy.
        gfx::Bitmap picture = icon.icon ? *icon.icon : gfx::Bitmap{};
        // An icon without a tip takes the application id as its title.
        std::string title = icon.tip.empty() ? appId_ : platform::WideToUtf8(icon.tip);
        desktop_bus::PostToBusThread([bus = bus_, link = link_, id = appId_, picture = std::move(picture),
                                      title = std::move(title), menu = icon.menu]() mutable {
            ItemLook look{std::move(id), std::move(title), IconPixmapsOf(picture), std::move(menu)};
            ShowItem(bus, link, std::move(look));
        });
    }

    std::string appId_;
    // link_ and bus_ are shared because lambdas posted to the bus thread hold them after the tray
    // is gone.
    std::shared_ptr<Link> link_ = std::make_shared<Link>();
    std::shared_ptr<BusSide> bus_ = std::make_shared<BusSide>();
};

}  // namespace

std::unique_ptr<win::TrayService> CreateStatusNotifierTray(win::InputSink& sink, std::string appId) {
    return std::make_unique<StatusNotifierTray>(sink, std::move(appId));
}

}  // namespace vexlo::status_notifier
