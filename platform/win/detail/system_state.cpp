/*
 * Holds the window system's shared state: it resolves handles to window and image data through
 * slot and generation, looks up classes, and works out window geometry and which window lies under
 * a screen point by walking parent chains. It also delivers sent and posted messages through
 * per-thread queues, waking the target thread or the display. A process-wide pointer tracks the
 * most recently built WindowSystem, which restores its predecessor when destroyed. Construction
 * wraps the display in a ScaledDisplay for factors above 1. The WindowSystem accessors take the
 * mutex and copy out what they return.
 */
#include "platform/win/detail/system_state.h"

#include "platform/sync/thread.h"
#include "platform/win/detail/scaled_display.h"
#include "platform/win/display_scale.h"
#include "platform/win/styles.h"
#include "platform/win/window_api.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace vexlo::win::detail {
namespace {

// The WindowSystem most recently constructed and not yet destroyed. Current() and the class-data
// helpers reach the state through it.
std::atomic<WindowSystem*> g_current{nullptr};
// Per-thread, so each thread's GetLastError sees only its own errors.
thread_local uint32_t t_lastError = 0;

}  // namespace

uint32_t NextGeneration() {
    static std::atomic<uint32_t> next{1};
    uint32_t g = next.fetch_add(1);
    // A drawn value of 0, or either of the two highest values, is replaced by the next one.
    if (g == 0 || g == 0xFFFFFFFFu || g == 0xFFFFFFFEu) g = next.fetch_add(1);  // keep clear of HWND_TOPMOST
    return g;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    // Only ASCII letters are folded. For example, u"Edit" equals u"EDIT", but other characters
    // must match exactly.
    auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

void SetLastErrorCode(uint32_t code) { t_lastError = code; }

// The returned pointer is used after the lock is released, so it stays valid only while the window
// holds that same data.
void* ClassDataOf(Window window) {
    SystemState* s = Current();
    if (!s) return nullptr;
    std::lock_guard lock(s->mutex);
    const WindowData* d = s->Find(window);
    return d ? d->classData.get() : nullptr;
}

void SetClassData(Window window, std::shared_ptr<void> data) {
    // Declared before the lock guard, so it is destroyed after the guard and the previous data's
    // destructor runs without the mutex.
    std::shared_ptr<void> old;  // released outside the lock
    SystemState* s = Current();
    if (!s) return;
    std::lock_guard lock(s->mutex);
    if (WindowData* d = s->Find(window)) {
        old = std::move(d->classData);
        d->classData = std::move(data);
    }
}

SystemState* Current() {
    WindowSystem* system = g_current.load();
    return system ? &system->state() : nullptr;
}

SystemState::SystemState(WindowSystem& ownerSystem, std::unique_ptr<DisplayBackend> displayBackend,
                         WindowSystemOptions opts)
    : owner(ownerSystem), backend(std::move(displayBackend)), options(opts) {
    // The constructing thread becomes the display thread, which WakeThread wakes through the
    // backend.
    displayThread = sync::CurrentThreadId();
    // Taken before any wrapping, so `display` always refers to the real display.
    display = backend.get();
    const float factor = backend->DisplayScale();
    // Factors of 1 or below, or above kMaxDisplayScale, leave scale at 1 with no wrapper, and
    // deviceInput stays null.
    if (factor > 1.0f && factor <= kMaxDisplayScale) {
        scale = factor;
        auto scaled = std::make_unique<ScaledDisplay>(std::move(backend), scale);
        // Taken before the move. The ScaledDisplay keeps its address because only the owning
        // pointer moves.
        deviceInput = &scaled->deviceInput();
        backend = std::move(scaled);
    }
    // Read through the wrapper, so the screen is logical. On a 1920×1080 logical screen, for
    // example, the cursor starts at (960, 540).
    screen = backend->Screen();
    cursor = {screen.size.width / 2, screen.size.height / 2};
    // Registered last, after any wrapping, so the wrapper routes native input through itself into
    // this object.
    backend->SetInputSink(this);
}

SystemState::~SystemState() {
    // The tray service talks to this object as its input sink until it is gone.
    trayService.reset();
    backend->SetInputSink(nullptr);
}

WindowData* SystemState::Find(Window window) {
    // A handle carries a slot index and a generation. A stale handle to a reused slot fails the
    // generation check, and an emptied slot has no data.
    if (!window) return nullptr;
    const uint32_t slot = window.slot();
    if (slot >= windows.size()) return nullptr;
    WindowSlot& s = windows[slot];
    if (s.generation != window.generation() || !s.data) return nullptr;
    return s.data.get();
}

const WindowData* SystemState::Find(Window window) const {
    return const_cast<SystemState*>(this)->Find(window);
}

WindowData* SystemState::FindAlive(Window window) {
    WindowData* d = Find(window);
    return d && d->stage != Stage::Destroying ? d : nullptr;
}

// Queues are created on first use. Map nodes and the owned queue do not move, so returned
// references stay valid while the entry exists.
ThreadQueue& SystemState::Queue(uint32_t thread) {
    auto& q = queues[thread];
    if (!q) {
        q = std::make_unique<ThreadQueue>();
        q->thread = thread;
    }
    return *q;
}

// For a class named "Button" and instance 5, for example, a class of instance 5 wins, then a
// system class, then any class of that name.
std::shared_ptr<ClassEntry> SystemState::FindClass(std::u16string_view name, uintptr_t instance) const {
    // Application classes of the instance first, then the system's.
    for (const auto& c : classes) {
        if (!c->system && c->info.instance == instance && EqualsIgnoringCase(c->info.name, name)) return c;
    }
    for (const auto& c : classes) {
        if (c->system && EqualsIgnoringCase(c->info.name, name)) return c;
    }
    // A class registered for another instance is still found, as process-wide classes are.
    for (const auto& c : classes) {
        if (EqualsIgnoringCase(c->info.name, name)) return c;
    }
    return nullptr;
}

ImageObject* SystemState::FindImage(uintptr_t value) {
    if (!value) return nullptr;
    // Image handles use the same slot-and-generation scheme as windows.
    const Cursor h = Cursor::FromValue(value);
    if (h.slot() >= images.size()) return nullptr;
    ImageSlot& s = images[h.slot()];
    if (s.generation != h.generation() || !s.data) return nullptr;
    return s.data.get();
}

bool SystemState::IsTopLevel(const WindowData& d) const { return !d.parent || d.parent == desktop; }

// A child's rect is relative to its parent's client area, so the parent's origin and client offset
// are added. Parent at (100,50) with client at (8,30) and child at (10,20) gives (118,100). A
// missing parent falls back to the child's own rect.
gfx::Point SystemState::WindowOrigin(const WindowData& d) const {
    if (IsTopLevel(d)) return {d.rect.left, d.rect.top};
    const WindowData* parent = Find(d.parent);
    if (!parent) return {d.rect.left, d.rect.top};
    const gfx::Point p = WindowOrigin(*parent);
    return {p.x + parent->clientInWindow.left + d.rect.left, p.y + parent->clientInWindow.top + d.rect.top};
}

gfx::Rect SystemState::WindowScreenRect(const WindowData& d) const {
    const gfx::Point o = WindowOrigin(d);
    return gfx::Rect::FromXYWH(o.x, o.y, d.rect.width(), d.rect.height());
}

gfx::Rect SystemState::ClientScreenRect(const WindowData& d) const {
    const gfx::Point o = WindowOrigin(d);
    return d.clientInWindow.Offset(o.x, o.y);
}

// Walks up the parent chain. Any hidden ancestor, or a chain that breaks before a top-level
// window, yields false.
bool SystemState::IsShown(const WindowData& d) const {
    const WindowData* w = &d;
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (IsTopLevel(*w)) return true;
        w = Find(w->parent);
    }
    return false;
}

// If the chain breaks, the last ancestor found is returned. An unknown window gives a null handle.
Window SystemState::RootOf(Window window) const {
    const WindowData* d = Find(window);
    while (d && !IsTopLevel(*d)) {
        const WindowData* p = Find(d->parent);
        if (!p) break;
        d = p;
    }
    return d ? d->handle : Window{};
}

bool SystemState::IsDescendant(Window ancestor, Window window) const {
    const WindowData* d = Find(window);
    while (d) {
        // A window counts as its own descendant.
        if (d->handle == ancestor) return true;
        if (IsTopLevel(*d)) return false;
        d = Find(d->parent);
    }
    return false;
}

namespace {

// Whether a point (window coordinates) is part of the window's shape: inside its region
// and, for a per-pixel-alpha layered window, over a pixel that is not fully transparent.
// Tooltips are never under the mouse, so a tip shown at the cursor changes nothing.
bool IsPartOfShape(const WindowData& d, gfx::Point inWindow) {
    // Windows of mouse-transparent classes are never hit.
    if (d.cls && d.cls->mouseTransparent) return false;
    if (d.region && !d.region->Contains(inWindow.x, inWindow.y)) return false;
    if (d.exStyle & WS_EX_LAYERED) {
        // Click-through layered windows, and layered windows that have not yet presented a frame,
        // are not hit.
        if (d.exStyle & WS_EX_TRANSPARENT) return false;
        if (!d.layeredPresented) return false;
        // The frame is in device pixels: the middle of the logical pixel decides.
        const float s = d.layered.scale();
        // The frame is in device pixels, so the logical pixel's centre is mapped to it. With x=10
        // and s=1.5, floor(10.5×1.5) gives device column 15.
        const int x = s == 1.0f ? inWindow.x : static_cast<int>(std::floor((inWindow.x + 0.5) * s));
        const int y = s == 1.0f ? inWindow.y : static_cast<int>(std::floor((inWindow.y + 0.5) * s));
        return gfx::AlphaOf(d.layered.pixel(x, y)) != 0;
    }
    return true;
}

}  // namespace

// A layered window's frame carries its shown children opaque (child_composition.cpp), so
// their pixels are part of its shape wherever the window's own picture is transparent.
bool SystemState::ChildCoversLayeredPoint(const WindowData& d, gfx::Point screenPoint) const {
    // The same disqualifiers as in IsPartOfShape. The region is tested in window coordinates.
    if (!(d.exStyle & WS_EX_LAYERED) || (d.exStyle & WS_EX_TRANSPARENT) || !d.layeredPresented) return false;
    if (d.region) {
        const gfx::Rect r = WindowScreenRect(d);
        if (!d.region->Contains(screenPoint.x - r.left, screenPoint.y - r.top)) return false;
    }
    if (!ClientScreenRect(d).Contains(screenPoint.x, screenPoint.y)) return false;
    // Only direct children that are alive, visible and not themselves layered count, and only if
    // their client area covers the point.
    return std::any_of(d.children.begin(), d.children.end(), [&](Window c) {
        const WindowData* cd = Find(c);
        return cd && cd->stage != Stage::Destroying && (cd->style & WS_VISIBLE) && !(cd->exStyle & WS_EX_LAYERED) &&
               ClientScreenRect(*cd).Contains(screenPoint.x, screenPoint.y);
    });
}

Window SystemState::WindowAtPoint(gfx::Point screenPoint, const std::vector<Window>& skip) const {
    auto skipped = [&](Window w) { return std::find(skip.begin(), skip.end(), w) != skip.end(); };
    // The top-level list is front first, so the frontmost window that yields a hit wins. If a
    // window yields nothing because it and its children are skipped or disabled, the search goes
    // on behind it.
    for (Window top : topLevel) {
        const WindowData* d = Find(top);
        if (!d || d->stage == Stage::Destroying || !(d->style & WS_VISIBLE) || (d->style & WS_MINIMIZE)) continue;
        const gfx::Rect r = WindowScreenRect(*d);
        if (!r.Contains(screenPoint.x, screenPoint.y)) continue;
        if (!IsPartOfShape(*d, {screenPoint.x - r.left, screenPoint.y - r.top}) &&
            !ChildCoversLayeredPoint(*d, screenPoint)) {
            continue;
        }
        // Descend into the children under the point; disabled children leave the point
        // to their parent, as the target's WindowFromPoint does.
        const WindowData* hit = skipped(top) ? nullptr : d;
        const WindowData* current = d;
        for (;;) {
            const WindowData* next = nullptr;
            const gfx::Rect client = ClientScreenRect(*current);
            // A point on the current window's frame, outside its client area, ends the descent and
            // keeps the hit found so far.
            if (!client.Contains(screenPoint.x, screenPoint.y)) break;
            for (Window c : current->children) {
                const WindowData* cd = Find(c);
                if (!cd || cd->stage == Stage::Destroying || !(cd->style & WS_VISIBLE)) continue;
                const gfx::Rect cr = WindowScreenRect(*cd);
                if (!cr.Contains(screenPoint.x, screenPoint.y)) continue;
                if (!IsPartOfShape(*cd, {screenPoint.x - cr.left, screenPoint.y - cr.top})) continue;
                next = cd;
                break;
            }
            if (!next) break;
            current = next;
            // Disabled or skipped children are still descended through, so an enabled grandchild
            // under the point can become the hit.
            if (!(next->style & WS_DISABLED) && !skipped(next->handle)) hit = next;
        }
        if (hit) return hit->handle;
    }
    return Window{};
}

void SystemState::Observe(MessageEventKind kind, Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Skips building an event when nobody is watching.
    if (!observers.empty()) Notify(observers, kind, window, message, wParam, lParam);
}

void SystemState::Notify(const std::vector<MessageObserver*>& watchers, MessageEventKind kind, Window window,
                         uint32_t message, uintptr_t wParam, intptr_t lParam) const {
    if (watchers.empty()) return;
    MessageEvent e;
    e.kind = kind;
    e.window = window;
    e.message = message;
    e.wParam = wParam;
    e.lParam = lParam;
    e.timeMs = backend->NowMs();
    // lParam is read as a NotificationRecord and copied into the event for sent and other
    // non-posted kinds, but not for posted ones.
    if (message == WM_UI_NOTIFY && lParam != 0 && kind != MessageEventKind::Posted) {
        e.notification = *reinterpret_cast<const NotificationRecord*>(lParam);
    }
    for (MessageObserver* o : watchers) o->OnMessage(e);
}

intptr_t SystemState::Send(Lock& lock, Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowData* d = Find(window);
    if (!d) {
        SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const uint32_t me = sync::CurrentThreadId();
    // Cross-thread: the message is queued on the target's incoming list, and the sender waits
    // until the target marks it done. The shared record outlives whichever side finishes first.
    if (d->thread != me) {
        auto sent = std::make_shared<SentMessage>();
        sent->window = window;
        sent->message = message;
        sent->wParam = wParam;
        sent->lParam = lParam;
        sent->senderThread = me;
        const uint32_t target = d->thread;
        Queue(target).incoming.push_back(sent);
        WakeThread(target);
        ThreadQueue& mine = Queue(me);
        while (!sent->done) {
            // While waiting, this thread handles sends addressed to itself, so two threads sending
            // to each other both make progress.
            if (RunIncomingSends(lock, mine)) continue;
            // Waiting releases the mutex. WakeThread's notify_all ends the wait, and the loop
            // rechecks done after any wake.
            mine.changed.wait(lock);
        }
        return sent->result;
    }
    // The procedure and the observers are copied before unlocking, because the procedure may
    // destroy the window or change the observer list.
    const WindowProc proc = d->proc;
    const auto watchers = observers;
    lock.unlock();
    Notify(watchers, MessageEventKind::Sent, window, message, wParam, lParam);
    const intptr_t result = proc ? proc(window, message, wParam, lParam) : DefWindowProc(window, message, wParam, lParam);
    // Retaken so that the caller's Lock is held again on return, as it was on entry.
    lock.lock();
    return result;
}

bool SystemState::RunIncomingSends(Lock& lock, ThreadQueue& queue) {
    bool ran = false;
    while (!queue.incoming.empty()) {
        std::shared_ptr<SentMessage> sent = queue.incoming.front();
        // Popped before dispatching, because the nested Send releases the lock and other threads
        // may append meanwhile. The loop also handles sends that arrive during the call.
        queue.incoming.pop_front();
        ++queue.sendDepth;
        // A window destroyed while its message waited gets result 0. The window belongs to this
        // thread, so Send calls its procedure directly.
        const intptr_t result = Find(sent->window) ? Send(lock, sent->window, sent->message, sent->wParam, sent->lParam) : 0;
        --queue.sendDepth;
        sent->result = result;
        sent->done = true;
        WakeThread(sent->senderThread);
        ran = true;
    }
    return ran;
}

bool SystemState::Post(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // A null window posts a thread message to the calling thread.
    if (!window) return PostToThread(sync::CurrentThreadId(), window, message, wParam, lParam);
    const WindowData* d = Find(window);
    if (!d) {
        SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return PostToThread(d->thread, window, message, wParam, lParam);
}

bool SystemState::PostToThread(uint32_t thread, Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Msg m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    // The time is cut to 32 bits, and the message records the cursor position at posting time.
    m.time = static_cast<uint32_t>(backend->NowMs());
    m.pt = cursor;
    Queue(thread).posted.push_back(m);
    Observe(MessageEventKind::Posted, window, message, wParam, lParam);
    WakeThread(thread);
    return true;
}

void SystemState::WakeThread(uint32_t thread) {
    ThreadQueue& q = Queue(thread);
    q.wake = true;
    q.changed.notify_all();
    // The display thread waits inside the backend rather than on the condition variable, so the
    // backend is woken as well.
    if (thread == displayThread) backend->Wake();
}

}  // namespace vexlo::win::detail

namespace vexlo::win {

WindowSystem::WindowSystem(std::unique_ptr<DisplayBackend> backend, WindowSystemOptions options)
    : state_(std::make_unique<detail::SystemState>(*this, std::move(backend), options)),
      previous_(detail::g_current.exchange(this)) {
    detail::RegisterSystemClasses(*state_);
}

WindowSystem::~WindowSystem() {
    // Windows that still exist are freed without messages, as at the end of a process:
    // the objects behind their procedures may already be gone.
    WindowSystem* expected = this;
    // Restores the predecessor only if this system is still current. A system made later is left
    // in place.
    detail::g_current.compare_exchange_strong(expected, previous_);
}

WindowSystem* WindowSystem::Current() { return detail::g_current.load(); }

uint32_t GetLastError() { return detail::t_lastError; }
void SetLastError(uint32_t code) { detail::t_lastError = code; }

DisplayBackend& WindowSystem::backend() { return *state_->display; }
float WindowSystem::scale() const { return state_->scale; }
const WindowSystemOptions& WindowSystem::options() const { return state_->options; }
// When scaled, raw device-pixel input must enter through the ScaledDisplay. Otherwise it goes
// straight to the state.
InputSink& WindowSystem::input() { return state_->deviceInput ? *state_->deviceInput : *state_; }

std::optional<int64_t> WindowSystem::NextDeadline() const {
    std::lock_guard lock(state_->mutex);
    return state_->NextDeadlineLocked(sync::CurrentThreadId());
}

bool WindowSystem::HasPendingWork() const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->queues.find(sync::CurrentThreadId());
    // A thread that never had a queue has no work.
    if (it == state_->queues.end()) return false;
    const detail::ThreadQueue& q = *it->second;
    if (!q.posted.empty() || !q.raw.empty() || !q.ready.empty() || q.quit || !q.incoming.empty()) return true;
    const int64_t now = state_->backend->NowMs();
    for (const auto& t : state_->timers) {
        if (t.thread == q.thread && t.due <= now) return true;
    }
    // Due hover tracking counts regardless of which thread the caller is.
    if (state_->tracking.window && (state_->tracking.flags & TME_HOVER) && state_->tracking.hoverDue <= now) return true;
    for (const auto& slot : state_->windows) {
        const detail::WindowData* d = slot.data.get();
        // Shown, non-layered windows of this thread with a non-empty update region still need
        // painting.
        if (d && d->thread == q.thread && !d->update.IsEmpty() && state_->IsShown(*d) && !(d->exStyle & WS_EX_LAYERED)) {
            return true;
        }
    }
    return false;
}

void WindowSystem::AddMessageObserver(MessageObserver* observer) {
    std::lock_guard lock(state_->mutex);
    state_->observers.push_back(observer);
}

void WindowSystem::RemoveMessageObserver(MessageObserver* observer) {
    std::lock_guard lock(state_->mutex);
    // Removes every registration of this observer.
    std::erase(state_->observers, observer);
}

std::vector<Cursor> WindowSystem::CursorHistory() const {
    std::lock_guard lock(state_->mutex);
    return state_->cursorHistory;
}

std::vector<Window> WindowSystem::ZOrder() const {
    std::lock_guard lock(state_->mutex);
    return state_->topLevel;
}

}  // namespace vexlo::win
