#pragma once
// The free functions with which controls and the host act on controls. All of them do
// nothing (and return 0) for a missing control, one that is not in the live-control
// registry, or one whose host window has no window record.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/gfx/rect.h"
#include "platform/win/handles.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_registry.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {

// The window record of the control's host window; none for a dead control or a window
// without record.
WindowRecord* RecordOf(const duPlugin* plugin);

// 1 when the control and every ancestor are visible.
int IsPluginShown(const duPlugin* plugin);
// The control's rectangle intersected with those of all its ancestors.
int GetVisibleRect(const duPlugin* plugin, gfx::Rect* out);
// The controls that object-typed notification parameters stand for: the record's 32-bit
// fields cannot carry an address, so the script receives these instead.
struct NotifyObjects {
    duPlugin* first = nullptr;
    duPlugin* second = nullptr;
};
// Calls the script function "<window>_<control>_<event>" and then sends message 1416
// with {code, first, second} to the host window; returns the window's answer.
intptr_t NotifyHost(duPlugin* plugin, int32_t code, int32_t first, int32_t second, NotifyObjects objects = {});
// Delivers an internal control message; 1 when handled.
int DispatchPluginMessage(duPlugin* plugin, uint32_t id, uintptr_t first, intptr_t second);
int SetPluginVisible(duPlugin* plugin, int32_t visible);
int ResizePlugin(duPlugin* plugin);
// OnRedraw first when `callHook`, then an immediate partial repaint.
int RedrawPlugin(duPlugin* plugin, int callHook);
// What a script changes is painted once, when its call has returned: inside a
// RepaintLater scope the control is only marked (OnRedraw still runs at once); outside
// one this is RedrawPlugin. A script filling a list with a hundred thousand rows then
// costs one frame, not one per row.
int InvalidatePlugin(duPlugin* plugin, int callHook);
// While one lives (the window manager opens one around every script call), InvalidatePlugin
// marks in the innermost; when that one ends, each window with controls marked in it is
// painted and presented once (one control: its partial repaint; several: the whole
// window). A nested scope paints its own marks, so a script called inside a nested loop
// still shows what it changes.
class RepaintLater {
public:
    RepaintLater();
    ~RepaintLater();
    RepaintLater(const RepaintLater&) = delete;
    RepaintLater& operator=(const RepaintLater&) = delete;
    void Mark(duPlugin* plugin);

private:
    void Paint();

    RepaintLater* outer_;
    std::vector<PluginRef> marked_;
    std::unordered_set<uint64_t> serials_;
};
// The creation budget of the skin the control's window shows; none without a script host
// that keeps one.
std::shared_ptr<CreationBudget> CreationBudgetOf(const duPlugin* plugin);
int SetPluginTimer(duPlugin* plugin, uint32_t id, uint32_t intervalMs);
int KillPluginTimer(duPlugin* plugin, uint32_t id);
int SetPluginCapture(duPlugin* plugin);
int ReleasePluginCapture(duPlugin* plugin);
duPlugin* GetCapturePlugin(duPlugin* plugin);
int AddMessageHook(duPlugin* plugin);
int RemoveMessageHook(duPlugin* plugin);
int DeletePlugin(duPlugin* plugin);
duPlugin* FindPlugin(win::Window host, const char16_t* name);
// Moves the keyboard focus, with KillFocus and SetFocus notifications.
void SetFocusPlugin(WindowRecord* record, duPlugin* plugin);
// A copy of `templatePlugin` made from its own skin element, linked in as the parent's
// first child and registered under its names followed by `number`.
duPlugin* ClonePlugin(duPlugin* templatePlugin, duPlugin* parent, WindowRecord* record, int32_t number);
// The same from the element and type a template was made from: a template deleted since
// still gives its copies (a list re-making a row it unmade).
duPlugin* CloneElement(const char16_t* type, const ElementRef& element, duPlugin* parent, WindowRecord* record,
                       int32_t number);
void RegisterClonedTree(WindowRecord* record, duPlugin* plugin, int32_t number);
void ShowTooltip(const char16_t* text, WindowRecord* record);
void HideTooltip(WindowRecord* record);

// The control a notification message (1416) names in its first parameter, when it is
// still a live control; none otherwise.
duPlugin* ResolvePlugin(uintptr_t wParam);

// Every control of the subtree, breadth first, the control itself first.
std::vector<duPlugin*> SubtreeBreadthFirst(duPlugin* plugin);

}  // namespace vexlo::ui

namespace vexlo::ui {

// The real child window of a hosted-window control ("hwndobj", "flash"), answered by the
// family that implements them; none until one is set.
using HostedWindowQuery = win::Window (*)(duPlugin* plugin);
void SetHostedWindowQuery(HostedWindowQuery query);

}  // namespace vexlo::ui
