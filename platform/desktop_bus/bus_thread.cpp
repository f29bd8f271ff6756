#include "platform/desktop_bus/bus_thread.h"

#include <glib.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vexlo::desktop_bus {
namespace {

thread_local bool tOnBusThread = false;

class BusThread {
public:
    ~BusThread() { Stop(); }

    void Post(std::function<void()> task) {
        // A task posting another one: the thread runs (or drains before it ends), and
        // mutex_ may be held by a Stop waiting for this very thread.
        if (tOnBusThread) return Invoke(std::move(task));
        std::lock_guard lock(mutex_);
        if (!loop_) Start();
        Invoke(std::move(task));
    }

    // Held for the whole stop, so that a post from another thread meanwhile starts a new
    // thread only after this one has given up the context.
    void Stop() {
        std::lock_guard lock(mutex_);
        if (!loop_) return;
        // The farewells and the quit queued behind the posted tasks, so that they still run.
        Invoke([this] {
            while (!farewells_.empty()) {
                auto farewell = std::move(farewells_.back());
                farewells_.pop_back();
                farewell();
            }
        });
        Queue(
            G_PRIORITY_LOW,
            [](gpointer data) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(data));
                return G_SOURCE_REMOVE;
            },
            loop_, nullptr);
        if (thread_.joinable()) thread_.join();
        g_main_loop_unref(loop_);
        loop_ = nullptr;
    }

    // Bus thread only.
    void AddFarewell(std::function<void()> farewell) { farewells_.push_back(std::move(farewell)); }

private:
    static void Invoke(std::function<void()> task) {
        auto* boxed = new std::function<void()>(std::move(task));
        Queue(
            G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    // Always queued on the default context, never run by the caller: GLib's own invoke
    // runs a task on the calling thread whenever that thread can take the context (just
    // before the bus thread takes it, say). The default context is where GDBus (and
    // bridges built on GLib) deliver their events; the bus thread is its only runner.
    static void Queue(int priority, GSourceFunc function, gpointer data, GDestroyNotify destroy) {
        GSource* source = g_idle_source_new();
        g_source_set_priority(source, priority);
        g_source_set_callback(source, function, data, destroy);
        g_source_attach(source, nullptr);
        g_source_unref(source);
    }

    // mutex_ held.
    void Start() {
        loop_ = g_main_loop_new(nullptr, FALSE);
        GMainLoop* loop = loop_;
        thread_ = std::thread([loop] {
            tOnBusThread = true;
            g_main_loop_run(loop);
            // Whatever is still queued (posted after the quit) runs before the context
            // is given up, so no task is silently lost.
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            tOnBusThread = false;
        });
    }

    std::mutex mutex_;
    std::vector<std::function<void()>> farewells_;  // bus thread only
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
};

BusThread& TheBusThread() {
    static BusThread thread;
    return thread;
}

}  // namespace

void PostToBusThread(std::function<void()> task) { TheBusThread().Post(std::move(task)); }

bool OnBusThread() { return tOnBusThread; }

void AtBusThreadEnd(std::function<void()> farewell) { TheBusThread().AddFarewell(std::move(farewell)); }

void StopBusThread() {
    if (tOnBusThread) return;
    TheBusThread().Stop();
}

}  // namespace vexlo::desktop_bus
