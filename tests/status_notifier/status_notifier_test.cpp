// The notification icon as a StatusNotifier item, on a private bus with a watcher and a
// host written here: registration, what a host reads, clicks and menu choices coming back
// as the window system's tray input, and the display's own tray taking over when the
// watcher or its host goes or misbehaves.
#include "platform/desktop_bus/bus_limits.h"
#include "platform/desktop_bus/bus_thread.h"
#include "platform/headless/harness.h"
#include "platform/status_notifier/status_notifier_limits.h"
#include "platform/status_notifier/status_notifier_tray.h"
#include "platform/win/messages.h"
#include "platform/win/tray.h"
#include "platform/win/tray_service.h"
#include "tests/desktop_bus/private_bus.h"
#include "tests/status_notifier/fake_watcher.h"
#include "tests/win/test_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vexlo::status_notifier {
namespace {

using namespace std::chrono_literals;
using testing::FakeWatcher;
using testing::HostConnection;
using testing::WatcherManner;
using win::Window;

constexpr uint32_t kCallback = win::WM_USER + 7;
constexpr uint32_t kIconId = 128;
constexpr uint32_t kQuitCommand = 40;
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kMenuPath[] = "/MenuBar";
constexpr char kMenuInterface[] = "com.canonical.dbusmenu";
const std::u16string kTip = u"Vexlo\u66F4\u65B0\u7A0B\u5E8F";

// What the icon's owner window heard.
struct Heard {
    std::vector<intptr_t> trayMessages;  // lParam of the callback message
    std::vector<uintptr_t> commands;     // WM_COMMAND's wParam
    gfx::Point cursorAtRightUp{-1, -1};
};

class StatusNotifierTrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        bus_ = desktop_bus::testing::PrivateBus::Start(&why);
        if (!bus_) GTEST_SKIP() << why;
        setenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().c_str(), 1);
    }

    void TearDown() override {
        if (harness_) {
            harness_->DestroyAllWindows();
            win::SetTrayService(nullptr);
        }
        harness_.reset();
        // The item lets go of its name and the connection closes with the bus thread.
        desktop_bus::StopBusThread();
        watcher_.reset();
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // A window system whose display has a tray of its own or none, with the tray service.
    void StartWindowSystem(bool displayTray = true) {
        headless::HeadlessConfig config;
        config.trayArea = displayTray;
        harness_ = std::make_unique<headless::HeadlessHarness>(config);
        windows_ = std::make_unique<win::testing::TestWindows>();
        win::SetTrayService(CreateStatusNotifierTray(harness_->system().input(), "vexlo-test"));
        owner_ = windows_->Popup({0, 0, 10, 10}, [this](Window, uint32_t m, uintptr_t wp, intptr_t lp) -> std::optional<intptr_t> {
            if (m == kCallback) {
                heard_.trayMessages.push_back(lp);
                if (lp == win::WM_RBUTTONUP) win::GetCursorPos(&heard_.cursorAtRightUp);
            }
            if (m == win::WM_COMMAND) heard_.commands.push_back(wp);
            return std::nullopt;
        });
    }

    // Adds the icon with a 32-pixel picture and its one-command menu.
    void AddIcon() {
        gfx::Bitmap picture(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) picture.set_pixel(x, y, gfx::PremultipliedPixel(255, 14, 151, 230));
        win::RegisterIconResource(kIconId, picture);
        win::NotifyIconData data{owner_, kIconId, win::NIF_MESSAGE | win::NIF_ICON | win::NIF_TIP, kCallback,
                                 win::LoadIcon(0, kIconId), kTip};
        ASSERT_TRUE(win::ShellNotifyIcon(win::NIM_ADD, &data));
        ASSERT_TRUE(win::SetTrayIconMenu(owner_, kIconId, {{kQuitCommand, u"\u9000\u51FA"}}));
    }

    void StartWatcher(WatcherManner manner = WatcherManner::Normal) {
        std::string why;
        watcher_ = FakeWatcher::Start(bus_->address(), manner, &why);
        ASSERT_TRUE(watcher_) << why;
    }

    // Pumps the window thread until `done` holds or `limit` of real time passed.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            harness_->Pump();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(5ms);
        }
    }
    bool Shown() { return win::IsTrayIconShown(owner_, kIconId); }
    bool InDisplayTray() { return !harness_->backend().TrayIcons().empty(); }
    bool ShownByHost() {
        return PumpUntil([&] { return Shown() && !InDisplayTray(); });
    }

    // The item's bus name, once the watcher has it.
    std::string ItemName() {
        PumpUntil([&] { return watcher_ && !watcher_->Items().empty(); });
        return watcher_ && !watcher_->Items().empty() ? watcher_->Items().back() : "";
    }
    HostConnection& Host() {
        if (!host_) host_ = HostConnection::Open(bus_->address());
        return *host_;
    }
    // Calls the item or its menu as a host does; the reply is unreffed, an error kept.
    std::string CallItem(const char* method, GVariant* args) {
        std::string error;
        if (GVariant* reply = Host().Call(ItemName(), kItemPath, kItemInterface, method, args, &error)) g_variant_unref(reply);
        return error;
    }

    std::unique_ptr<desktop_bus::testing::PrivateBus> bus_;
    std::unique_ptr<FakeWatcher> watcher_;
    std::unique_ptr<HostConnection> host_;
    std::unique_ptr<headless::HeadlessHarness> harness_;
    std::unique_ptr<win::testing::TestWindows> windows_;
    Window owner_;
    Heard heard_;
};

TEST_F(StatusNotifierTrayTest, RegistersWithTheWatcherAndShowsWhatAHostReads) {
    StartWatcher();
    StartWindowSystem();
    AddIcon();
    ASSERT_TRUE(ShownByHost()) << "the host holds the icon and the display's tray gave it up";
    const std::string name = ItemName();
    EXPECT_THAT(name, ::testing::StartsWith("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-"));

    struct Expected {
        const char* property;
        const char* printed;  // g_variant_print of the value
    };
    const Expected table[] = {
        {"Category", "'ApplicationStatus'"},
        {"Id", "'vexlo-test'"},
        {"Title", "'Vexlo\u66F4\u65B0\u7A0B\u5E8F'"},
        {"Status", "'Active'"},
        {"ItemIsMenu", "false"},
        {"Menu", "objectpath '/MenuBar'"},
        {"ToolTip", "('', @a(iiay) [], 'Vexlo\u66F4\u65B0\u7A0B\u5E8F', '')"},
    };
    for (const Expected& e : table) {
        GVariant* value = Host().Property(name, kItemPath, kItemInterface, e.property);
        ASSERT_TRUE(value) << e.property;
        gchar* printed = g_variant_print(value, TRUE);
        EXPECT_STREQ(printed, e.printed) << e.property;
        g_free(printed);
        g_variant_unref(value);
    }

    // One opaque picture per side a panel may want, straight ARGB in network order.
    GVariant* pixmaps = Host().Property(name, kItemPath, kItemInterface, "IconPixmap");
    ASSERT_TRUE(pixmaps);
    ASSERT_TRUE(g_variant_is_of_type(pixmaps, G_VARIANT_TYPE("a(iiay)")));
    std::vector<int> sides;
    for (size_t i = 0; i < g_variant_n_children(pixmaps); ++i) {
        int32_t w = 0, h = 0;
        GVariant* bytes = nullptr;
        g_variant_get_child(pixmaps, i, "(ii@ay)", &w, &h, &bytes);
        EXPECT_EQ(w, h);
        sides.push_back(w);
        size_t n = 0;
        const auto* data = static_cast<const uint8_t*>(g_variant_get_fixed_array(bytes, &n, 1));
        ASSERT_EQ(n, static_cast<size_t>(w * h * 4));
        const size_t middle = (static_cast<size_t>(h / 2) * w + w / 2) * 4;
        EXPECT_EQ(std::vector<uint8_t>(data + middle, data + middle + 4), (std::vector<uint8_t>{255, 14, 151, 230}));
        g_variant_unref(bytes);
    }
    g_variant_unref(pixmaps);
    EXPECT_THAT(sides, ::testing::ElementsAre(16, 22, 24, 32, 48));

    // A new tip reaches hosts with NewTitle and NewToolTip.
    std::vector<std::string> signals;
    std::mutex signalsMutex;
    struct Seen {
        std::vector<std::string>* signals;
        std::mutex* mutex;
    } seen{&signals, &signalsMutex};
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    const guint subscription = g_dbus_connection_signal_subscribe(
        Host().connection(), name.c_str(), kItemInterface, nullptr, kItemPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant*, gpointer data) {
            auto* s = static_cast<Seen*>(data);
            std::lock_guard lock(*s->mutex);
            s->signals->push_back(signal);
        },
        &seen, nullptr);
    // The signals that came within a while.
    auto heard = [&](size_t expected) {
        const auto end = std::chrono::steady_clock::now() + 3s;
        while (std::chrono::steady_clock::now() < end) {
            g_main_context_iteration(context, FALSE);
            std::lock_guard lock(signalsMutex);
            if (signals.size() >= expected) break;
        }
        std::lock_guard lock(signalsMutex);
        return std::exchange(signals, {});
    };
    win::NotifyIconData tip{owner_, kIconId, win::NIF_TIP, 0, {}, u"Vexlo 2"};
    ASSERT_TRUE(win::ShellNotifyIcon(win::NIM_MODIFY, &tip));
    EXPECT_THAT(heard(2), ::testing::UnorderedElementsAre("NewTitle", "NewToolTip")) << "the picture did not change";
    gfx::Bitmap red(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) red.set_pixel(x, y, 0xFFFF0000u);
    win::RegisterIconResource(kIconId + 1, red);
    win::NotifyIconData picture{owner_, kIconId, win::NIF_ICON, 0, win::LoadIcon(0, kIconId + 1), u""};
    ASSERT_TRUE(win::ShellNotifyIcon(win::NIM_MODIFY, &picture));
    EXPECT_THAT(heard(1), ::testing::ElementsAre("NewIcon"));
    g_dbus_connection_signal_unsubscribe(Host().connection(), subscription);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    GVariant* title = Host().Property(name, kItemPath, kItemInterface, "Title");
    ASSERT_TRUE(title);
    EXPECT_STREQ(g_variant_get_string(title, nullptr), "Vexlo 2");
    g_variant_unref(title);
}

TEST_F(StatusNotifierTrayTest, AHostsClicksArriveAsTrayInputAndNonsenseIsRefused) {
    StartWatcher();
    StartWindowSystem();
    AddIcon();
    ASSERT_TRUE(ShownByHost());

    EXPECT_EQ(CallItem("Activate", g_variant_new("(ii)", 10, 20)), "");
    ASSERT_TRUE(PumpUntil([&] { return heard_.trayMessages.size() >= 2; }));
    EXPECT_THAT(heard_.trayMessages, ::testing::ElementsAre(win::WM_LBUTTONDOWN, win::WM_LBUTTONUP));

    // The host's point is where the cursor is when the owner opens its menu.
    heard_ = {};
    EXPECT_EQ(CallItem("ContextMenu", g_variant_new("(ii)", 700, 1060)), "");
    ASSERT_TRUE(PumpUntil([&] { return heard_.trayMessages.size() >= 2; }));
    EXPECT_THAT(heard_.trayMessages, ::testing::ElementsAre(win::WM_RBUTTONDOWN, win::WM_RBUTTONUP));
    EXPECT_EQ(heard_.cursorAtRightUp, (gfx::Point{700, 1060}));

    // What means nothing to the icon, and what is not a call of the interface at all.
    heard_ = {};
    struct Nonsense {
        const char* method;
        GVariant* args;
        const char* error;  // "" when the call is taken and ignored
    };
    const Nonsense cases[] = {
        {"SecondaryActivate", g_variant_new("(ii)", 1, 1), ""},
        {"Scroll", g_variant_new("(is)", 120, "vertical"), ""},
        {"Activate", g_variant_new("(s)", "now"), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"ContextMenu", g_variant_new("(iii)", 1, 2, 3), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"Activate", nullptr, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"Explode", nullptr, "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    for (const Nonsense& c : cases) EXPECT_EQ(CallItem(c.method, c.args), c.error) << c.method;
    std::string error;
    GVariant* set = Host().Call(ItemName(), kItemPath, "org.freedesktop.DBus.Properties", "Set",
                                g_variant_new("(ssv)", kItemInterface, "Status", g_variant_new_string("Passive")), &error);
    EXPECT_FALSE(set) << "read-only";
    harness_->Pump();
    EXPECT_TRUE(heard_.trayMessages.empty());

    // Far-off points are kept on the screen.
    EXPECT_EQ(CallItem("ContextMenu", g_variant_new("(ii)", INT_MAX, INT_MIN)), "");
    ASSERT_TRUE(PumpUntil([&] { return heard_.trayMessages.size() >= 2; }));
    EXPECT_EQ(heard_.cursorAtRightUp, (gfx::Point{1919, 0}));

    // A flood reaches the owner only at the bounded rate.
    heard_ = {};
    const auto floodStart = std::chrono::steady_clock::now();
    for (int i = 0; i < 300; ++i) {
        g_dbus_connection_call(Host().connection(), ItemName().c_str(), kItemPath, kItemInterface, "Activate",
                               g_variant_new("(ii)", i, i), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr, nullptr);
    }
    // A call made after the flood is answered: the item still serves.
    EXPECT_EQ(CallItem("SecondaryActivate", g_variant_new("(ii)", 0, 0)), "");
    PumpUntil([] { return false; }, 300ms);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - floodStart).count();
    EXPECT_LE(heard_.trayMessages.size(), static_cast<size_t>(2 * kMaxHostInputsPerSecond * (seconds + 1)));
    EXPECT_GE(heard_.trayMessages.size(), 2u);
}

TEST_F(StatusNotifierTrayTest, TheMenuIsExportedAndItsClickReachesTheOwnerAsACommand) {
    StartWatcher();
    StartWindowSystem();
    AddIcon();
    ASSERT_TRUE(ShownByHost());
    const std::string name = ItemName();
    auto call = [&](const char* method, GVariant* args, std::string* error = nullptr) -> std::string {
        GVariant* reply = Host().Call(name, kMenuPath, kMenuInterface, method, args, error);
        if (!reply) return "";
        gchar* printed = g_variant_print(reply, FALSE);
        std::string out = printed;
        g_free(printed);
        g_variant_unref(reply);
        return out;
    };
    const std::string quit = "\xE9\x80\x80\xE5\x87\xBA";  // 退出

    // The whole tree, and one item alone.
    const std::string layout = call("GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    EXPECT_THAT(layout, ::testing::HasSubstr("(0, {'children-display': <'submenu'>}, [<(1, {"));
    EXPECT_THAT(layout, ::testing::HasSubstr("'label': <'" + quit + "'>"));
    const char* labelOnly[] = {"label", nullptr};
    EXPECT_THAT(call("GetLayout", g_variant_new("(ii^as)", 1, 0, labelOnly)),
                ::testing::HasSubstr("(1, {'label': <'" + quit + "'>}, [])"));
    EXPECT_THAT(call("GetGroupProperties", g_variant_new("(@ai^as)", g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, std::array<int32_t, 3>{1, 99, -5}.data(), 3, 4), labelOnly)),
                ::testing::StrEq("([(1, {'label': <'" + quit + "'>})],)"));
    EXPECT_EQ(call("GetProperty", g_variant_new("(is)", 1, "label")), "(<'" + quit + "'>,)");
    EXPECT_EQ(call("AboutToShow", g_variant_new("(i)", 0)), "(false,)");
    EXPECT_EQ(call("AboutToShowGroup", g_variant_new("(@ai)", g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, std::array<int32_t, 3>{0, 1, 7}.data(), 3, 4))),
              "([], [7])");

    // Unknown items get errors, unknown events nothing.
    struct Refused {
        const char* method;
        GVariant* args;
    };
    const Refused refused[] = {
        {"GetLayout", g_variant_new("(ii@as)", 12345, -1, g_variant_new_strv(nullptr, 0))},
        {"GetProperty", g_variant_new("(is)", 99, "label")},
        {"GetProperty", g_variant_new("(is)", 1, "no-such-property")},
        {"Event", g_variant_new("(isvu)", -3, "clicked", g_variant_new_int32(0), 0u)},
        {"AboutToShow", g_variant_new("(i)", 1 << 30)},
        {"Event", g_variant_new("(is)", 1, "clicked")},
    };
    for (const Refused& r : refused) {
        std::string error;
        EXPECT_EQ(call(r.method, r.args, &error), "") << r.method;
        EXPECT_THAT(error, ::testing::StartsWith("org.freedesktop.DBus.Error.")) << r.method;
    }
    call("Event", g_variant_new("(isvu)", 1, "hovered", g_variant_new_int32(0), 0u));
    harness_->Pump();
    EXPECT_TRUE(heard_.commands.empty());

    // "clicked", alone and in a group with an unknown item.
    call("Event", g_variant_new("(isvu)", 1, "clicked", g_variant_new_int32(0), 0u));
    ASSERT_TRUE(PumpUntil([&] { return heard_.commands.size() == 1; }));
    EXPECT_EQ(heard_.commands[0], kQuitCommand);
    GVariantBuilder events;
    g_variant_builder_init(&events, G_VARIANT_TYPE("a(isvu)"));
    g_variant_builder_add(&events, "(isvu)", 42, "clicked", g_variant_new_int32(0), 0u);
    g_variant_builder_add(&events, "(isvu)", 1, "clicked", g_variant_new_int32(0), 0u);
    EXPECT_EQ(call("EventGroup", g_variant_new("(a(isvu))", &events)), "([42],)");
    ASSERT_TRUE(PumpUntil([&] { return heard_.commands.size() == 2; }));

    for (const char* property : {"Version", "Status"}) {
        GVariant* value = Host().Property(name, kMenuPath, kMenuInterface, property);
        ASSERT_TRUE(value) << property;
        gchar* printed = g_variant_print(value, FALSE);
        EXPECT_STREQ(printed, std::string_view(property) == "Version" ? "3" : "'normal'");
        g_free(printed);
        g_variant_unref(value);
    }
}

// Requests with more ids than the menu reads, and more items than an icon's menu keeps.
TEST_F(StatusNotifierTrayTest, TheMenuReadsBoundedRequestsAndKeepsABoundedMenu) {
    StartWatcher();
    StartWindowSystem();
    AddIcon();
    ASSERT_TRUE(ShownByHost());
    const std::string name = ItemName();
    auto call = [&](const char* method, GVariant* args) -> GVariant* {
        return Host().Call(name, kMenuPath, kMenuInterface, method, args);
    };
    auto ids = [](std::vector<int32_t> values) {
        return g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, values.data(), values.size(), sizeof(int32_t));
    };
    // Item 1 just inside the bound is read; just past it, it is not.
    for (const size_t place : {kMaxMenuRequestEntries - 1, kMaxMenuRequestEntries}) {
        std::vector<int32_t> many(20000, 777);
        many[place] = 1;
        GVariant* reply = call("GetGroupProperties", g_variant_new("(@ai@as)", ids(many), g_variant_new_strv(nullptr, 0)));
        ASSERT_TRUE(reply) << place;
        GVariant* found = g_variant_get_child_value(reply, 0);
        EXPECT_EQ(g_variant_n_children(found), place < kMaxMenuRequestEntries ? 1u : 0u) << place;
        g_variant_unref(found);
        g_variant_unref(reply);
    }
    GVariant* reply = call("AboutToShowGroup", g_variant_new("(@ai)", ids(std::vector<int32_t>(20000, 777))));
    ASSERT_TRUE(reply);
    GVariant* errors = g_variant_get_child_value(reply, 1);
    EXPECT_EQ(g_variant_n_children(errors), kMaxMenuRequestEntries);
    g_variant_unref(errors);
    g_variant_unref(reply);

    // A menu past the bound keeps its first items; hosts hear of the new layout.
    std::vector<win::TrayMenuItem> items;
    for (uint32_t i = 0; i < win::kMaxTrayMenuItems + 8; ++i) items.push_back({100 + i, std::u16string(500, u'x')});
    ASSERT_TRUE(win::SetTrayIconMenu(owner_, kIconId, items));
    GVariant* layout = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        if (layout) g_variant_unref(layout);
        layout = call("GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
        uint32_t revision = 0;
        if (layout) g_variant_get_child(layout, 0, "u", &revision);
        return revision > 1;
    })) << "the revision moves on with the new items";
    GVariant* root = g_variant_get_child_value(layout, 1);
    GVariant* children = g_variant_get_child_value(root, 2);
    EXPECT_EQ(g_variant_n_children(children), win::kMaxTrayMenuItems);
    GVariant* first = g_variant_get_child_value(children, 0);
    GVariant* item = g_variant_get_variant(first);
    GVariant* props = g_variant_get_child_value(item, 1);
    const gchar* label = nullptr;
    ASSERT_TRUE(g_variant_lookup(props, "label", "&s", &label));
    EXPECT_EQ(std::string(label).size(), win::kNotifyTipLength);
    for (GVariant* v : {props, item, first, children, root, layout}) g_variant_unref(v);
}

// The session bus itself going away: no host can reach the item, so the display's tray
// shows the icon again.
TEST_F(StatusNotifierTrayTest, TheBusGoingAwayGivesTheIconBackToTheDisplaysTray) {
    StartWatcher();
    StartWindowSystem();
    AddIcon();
    ASSERT_TRUE(ShownByHost());
    watcher_.reset();
    host_.reset();
    bus_.reset();
    EXPECT_TRUE(PumpUntil([&] { return InDisplayTray() && Shown(); }));
}

TEST_F(StatusNotifierTrayTest, AWatcherThatComesLaterIsJoinedAndOneThatGoesGivesTheIconBack) {
    StartWindowSystem();
    AddIcon();
    // No watcher: the display's tray has the icon.
    harness_->Pump();
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(InDisplayTray());

    StartWatcher();
    ASSERT_TRUE(ShownByHost()) << "the icon shows once, through the host";

    // The host goes, the watcher stays: back to the display's tray; the host comes back.
    watcher_->SetHostRegistered(false);
    EXPECT_TRUE(PumpUntil([&] { return InDisplayTray(); }));
    watcher_->SetHostRegistered(true);
    EXPECT_TRUE(ShownByHost());

    // The watcher goes: the display's tray again; a new watcher takes the item again.
    watcher_.reset();
    EXPECT_TRUE(PumpUntil([&] { return InDisplayTray() && Shown(); }));
    StartWatcher();
    EXPECT_TRUE(ShownByHost());
    EXPECT_EQ(watcher_->Items().size(), 1u);

    // Deleting the icon takes it from the bus too.
    win::NotifyIconData data{owner_, kIconId, 0, 0, {}, u""};
    ASSERT_TRUE(win::ShellNotifyIcon(win::NIM_DELETE, &data));
    EXPECT_FALSE(Shown());
    std::string error;
    EXPECT_TRUE(PumpUntil([&] {
        GVariant* id = Host().Property(watcher_->Items().back(), kItemPath, kItemInterface, "Id");
        if (id) g_variant_unref(id);
        return id == nullptr;
    }));
}

TEST_F(StatusNotifierTrayTest, WithNoTrayAtAllTheIconIsNotShownUntilAHostTakesIt) {
    StartWindowSystem(/*displayTray=*/false);
    AddIcon();
    harness_->Pump();
    EXPECT_FALSE(Shown()) << "the owner knows a hidden window could not come back";
    StartWatcher();
    EXPECT_TRUE(PumpUntil([&] { return Shown(); }));
    watcher_.reset();
    EXPECT_TRUE(PumpUntil([&] { return !Shown(); }));
}

// Watchers that take the item without a host, answer late, or answer nonsense: the icon
// stays with the display's tray, and the window thread never waits for them.
TEST_F(StatusNotifierTrayTest, MisbehavingWatchersLeaveTheIconInTheDisplaysTray) {
    for (const WatcherManner manner : {WatcherManner::NoHost, WatcherManner::Slow, WatcherManner::WrongTypes}) {
        SCOPED_TRACE(static_cast<int>(manner));
        StartWatcher(manner);
        StartWindowSystem();
        const auto before = std::chrono::steady_clock::now();
        AddIcon();
        for (int i = 0; i < 100; ++i) Shown();
        EXPECT_LT(std::chrono::steady_clock::now() - before, 200ms) << "the window thread did not wait for the bus";
        // The item registers (the watcher hears of it) but no host is said to hold it.
        ASSERT_TRUE(PumpUntil([&] { return !watcher_->Items().empty(); }));
        PumpUntil([] { return false; }, std::chrono::milliseconds(desktop_bus::kCallTimeoutMs + 500));
        EXPECT_TRUE(InDisplayTray());
        EXPECT_TRUE(Shown());
        harness_->DestroyAllWindows();
        win::SetTrayService(nullptr);
        harness_.reset();
        desktop_bus::StopBusThread();
        watcher_.reset();
    }
}

}  // namespace
}  // namespace vexlo::status_notifier
