/*
 * Brings up the ATK bridge only when the accessibility bus has an owner, and carries traffic
 * between two threads. The window thread holds the AccessibilityService, whose events pass through
 * Outlet to the bus thread; there Deliver turns them into ATK signals on the objects of
 * atk_objects.h. Requests go the other way through Request and the window mailbox. Start-up runs
 * StartAccessibilityWhenWanted (window thread), CheckAccessibilityBus (bus thread), StartService
 * (window thread) and then StartBridge (bus thread); StopAccessibility drops the service and
 * closes the mailbox. Each thread keeps its own pointer to the shared BridgeState.
 */
#include "ui/core/accessibility/atk/atk_bridge.h"

#include <atk/atk.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <memory>
#include <string>

#include "platform/base/debug_output.h"
#include "platform/desktop_bus/bus_limits.h"
#include "platform/desktop_bus/bus_thread.h"
#include "platform/desktop_bus/session_bus.h"
#include "ui/core/accessibility/atk/atk_objects.h"
#include "ui/core/accessibility/atk/atk_text_offsets.h"
#include "ui/core/accessibility/atk/bridge_state.h"

namespace vexlo::ui {
namespace atk_bridge {

// The bus thread's pointer to the state: set once the bridge library loads, cleared when the bus
// thread ends. Events posted for any other state are dropped by comparing against it.
std::shared_ptr<BridgeState>& CurrentState() {
    static std::shared_ptr<BridgeState> state;
    return state;
}

// Runs the request on the window thread against the service. The posted lambda keeps its own
// reference to the state, so a request that arrives after StopAccessibility reset the service does
// nothing.
void Request(const std::shared_ptr<BridgeState>& state, std::function<void(AccessibilityService&)> request) {
    if (!state || !state->mailbox) return;
    state->mailbox->Post([state, request = std::move(request)] {
        if (state->service) request(*state->service);
    });
}

namespace {

using Kind = AccessibleEvent::Kind;

// ---- The toolkit's side of ATK: the root, the toolkit's name, window events ----

// ATK's own listener table knows object signals only; window events (window:activate...)
// are the toolkit's to map, here onto the AtkWindow signals our windows emit.
struct WindowListener {
    // The AtkWindow signal looked up from the event name; the hook cannot be removed without it.
    guint signal = 0;
    gulong hook = 0;
};
std::map<guint, WindowListener>& WindowListeners() {
    static std::map<guint, WindowListener> listeners;
    return listeners;
}
// Window listener ids are numbered from here upward by the table's size. RemoveGlobalListener
// looks an id up in that table before handing it to ATK's own remover.
constexpr guint kFirstWindowListenerId = 0x40000000;
// ATK's original listener functions, kept by InstallToolkit so that object events still reach
// them.
guint (*gDefaultAddListener)(GSignalEmissionHook, const gchar*) = nullptr;
void (*gDefaultRemoveListener)(guint) = nullptr;

// For an event type that starts with "window:", the rest names an AtkWindow signal; for example,
// "window:activate" hooks "activate". An unknown signal answers 0. Every other event type goes to
// ATK's default adder, or answers 0 if none was kept.
guint AddGlobalListener(GSignalEmissionHook listener, const gchar* eventType) {
    constexpr std::string_view kWindow = "window:";
    if (eventType && std::string_view(eventType).substr(0, kWindow.size()) == kWindow) {
        const guint signal = g_signal_lookup(eventType + kWindow.size(), ATK_TYPE_WINDOW);
        if (!signal) return 0;
        const guint id = kFirstWindowListenerId + static_cast<guint>(WindowListeners().size());
        WindowListeners()[id] = {signal, g_signal_add_emission_hook(signal, 0, listener, nullptr, nullptr)};
        return id;
    }
    return gDefaultAddListener ? gDefaultAddListener(listener, eventType) : 0;
}

// An id found in the window table loses its emission hook and its entry. Any other id goes to
// ATK's default remover.
void RemoveGlobalListener(guint id) {
    auto it = WindowListeners().find(id);
    if (it != WindowListeners().end()) {
        g_signal_remove_emission_hook(it->second.signal, it->second.hook);
        WindowListeners().erase(it);
        return;
    }
    if (gDefaultRemoveListener) gDefaultRemoveListener(id);
}

AtkObject* GetRoot() { return ApplicationObject(); }
const gchar* ToolkitName() { return "Vexlo UI"; }
const gchar* ToolkitVersion() { return VEXLO_VERSION; }

// Puts our functions into ATK's util class. The defaults are saved only while the class still
// holds something other than ours. A second call therefore cannot save AddGlobalListener as the
// default, which would make it call itself.
void InstallToolkit() {
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    if (util->add_global_event_listener != AddGlobalListener) {
        gDefaultAddListener = util->add_global_event_listener;
        gDefaultRemoveListener = util->remove_global_event_listener;
    }
    util->add_global_event_listener = AddGlobalListener;
    util->remove_global_event_listener = RemoveGlobalListener;
    util->get_root = GetRoot;
    util->get_toolkit_name = ToolkitName;
    util->get_toolkit_version = ToolkitVersion;
    // The bridge looks the interfaces' signals up by name: they exist once each interface
    // was loaded.
    for (GType iface : {ATK_TYPE_COMPONENT, ATK_TYPE_ACTION, ATK_TYPE_VALUE, ATK_TYPE_TEXT, ATK_TYPE_EDITABLE_TEXT,
                        ATK_TYPE_SELECTION, ATK_TYPE_TABLE, ATK_TYPE_WINDOW, ATK_TYPE_DOCUMENT, ATK_TYPE_HYPERTEXT,
                        ATK_TYPE_TABLE_CELL}) {
        // Referencing each interface's default vtable registers the interface and its signals. The
        // reference is never dropped, so they stay registered.
        g_type_default_interface_ref(iface);
    }
}

// ---- Events, on the bus thread ----

void TellChildrenChanged(AtkObject* parent, const std::vector<AccessibleNodeId>& before,
                         const std::vector<AccessibleNodeId>& after) {
    // An id present before but missing after is reported as removed at its old index, and only if
    // its object was ever made. Example: before {A,B} and after {B,C} give "remove A at 0" and
    // then "add C at 1".
    for (size_t i = 0; i < before.size(); ++i) {
        if (std::find(after.begin(), after.end(), before[i]) != after.end()) continue;
        if (AtkObject* gone = ExistingObject(before[i]))
            g_signal_emit_by_name(parent, "children-changed::remove", static_cast<guint>(i), gone);
    }
    // Ids new in the after list are reported at their new index, and ObjectFor makes their objects
    // if needed.
    for (size_t i = 0; i < after.size(); ++i) {
        if (std::find(before.begin(), before.end(), after[i]) != before.end()) continue;
        if (AtkObject* added = ObjectFor(after[i]))
            g_signal_emit_by_name(parent, "children-changed::add", static_cast<guint>(i), added);
    }
}

// A defunct event only marks the object and emits nothing here.
void Deliver(const AccessibleEvent& e) {
    if (e.kind == Kind::kDefunct) {
        MarkDefunct(e.node);
        return;
    }
    // Most events matter only for objects a reader has reached; a focus, a new window and
    // a name change (a live region read out unasked) make theirs.
    const bool makes = e.kind == Kind::kWindowCreated || e.kind == Kind::kFocus || e.kind == Kind::kNameChanged;
    // Every other kind reaches only objects already made, except focus, a new window and a name
    // change, which create theirs. The object is invalidated before any signal goes out for it.
    AtkObject* object = makes ? ObjectFor(e.node) : ExistingObject(e.node);
    if (!object) return;
    Invalidate(object);
    switch (e.kind) {
        case Kind::kFocus:
            atk_object_notify_state_change(object, ATK_STATE_FOCUSED, TRUE);
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            atk_focus_tracker_notify(object);
            G_GNUC_END_IGNORE_DEPRECATIONS
            break;
        case Kind::kStateChanged:
            // States with no ATK counterpart, for which AtkStateOf answers ATK_STATE_INVALID, are
            // not announced.
            if (AtkStateType type = AtkStateOf(e.state); type != ATK_STATE_INVALID)
                atk_object_notify_state_change(object, type, e.on);
            break;
        case Kind::kNameChanged: g_object_notify(G_OBJECT(object), "accessible-name"); break;
        case Kind::kDescriptionChanged: g_object_notify(G_OBJECT(object), "accessible-description"); break;
        case Kind::kValueChanged: g_object_notify(G_OBJECT(object), "accessible-value"); break;
        case Kind::kTextInserted:
        case Kind::kTextDeleted: {
            // The offset in characters of the text before the change: the copy the reader
            // last saw is close enough for an insertion's start; the count is exact.
            const std::string text = CharacterRange(e.text, 0, -1);
            g_signal_emit_by_name(object, e.kind == Kind::kTextInserted ? "text-insert" : "text-remove", e.offset,
                                  CharactersIn(e.text), text.c_str());
            break;
        }
        case Kind::kCaretMoved: g_signal_emit_by_name(object, "text-caret-moved", e.offset); break;
        case Kind::kTextSelectionChanged: g_signal_emit_by_name(object, "text-selection-changed"); break;
        case Kind::kChildrenChanged: {
            // The children the object last knew are compared with those it is asked for now, so
            // only the difference is signalled.
            const std::vector<AccessibleNodeId> before = KnownChildren(object);
            TellChildrenChanged(object, before, CurrentChildren(object));
            break;
        }
        case Kind::kSelectionChanged: g_signal_emit_by_name(object, "selection-changed"); break;
        case Kind::kWindowCreated:
            // A new window joins the application's children at index 0 before its own create
            // signal. A destroyed window emits destroy first and only then leaves the
            // application's children.
            g_signal_emit_by_name(ApplicationObject(), "children-changed::add", 0u, object);
            g_signal_emit_by_name(object, "create");
            break;
        case Kind::kWindowActivated:
            atk_object_notify_state_change(object, ATK_STATE_ACTIVE, TRUE);
            g_signal_emit_by_name(object, "activate");
            break;
        case Kind::kWindowDeactivated:
            atk_object_notify_state_change(object, ATK_STATE_ACTIVE, FALSE);
            g_signal_emit_by_name(object, "deactivate");
            break;
        case Kind::kWindowDestroyed:
            g_signal_emit_by_name(object, "destroy");
            g_signal_emit_by_name(ApplicationObject(), "children-changed::remove", 0u, object);
            break;
        case Kind::kDefunct: break;
    }
}

// Window thread: hands the event to the bus thread, within the bound.
void Outlet(const std::shared_ptr<BridgeState>& state, AccessibleEvent event) {
    // Once kMaxPendingAccessibleEvents events are in flight, further events are counted as dropped
    // instead of queued. The count rises before posting and falls when the bus thread runs the
    // event. An event whose captured state is no longer CurrentState is discarded, whether the
    // bridge has ended or never started.
    if (state->eventsOnTheirWay.load() >= kMaxPendingAccessibleEvents) {
        ++state->eventsDropped;
        return;
    }
    ++state->eventsOnTheirWay;
    desktop_bus::PostToBusThread([state, event = std::move(event)] {
        --state->eventsOnTheirWay;
        if (CurrentState() == state) Deliver(event);
    });
}

// ---- Starting ----

// The bridge and all it brings (the accessibility client library, libdbus, their own
// dependencies) are loaded only once a screen reader's bus answered: a run without one maps
// none of it. Loaded for good: the bridge registers types and leaves threads behind it.
struct BridgeLibrary {
    int (*init)(int*, char***) = nullptr;
    void (*cleanup)() = nullptr;
};

std::optional<BridgeLibrary> LoadBridge() {
    // RTLD_NODELETE keeps the library mapped even if the handle were closed. A missing library
    // answers none and logs the loader's message; missing entry points answer none silently.
    void* handle = ::dlopen("libatk-bridge-2.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        platform::OutputDebugTextAnsi(std::string("accessibility: no bridge: ") + ::dlerror());
        return std::nullopt;
    }
    BridgeLibrary bridge;
    bridge.init = reinterpret_cast<int (*)(int*, char***)>(::dlsym(handle, "atk_bridge_adaptor_init"));
    bridge.cleanup = reinterpret_cast<void (*)()>(::dlsym(handle, "atk_bridge_adaptor_cleanup"));
    if (!bridge.init || !bridge.cleanup) return std::nullopt;
    return bridge;
}

// Bus thread: the bridge comes up and registers the program with the screen readers.
void StartBridge(const std::shared_ptr<BridgeState>& state) {
    // CurrentState, the toolkit functions and the application object are all in place before init
    // runs. If init fails, no cleanup is registered and CurrentState stays set.
    const std::optional<BridgeLibrary> bridge = LoadBridge();
    if (!bridge) return;
    CurrentState() = state;
    InstallToolkit();
    ApplicationObject();
    if (bridge->init(nullptr, nullptr) != 0) {
        platform::OutputDebugTextAnsi("accessibility: the bridge did not start");
        return;
    }
    // At the bus thread's end the bridge is shut down, every object forgotten and CurrentState
    // cleared, so later events are dropped.
    desktop_bus::AtBusThreadEnd([cleanup = bridge->cleanup] {
        cleanup();
        ForgetAllObjects();
        CurrentState().reset();
    });
}

// Window thread: the service exists before the bridge asks anything.
void StartService(const std::shared_ptr<BridgeState>& state) {
    // The service is made first and its counter shared through the state. Only then is the bridge
    // started, so its first requests find a service.
    state->service = std::make_unique<AccessibilityService>([state](AccessibleEvent e) { Outlet(state, std::move(e)); });
    state->changes = state->service->changeCounter();
    desktop_bus::PostToBusThread([state] { StartBridge(state); });
}

// Bus thread: does the accessibility bus have an owner?
void CheckAccessibilityBus(const std::shared_ptr<BridgeState>& state) {
    // Asks the session bus whether org.a11y.Bus has an owner. With no bus, a failed call (a null
    // reply leaves owned FALSE) or no owner, the window thread closes its mailbox.
    desktop_bus::WithSessionBus([state](GDBusConnection* bus) {
        auto stopWaiting = [state] {
            state->mailbox->Post([state] { state->mailbox->Close(); });
        };
        if (!bus) return stopWaiting();
        // A heap copy of the shared_ptr keeps the state alive across the asynchronous call; the
        // callback takes it back into a unique_ptr, which frees it.
        auto* keep = new std::shared_ptr<BridgeState>(state);
        g_dbus_connection_call(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", "org.a11y.Bus"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
            desktop_bus::kCallTimeoutMs, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::shared_ptr<BridgeState>> state(static_cast<std::shared_ptr<BridgeState>*>(data));
                GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
                gboolean owned = FALSE;
                if (reply) {
                    g_variant_get(reply, "(b)", &owned);
                    g_variant_unref(reply);
                }
                auto shared = *state;
                if (owned) shared->mailbox->Post([shared] { StartService(shared); });
                else shared->mailbox->Post([shared] { shared->mailbox->Close(); });
            },
            keep);
    });
}

// The window thread's pointer to the state: set from a successful start until StopAccessibility.
// While it is set, a second start does nothing.
std::shared_ptr<BridgeState>& WindowThreadState() {
    static std::shared_ptr<BridgeState> state;
    return state;
}

}  // namespace
}  // namespace atk_bridge

// Gives up without keeping a state when NO_AT_BRIDGE is exactly "1", when there is no session bus
// address, or when the window mailbox cannot be opened. Otherwise the state is kept and the bus
// check is posted.
void StartAccessibilityWhenWanted(const std::string& applicationName) {
    using namespace atk_bridge;
    if (WindowThreadState()) return;
    if (const char* off = std::getenv("NO_AT_BRIDGE"); off && std::strcmp(off, "1") == 0) return;
    if (!desktop_bus::SessionBusAddress()) return;
    auto state = std::make_shared<BridgeState>();
    state->applicationName = applicationName;
    state->mailbox = WindowMailbox::Open();
    if (!state->mailbox) return;
    WindowThreadState() = state;
    desktop_bus::PostToBusThread([state] { CheckAccessibilityBus(state); });
}

void StopAccessibility() {
    using namespace atk_bridge;
    // The state is moved out so the window thread forgets it first. The service then ends before
    // the mailbox closes, so requests already posted find no service. Events still on their way
    // keep the state alive through their own references.
    auto state = std::move(WindowThreadState());
    WindowThreadState().reset();
    if (!state) return;
    state->service.reset();
    state->mailbox->Close();
}

}  // namespace vexlo::ui
