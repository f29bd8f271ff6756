/*
 * Runs a fake StatusNotifier watcher on a bus connection and GLib main context of its own thread.
 * Start launches that thread and blocks on a promise until the well-known name is owned or the
 * attempt fails. After that, method calls and property reads are answered by callbacks on that
 * thread. The registered items and the host flag live in Impl under a mutex shared with the test
 * thread. SetHostRegistered and the destructor post work onto the watcher's context, and the
 * destructor then joins the thread, which tears the bus objects down in order. HostConnection is a
 * separate synchronous client that plays the host.
 */
#include "tests/status_notifier/fake_watcher.h"

#include <functional>
#include <future>
#include <string_view>

namespace vexlo::status_notifier::testing {
namespace {

constexpr char kName[] = "org.kde.StatusNotifierWatcher";
constexpr char kPath[] = "/StatusNotifierWatcher";
constexpr char kInterface[] = "org.kde.StatusNotifierWatcher";

// In the WrongTypes manner, the declared types are changed to match the string replies that manner
// sends: RegisterStatusNotifierItem gets a string out argument and the host property becomes a
// string.
std::string Introspection(bool wrongTypes) {
    const std::string hostType = wrongTypes ? "s" : "b";
    const std::string registerReply = wrongTypes ? R"(<arg type="s" direction="out"/>)" : "";
    return R"(<node><interface name="org.kde.StatusNotifierWatcher">
      <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/>)" +
           registerReply + R"(</method>
      <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
      <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
      <property name="IsStatusNotifierHostRegistered" type=")" +
           hostType + R"(" access="read"/>
      <property name="ProtocolVersion" type="i" access="read"/>
      <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
      <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
      <signal name="StatusNotifierHostRegistered"/>
      <signal name="StatusNotifierHostUnregistered"/>
    </interface></node>)";
}

// Runs `task` on the watcher's own context.
void RunOn(GMainContext* context, std::function<void()> task) {
    // The idle source runs the task once, on whichever thread iterates `context`. The heap copy of
    // the function is deleted by the destroy notify, including when the source is discarded unrun.
    GSource* source = g_idle_source_new();
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(task)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    g_source_attach(source, context);
    // Once attached, the context keeps its own reference, so this one can be dropped.
    g_source_unref(source);
}

}  // namespace

struct FakeWatcher::Impl {
    // Manner is fixed before the thread starts and is only read afterwards.
    WatcherManner manner = WatcherManner::Normal;
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GDBusConnection* connection = nullptr;
    GDBusNodeInfo* node = nullptr;
    guint registration = 0;
    guint owner = 0;
    std::thread thread;
    // Guards `items` and `host`, which are written on the watcher thread and read from the test
    // thread.
    mutable std::mutex mutex;
    std::vector<std::string> items;
    // In the NoHost manner the property reports false whatever this holds.
    bool host = true;

    // This runs only after the thread has been joined; the thread itself releases the connection.
    ~Impl() {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
        if (node) g_dbus_node_info_unref(node);
    }

    void Reply(GDBusMethodInvocation* invocation, GVariant* value) {
        // A null value gives an empty reply.
        if (manner != WatcherManner::Slow) return g_dbus_method_invocation_return_value(invocation, value);
        // Long past any caller's timeout.
        struct Late {
            GDBusMethodInvocation* invocation;
            GVariant* value;
        };
        // The invocation and a sunk value reference are kept until the timer fires.
        auto* late = new Late{invocation, value ? g_variant_ref_sink(value) : nullptr};
        // The 3000 ms delay exceeds the 2000 ms that HostConnection::Call waits.
        GSource* timer = g_timeout_source_new(3000);
        g_source_set_callback(
            timer,
            [](gpointer data) -> gboolean {
                auto* l = static_cast<Late*>(data);
                // Returning a value takes over the invocation reference, so it is cleared to stop
                // the destroy notify unreffing it a second time.
                g_dbus_method_invocation_return_value(l->invocation, l->value);
                l->invocation = nullptr;
                return G_SOURCE_REMOVE;
            },
            late,
            [](gpointer data) {
                auto* l = static_cast<Late*>(data);
                // The invocation is still set only if the timer never fired, such as when the
                // context is drained at shutdown.
                if (l->invocation) g_object_unref(l->invocation);
                if (l->value) g_variant_unref(l->value);
                delete l;
            });
        g_source_attach(timer, context);
        g_source_unref(timer);
    }
};

namespace {

using Impl = FakeWatcher::Impl;

void OnMethod(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*, const gchar* method,
              GVariant* args, GDBusMethodInvocation* invocation, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    const gchar* service = nullptr;
    // GDBus dispatches only declared methods whose arguments match the introspection, and both
    // methods take one string. "&s" borrows that string from `args`.
    g_variant_get(args, "(&s)", &service);
    if (std::string_view(method) == "RegisterStatusNotifierItem") {
        // An item may name itself by its bus name or by its object path on the sender.
        const std::string entry = service[0] == '/' ? std::string(sender) + service : std::string(service);
        {
            std::lock_guard lock(impl->mutex);
            impl->items.push_back(entry);
        }
        // The null destination broadcasts the signal.
        g_dbus_connection_emit_signal(connection, nullptr, kPath, kInterface, "StatusNotifierItemRegistered",
                                      g_variant_new("(s)", entry.c_str()), nullptr);
        impl->Reply(invocation, impl->manner == WatcherManner::WrongTypes ? g_variant_new("(s)", "taken") : nullptr);
    } else {
        // RegisterStatusNotifierHost is acknowledged, but nothing is recorded.
        impl->Reply(invocation, nullptr);
    }
}

GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                        gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    std::lock_guard lock(impl->mutex);
    const std::string_view name(property);
    if (name == "IsStatusNotifierHostRegistered") {
        if (impl->manner == WatcherManner::WrongTypes) return g_variant_new_string("yes");
        return g_variant_new_boolean(impl->host && impl->manner != WatcherManner::NoHost);
    }
    // Any other name can only be RegisteredStatusNotifierItems, the remaining declared property.
    if (name == "ProtocolVersion") return g_variant_new_int32(0);
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
    for (const std::string& item : impl->items) g_variant_builder_add(&b, "s", item.c_str());
    return g_variant_builder_end(&b);
}

// There is no set_property handler; all the properties are declared read-only.
const GDBusInterfaceVTable kVTable = {OnMethod, OnGetProperty, nullptr, {}};

}  // namespace

FakeWatcher::FakeWatcher(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<FakeWatcher> FakeWatcher::Start(const std::string& busAddress, WatcherManner manner, std::string* why) {
    auto impl = std::make_unique<Impl>();
    impl->manner = manner;
    // The promise holds an empty string on success, or a reason otherwise.
    std::promise<std::string> started;  // empty when it owns the name
    Impl* raw = impl.get();
    impl->thread = std::thread([raw, busAddress, &started] {
        // Made the thread default before connecting, so the connection's callbacks and the
        // name-ownership callbacks are dispatched on this context.
        g_main_context_push_thread_default(raw->context);
        GError* error = nullptr;
        raw->connection = g_dbus_connection_new_for_address_sync(
            busAddress.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!raw->connection) {
            // Start's get() returns with this reason; the thread ends without running the loop.
            started.set_value(error ? error->message : "no connection");
            if (error) g_error_free(error);
            g_main_context_pop_thread_default(raw->context);
            return;
        }
        // A bus that closes must not end the test process.
        g_dbus_connection_set_exit_on_close(raw->connection, FALSE);
        raw->node = g_dbus_node_info_new_for_xml(Introspection(raw->manner == WatcherManner::WrongTypes).c_str(), nullptr);
        raw->registration = g_dbus_connection_register_object(raw->connection, kPath, raw->node->interfaces[0], &kVTable,
                                                              raw, nullptr, nullptr);
        struct Owning {
            std::promise<std::string>* started;
            // `told` stops a later acquired or lost callback, such as when the bus goes away, from
            // setting the promise a second time.
            bool told = false;
        } owning{&started};
        // DO_NOT_QUEUE makes a taken name call the lost handler at once instead of waiting in
        // line.
        raw->owner = g_bus_own_name_on_connection(
            raw->connection, kName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
            [](GDBusConnection*, const gchar*, gpointer data) {
                auto* o = static_cast<Owning*>(data);
                if (!o->told) o->started->set_value("");
                o->told = true;
            },
            [](GDBusConnection*, const gchar*, gpointer data) {
                auto* o = static_cast<Owning*>(data);
                if (!o->told) o->started->set_value("the watcher's name is taken");
                o->told = true;
            },
            &owning, nullptr);
        while (!owning.told) g_main_context_iteration(raw->context, TRUE);
        // The loop runs until the destructor, or Start's failure path, quits it.
        g_main_loop_run(raw->loop);
        // Teardown releases the name, removes the object, and flushes queued signals and replies
        // before closing, so peers see the watcher vanish.
        g_bus_unown_name(raw->owner);
        g_dbus_connection_unregister_object(raw->connection, raw->registration);
        g_dbus_connection_flush_sync(raw->connection, nullptr, nullptr);
        g_dbus_connection_close_sync(raw->connection, nullptr, nullptr);
        g_object_unref(raw->connection);
        // Whatever still waits on the context (late replies) is let go with it.
        while (g_main_context_iteration(raw->context, FALSE)) {
        }
        g_main_context_pop_thread_default(raw->context);
    });
    // This blocks until the thread has owned the name or given up.
    const std::string failure = started.get_future().get();
    if (!failure.empty()) {
        *why = failure;
        if (impl->thread.joinable()) {
            // The loop may not be running yet; quitting it lets the thread's run return at once if
            // it gets that far.
            g_main_loop_quit(impl->loop);
            impl->thread.join();
        }
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<FakeWatcher>(new FakeWatcher(std::move(impl)));
}

FakeWatcher::~FakeWatcher() {
    GMainLoop* loop = impl_->loop;
    // Posting the quit also wakes the context, so the thread leaves g_main_loop_run and runs its
    // teardown before join returns.
    RunOn(impl_->context, [loop] { g_main_loop_quit(loop); });
    impl_->thread.join();
}

std::vector<std::string> FakeWatcher::Items() const {
    std::lock_guard lock(impl_->mutex);
    // A copy is returned, taken under the lock, in registration order.
    return impl_->items;
}

void FakeWatcher::SetHostRegistered(bool registered) {
    Impl* impl = impl_.get();
    // Running on the watcher thread means the flag changes before the signal goes out, so a host
    // reacting to it reads the new value.
    RunOn(impl->context, [impl, registered] {
        {
            std::lock_guard lock(impl->mutex);
            impl->host = registered;
        }
        g_dbus_connection_emit_signal(impl->connection, nullptr, kPath, kInterface,
                                      registered ? "StatusNotifierHostRegistered" : "StatusNotifierHostUnregistered",
                                      nullptr, nullptr);
    });
}

std::unique_ptr<HostConnection> HostConnection::Open(const std::string& busAddress) {
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        busAddress.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    // The GError is dropped; callers only learn of failure through the null pointer.
    if (!connection) return nullptr;
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    return std::unique_ptr<HostConnection>(new HostConnection(connection));
}

HostConnection::~HostConnection() {
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
}

GVariant* HostConnection::Call(const std::string& service, const char* path, const char* interface, const char* method,
                               GVariant* args, std::string* error) {
    GError* failure = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(connection_, service.c_str(), path, interface, method, args, nullptr,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, &failure);
    if (failure) {
        if (error) {
            gchar* remote = g_dbus_error_get_remote_error(failure);
            *error = remote ? remote : failure->message;
            g_free(remote);
        }
        g_error_free(failure);
    }
    return reply;
}

GVariant* HostConnection::Property(const std::string& service, const char* path, const char* interface,
                                   const char* name) {
    // Properties.Get replies "(v)"; unwrapping it gives the caller a reference it must unref.
    GVariant* reply = Call(service, path, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", interface, name));
    if (!reply) return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

}  // namespace vexlo::status_notifier::testing
