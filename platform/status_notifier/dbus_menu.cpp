/*
 * Publishes a flat tray menu on a D-Bus connection through GDBus. Export registers the object with
 * handlers that answer layout, property and event calls from a shared State. SetItems replaces the
 * items, bumps the revision and signals LayoutUpdated so hosts fetch the layout again. The root
 * has id 0, item i of the list has id i + 1, and no item has children of its own. The handlers
 * reach the State only through a heap weak pointer handed to GDBus, so a call arriving after the
 * State is gone gets an error.
 */
#include "platform/status_notifier/dbus_menu.h"

#include "platform/base/text.h"
#include "platform/desktop_bus/gobject_ref.h"
#include "platform/status_notifier/status_notifier_limits.h"

#include <string>
#include <string_view>

namespace vexlo::status_notifier {

namespace {

// Used both to find the interface in the parsed introspection and as the interface of emitted
// signals, so it must match the name in kIntrospection.
constexpr char kInterface[] = "com.canonical.dbusmenu";
constexpr char kIntrospection[] = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)xml";

// The XML is parsed once on first use and the node is kept for the life of the program, since the
// returned interface info points into it.
GDBusInterfaceInfo* InterfaceInfo() {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return g_dbus_node_info_lookup_interface(node, kInterface);
}

}  // namespace

// Owned by DbusMenu through a shared_ptr; the GDBus handlers hold only a weak_ptr and lock it per
// call. The revision starts at 1, grows with each real change of the items and is reported by
// GetLayout.
struct DbusMenu::State {
    desktop_bus::GObjectRef<GDBusConnection> connection;
    std::string path;
    guint registration = 0;
    Clicked clicked;
    std::vector<win::TrayMenuItem> items;
    uint32_t revision = 1;

    // Item identifiers: 0 is the root, item i of the list is i + 1.
    bool IsItem(int32_t id) const { return id >= 1 && static_cast<size_t>(id) <= items.size(); }
    // Example with three items: ids 0 to 3 are known, while 4 and -1 are not.
    bool Known(int32_t id) const { return id == 0 || IsItem(id); }

    // The properties of a known item, only those named when `names` is not empty.
    GVariant* Properties(int32_t id, const std::vector<std::string>& names) const {
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
        // An empty name list wants every property. An unwanted value is still a floating
        // reference, so it is sunk and released here instead of leaking.
        auto add = [&](const char* name, GVariant* value) {
            bool wanted = names.empty();
            for (const std::string& n : names) wanted = wanted || n == name;
            if (wanted) {
                g_variant_builder_add(&b, "{sv}", name, value);
            } else {
                g_variant_unref(g_variant_ref_sink(value));
            }
        };
        // The root carries only children-display, so asking for its label finds nothing.
        if (id == 0) {
            add("children-display", g_variant_new_string("submenu"));
        } else {
            // Callers check Known first, and id is nonzero here, so id - 1 is a valid index.
            const win::TrayMenuItem& item = items[static_cast<size_t>(id - 1)];
            add("label", g_variant_new_string(DbusMenuLabel(item.text).c_str()));
            add("enabled", g_variant_new_boolean(TRUE));
            add("visible", g_variant_new_boolean(TRUE));
        }
        return g_variant_builder_end(&b);
    }

    // Only the root, asked with a nonzero depth (such as -1 or 1), lists children, and each item
    // comes back as a leaf at depth 0. Asking for an item gives it with an empty children array.
    GVariant* Layout(int32_t id, int32_t depth, const std::vector<std::string>& names) const {
        GVariantBuilder children;
        g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
        if (id == 0 && depth != 0) {
            for (size_t i = 0; i < items.size(); ++i) {
                // Each child layout is wrapped as a variant to fit the av children array.
                g_variant_builder_add(&children, "v", Layout(static_cast<int32_t>(i + 1), 0, names));
            }
        }
        return g_variant_new("(i@a{sv}av)", id, Properties(id, names), &children);
    }

    // Only a clicked event on a real item reaches the callback; other event ids, and events on the
    // root, do nothing.
    void Click(int32_t id, std::string_view event) const {
        if (event == "clicked" && IsItem(id) && clicked) clicked(items[static_cast<size_t>(id - 1)].command);
    }
};

namespace {

using State = DbusMenu::State;

std::vector<std::string> Names(GVariant* strings) {
    std::vector<std::string> out;
    GVariantIter iter;
    g_variant_iter_init(&iter, strings);
    const gchar* name = nullptr;
    while (out.size() < kMaxMenuRequestEntries && g_variant_iter_next(&iter, "&s", &name)) out.emplace_back(name);
    return out;
}

std::vector<int32_t> Ids(GVariant* ids) {
    std::vector<int32_t> out;
    GVariantIter iter;
    g_variant_iter_init(&iter, ids);
    int32_t id = 0;
    while (out.size() < kMaxMenuRequestEntries && g_variant_iter_next(&iter, "i", &id)) out.push_back(id);
    return out;
}

void ReturnUnknownItem(GDBusMethodInvocation* invocation) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs", "no such menu item");
}

// GDBus has checked the arguments against the interface before this is called.
void OnMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* args,
              GDBusMethodInvocation* invocation, gpointer data) {
    // The pointer is the heap weak_ptr passed at registration; locking fails once the DbusMenu has
    // destroyed the only owning reference.
    const auto state = static_cast<std::weak_ptr<State>*>(data)->lock();
    if (!state) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownObject", "gone");
        return;
    }
    const std::string_view name(method);
    if (name == "GetLayout") {
        int32_t parent = 0, depth = 0;
        GVariant* names = nullptr;
        // The @as form hands over a new reference to the name array, released once Names has
        // copied it.
        g_variant_get(args, "(ii@as)", &parent, &depth, &names);
        const auto wanted = Names(names);
        g_variant_unref(names);
        // Unlike GetGroupProperties, an unknown parent fails the whole call.
        if (!state->Known(parent)) return ReturnUnknownItem(invocation);
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(u@(ia{sv}av))", state->revision, state->Layout(parent, depth, wanted)));
    } else if (name == "GetGroupProperties") {
        GVariant* ids = nullptr;
        GVariant* names = nullptr;
        g_variant_get(args, "(@ai@as)", &ids, &names);
        const auto wanted = Names(names);
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE("a(ia{sv})"));
        // Unknown ids are silently left out of the answer instead of failing it.
        for (const int32_t id : Ids(ids)) {
            if (state->Known(id)) g_variant_builder_add(&b, "(i@a{sv})", id, state->Properties(id, wanted));
        }
        g_variant_unref(ids);
        g_variant_unref(names);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &b));
    } else if (name == "GetProperty") {
        int32_t id = 0;
        const gchar* property = nullptr;
        g_variant_get(args, "(i&s)", &id, &property);
        if (!state->Known(id)) return ReturnUnknownItem(invocation);
        // Properties returns a floating value; sinking it lets lookup and unref work on it.
        // Example: GetProperty(0, "label") finds no value and answers InvalidArgs.
        GVariant* all = g_variant_ref_sink(state->Properties(id, {property}));
        GVariant* value = g_variant_lookup_value(all, property, nullptr);
        g_variant_unref(all);
        if (!value) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs",
                                                       "no such property");
            return;
        }
        // The looked-up value is a new reference, released after being wrapped for the v out
        // argument.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(@v)", g_variant_new_variant(value)));
        g_variant_unref(value);
    } else if (name == "Event") {
        int32_t id = 0;
        const gchar* event = nullptr;
        // The data and timestamp arguments are skipped by passing null for them.
        g_variant_get(args, "(i&svu)", &id, &event, nullptr, nullptr);
        if (!state->Known(id)) return ReturnUnknownItem(invocation);
        // The answer goes first: a host that waits for it must not wait for what the click does.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        state->Click(id, event);
    } else if (name == "EventGroup") {
        // A new reference to the event array; the event strings borrowed from it stay valid until
        // the unref below.
        GVariant* events = g_variant_get_child_value(args, 0);
        GVariantBuilder errors;
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        std::vector<std::pair<int32_t, std::string>> clicks;
        GVariantIter iter;
        g_variant_iter_init(&iter, events);
        int32_t id = 0;
        const gchar* event = nullptr;
        // At most kMaxMenuRequestEntries events are read; later ones are neither clicked nor
        // reported as errors.
        for (size_t n = 0; n < kMaxMenuRequestEntries && g_variant_iter_next(&iter, "(i&svu)", &id, &event, nullptr, nullptr);
             ++n) {
            if (state->Known(id)) {
                // The event name is copied into a std::string because the clicks run after the
                // array is released.
                clicks.emplace_back(id, event);
            } else {
                g_variant_builder_add(&errors, "i", id);
            }
        }
        g_variant_unref(events);
        // The answer goes first, as for Event; the clicks then run in request order.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
        for (const auto& [clickedId, what] : clicks) state->Click(clickedId, what);
    } else if (name == "AboutToShow") {
        int32_t id = 0;
        g_variant_get(args, "(i)", &id);
        if (!state->Known(id)) return ReturnUnknownItem(invocation);
        // The menu never changes when it is about to show, so nothing needs updating.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    } else if (name == "AboutToShowGroup") {
        GVariant* ids = nullptr;
        g_variant_get(args, "(@ai)", &ids);
        GVariantBuilder errors;
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        for (const int32_t id : Ids(ids)) {
            if (!state->Known(id)) g_variant_builder_add(&errors, "i", id);
        }
        g_variant_unref(ids);
        // No id ever needs an update; only unknown ids are reported, in request order.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(@aiai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0), &errors));
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
}

GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError** error,
                        gpointer) {
    const std::string_view name(property);
    // The read-only properties are answered with fixed values; IconThemePath is an empty list.
    if (name == "Version") return g_variant_new_uint32(3);
    if (name == "TextDirection") return g_variant_new_string("ltr");
    if (name == "Status") return g_variant_new_string("normal");
    if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
}

// No property setter is given, matching the read-only properties in the introspection.
const GDBusInterfaceVTable kVTable = {OnMethod, OnGetProperty, nullptr, {}};

}  // namespace

// Doubles each underscore, so "a_b" becomes "a__b". Working byte by byte on UTF-8 is enough
// because '_' never occurs inside a multibyte sequence.
std::string DbusMenuLabel(const std::u16string& text) {
    std::string label;
    for (const char c : platform::WideToUtf8(text)) {
        label.push_back(c);
        if (c == '_') label.push_back('_');
    }
    return label;
}

std::unique_ptr<DbusMenu> DbusMenu::Export(GDBusConnection* connection, const char* path, Clicked clicked) {
    auto state = std::make_shared<State>();
    state->path = path;
    state->clicked = std::move(clicked);
    // GDBus owns the heap weak_ptr and deletes it through the given free function when the object
    // is unregistered.
    state->registration = g_dbus_connection_register_object(
        connection, path, InterfaceInfo(), &kVTable, new std::weak_ptr<State>(state),
        [](gpointer data) { delete static_cast<std::weak_ptr<State>*>(data); }, nullptr);
    // On failure the State dies with the last shared_ptr here, and no connection reference is
    // taken.
    if (!state->registration) return nullptr;
    state->connection = desktop_bus::GObjectRef<GDBusConnection>::Share(connection);
    return std::unique_ptr<DbusMenu>(new DbusMenu(std::move(state)));
}

DbusMenu::~DbusMenu() {
    // After this the handlers can no longer reach the State, and the weak pointer is freed by
    // GDBus.
    g_dbus_connection_unregister_object(state_->connection.get(), state_->registration);
}

void DbusMenu::SetItems(const std::vector<win::TrayMenuItem>& items) {
    // An unchanged list keeps the revision and sends no signal.
    if (items == state_->items) return;
    state_->items = items;
    // Example: the first real change moves the revision from 1 to 2. LayoutUpdated then names
    // parent 0, so hosts fetch the whole menu again.
    ++state_->revision;
    g_dbus_connection_emit_signal(state_->connection.get(), nullptr, state_->path.c_str(), kInterface, "LayoutUpdated",
                                  g_variant_new("(ui)", state_->revision, 0), nullptr);
}

}  // namespace vexlo::status_notifier
