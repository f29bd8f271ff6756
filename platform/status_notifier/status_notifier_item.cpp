/*
 * Publishes one icon on the session bus as a StatusNotifier item and keeps it registered with
 * whichever process owns the watcher's well-known name. Start exports the item object and the
 * menu, subscribes to host signals, watches the watcher name and claims the item's own name. Each
 * GDBus callback holds its own heap weak_ptr to the shared State, so callbacks that arrive after
 * the item is destroyed do nothing. Registration needs both the owned name and a known watcher, so
 * whichever arrives second sends it. A successful registration leads to a host query, and shown is
 * true only while the name, the registration and a host all hold.
 */
#include "platform/status_notifier/status_notifier_item.h"

#include "platform/base/debug_output.h"
#include "platform/desktop_bus/bus_limits.h"
#include "platform/desktop_bus/gobject_ref.h"
#include "platform/status_notifier/dbus_menu.h"
#include "platform/status_notifier/status_notifier_limits.h"

#include <unistd.h>

#include <string_view>

namespace vexlo::status_notifier {

using desktop_bus::GObjectRef;

namespace {

constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kMenuPath[] = "/MenuBar";
constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr char kWatcherInterface[] = "org.kde.StatusNotifierWatcher";

constexpr char kIntrospection[] = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* InterfaceInfo() {
    // The introspection XML is parsed once, on first use, and the result is kept for the life of
    // the process. The returned interface info points into that node.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return g_dbus_node_info_lookup_interface(node, kItemInterface);
}

// An empty vector gives an empty array, which is how the overlay, attention and tooltip pictures
// are sent.
GVariant* PixmapsVariant(const std::vector<IconPixmap>& pixmaps) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(iiay)"));
    for (const IconPixmap& p : pixmaps) {
        // The @ay form takes the new byte array as a ready-made value. The result of
        // g_variant_builder_end is floating, so the getter or the enclosing g_variant_new that
        // receives it takes ownership.
        g_variant_builder_add(&b, "(ii@ay)", p.width, p.height,
                              g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, p.argb.data(), p.argb.size(), 1));
    }
    return g_variant_builder_end(&b);
}

}  // namespace

// Held in a shared_ptr by the StatusNotifierItem. Every GDBus registration, subscription, watch,
// timer and call reaches it only through a weak_ptr, so nothing outside the item keeps it alive.
struct StatusNotifierItem::State {
    GObjectRef<GDBusConnection> connection;
    std::string busName;
    ItemLook look;
    ItemEvents events;
    std::unique_ptr<DbusMenu> menu;
    // These are GDBus and GLib ids set in Start and released in the destructor. retryTimer is zero
    // while no retry is pending.
    guint registration = 0;
    guint nameOwner = 0;
    guint watcherWatch = 0;
    guint hostSignals = 0;
    guint retryTimer = 0;
    // Replies to calls about the current watcher; cancelled when it goes.
    GObjectRef<GCancellable> pending;

    bool nameOwned = false;
    std::string watcher;  // the watcher's unique name; empty while there is none
    bool registered = false;
    bool hostRegistered = false;
    bool shown = false;
    // Counts the registration calls sent to the current watcher, the first one included.
    int attempts = 0;

    // Lets the State hand weak references to itself to its own asynchronous calls and timers.
    std::weak_ptr<State> self;

    void UpdateShown() {
        // For example, with the name owned and registration accepted but the watcher reporting no
        // host, the item is not shown.
        const bool now = nameOwned && registered && hostRegistered;
        if (now == shown) return;
        shown = now;
        if (events.shownChanged) events.shownChanged(now);
    }

    void ForgetWatcher() {
        // Cancelling makes replies still on the way from the previous watcher get dropped in the
        // callback. The reset makes the next CallWatcher create a fresh cancellable; without it,
        // new calls would start out already cancelled.
        if (pending) g_cancellable_cancel(pending.get());
        pending.reset();
        // Removing the timer and zeroing attempts gives the next watcher a full set of
        // kRegisterAttempts tries.
        if (retryTimer) g_source_remove(retryTimer);
        retryTimer = 0;
        registered = false;
        hostRegistered = false;
        attempts = 0;
    }

    // Calls the current watcher; `done` runs with the reply (null after an error, a
    // timeout or a reply of another type) only while the item and that watcher remain.
    void CallWatcher(const char* interface, const char* method, GVariant* parameters, const char* replyType,
                     std::function<void(State&, GVariant*)> done) {
        // Every call to the same watcher shares this one cancellable, which is created lazily.
        if (!pending) pending = GObjectRef<GCancellable>::Adopt(g_cancellable_new());
        struct Call {
            std::weak_ptr<State> state;
            GObjectRef<GCancellable> cancellable;
            std::function<void(State&, GVariant*)> done;
        };
        // The Call is freed by the unique_ptr in the completion callback, which GDBus runs for
        // every call, cancelled ones included. It keeps its own reference to the cancellable
        // because pending may be replaced by the time the reply comes.
        auto* call = new Call{self, pending, std::move(done)};
        // Passing the reply type makes GDBus turn a reply of another type into an error.
        // NO_AUTO_START keeps the call from starting a watcher that is not running.
        g_dbus_connection_call(
            connection.get(), watcher.c_str(), kWatcherPath, interface, method, parameters,
            G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NO_AUTO_START, desktop_bus::kCallTimeoutMs,
            pending.get(),
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Call> call(static_cast<Call*>(data));
                GError* error = nullptr;
                GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
                // Errors from cancelled calls follow from ForgetWatcher, so they are not logged.
                const bool cancelled = g_cancellable_is_cancelled(call->cancellable.get());
                if (error) {
                    if (!cancelled) platform::OutputDebugTextAnsi(std::string("status notifier: ") + error->message);
                    g_error_free(error);
                }
                const auto state = call->state.lock();
                // done runs only while the State lives and the watcher has not changed. On an
                // error, reply is null.
                if (state && !cancelled) call->done(*state, reply);
                if (reply) g_variant_unref(reply);
            },
            call);
    }

    void Register() {
        // This runs from name-acquired, watcher-appeared and the retry timer. The registered check
        // stops a second registration with the same watcher.
        if (!nameOwned || watcher.empty() || registered) return;
        // With kRegisterAttempts at 3 the item sends at most three registrations: the first call
        // and two retries kRegisterRetryMs apart. After the third failure, attempts is 3 and
        // RetryLater stops.
        ++attempts;
        CallWatcher(kWatcherInterface, "RegisterStatusNotifierItem", g_variant_new("(s)", busName.c_str()), "()",
                    [](State& s, GVariant* reply) {
                        if (!reply) return s.RetryLater();
                        s.registered = true;
                        // registered is set before the query, so host signals from now on also
                        // trigger queries.
                        s.QueryHost();
                    });
    }

    void RetryLater() {
        // The retryTimer check keeps at most one retry pending at a time.
        if (attempts >= kRegisterAttempts || retryTimer) return;
        // The heap weak_ptr is freed by the destroy notify, whether the timer fires or
        // ForgetWatcher removes it.
        auto* weak = new std::weak_ptr<State>(self);
        retryTimer = g_timeout_add_full(
            G_PRIORITY_DEFAULT, kRegisterRetryMs,
            [](gpointer data) -> gboolean {
                if (auto state = static_cast<std::weak_ptr<State>*>(data)->lock()) {
                    // The id is zeroed before Register so that a failure inside it can schedule a
                    // new timer. Returning G_SOURCE_REMOVE ends this one.
                    state->retryTimer = 0;
                    state->Register();
                }
                return G_SOURCE_REMOVE;
            },
            weak, [](gpointer data) { delete static_cast<std::weak_ptr<State>*>(data); });
    }

    // Reads the watcher's IsStatusNotifierHostRegistered property through
    // org.freedesktop.DBus.Properties.Get.
    void QueryHost() {
        CallWatcher("org.freedesktop.DBus.Properties", "Get",
                    g_variant_new("(ss)", kWatcherInterface, "IsStatusNotifierHostRegistered"), "(v)",
                    [](State& s, GVariant* reply) {
                        // An error or a timeout counts as no host, so shown drops.
                        bool host = false;
                        if (reply) {
                            GVariant* value = nullptr;
                            // Extracting the variant with "(v)" gives a new reference to the inner
                            // value, which is released two lines below.
                            g_variant_get(reply, "(v)", &value);
                            // A watcher that says something other than yes or no has no host.
                            host = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
                            g_variant_unref(value);
                        }
                        s.hostRegistered = host;
                        s.UpdateShown();
                    });
    }

    void EmitItemSignal(const char* name) {
        // A null destination broadcasts the signal. The item's signals carry no arguments.
        g_dbus_connection_emit_signal(connection.get(), nullptr, kItemPath, kItemInterface, name, nullptr, nullptr);
    }
};

namespace {

using State = StatusNotifierItem::State;

// Each GDBus registration gets its own heap weak_ptr from NewWeak, and FreeWeak deletes it when
// GDBus drops the user data. StateOf yields null once the State is gone.
std::shared_ptr<State> StateOf(gpointer data) { return static_cast<std::weak_ptr<State>*>(data)->lock(); }
void FreeWeak(gpointer data) { delete static_cast<std::weak_ptr<State>*>(data); }
gpointer NewWeak(const std::shared_ptr<State>& state) { return new std::weak_ptr<State>(state); }

// GDBus has checked the arguments against the interface before this is called.
void OnMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* args,
              GDBusMethodInvocation* invocation, gpointer data) {
    const auto state = StateOf(data);
    // The host has its answer before anything is done about the click.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // The invocation is answered even when the item is gone, because every method invocation must
    // get exactly one reply.
    if (!state) return;
    const std::string_view name(method);
    int32_t x = 0, y = 0;
    if (name == "Activate") {
        g_variant_get(args, "(ii)", &x, &y);
        if (state->events.activate) state->events.activate(x, y);
    } else if (name == "ContextMenu") {
        g_variant_get(args, "(ii)", &x, &y);
        if (state->events.contextMenu) state->events.contextMenu(x, y);
    }
    // SecondaryActivate (a middle click) and Scroll mean nothing to the icon.
}

GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                        GError** error, gpointer data) {
    const auto state = StateOf(data);
    if (!state) {
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT, "gone");
        return nullptr;
    }
    // The values come from the look most recently given to Start or SetLook.
    const ItemLook& look = state->look;
    const std::string_view name(property);
    // Category, Status and WindowId are fixed: the item is always an active application status
    // with no window.
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string(look.id.c_str());
    if (name == "Title") return g_variant_new_string(look.title.c_str());
    if (name == "Status") return g_variant_new_string("Active");
    if (name == "WindowId") return g_variant_new_int32(0);
    if (name == "IconPixmap") return PixmapsVariant(look.pixmaps);
    // Empty arrays and empty strings are returned rather than errors, because every property in
    // the introspection is readable.
    if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return PixmapsVariant({});
    if (name == "IconThemePath" || name == "IconName" || name == "OverlayIconName" || name == "AttentionIconName" ||
        name == "AttentionMovieName") {
        return g_variant_new_string("");
    }
    if (name == "ToolTip") {
        // The tooltip has no icon name, no pictures and no description; only its title is the
        // look's title.
        return g_variant_new("(s@a(iiay)ss)", "", PixmapsVariant({}), look.title.c_str(), "");
    }
    if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    // This is the path where Start exported the DbusMenu.
    if (name == "Menu") return g_variant_new_object_path(kMenuPath);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
}

// There is no setter, since every property is read-only.
const GDBusInterfaceVTable kVTable = {OnMethod, OnGetProperty, nullptr, {}};

void OnHostSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer data) {
    // A host came or went: whether any is left is the watcher's to say.
    if (const auto state = StateOf(data); state && state->registered) state->QueryHost();
}

// A new owner, including a replacement for a watcher that restarted, clears everything tied to the
// previous one before registering anew.
void OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
    const auto state = StateOf(data);
    if (!state) return;
    state->ForgetWatcher();
    state->watcher = owner;
    state->Register();
    // ForgetWatcher cleared registered, so a shown item drops to not shown until the new watcher
    // confirms a host.
    state->UpdateShown();
}

void OnWatcherVanished(GDBusConnection*, const gchar*, gpointer data) {
    const auto state = StateOf(data);
    if (!state) return;
    state->ForgetWatcher();
    state->watcher.clear();
    state->UpdateShown();
}

void OnNameAcquired(GDBusConnection*, const gchar*, gpointer data) {
    const auto state = StateOf(data);
    if (!state) return;
    state->nameOwned = true;
    // Register does nothing until a watcher is also known.
    state->Register();
}

void OnNameLost(GDBusConnection*, const gchar*, gpointer data) {
    // Another item took the name first, or the bus closed: no host can reach the item.
    const auto state = StateOf(data);
    if (!state) return;
    state->nameOwned = false;
    state->ForgetWatcher();
    state->UpdateShown();
}

}  // namespace

std::unique_ptr<StatusNotifierItem> StatusNotifierItem::Start(GDBusConnection* connection, int number, ItemLook look,
                                                              ItemEvents events) {
    auto state = std::make_shared<State>();
    // self must be set before anything that copies it into a callback.
    state->self = state;
    state->connection = GObjectRef<GDBusConnection>::Share(connection);
    // For example, process 4242 with number 1 gets org.kde.StatusNotifierItem-4242-1.
    state->busName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(number);
    state->events = std::move(events);
    state->look = std::move(look);
    state->registration = g_dbus_connection_register_object(connection, kItemPath, InterfaceInfo(), &kVTable,
                                                            NewWeak(state), FreeWeak, nullptr);
    // A registration id of 0 means the object could not be exported, for example because the path
    // is already taken on this connection.
    if (!state->registration) return nullptr;
    std::weak_ptr<State> weak = state;
    // The callback captures a weak_ptr because the State owns the menu, which owns this callback.
    // A shared_ptr here would keep the State alive forever.
    state->menu = DbusMenu::Export(connection, kMenuPath, [weak](uint32_t command) {
        if (const auto s = weak.lock(); s && s->events.menuCommand) s->events.menuCommand(command);
    });
    if (!state->menu) {
        // Undoes the object registration so that a failed Start leaves the path free.
        g_dbus_connection_unregister_object(connection, state->registration);
        return nullptr;
    }
    state->menu->SetItems(state->look.menu);
    // Both signals name the watcher by its well-known name; the bus delivers them from
    // whoever owns it now.
    state->hostSignals = g_dbus_connection_signal_subscribe(
        connection, kWatcherName, kWatcherInterface, nullptr, kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection* c, const gchar* sender, const gchar* path, const gchar* interface, const gchar* signal,
           GVariant* parameters, gpointer data) {
            const std::string_view name(signal);
            // Other signals from the watcher, such as items registering, are ignored.
            if (name == "StatusNotifierHostRegistered" || name == "StatusNotifierHostUnregistered") {
                OnHostSignal(c, sender, path, interface, signal, parameters, data);
            }
        },
        NewWeak(state), FreeWeak);
    state->watcherWatch = g_bus_watch_name_on_connection(connection, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                         OnWatcherAppeared, OnWatcherVanished, NewWeak(state), FreeWeak);
    // DO_NOT_QUEUE makes a taken name report OnNameLost instead of waiting in line for it.
    state->nameOwner = g_bus_own_name_on_connection(connection, state->busName.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                                    OnNameAcquired, OnNameLost, NewWeak(state), FreeWeak);
    return std::unique_ptr<StatusNotifierItem>(new StatusNotifierItem(std::move(state)));
}

StatusNotifierItem::~StatusNotifierItem() {
    State& s = *state_;
    // Events are cleared first so that no callback reached during teardown calls back into the
    // owner.
    s.events = {};
    // Cancels outstanding watcher calls and any pending retry timer.
    s.ForgetWatcher();
    g_bus_unown_name(s.nameOwner);
    g_bus_unwatch_name(s.watcherWatch);
    g_dbus_connection_signal_unsubscribe(s.connection.get(), s.hostSignals);
    s.menu.reset();
    g_dbus_connection_unregister_object(s.connection.get(), s.registration);
}

void StatusNotifierItem::SetLook(ItemLook look) {
    State& s = *state_;
    // Pixmaps are compared byte for byte, so NewIcon is emitted only when the picture really
    // changed.
    const bool newIcon = look.pixmaps.size() != s.look.pixmaps.size() ||
                         !std::equal(look.pixmaps.begin(), look.pixmaps.end(), s.look.pixmaps.begin(),
                                     [](const IconPixmap& a, const IconPixmap& b) {
                                         return a.width == b.width && a.height == b.height && a.argb == b.argb;
                                     });
    const bool newTitle = look.title != s.look.title;
    // The menu is replaced on every call, whether or not the other parts of the look changed.
    s.menu->SetItems(look.menu);
    s.look = std::move(look);
    // The signals go out after the look is stored, so a host that re-reads properties on a signal
    // gets the new values.
    if (newIcon) s.EmitItemSignal("NewIcon");
    if (newTitle) {
        s.EmitItemSignal("NewTitle");
        // NewToolTip is emitted as well because the tooltip's title is the look's title.
        s.EmitItemSignal("NewToolTip");
    }
}

const std::string& StatusNotifierItem::busName() const { return state_->busName; }

bool StatusNotifierItem::shown() const { return state_->shown; }

}  // namespace vexlo::status_notifier
