#include "platform/desktop_bus/bus_thread.h"
#include "platform/desktop_bus/session_bus.h"
#include "tests/desktop_bus/private_bus.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace vexlo::desktop_bus {
namespace {

using namespace std::chrono_literals;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1); else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Asks for the session bus from the bus thread and waits for the answer on this one.
// Returns whether a connection came, and whether it answered a call to the bus itself.
struct SessionAnswer {
    bool connected = false;
    bool answered = false;
};
SessionAnswer AskForSessionBus() {
    std::promise<SessionAnswer> answer;
    PostToBusThread([&answer] {
        WithSessionBus([&answer](GDBusConnection* connection) {
            SessionAnswer result;
            result.connected = connection != nullptr;
            if (connection) {
                GVariant* id = g_dbus_connection_call_sync(
                    connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "GetId", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
                result.answered = id != nullptr;
                if (id) g_variant_unref(id);
            }
            answer.set_value(result);
        });
    });
    auto future = answer.get_future();
    EXPECT_EQ(future.wait_for(10s), std::future_status::ready);
    return future.get();
}

TEST(BusThread, RunsTasksInOrderOnItsOwnThreadAndDrainsThemWhenStopped) {
    std::mutex mutex;
    std::vector<int> order;
    bool allOnBusThread = true;
    for (int i = 0; i < 100; ++i) {
        PostToBusThread([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
            allOnBusThread = allOnBusThread && OnBusThread();
            // A task may post more; those run before the thread ends too.
            if (i == 99) PostToBusThread([&] { std::lock_guard inner(mutex); order.push_back(100); });
        });
    }
    EXPECT_FALSE(OnBusThread());
    StopBusThread();
    ASSERT_EQ(order.size(), 101u);
    for (int i = 0; i <= 100; ++i) EXPECT_EQ(order[i], i);
    EXPECT_TRUE(allOnBusThread);

    // A post after the stop starts the thread again.
    std::promise<bool> again;
    PostToBusThread([&again] { again.set_value(OnBusThread()); });
    EXPECT_TRUE(again.get_future().get());
    StopBusThread();
}

TEST(SessionBus, AddressComesFromTheEnvironmentAndNeverFromALaunchedBus) {
    {
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/some-bus");
        EXPECT_EQ(SessionBusAddress(), "unix:path=/tmp/some-bus");
    }
    char dir[] = "/tmp/vexlo-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ScopedEnv noAddress("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir);
    // No socket in the runtime folder: no bus, and none is started.
    EXPECT_EQ(SessionBusAddress(), std::nullopt);
    const SessionAnswer none = AskForSessionBus();
    EXPECT_FALSE(none.connected);

    // The user's bus socket counts once it is there.
    const std::string socketPath = std::string(dir) + "/bus";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    socketPath.copy(where.sun_path, sizeof where.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    EXPECT_EQ(SessionBusAddress(), "unix:path=" + socketPath);
    close(listener);
    unlink(socketPath.c_str());
    rmdir(dir);
    StopBusThread();
}

TEST(SessionBus, ConnectsToARealBusAndGivesUpOnOneThatNeverAnswers) {
    std::string why;
    auto bus = testing::PrivateBus::Start(&why);
    if (!bus) GTEST_SKIP() << why;
    {
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str());
        const SessionAnswer answer = AskForSessionBus();
        EXPECT_TRUE(answer.connected);
        EXPECT_TRUE(answer.answered);
    }
    StopBusThread();

    // A socket that accepts and then says nothing: the bus thread is not held past the
    // connection timeout, and reports no bus.
    char dir[] = "/tmp/vexlo-mute-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string socketPath = std::string(dir) + "/mute";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    socketPath.copy(where.sun_path, sizeof where.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    {
        const std::string mute = "unix:path=" + socketPath;
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", mute.c_str());
        const auto started = std::chrono::steady_clock::now();
        const SessionAnswer answer = AskForSessionBus();
        EXPECT_FALSE(answer.connected);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
    }
    StopBusThread();
    close(listener);
    unlink(socketPath.c_str());
    rmdir(dir);
}

}  // namespace
}  // namespace vexlo::desktop_bus
