/*
 * Queues tasks under a mutex from any thread and wakes the window thread with one posted message
 * per batch; the hidden window's procedure finds the mailbox through a weak pointer and runs the
 * batch.
 */
#include "ui/core/accessibility/window_mailbox.h"

#include "platform/win/messages.h"
#include "platform/win/styles.h"
#include "platform/win/types.h"
#include "platform/win/window_api.h"
#include "ui/core/accessibility/accessibility_limits.h"

namespace vexlo::ui {
namespace {

constexpr char16_t kMailboxClass[] = u"VexloAccessibilityMailbox";
constexpr uint32_t kRunQueued = win::WM_APP + 0x2A1;

// The window's mailbox, held weakly: a message arriving after the mailbox went is ignored.
std::weak_ptr<WindowMailbox>& Current() {
    static std::weak_ptr<WindowMailbox> current;
    return current;
}

intptr_t MailboxProc(win::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == kRunQueued) {
        if (auto mailbox = Current().lock()) mailbox->RunQueued();
        return 0;
    }
    return win::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

std::shared_ptr<WindowMailbox> WindowMailbox::Open() {
    win::WindowClass c;
    c.proc = &MailboxProc;
    c.name = kMailboxClass;
    win::RegisterClass(c);  // an existing class (an earlier mailbox) is as good
    std::shared_ptr<WindowMailbox> mailbox(new WindowMailbox());
    // Never shown: a target for posted messages only.
    mailbox->window_ = win::CreateWindowEx(win::WS_EX_TOOLWINDOW | win::WS_EX_NOACTIVATE, kMailboxClass, u"", win::WS_POPUP,
                                           0, 0, 0, 0, win::Window(), 0, 0, nullptr);
    if (!mailbox->window_) return nullptr;
    // A later Open replaces the mailbox the window procedure reaches.
    Current() = mailbox;
    return mailbox;
}

WindowMailbox::~WindowMailbox() = default;

bool WindowMailbox::Post(std::function<void()> task) {
    bool wake = false;
    win::Window target;
    {
        std::lock_guard lock(mutex_);
        if (closed_ || tasks_.size() >= kMaxPendingWindowTasks) return false;
        tasks_.push_back(std::move(task));
        // Only the first task since the last run posts a message; later ones ride on it until
        // RunQueued clears the flag.
        wake = !wakePending_;
        wakePending_ = true;
        target = window_;
    }
    // Posted outside the lock, so the mutex is never held across the system call.
    if (wake && !win::PostMessage(target, kRunQueued, 0, 0)) {
        std::lock_guard lock(mutex_);
        wakePending_ = false;
        tasks_.clear();
        return false;
    }
    return true;
}

void WindowMailbox::RunQueued() {
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue lets the tasks run without the lock, so a task may post again;
        // its task goes to the fresh queue with a fresh wake.
        tasks.swap(tasks_);
        wakePending_ = false;
    }
    for (auto& task : tasks) task();
}

void WindowMailbox::Close() {
    {
        std::lock_guard lock(mutex_);
        // Set first, so posts from other threads fail from here on, before the window goes.
        closed_ = true;
        tasks_.clear();
    }
    win::Window window;
    {
        std::lock_guard lock(mutex_);
        window = window_;
        window_ = {};
    }
    if (win::IsWindow(window)) win::DestroyWindow(window);
}

}  // namespace vexlo::ui
