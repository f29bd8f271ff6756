/*
 * Implements the controls' service calls as thin forwards to the window layer's plugin functions,
 * turning bool flags into the 0/1 integers those functions take and their integer answers back
 * into bool. Calls that need the window's skin record look it up with RecordOf first and do
 * nothing when there is none. Resource lookups go from that record to its window manager's
 * resource manager. An empty name gives null before any lookup is made.
 */
#include "ui/controls/shared/control_services.h"

#include "platform/win/styles.h"
#include "platform/win/window_api.h"
#include "ui/core/resources/font_resource.h"
#include "ui/core/resources/image_resource.h"
#include "ui/core/resources/res_manager.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/plugin_registry.h"
#include "ui/core/windows/window_manager.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui::controls {
namespace {

// Null when the control has no skin record or the record has no window manager, so every resource
// lookup below can fail quietly with null.
duResManager* ResourcesOf(const duPlugin& plugin) {
    WindowRecord* record = RecordOf(&plugin);
    if (!record || !record->windowManager) return nullptr;
    return record->windowManager->GetResManager();
}

duResBase* Resource(const duPlugin& plugin, std::u16string_view name, int kind) {
    if (name.empty()) return nullptr;
    duResManager* resources = ResourcesOf(plugin);
    if (!resources) return nullptr;
    // A std::u16string_view need not end in a null character, so the name is copied to give
    // GetResObj a terminated C string.
    const std::u16string key(name);
    return resources->GetResObj(key.c_str(), kind);
}

}  // namespace

bool IsAlive(const duPlugin* plugin) { return IsPluginValid(plugin); }

gfx::Rect RectOf(const duPlugin& plugin) {
    gfx::Rect r;
    plugin.GetRect(&r);
    return r;
}

gfx::Rect LocalRectOf(const duPlugin& plugin) {
    const gfx::Rect r = RectOf(plugin);
    // Keeps only the size: a control at left 40, top 10, right 140, bottom 30 gives (0, 0, 100,
    // 20).
    return {0, 0, r.width(), r.height()};
}

bool IsShownWithAncestors(const duPlugin* plugin) { return IsPluginShown(plugin) != 0; }

intptr_t Notify(duPlugin* plugin, int32_t code, int32_t first, int32_t second) {
    return NotifyHost(plugin, code, first, second);
}

void Redraw(duPlugin* plugin, bool callHook) { RedrawPlugin(plugin, callHook ? 1 : 0); }

void ShowDragTracker(duPlugin* plugin, const gfx::Rect& tracker) {
    // Without a skin record there is no window picture to present, so nothing is shown.
    if (WindowRecord* record = RecordOf(plugin)) PresentWithTracker(record, tracker);
}

void TakeFocus(duPlugin* plugin) {
    if (WindowRecord* record = RecordOf(plugin)) SetFocusPlugin(record, plugin);
}

void InvalidateHostWindow(duPlugin* plugin) { InvalidateWholeWindow(RecordOf(plugin)); }

uint32_t TakeTimerId() { return ui::TakeTimerId(); }

bool StartTimer(duPlugin* plugin, uint32_t id, uint32_t periodMs) { return SetPluginTimer(plugin, id, periodMs) != 0; }

void StopTimer(duPlugin* plugin, uint32_t id) { KillPluginTimer(plugin, id); }

void ShowTip(duPlugin* plugin, std::u16string_view text) {
    WindowRecord* record = RecordOf(plugin);
    // An empty text shows no tooltip at all, and the copy gives ShowTooltip a terminated string.
    if (!record || text.empty()) return;
    const std::u16string copy(text);
    ShowTooltip(copy.c_str(), record);
}

void HideTip(duPlugin* plugin) {
    if (WindowRecord* record = RecordOf(plugin)) HideTooltip(record);
}

bool HasTip(duPlugin* plugin) {
    WindowRecord* record = RecordOf(plugin);
    // False also when the record exists but its tooltip handle no longer names a live window.
    return record && win::IsWindow(record->tooltip);
}

duStyleGroup* StyleGroupOf(const duPlugin& plugin) {
    // Uses the control's own style name; an empty style gives null through Resource without a
    // lookup.
    return static_cast<duStyleGroup*>(Resource(plugin, plugin.GetStyle(), kResStyleGroup));
}

duStyleGroup* StyleGroupNamed(const duPlugin& plugin, std::u16string_view name) {
    return static_cast<duStyleGroup*>(Resource(plugin, name, kResStyleGroup));
}

duImage* ImageNamed(const duPlugin& plugin, std::u16string_view name) {
    return static_cast<duImage*>(Resource(plugin, name, kResImage));
}

duFont* FontNamed(const duPlugin& plugin, std::u16string_view name) {
    return static_cast<duFont*>(Resource(plugin, name, kResFont));
}

duPlugin* FindInWindow(const duPlugin& plugin, std::u16string_view name) {
    // A skin record is required even though the search itself goes by the control's window handle.
    if (name.empty() || !RecordOf(&plugin)) return nullptr;
    const std::u16string key(name);
    return FindPlugin(plugin.GetHwnd(), key.c_str());
}

void ShowPlugin(duPlugin* plugin, bool visible) { SetPluginVisible(plugin, visible ? 1 : 0); }

void ResizeAndTellParent(duPlugin* plugin) { ResizePlugin(plugin); }

bool TakeCapture(duPlugin* plugin) { return SetPluginCapture(plugin) != 0; }

void ReleaseCapture(duPlugin* plugin) {
    // Releasing only while this control holds the capture keeps the call from taking capture away
    // from another control of the same window.
    if (GetCapturePlugin(plugin) == plugin) ReleasePluginCapture(plugin);
}

bool AddHook(duPlugin* plugin) { return AddMessageHook(plugin) != 0; }

void RemoveHook(duPlugin* plugin) { RemoveMessageHook(plugin); }

// Loads the shared system arrow cursor (no module handle) and sets it at once.
void UseArrowCursor() { win::SetCursor(win::LoadCursor(0, win::IDC_ARROW)); }

}  // namespace vexlo::ui::controls
