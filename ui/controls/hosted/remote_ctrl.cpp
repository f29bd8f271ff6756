/*
 * Keeps two named scroll bars in step with a remote surface size and the size of a named hwndobj's
 * window, and reports the resulting offsets to the host as kNotifyRemoteOffset. SetRemoteSize does
 * the work. Resize repeats it with the stored size, and scroll messages update one offset and
 * report again. The three names are stored as properties and looked up on every use, so a bar that
 * cannot be found leaves its offset unchanged.
 */
#include "ui/controls/hosted/remote_ctrl.h"

#include <algorithm>

#include "platform/win/window_api.h"
#include "ui/controls/hosted/hwnd_obj.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/scroll/scroll_protocol.h"
#include "ui/controls/scroll/scroll_view.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {

void duRemoteCtrl::SetVertScrollBar(const char16_t* v) { StoreName(vertBar_, v); }
void duRemoteCtrl::SetHorzScrollBar(const char16_t* v) { StoreName(horzBar_, v); }
void duRemoteCtrl::SetHwndObj(const char16_t* v) { StoreName(hwndObj_, v); }

// Example: with remote 1000 and view 300, the bar gets range 1000 and page 300, so its last
// position is 700; a position of 850 is pulled back to 700.
int32_t duRemoteCtrl::FitBar(duScroll* bar, int32_t remote, int32_t view, int32_t offset) {
    if (!bar) return offset;
    bar->SetMaxPos(remote);
    bar->SetPage(view);
    // A surface that fits the view leaves nothing to scroll: the position goes back to 0
    // rather than pointing past the surface's end.
    const int32_t last = std::max(remote - view, 0);
    if (bar->GetPos() > last) bar->SetPos(last);
    controls::Redraw(bar, true);
    // The returned offset is the bar's position after clamping, so it can differ from the offset
    // passed in.
    return bar->GetPos();
}

void duRemoteCtrl::SetRemoteSize(int32_t width, int32_t height) {
    remoteWidth_ = std::max(width, 0);
    remoteHeight_ = std::max(height, 0);
    gfx::Rect view;
    // Only the width and height of the held window's rectangle are used, so its screen coordinates
    // do not matter.
    if (const win::Window held = HeldWindowOf(controls::FindInWindow(*this, hwndObj_.c_str()))) {
        win::GetWindowRect(held, &view);
    }
    // FitBar moves and redraws a bar. Each alive check stops the work before the next bar is
    // fitted or the host is notified once this control no longer exists.
    PluginRef self(this);
    xOffset_ = FitBar(ScrollBarNamed(*this, horzBar_.c_str()), remoteWidth_, view.width(), xOffset_);
    if (!self.alive()) return;
    yOffset_ = FitBar(ScrollBarNamed(*this, vertBar_.c_str()), remoteHeight_, view.height(), yOffset_);
    if (!self.alive()) return;
    controls::Notify(this, kNotifyRemoteOffset, xOffset_, yOffset_);
}

void duRemoteCtrl::Resize(const gfx::Rect* parent) {
    duPlugin::Resize(parent);
    // Fits the bars again with the stored remote size, because the held window may have changed
    // size; this also sends code 52 again.
    SetRemoteSize(remoteWidth_, remoteHeight_);
}

void duRemoteCtrl::OnScroll(int32_t code, int32_t position, int32_t& offset) {
    // ApplyScrollCode updates the offset in place; only a result of kRepaint reports the new
    // offsets to the host.
    if (ApplyScrollCode(code, position, offset) != OffsetChange::kRepaint) return;
    controls::Notify(this, kNotifyRemoteOffset, xOffset_, yOffset_);
}

// Each bar drives its own offset by reference: vertical moves yOffset_, horizontal moves xOffset_.
void duRemoteCtrl::OnVScroll(int32_t code, int32_t position) { OnScroll(code, position, yOffset_); }
void duRemoteCtrl::OnHScroll(int32_t code, int32_t position) { OnScroll(code, position, xOffset_); }

void duRemoteCtrl::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyControlName, 0, u"vertscrollbar", TextField(vertBar_));
    group->AddProperty(kPropertyControlName, 0, u"horzscrollbar", TextField(horzBar_));
    group->AddProperty(kPropertyControlName, 0, u"hwndobj", TextField(hwndObj_));
}

void duRemoteCtrl::DrawObject(gfx::DrawContext& dc) {
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) {
        const gfx::Rect r = controls::RectOf(*this);
        // The style is drawn in a rectangle at the origin with the control's size, that is, in the
        // control's own coordinates.
        style->Draw(dc, {0, 0, r.width(), r.height()}, GetState(), GetText(), GetAlpha());
    }
}

}  // namespace vexlo::ui
