/*
 * Carries out the operations controls perform against their host window: notifications to script,
 * observer and host, message routing into control handlers, visibility, resizing, immediate or
 * batched redraws, timers, mouse capture, message hooks, deletion, focus moves, cloning and
 * tooltips. Each entry finds the control's WindowRecord through RecordOf, which fails for an
 * invalid control. Where a call can run handlers or script, it opens a DispatchScope and holds a
 * PluginRef. It then checks whether the control was deleted or the window destroyed (Live), and
 * stops if so. RepaintLater scopes nest through one static innermost pointer. While a scope is
 * open, marked controls wait and are painted when the scope ends.
 */
#include "ui/core/windows/plugin_functions.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/com/variant.h"
#include "platform/win/tooltip.h"
#include "platform/win/window_api.h"
#include "ui/core/object_model/script_host.h"
#include "ui/core/windows/accessibility_hook.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/notification_observer.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin_factory.h"
#include "ui/core/windows/plugin_tree.h"
#include "ui/core/windows/window_manager.h"

namespace vexlo::ui {
namespace {

HostedWindowQuery& HostedQuery() {
    // Null until SetHostedWindowQuery is called; while null, SetPluginVisible does not sync the
    // hosted windows.
    static HostedWindowQuery query = nullptr;
    return query;
}

// A null record counts as not live, so callers need no separate null test.
bool Live(WindowRecord* record) { return record && !record->destroyed; }

// Sign-extends each 16-bit half, so a point left of or above the origin comes through negative.
// For example, 0x0014FFFE gives x = -2 and y = 20.
int32_t LowWordSigned(uintptr_t v) { return static_cast<int16_t>(v & 0xFFFF); }
int32_t HighWordSigned(uintptr_t v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }
// Unsigned halves, used for key repeat counts, key flags and the low word of a wheel message.
uint32_t LowWord(uintptr_t v) { return static_cast<uint32_t>(v & 0xFFFF); }
uint32_t HighWord(uintptr_t v) { return static_cast<uint32_t>((v >> 16) & 0xFFFF); }

// Adapts Delete to the void* signature DeferDestruction takes.
void DeletePluginLater(void* plugin) { static_cast<duPlugin*>(plugin)->Delete(); }

// Repairs the neighbours' links and the parent's first and last child, then clears p's own links;
// p's children stay attached to p.
void Unlink(duPlugin* p) {
    duPlugin* parent = p->GetParent();
    duPlugin* prev = p->GetPreSibling();
    duPlugin* next = p->GetNextSibling();
    if (prev) prev->SetNextSibling(next);
    if (next) next->SetPreSibling(prev);
    if (parent) {
        if (parent->GetFirstChild() == p) parent->SetFirstChild(next);
        if (parent->GetLastChild() == p) parent->SetLastChild(prev);
    }
    p->SetParent(nullptr);
    p->SetPreSibling(nullptr);
    p->SetNextSibling(nullptr);
}

// The innermost RepaintLater scope, where InvalidatePlugin marks.
RepaintLater*& InnermostRepaintScope() {
    static RepaintLater* innermost = nullptr;
    return innermost;
}

// Reports a point one pixel left of and above the control's top-left corner, which lies outside
// its rectangle.
void MouseLeaveAtCorner(duPlugin* p) {
    gfx::Rect r;
    p->GetRect(&r);
    p->OnMouseLeave(r.left - 1, r.top - 1);
}

}  // namespace

void SetHostedWindowQuery(HostedWindowQuery query) { HostedQuery() = query; }

WindowRecord* RecordOf(const duPlugin* plugin) {
    // An invalid control gives null even if its window still has a record.
    if (!IsPluginValid(plugin)) return nullptr;
    return GetWindowRecord(plugin->GetHwnd());
}

duPlugin* ResolvePlugin(uintptr_t wParam) {
    // wParam carries a control's address; it is returned only while that control is still valid.
    auto* plugin = reinterpret_cast<duPlugin*>(wParam);
    return IsPluginValid(plugin) ? plugin : nullptr;
}

std::vector<duPlugin*> SubtreeBreadthFirst(duPlugin* plugin) {
    // Indexes rather than iterates, because push_back can reallocate while the loop reads. For
    // example, A with children B and C, where B has child D, gives A, B, C, D.
    std::vector<duPlugin*> order;
    if (!plugin) return order;
    order.push_back(plugin);
    for (size_t i = 0; i < order.size(); ++i) {
        for (duPlugin* c = order[i]->GetFirstChild(); c; c = c->GetNextSibling()) order.push_back(c);
    }
    return order;
}

int IsPluginShown(const duPlugin* plugin) {
    if (!IsPluginValid(plugin)) return 0;
    // Shown only if the control and each ancestor up to the root report visible.
    for (const duPlugin* p = plugin; p; p = p->GetParent()) {
        if (!p->IsVisible()) return 0;
    }
    return 1;
}

int GetVisibleRect(const duPlugin* plugin, gfx::Rect* out) {
    if (!out) return 0;
    *out = {};
    if (!IsPluginValid(plugin)) return 0;
    gfx::Rect r;
    plugin->GetRect(&r);
    // Intersects the control's rectangle with each ancestor's GetRect in turn, up to the root.
    for (const duPlugin* p = plugin->GetParent(); p; p = p->GetParent()) {
        gfx::Rect pr;
        p->GetRect(&pr);
        r = r.Intersect(pr);
    }
    *out = r;
    return 1;
}

namespace {

// Tells the trace watcher, if any, about a notification of the control.
void Observe(duPlugin* plugin, WindowRecord* record, int32_t code, int32_t first, int32_t second) {
    NotificationObserver* observer = CurrentNotificationObserver();
    if (!observer) return;
    const duPlugin* root = record->root();
    // An empty string stands for the window name when the root is invalid or has no name.
    const char16_t* window = root && IsPluginValid(root) ? root->GetName() : nullptr;
    observer->OnNotification(window ? window : u"", *plugin, code, first, second);
}

// Whether the watcher already heard of this notification when its input arrived.
enum class Observed { kNow, kAlready };

// Runs the script handler first, then the observer, then the synchronous host message. The result
// is the host's, or 0 once the control or its window is gone.
intptr_t SendNotification(duPlugin* plugin, int32_t code, int32_t first, int32_t second, NotifyObjects objects,
                          Observed observed) {
    WindowRecord* record = RecordOf(plugin);
    if (!record) return 0;
    DispatchScope scope;
    PluginRef self(plugin);
    duPlugin* root = record->root();
    const NotifyEvent event = NotifyEventOf(code);
    // A null event name means no script handler is called for this code.
    if (event.name && IsPluginValid(root) && record->windowManager) {
        // The handler name joins root, control and event names with underscores. For example,
        // "main", "ok" and "click" give "main_ok_click".
        std::u16string name = root->GetName();
        name += u'_';
        name += plugin->GetName();
        name += u'_';
        name += event.name;
        auto arg = [](ScriptArgKind kind, int32_t value, duPlugin* object) {
            switch (kind) {
                case ScriptArgKind::kInteger: return com::Variant::Int(value);
                case ScriptArgKind::kObject:
                    // The control itself, never an address made from the 32-bit field.
                    return com::Variant::Object(
                        static_cast<com::IDispatch*>(IsPluginValid(object) ? object : nullptr));
                case ScriptArgKind::kNone: break;
            }
            return com::Variant();
        };
        // Automation order: the last element is the first argument.
        com::Variant args[3] = {arg(event.second, second, objects.second), arg(event.first, first, objects.first),
                                com::Variant::Object(static_cast<com::IDispatch*>(plugin))};
        record->windowManager->CallScriptFunction(name.c_str(), 3, args);
    }
    // The script may have deleted the control or closed its window.
    if (!self.alive() || !Live(record)) return 0;
    // kAlready means DispatchPluginMessage reported this notification before the handler ran.
    if (observed == Observed::kNow) {
        Observe(plugin, record, code, first, second);
        if (!self.alive() || !Live(record)) return 0;
    }
    // The record lives on this stack frame; its address stays valid because SendMessage returns
    // only after the host handles it.
    NotificationRecord note{code, first, second};
    return win::SendMessage(plugin->GetHwnd(), kNotifyMessage, reinterpret_cast<uintptr_t>(plugin),
                            reinterpret_cast<intptr_t>(&note));
}

}  // namespace

intptr_t NotifyHost(duPlugin* plugin, int32_t code, int32_t first, int32_t second, NotifyObjects objects) {
    return SendNotification(plugin, code, first, second, objects, Observed::kNow);
}

int DispatchPluginMessage(duPlugin* plugin, uint32_t id, uintptr_t first, intptr_t second) {
    WindowRecord* record = RecordOf(plugin);
    if (!record) return 0;
    DispatchScope scope;
    PluginRef self(plugin);
    // For mouse messages, second packs the signed x in its low word and the signed y in its high
    // word.
    const auto x = LowWordSigned(static_cast<uintptr_t>(second));
    const auto y = HighWordSigned(static_cast<uintptr_t>(second));
    // The range test depends on the mouse ids running contiguously from kPluginMouseMove to
    // kPluginMouseWheel. A disabled control gets no mouse input and the call returns 0.
    const bool mouse = id >= kPluginMouseMove && id <= kPluginMouseWheel;
    if (mouse && plugin->IsDisable()) return 0;
    // A mouse notification is traced when its input arrives, the others when they are sent.
    const Observed observed = mouse && CurrentNotificationObserver() ? Observed::kAlready : Observed::kNow;
    // Checks only the control; SendNotification checks the record itself.
    auto notifyIfAlive = [&](int32_t code, int32_t a, int32_t b) {
        if (self.alive()) SendNotification(plugin, code, a, b, {}, observed);
    };
    // Reports the event before the handler when an observer is present. It returns false if the
    // observer deleted the control or closed the window, and the handler is then skipped.
    auto announce = [&](int32_t code, int32_t a, int32_t b) {
        if (observed == Observed::kAlready) Observe(plugin, record, code, a, b);
        return self.alive() && Live(record);
    };
    switch (id) {
        // The child pointer in first is passed on without a validity check.
        case kPluginChildResize: plugin->OnChildResize(reinterpret_cast<duPlugin*>(first)); return 1;
        case kPluginChildShow:
            plugin->OnChildShow(reinterpret_cast<duPlugin*>(first), static_cast<int32_t>(second));
            return 1;
        // A move calls the handler only; it is neither announced nor notified.
        case kPluginMouseMove: plugin->OnMouseMove(x, y); return 1;
        case kPluginMouseIn:
            if (!announce(kNotifyMouseIn, x, y)) return 1;
            plugin->OnMouseIn(x, y);
            notifyIfAlive(kNotifyMouseIn, x, y);
            return 1;
        case kPluginMouseLeave:
            if (!announce(kNotifyMouseLeave, 0, 0)) return 1;
            plugin->OnMouseLeave(x, y);
            notifyIfAlive(kNotifyMouseLeave, 0, 0);
            return 1;
        case kPluginMouseLDown:
            if (!announce(kNotifyMouseLDown, x, y)) return 1;
            plugin->OnMouseLDown(x, y);
            notifyIfAlive(kNotifyMouseLDown, x, y);
            return 1;
        case kPluginMouseLUp:
            if (!announce(kNotifyMouseLUp, x, y)) return 1;
            plugin->OnMouseLUp(x, y);
            notifyIfAlive(kNotifyMouseLUp, x, y);
            return 1;
        case kPluginMouseRDown:
            if (!announce(kNotifyMouseRDown, x, y)) return 1;
            plugin->OnMouseRDown(x, y);
            notifyIfAlive(kNotifyMouseRDown, x, y);
            return 1;
        case kPluginMouseRUp:
            if (!announce(kNotifyMouseRUp, x, y)) return 1;
            plugin->OnMouseRUp(x, y);
            notifyIfAlive(kNotifyMouseRUp, x, y);
            return 1;
        case kPluginMouseHover:
            if (!announce(kNotifyMouseHover, x, y)) return 1;
            plugin->OnMouseHover(x, y);
            notifyIfAlive(kNotifyMouseHover, x, y);
            return 1;
        case kPluginMouseDbClick:
            if (!announce(kNotifyMouseDbClick, x, y)) return 1;
            plugin->OnMouseDbClick(x, y);
            notifyIfAlive(kNotifyMouseDbClick, x, y);
            return 1;
        case kPluginMouseWheel:
            // The low word of first is passed unsigned and the high word signed.
            plugin->OnMouseWheel(LowWord(first), HighWordSigned(first), x, y);
            return 1;
        case kPluginTimer: plugin->OnTimer(static_cast<uint32_t>(first)); return 1;
        case kPluginKillFocus:
            // The flag is cleared before anyone hears of the change, so handlers already see the
            // control as unfocused.
            plugin->SetFocus(0);
            notifyIfAlive(kNotifyKillFocus, 0, 0);
            if (self.alive()) plugin->OnKillFocus(reinterpret_cast<duPlugin*>(first));
            if (self.alive()) RedrawPlugin(plugin, 1);
            return 1;
        case kPluginSetFocus:
            plugin->SetFocus(1);
            notifyIfAlive(kNotifySetFocus, 0, 0);
            if (self.alive()) plugin->OnSetFocus(reinterpret_cast<duPlugin*>(first));
            if (self.alive()) RedrawPlugin(plugin, 1);
            return 1;
        case kPluginPaint: {
            // first carries the draw context and second the clip rectangle; missing either returns
            // 0.
            auto* dc = reinterpret_cast<gfx::DrawContext*>(first);
            auto* clip = reinterpret_cast<const gfx::Rect*>(second);
            if (!dc || !clip) return 0;
            PaintPlugin(*clip, *dc, plugin);
            return 1;
        }
        case kPluginKeyDown:
        case kPluginKeyUp: {
            // A disabled control ignores keys: neither handler runs and the call returns 0.
            if (plugin->IsDisable()) return 0;
            const auto key = static_cast<uint32_t>(first);
            const auto repeat = LowWord(static_cast<uintptr_t>(second));
            const auto flags = HighWord(static_cast<uintptr_t>(second));
            if (id == kPluginKeyDown) plugin->OnKeyDown(key, repeat, flags);
            else plugin->OnKeyUp(key, repeat, flags);
            return 1;
        }
        default: return 0;
    }
}

int SetPluginVisible(duPlugin* plugin, int32_t visible) {
    WindowRecord* record = RecordOf(plugin);
    // Returns 0, with no notifications, when the visibility does not change.
    if (!record || visible == plugin->IsVisible()) return 0;
    DispatchScope scope;
    PluginRef self(plugin);
    plugin->SetVisible(visible);
    TellAccessibility(plugin, AccessibleChange::kShown);

    if (HostedWindowQuery query = HostedQuery()) {
        for (duPlugin* c : SubtreeBreadthFirst(plugin)) {
            // Only hwndobj and flash controls host native windows. Each such window is shown only
            // while its control is shown through every ancestor, so hiding a parent hides nested
            // windows too.
            if (!c->TypeIs(u"hwndobj") && !c->TypeIs(u"flash")) continue;
            win::Window child = query(c);
            if (win::IsWindow(child)) win::ShowWindow(child, IsPluginShown(c) ? win::SW_SHOW : win::SW_HIDE);
        }
    }

    if (duPlugin* parent = plugin->GetParent()) {
        // The parent hears before the host is notified; either may run handlers that close the
        // window.
        DispatchPluginMessage(parent, kPluginChildShow, reinterpret_cast<uintptr_t>(plugin), visible);
    }
    if (self.alive()) NotifyHost(plugin, kNotifyShowControl, visible, 0);
    if (!Live(record)) return 1;

    duPlugin* focus = record->focus.get();
    // A focus control that is now hidden, itself or through an ancestor, loses the flag and the
    // record slot, and receives a mouse leave outside its rectangle.
    if (focus && !IsPluginShown(focus)) {
        focus->SetFocus(0);
        record->focus.reset();
        MouseLeaveAtCorner(focus);
    }
    if (!Live(record)) return 1;
    if (duPlugin* hover = record->hover.get(); hover && !IsPluginShown(hover)) {
        record->hover.reset();
        // A control that was both focus and hover receives one leave, not two.
        if (hover != focus) MouseLeaveAtCorner(hover);
    }
    if (!Live(record)) return 1;
    if (duPlugin* capture = record->capture.get(); capture && !IsPluginShown(capture)) {
        // ReleasePluginCapture clears both the record's capture and the system capture.
        ReleasePluginCapture(capture);
    }
    return 1;
}

int ResizePlugin(duPlugin* plugin) {
    if (!RecordOf(plugin)) return 0;
    gfx::Rect before, after;
    plugin->GetRect(&before);
    // Resize with null recomputes the control's rectangle. The parent hears only when the
    // rectangle changed, so an unchanged layout does not cascade upward.
    plugin->Resize(nullptr);
    plugin->GetRect(&after);
    if (before != after) {
        if (duPlugin* parent = plugin->GetParent()) {
            DispatchPluginMessage(parent, kPluginChildResize, reinterpret_cast<uintptr_t>(plugin), 0);
        }
    }
    return 1;
}

int RedrawPlugin(duPlugin* plugin, int callHook) {
    WindowRecord* record = RecordOf(plugin);
    if (!record) return 0;
    DispatchScope scope;
    PluginRef self(plugin);
    // OnRedraw may delete the control or close the window, hence the check after it.
    if (callHook) plugin->OnRedraw();
    if (!self.alive() || !Live(record)) return 0;
    TellAccessibility(plugin, AccessibleChange::kContent);
    // A script call past its time leaves the picture to the end of the call.
    if (RepaintLater* later = InnermostRepaintScope(); later && ScriptCallOverdue()) {
        later->Mark(plugin);
        return 1;
    }
    // Outside an open scope, or before a script call runs overdue, the control is painted at once.
    RepaintPlugin(record, plugin);
    return 1;
}

int InvalidatePlugin(duPlugin* plugin, int callHook) {
    RepaintLater* scope = InnermostRepaintScope();
    // With no scope open this takes RedrawPlugin's path, which may paint at once.
    if (!scope) return RedrawPlugin(plugin, callHook);
    WindowRecord* record = RecordOf(plugin);
    if (!record) return 0;
    if (callHook) {
        DispatchScope dispatch;
        PluginRef self(plugin);
        plugin->OnRedraw();
        if (!self.alive() || !Live(record)) return 0;
    }
    TellAccessibility(plugin, AccessibleChange::kContent);
    // Unlike RedrawPlugin, this defers whenever a scope is open, overdue or not.
    scope->Mark(plugin);
    return 1;
}

std::shared_ptr<CreationBudget> CreationBudgetOf(const duPlugin* plugin) {
    WindowRecord* record = RecordOf(plugin);
    if (!record || !record->windowManager) return nullptr;
    ScriptHost* host = record->windowManager->scriptHost();
    // Null when the window has no manager or no script host.
    return host ? host->creationBudget() : nullptr;
}

// Pushes this scope onto the chain; the destructor pops it, so scopes must end in reverse order of
// creation, as local objects do.
RepaintLater::RepaintLater() : outer_(InnermostRepaintScope()) { InnermostRepaintScope() = this; }

RepaintLater::~RepaintLater() {
    // The outer scope is restored before painting, so invalidations made during this paint go to
    // it or paint at once.
    InnermostRepaintScope() = outer_;
    if (!marked_.empty()) Paint();
}

void RepaintLater::Mark(duPlugin* plugin) {
    // Deduplicated by serial, so a control marked twice is painted once.
    if (serials_.insert(plugin->serial()).second) marked_.emplace_back(plugin);
}

void RepaintLater::Paint() {
    std::map<WindowRecord*, std::vector<PluginRef>> byWindow;
    for (const PluginRef& ref : marked_) {
        // Controls deleted since they were marked drop out here because RecordOf fails.
        if (WindowRecord* record = RecordOf(ref.get())) byWindow[record].push_back(ref);
    }
    DispatchScope scope;
    for (auto& [record, controls] : byWindow) {
        if (!Live(record)) continue;  // an earlier window's paint may have closed this one
        // A window with one marked control repaints just that control; a window with several is
        // painted whole once. For example, two marks in window A and one in B paint all of A and
        // one control of B.
        if (controls.size() == 1) {
            if (controls.front().alive()) RepaintPlugin(record, controls.front().get());
        } else {
            PaintWindow(record, nullptr);
        }
    }
}

int SetPluginTimer(duPlugin* plugin, uint32_t id, uint32_t intervalMs) {
    WindowRecord* record = RecordOf(plugin);
    if (!record) return 0;
    // Timer ids are shared by all controls of one window.
    auto it = record->timers.find(id);
    // A timer left behind by a deleted control does not hold its identifier.
    if (it != record->timers.end() && it->second.alive()) return 0;
    // If the system timer cannot be set, the map is left unchanged.
    if (!win::SetTimer(record->hostWindow, id, intervalMs)) return 0;
    record->timers[id] = PluginRef(plugin);
    return 1;
}

int KillPluginTimer(duPlugin* plugin, uint32_t id) {
    WindowRecord* record = RecordOf(plugin);
    if (!record) return 0;
    auto it = record->timers.find(id);
    if (it == record->timers.end()) return 0;
    win::KillTimer(record->hostWindow, id);
    record->timers.erase(it);
    return 1;
}

int SetPluginCapture(duPlugin* plugin) {
    WindowRecord* record = RecordOf(plugin);
    if (!record) return 0;
    // Setting the system capture can run handlers, so the record is checked again before it is
    // used.
    win::SetCapture(record->hostWindow);
    if (!Live(record)) return 0;
    duPlugin* previous = record->capture.get();
    record->capture = PluginRef(plugin);
    // The previous holder is told after the record names the new one, including when it is the
    // same control.
    if (previous) previous->OnCaptureChanged(plugin);
    return 1;
}

int ReleasePluginCapture(duPlugin* plugin) {
    WindowRecord* record = RecordOf(plugin);
    if (!record) return 0;
    duPlugin* current = record->capture.get();
    // Cleared before the calls out, so a handler that captures again keeps its capture.
    record->capture.reset();
    // The system capture is released only while this window holds it.
    if (win::GetCapture() == record->hostWindow) win::ReleaseCapture();
    if (current && Live(record)) current->OnCaptureChanged(nullptr);
    return 1;
}

duPlugin* GetCapturePlugin(duPlugin* plugin) {
    WindowRecord* record = RecordOf(plugin);
    return record ? record->capture.get() : nullptr;
}

int AddMessageHook(duPlugin* plugin) {
    WindowRecord* record = RecordOf(plugin);
    if (!record) return 0;
    for (const PluginRef& h : record->hooks) {
        // A control already in the list returns 0 and is not added twice.
        if (h.Is(plugin)) return 0;
    }
    // Entries of deleted controls are pruned before the new one is appended.
    std::erase_if(record->hooks, [](const PluginRef& h) { return !h.alive(); });
    record->hooks.emplace_back(plugin);
    return 1;
}

int RemoveMessageHook(duPlugin* plugin) {
    WindowRecord* record = RecordOf(plugin);
    if (!record) return 0;
    // Returns the number removed, 0 when the control was not hooked.
    return static_cast<int>(std::erase_if(record->hooks, [plugin](const PluginRef& h) { return h.Is(plugin); }));
}

int DeletePlugin(duPlugin* plugin) {
    WindowRecord* record = RecordOf(plugin);
    // The window's root can never be deleted; that returns 0.
    if (!record || plugin == record->root()) return 0;
    DispatchScope scope;  // the controls are freed once no handler above can still use them
    std::vector<PluginRef> subtree;
    // Refs are taken first, so a control that an earlier OnChildDelete deleted is skipped.
    for (duPlugin* c : SubtreeBreadthFirst(plugin)) subtree.emplace_back(c);
    for (const PluginRef& ref : subtree) {
        duPlugin* c = ref.get();
        if (!c) continue;
        // Each parent hears of each child, breadth-first from the top, while the tree is still
        // intact.
        if (duPlugin* parent = c->GetParent(); IsPluginValid(parent)) parent->OnChildDelete(c);
    }
    // If handlers deleted the control or closed the window, nothing further is torn down.
    if (!IsPluginValid(plugin) || !Live(record)) return 0;
    // Held as a ref, so the accessibility notice at the end reaches the parent only if it
    // survived.
    const PluginRef parent(plugin->GetParent());
    // Only the top control is detached; its descendants keep their links until they are destroyed.
    Unlink(plugin);
    for (const PluginRef& ref : subtree) {
        duPlugin* c = ref.get();
        if (!c) continue;
        // Any focus, hover or capture slot naming a control of the subtree is cleared, so none is
        // left pointing at a deleted control.
        if (record->focus.Is(c)) record->focus.reset();
        if (record->hover.Is(c)) record->hover.reset();
        if (record->capture.Is(c)) {
            record->capture.reset();
            if (win::GetCapture() == record->hostWindow) win::ReleaseCapture();
            c->OnCaptureChanged(nullptr);
            // OnCaptureChanged may delete the control; if so, the rest of its teardown is skipped.
            if (!ref.alive()) continue;
        }
        // It is removed from z-order, names, hooks and the live set before destruction is queued,
        // so no lookup finds it afterwards.
        RemoveFromLayer(c, record->zorder.get());
        UnregisterPluginName(*record, *c);
        if (!record->hooks.empty()) std::erase_if(record->hooks, [c](const PluginRef& h) { return h.Is(c); });
        RemoveLivePlugin(c);
        DeferDestruction(&DeletePluginLater, c);
    }
    TellAccessibility(parent.get(), AccessibleChange::kChildren);
    return 1;
}

duPlugin* FindPlugin(win::Window host, const char16_t* name) {
    if (!name) return nullptr;
    WindowRecord* record = GetWindowRecord(host);
    if (!record) return nullptr;
    auto it = record->names.find(std::u16string_view(name));
    // A name whose control is no longer valid gives null.
    return it != record->names.end() && IsPluginValid(it->second) ? it->second : nullptr;
}

void SetFocusPlugin(WindowRecord* record, duPlugin* plugin) {
    // A dead window, an invalid or disabled control, or the current focus itself leaves everything
    // unchanged.
    if (!Live(record) || !IsPluginValid(plugin) || plugin->IsDisable() || record->focus.Is(plugin)) return;
    DispatchScope scope;
    PluginRef target(plugin);
    PluginRef losing = record->focus;
    // The record names the new focus before anyone hears of the change, so a handler that
    // moves the focus again starts from here; its change then supersedes this one, which
    // stops wherever it stands and leaves the newer change's result alone.
    record->focus = target;
    // Every later SetFocusPlugin bumps this counter, which is how superseded detects a newer
    // change.
    const uint64_t change = ++record->focusChanges;
    auto superseded = [&] { return !Live(record) || record->focusChanges != change; };
    // A control the focus was only on its way to (a change superseded before it was
    // told) never had the flag and hears of no loss.
    if (duPlugin* old = losing.get(); old && old->IsFocus()) {
        old->SetFocus(0);
        // The kill-focus notice carries the gaining control as its object argument.
        NotifyHost(old, kNotifyKillFocus, 0, 0, {target.get()});
        // The losing control hears of its loss even when the focus moved on meanwhile,
        // unless a newer change gave the focus back to it.
        auto stillLost = [&] { return losing.alive() && Live(record) && !old->IsFocus(); };
        if (stillLost()) old->OnKillFocus(target.get());
        if (stillLost()) RedrawPlugin(old, 1);
    }
    auto finishedOrGone = [&] {
        if (superseded()) return true;
        if (target.alive() && record->focus.Is(plugin)) return false;
        // The gaining control was deleted or hidden meanwhile: the root keeps the focus.
        if (!target.alive()) record->focus = PluginRef(record->root());
        return true;
    };
    if (finishedOrGone()) return;
    plugin->SetFocus(1);
    TellAccessibility(plugin, AccessibleChange::kFocus);
    NotifyHost(plugin, kNotifySetFocus, 0, 0, {losing.get()});
    if (finishedOrGone()) return;
    plugin->OnSetFocus(losing.get());
    if (finishedOrGone()) return;
    // Taken first: a handler may delete or move any of them.
    std::vector<PluginRef> ancestors;
    // Collected from the parent up to the root, nearest first.
    for (duPlugin* up = plugin->GetParent(); up; up = up->GetParent()) ancestors.emplace_back(up);
    for (const PluginRef& ref : ancestors) {
        if (duPlugin* up = ref.get()) up->OnFocusWithin(plugin);
        if (finishedOrGone()) return;
    }
    RedrawPlugin(plugin, 1);
    // Run once more so that a target deleted during the redraw hands the focus to the root.
    finishedOrGone();
}

duPlugin* ClonePlugin(duPlugin* templatePlugin, duPlugin* parent, WindowRecord* record, int32_t number) {
    if (!IsPluginValid(templatePlugin)) return nullptr;
    duPropertyGroup* group = templatePlugin->propertyGroup();
    if (!group) return nullptr;
    // The clone is built from the template's source element under the template's own type name.
    return CloneElement(templatePlugin->GetType(), group->source(), parent, record, number);
}

duPlugin* CloneElement(const char16_t* type, const ElementRef& element, duPlugin* parent, WindowRecord* record,
                       int32_t number) {
    if (!type || !element || !IsPluginValid(parent) || !Live(record)) return nullptr;
    // The clone joins the record's list and the parent's tree: both must be one window's,
    // or destroying the parent's window would leave a freed control in the record's list.
    if (RecordOf(parent) != record) return nullptr;
    ObjectPtr<duPlugin> created = CreatePluginByType(type);
    if (!created) return nullptr;
    created->SetParent(parent);
    // If building fails, the partly built tree is destroyed and null is returned.
    if (!BuildPluginTree(created.get(), element, record)) {
        DestroyPluginTree(created.release());
        return nullptr;
    }
    duPlugin* clone = created.release();
    // Linked before the names and creation so that OnCreate sees its place in the tree.
    duPlugin* first = parent->GetFirstChild();
    clone->SetNextSibling(first);
    clone->SetPreSibling(nullptr);
    if (first) first->SetPreSibling(clone);
    else parent->SetLastChild(clone);
    parent->SetFirstChild(clone);
    PluginRef ref(clone);
    RegisterClonedTree(record, clone, number);
    if (ref.alive()) TellAccessibility(parent, AccessibleChange::kChildren);
    // Null if OnCreate or a handler deleted the clone during registration.
    return ref.get();
}

void RegisterClonedTree(WindowRecord* record, duPlugin* plugin, int32_t number) {
    if (!Live(record) || !plugin) return;
    DispatchScope scope;
    std::vector<PluginRef> subtree;
    // The suffix is the decimal number, so 3 turns "item" into "item3" and -1 into "item-1".
    const std::u16string suffix = [number] {
        std::string digits = std::to_string(number);
        return std::u16string(digits.begin(), digits.end());
    }();
    for (duPlugin* c : SubtreeBreadthFirst(plugin)) {
        std::u16string name = c->GetName();
        name += suffix;
        // Every control of the subtree is renamed, not only the top one.
        c->SetName(name.c_str());
        AddToLayer(record->zorder.get(), c);
        RegisterPluginName(*record, *c);
        AddLivePlugin(c);
        subtree.emplace_back(c);
    }
    // OnCreate runs only after the whole subtree is renamed and registered, so a handler can find
    // its relatives by their new names. The calls stop once the window dies.
    for (const PluginRef& ref : subtree) {
        if (duPlugin* c = ref.get(); c && Live(record)) c->OnCreate();
    }
}

void ShowTooltip(const char16_t* text, WindowRecord* record) {
    // An empty text, a dead window or a missing tooltip window does nothing.
    if (!Live(record) || !text || !*text || !win::IsWindow(record->tooltip)) return;
    const win::Window host = record->hostWindow;
    // The tip tracks the cursor when the host has the child style but is parented to the desktop.
    const bool tracking = (static_cast<uint32_t>(win::GetWindowLongPtr(host, win::GWL_STYLE)) & win::WS_CHILD) &&
                          win::GetParent(host) == win::GetDesktopWindow();
    win::ToolInfo tool;
    tool.window = host;
    tool.text = text;
    if (tracking) {
        tool.flags = win::TTF_IDISHWND | win::TTF_TRACK | win::TTF_ABSOLUTE;
        tool.id = 0;
        win::SendMessage(record->tooltip, win::TTM_ADDTOOL, 0, reinterpret_cast<intptr_t>(&tool));
        gfx::Point cursor;
        win::GetCursorPos(&cursor);
        // Positioned 15 pixels right of and below the cursor, in screen coordinates, as the
        // absolute flag requires.
        win::SendMessage(record->tooltip, win::TTM_TRACKPOSITION, 0, win::MakeLParam(cursor.x + 15, cursor.y + 15));
        win::SendMessage(record->tooltip, win::TTM_TRACKACTIVATE, 1, reinterpret_cast<intptr_t>(&tool));
    } else {
        tool.flags = 0;
        // The tool covers the whole client area under id 1; TTM_POP hides any tip already on
        // screen.
        tool.id = 1;
        win::GetClientRect(host, &tool.rect);
        win::SendMessage(record->tooltip, win::TTM_ADDTOOL, 0, reinterpret_cast<intptr_t>(&tool));
        win::SendMessage(record->tooltip, win::TTM_POP, 0, 0);
    }
}

void HideTooltip(WindowRecord* record) {
    if (!Live(record) || !win::IsWindow(record->tooltip)) return;
    const win::Window host = record->hostWindow;
    // Uses the same test and tool ids as ShowTooltip, so TTM_DELTOOL removes exactly the tool that
    // was added.
    const bool tracking = (static_cast<uint32_t>(win::GetWindowLongPtr(host, win::GWL_STYLE)) & win::WS_CHILD) &&
                          win::GetParent(host) == win::GetDesktopWindow();
    win::ToolInfo tool;
    tool.window = host;
    if (tracking) {
        tool.flags = win::TTF_IDISHWND | win::TTF_TRACK | win::TTF_ABSOLUTE;
        tool.id = 0;
        win::SendMessage(record->tooltip, win::TTM_TRACKACTIVATE, 0, reinterpret_cast<intptr_t>(&tool));
    } else {
        tool.id = 1;
    }
    win::SendMessage(record->tooltip, win::TTM_DELTOOL, 0, reinterpret_cast<intptr_t>(&tool));
}

}  // namespace vexlo::ui
