/*
 * Provides the pieces shared by buttons: drawing an icon, registering the icon, tooltip, autosize
 * and fade properties, and a timer-driven cross-fade between two states. PrepareFade sets the
 * speeds and starting states and takes the timer id that the later calls use. FadeOrRedraw either
 * redraws at once or starts a fade and its timer. Tick advances the fade, redraws and stops the
 * timer once the fade is done. While fadeState.fading is set, DrawStyle paints the old and new
 * states at their fade alphas, and the plain state otherwise.
 */
#include "ui/controls/shared/button_parts.h"

#include <algorithm>

#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/resources/draw_helpers.h"
#include "ui/core/resources/image_resource.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {
namespace {

int32_t IconOrigin(int32_t position, int32_t controlSize, int32_t iconSize, IconAnchor minusOne) {
    // Only −1 is automatic; any other value, negative ones included, is taken as it stands.
    if (position != -1) return position;
    // With a control of 100 and an icon of 16, centring gives (100 − 16) / 2 = 42 and the far end
    // gives 84.
    return minusOne == IconAnchor::kCentre ? (controlSize - iconSize) / 2 : controlSize - iconSize;
}

// For example, 300 becomes 255 and −5 becomes 0.
uint8_t ToAlpha(int32_t alpha) { return static_cast<uint8_t>(std::clamp(alpha, 0, 255)); }

}  // namespace

void DrawIcon(const duPlugin& plugin, gfx::DrawContext& dc, const IconPlacement& icon, IconAnchor minusOne, bool grey,
              int32_t alpha) {
    // An empty name, a missing image or an image without a bitmap draws nothing.
    if (icon.image.empty()) return;
    const duImage* image = controls::ImageNamed(plugin, icon.image.view());
    if (!image || !image->GetHBitmap()) return;
    const gfx::Rect local = controls::LocalRectOf(plugin);
    const int32_t x = IconOrigin(icon.x, local.width(), icon.width, minusOne);
    const int32_t y = IconOrigin(icon.y, local.height(), icon.height, minusOne);
    const gfx::Rect dest = gfx::Rect::FromXYWH(x, y, icon.width, icon.height);
    if (grey) {
        ObjectPtr<duImage> copy = image->CreateGrayCopy();
        // If the grey copy cannot be made, nothing is drawn; there is no fallback to the coloured
        // image.
        if (!copy) return;
        // The whole source image is stretched into the icon's width and height.
        StretchImage(copy.get(), dc, dest, {0, 0, copy->GetWidth(), copy->GetHeight()}, ToAlpha(alpha));
        return;
    }
    StretchImage(image, dc, dest, {0, 0, image->GetWidth(), image->GetHeight()}, ToAlpha(alpha));
}

void ButtonCommon::RegisterIconProperties(duPropertyGroup& group) {
    group.AddProperty(kPropertyImage, 0, u"icon", TextField(icon.image));
    group.AddProperty(kPropertyInt, 0, u"iconx", Coordinate(icon.x));
    group.AddProperty(kPropertyInt, 0, u"icony", Coordinate(icon.y));
    group.AddProperty(kPropertyInt, 0, u"iconwidth", Coordinate(icon.width));
    group.AddProperty(kPropertyInt, 0, u"iconheight", Coordinate(icon.height));
}

void ButtonCommon::RegisterTooltipProperty(duPropertyGroup& group) {
    group.AddProperty(kPropertyText, 0, u"tooltip", TextField(tooltip));
}

void ButtonCommon::RegisterAutosizeProperties(duPropertyGroup& group) {
    // fixLeft and fixRight are added around the measured text width when autosize is on.
    group.AddProperty(kPropertyBool, 0, u"autosize", &autosize);
    group.AddProperty(kPropertyInt, 0, u"fixleft", Coordinate(fixLeft));
    group.AddProperty(kPropertyInt, 0, u"fixright", Coordinate(fixRight));
}

void ButtonCommon::RegisterFadeProperties(duPropertyGroup& group) {
    group.AddProperty(kPropertyBool, 0, u"fade", &fade);
    group.AddProperty(kPropertyInt, 0, u"fadeinspeed", &fadeInSpeed);
    group.AddProperty(kPropertyInt, 0, u"fadeoutspeed", &fadeOutSpeed);
}

void ButtonCommon::PrepareFade() {
    // A negative speed would never reach its limit and keep the timer running for ever.
    fadeInSpeed = FadeSpeedOrDefault(fadeInSpeed, kDefaultFadeInSpeed);
    fadeOutSpeed = FadeSpeedOrDefault(fadeOutSpeed, kDefaultFadeOutSpeed);
    // Both states start at normal, so the first fade begins from the normal look.
    fadeState.newState = fadeState.oldState = kStateNormal;
    // The timer id is taken once here and reused by every later fade.
    fadeState.timerId = controls::TakeTimerId();
}

void ButtonCommon::Autosize(duPlugin& plugin, std::u16string_view text) const {
    if (!autosize) return;
    const duStyleGroup* style = controls::StyleGroupOf(plugin);
    if (!style) return;
    gfx::Size size;
    style->MeasureText(plugin.GetState(), text, &size);
    // Saturating adds keep large paddings from overflowing the width.
    plugin.SetPosWidth(gfx::SaturatingAdd(gfx::SaturatingAdd(fixLeft, size.width), fixRight));
    controls::ResizeAndTellParent(&plugin);
}

void ButtonCommon::ShowTooltip(duPlugin& plugin) const {
    if (!tooltip.empty()) controls::ShowTip(&plugin, tooltip.view());
}

void ButtonCommon::FadeOrRedraw(duPlugin& plugin, uint32_t from, uint32_t to) {
    if (!fade) {
        controls::Redraw(&plugin, true);
        return;
    }
    fadeState.Start(from, to, plugin.GetAlpha());
    // Stopping before starting restarts the timer cleanly when a fade is already running.
    controls::StopTimer(&plugin, fadeState.timerId);
    controls::StartTimer(&plugin, fadeState.timerId, kFadeTickMs);
    // The fade's first step shows now, not a tick later: until then the window would show
    // a look the control no longer has. (Without the redraw hook, which would end the fade.)
    controls::Redraw(&plugin, false);
}

void ButtonCommon::Tick(duPlugin& plugin, uint32_t timerId) {
    if (timerId != fadeState.timerId) return;
    // A tick after the fade ended, or after fading was turned off, only stops the timer.
    if (!fadeState.fading || !fade) {
        controls::StopTimer(&plugin, timerId);
        return;
    }
    const bool done = fadeState.Step(fadeInSpeed, fadeOutSpeed);
    controls::Redraw(&plugin, false);
    // The timer is stopped only if the plugin is still alive after the redraw.
    if (done && controls::IsAlive(&plugin)) controls::StopTimer(&plugin, timerId);
}

void ButtonCommon::StopFade(duPlugin& plugin) {
    if (!fadeState.fading) return;
    // Clearing the flag makes DrawStyle go back to the plain state.
    fadeState.fading = false;
    controls::StopTimer(&plugin, fadeState.timerId);
}

void ButtonCommon::DrawStyle(const duPlugin& plugin, gfx::DrawContext& dc, const gfx::Rect& rect) const {
    duStyleGroup* style = controls::StyleGroupOf(plugin);
    if (!style) return;
    const std::u16string_view text = plugin.GetText();
    if (fadeState.fading) {
        // The old look at its alpha, the new look at its alpha, then the text once on top at the
        // control's alpha, so the text is not drawn twice.
        style->DrawWithoutText(dc, rect, fadeState.oldState, text, fadeState.oldAlpha);
        style->DrawWithoutText(dc, rect, fadeState.newState, text, fadeState.newAlpha);
        style->DrawTextOnly(dc, rect, fadeState.newState, text, plugin.GetAlpha());
    } else {
        // When no fade is running, the current state is drawn plainly.
        style->Draw(dc, rect, plugin.GetState(), text, plugin.GetAlpha());
    }
}

}  // namespace vexlo::ui
