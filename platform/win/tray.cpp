/*
 * Keeps the notification icons in SystemState::tray, under the state's mutex, and hands each to
 * two possible shows: the tray service when there is one, and the display backend's tray only
 * while the service's host does not show the icon (PlaceTrayIcon). Publish sends later changes to
 * both. Positions come from each icon's order: icons sorted by order are laid out right to left
 * from the clock in the task bar band.
 */
#include "platform/win/tray.h"
#include "platform/win/tray_service.h"

#include "platform/win/detail/system_state.h"
#include "platform/win/window_api.h"

#include <algorithm>

namespace vexlo::win {

using detail::Current;
using detail::SystemState;
using detail::TrayEntry;

namespace {

constexpr int kIconSlot = 24;
constexpr int kClockWidth = 80;  // the task bar's clock sits right of the icons

// The band is the strip below the work area, or the bottom 24 pixels when that strip is thinner.
// With a 1024×768 screen and the work area ending at 738, the band is 30 high, top is 741, index 0
// gives {920, 741, 944, 765} and index 1 gives {896, 741, 920, 765}.
gfx::Rect SlotRect(const SystemState& s, size_t index) {
    const gfx::Size screen = s.screen.size;
    const gfx::Rect work = s.screen.workArea;
    int bandTop = work.bottom;
    int bandHeight = screen.height - work.bottom;
    if (bandHeight < kIconSlot) {
        bandTop = screen.height - kIconSlot;
        bandHeight = kIconSlot;
    }
    const int right = screen.width - kClockWidth - static_cast<int>(index) * kIconSlot;
    const int top = bandTop + (bandHeight - kIconSlot) / 2;
    return {right - kIconSlot, top, right, top + kIconSlot};
}

// Pointers into s.tray, valid only until the vector changes; ascending order puts the earliest
// added icon nearest the clock.
std::vector<TrayEntry*> Ordered(SystemState& s) {
    std::vector<TrayEntry*> out;
    for (auto& t : s.tray) out.push_back(&t);
    std::sort(out.begin(), out.end(), [](const TrayEntry* a, const TrayEntry* b) { return a->order < b->order; });
    return out;
}

// An icon not in the tray gets an empty rectangle.
gfx::Rect RectOf(SystemState& s, const TrayEntry& entry) {
    const auto ordered = Ordered(s);
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (ordered[i] == &entry) return SlotRect(s, i);
    }
    return {};
}

// The icon pointer stays valid while the lock is held.
TrayIconState StateOf(SystemState& s, const TrayEntry& entry) {
    TrayIconState state;
    state.window = entry.window;
    state.id = entry.id;
    state.tip = entry.tip;
    const detail::ImageObject* image = s.FindImage(entry.icon.value());
    // The state carries an image only when the handle names an image object that is an icon;
    // otherwise null.
    state.icon = image && image->isIcon ? &image->image : nullptr;
    state.rect = RectOf(s, entry);
    state.menu = entry.menu;
    return state;
}

void Publish(SystemState& s, const TrayEntry& entry) {
    const TrayIconState state = StateOf(s, entry);
    // The backend hears of the change only while it holds the icon; the service always does.
    if (entry.inDisplay) s.backend->UpdateTrayIcon(state);
    if (s.trayService) s.trayService->UpdateIcon(state);
}

}  // namespace

void SystemState::PlaceTrayIcon(TrayEntry& entry) {
    // Moves the icon to whichever side should show it: out of the display tray when the service's
    // host shows it, into it otherwise; inDisplay records whether AddTrayIcon succeeded.
    const bool serviceShows = trayService && trayService->IconShown(entry.window, entry.id);
    if (serviceShows && entry.inDisplay) {
        backend->RemoveTrayIcon(entry.window, entry.id);
        entry.inDisplay = false;
    } else if (!serviceShows && !entry.inDisplay) {
        entry.inDisplay = backend->AddTrayIcon(StateOf(*this, entry));
    }
}

void SystemState::DropTrayIcon(const TrayEntry& entry) {
    if (entry.inDisplay) backend->RemoveTrayIcon(entry.window, entry.id);
    if (trayService) trayService->RemoveIcon(entry.window, entry.id);
}

namespace {

// The icon of that owner and identifier, end() when there is none.
std::vector<TrayEntry>::iterator FindIcon(SystemState& s, Window window, uint32_t id) {
    return std::find_if(s.tray.begin(), s.tray.end(),
                        [&](const TrayEntry& t) { return t.window == window && t.id == id; });
}

// Whether anything can show the icon now or later: the display's tray, or the tray service.
bool Held(const SystemState& s, const TrayEntry& entry) { return entry.inDisplay || s.trayService != nullptr; }

}  // namespace

bool ShellNotifyIcon(uint32_t message, const NotifyIconData* data) {
    SystemState* s = Current();
    if (!s || !data) return false;
    std::lock_guard lock(s->mutex);
    auto it = FindIcon(*s, data->window, data->id);
    auto apply = [&](TrayEntry& t) {
        if (data->flags & NIF_MESSAGE) t.callbackMessage = data->callbackMessage;
        if (data->flags & NIF_ICON) t.icon = data->icon;
        // The tip keeps at most 127 characters.
        if (data->flags & NIF_TIP) t.tip = data->tip.substr(0, kNotifyTipLength);
    };
    switch (message) {
        case NIM_ADD: {
            // An existing key or a handle that is no window fails with nothing changed.
            if (it != s->tray.end() || !s->Find(data->window)) return false;
            TrayEntry t;
            t.window = data->window;
            t.id = data->id;
            // Each added icon takes the next order number, which places it left of every icon
            // before it.
            t.order = ++s->trayOrder;
            apply(t);
            s->tray.push_back(t);
            TrayEntry& added = s->tray.back();
            // The service gets the icon before placement, so IconShown can already answer for it
            // in PlaceTrayIcon.
            if (s->trayService) s->trayService->AddIcon(StateOf(*s, added));
            s->PlaceTrayIcon(added);
            // With neither the display tray holding it nor any service present, the entry is
            // removed and the add fails.
            if (!Held(*s, added)) {
                // No notification area to take it: the icon does not exist.
                s->tray.pop_back();
                return false;
            }
            return true;
        }
        case NIM_MODIFY:
            if (it == s->tray.end()) return false;
            apply(*it);
            Publish(*s, *it);
            return true;
        case NIM_DELETE: {
            if (it == s->tray.end()) return false;
            // Copied before erasing, as erase invalidates the iterator and the entry it points at.
            const TrayEntry gone = *it;
            s->tray.erase(it);
            s->DropTrayIcon(gone);
            // Every remaining icon is published again, because the slots to the left of the
            // removed one move one step right.
            for (const TrayEntry& t : s->tray) Publish(*s, t);  // the others close up
            return true;
        }
        default:
            return false;
    }
}

bool IsTrayIconShown(Window window, uint32_t id) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    auto it = FindIcon(*s, window, id);
    if (it == s->tray.end()) return false;
    return (it->inDisplay && s->backend->TrayIconShown(window, id)) ||
           (s->trayService && s->trayService->IconShown(window, id));
}

bool SetTrayIconMenu(Window window, uint32_t id, std::vector<TrayMenuItem> items) {
    SystemState* s = Current();
    if (!s) return false;
    // Items past 32 are dropped and each text cut to 127 characters, before the lock is taken.
    if (items.size() > kMaxTrayMenuItems) items.resize(kMaxTrayMenuItems);
    for (TrayMenuItem& item : items) item.text = item.text.substr(0, kNotifyTipLength);
    std::lock_guard lock(s->mutex);
    auto it = FindIcon(*s, window, id);
    if (it == s->tray.end()) return false;
    it->menu = std::move(items);
    Publish(*s, *it);
    return true;
}

void SetTrayService(std::unique_ptr<TrayService> service) {
    SystemState* s = Current();
    if (!s) return;
    std::unique_ptr<TrayService> previous;
    {
        std::lock_guard lock(s->mutex);
        previous = std::move(s->trayService);
        s->trayService = std::move(service);
        // Each existing icon is handed to the new service and then placed again, so icons go back
        // to the display tray when the new service does not show them or there is none.
        for (TrayEntry& t : s->tray) {
            if (s->trayService) s->trayService->AddIcon(StateOf(*s, t));
            s->PlaceTrayIcon(t);
        }
    }
    // The old service may wait for its thread to let go of the input sink, which takes
    // the lock.
    previous.reset();
}

std::vector<TrayIconInfo> GetTrayIcons() {
    SystemState* s = Current();
    if (!s) return {};
    std::lock_guard lock(s->mutex);
    std::vector<TrayIconInfo> out;
    // In slot order, each with its current task bar rectangle.
    for (TrayEntry* t : Ordered(*s)) {
        out.push_back({t->window, t->id, t->callbackMessage, t->icon, t->tip, RectOf(*s, *t)});
    }
    return out;
}

bool GetTrayIconRect(Window window, uint32_t id, gfx::Rect* rect) {
    SystemState* s = Current();
    if (!s || !rect) return false;
    std::lock_guard lock(s->mutex);
    auto it = FindIcon(*s, window, id);
    if (it == s->tray.end()) return false;
    *rect = RectOf(*s, *it);
    return true;
}

}  // namespace vexlo::win
