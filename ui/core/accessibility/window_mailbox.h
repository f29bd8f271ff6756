#pragma once
// Work for the window thread from another thread: tasks go into a bounded queue and a
// posted message to a hidden window of the window thread's wakes it to run them, in any
// of its loops (pop-ups' too). The other thread never touches a control itself.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/win/handles.h"

namespace vexlo::ui {

class WindowMailbox : public std::enable_shared_from_this<WindowMailbox> {
public:
    // Window thread: makes the hidden window. None when it cannot be made.
    static std::shared_ptr<WindowMailbox> Open();
    ~WindowMailbox();
    WindowMailbox(const WindowMailbox&) = delete;
    WindowMailbox& operator=(const WindowMailbox&) = delete;

    // Any thread: queues the task; false when the queue is full or the mailbox closed.
    bool Post(std::function<void()> task);
    // Window thread: destroys the window; queued tasks are dropped, later posts refused.
    void Close();
    // Window thread: runs what is queued (the window's message does it).
    void RunQueued();

private:
    WindowMailbox() = default;
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    bool closed_ = false;
    bool wakePending_ = false;
    win::Window window_;
};

// Runs `ask` on the window thread and waits at most `waitMs` for its answer; none when
// the mailbox refused it or the window thread did not answer in time (its late answer
// is then thrown away). Never call it on the window thread.
template <typename T>
std::optional<T> AskWindowThread(WindowMailbox& mailbox, std::function<T()> ask, int waitMs) {
    struct Answer {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<T> value;
    };
    auto answer = std::make_shared<Answer>();
    const bool queued = mailbox.Post([answer, ask = std::move(ask)] {
        T value = ask();
        std::lock_guard lock(answer->mutex);
        answer->value = std::move(value);
        answer->ready.notify_all();
    });
    if (!queued) return std::nullopt;
    std::unique_lock lock(answer->mutex);
    answer->ready.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return answer->value.has_value(); });
    return std::move(answer->value);
}

}  // namespace vexlo::ui
