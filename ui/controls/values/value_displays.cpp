/*
 * Draws three controls that only show a value, and registers the skin properties each one reads.
 * The progress bar paints its style over the whole control, then a second named style over the
 * part that ProgressFill cuts at pos_. The pie fills an ellipse in one COLORREF colour and a
 * sector in another. The LED clock starts a one-second timer in OnCreate, rewrites its text as
 * hh:mm:ss on each tick while shown, and paints each character as one cell of a horizontal image
 * strip.
 */
#include "ui/controls/values/value_displays.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/gfx/color.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/image_resource.h"
#include "ui/core/resources/style_group.h"

namespace vexlo::ui {
namespace {

// Keeps the control's alpha within a byte, so 300 becomes 255 and -5 becomes 0.
uint8_t AlphaOf(const duPlugin& plugin) {
    const int32_t a = plugin.GetAlpha();
    return static_cast<uint8_t>(a < 0 ? 0 : a > 255 ? 255 : a);
}

// Swaps a COLORREF's 0x00BBGGRR bytes into opaque ARGB and ignores the input's top byte; the pie's
// default red 0x000000FF becomes 0xFFFF0000.
gfx::Argb Opaque(uint32_t colorRef) {
    const uint32_t r = colorRef & 0xFF, g = (colorRef >> 8) & 0xFF, b = (colorRef >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace

// ---- duProgress ----------------------------------------------------------------------

gfx::Rect ProgressFill(const gfx::Rect& r, double percent, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const gfx::Rect inset{r.left + left, r.top + top, r.right - right, r.bottom - bottom};
    if (percent > 100) return inset;
    // NaN compares false everywhere: it shows nothing, like a negative position.
    if (!(percent >= 0)) return {};
    gfx::Rect f{left, top, left, r.bottom - bottom};
    if (percent == 0) return f;
    // For example, width 200 with left and right borders of 10 at 25 percent gives 180 * 25 / 100
    // + 10 = 55, so the fill runs from 10 to 55.
    const double x = static_cast<double>(r.width() - left - right) * percent / 100.0 + f.left;
    const int32_t cut = static_cast<int32_t>(x);
    // A tiny positive share still shows: at 0.1 percent x is 10.18 and cut is 10, so the right
    // edge becomes 11.
    f.right = cut == f.left ? f.left + 1 : cut;
    return f;
}

int32_t duProgress::GetPos() const {
    if (!(pos_ == pos_)) return 0;
    // Clamping before the cast matters because converting an out-of-range double to int32_t is
    // undefined behaviour; the NaN test above returns 0 for the same reason.
    return static_cast<int32_t>(std::clamp(pos_, double{INT32_MIN}, double{INT32_MAX}));
}

gfx::Rect duProgress::FilledRect(gfx::Size size) const {
    return ProgressFill({0, 0, size.width, size.height}, pos_, leftBorder_, topBorder_, rightBorder_, bottomBorder_);
}

void duProgress::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyDouble, 0, u"progresspos", &pos_);
    group->AddProperty(kPropertyInt, 0, u"leftborder", Coordinate(leftBorder_));
    group->AddProperty(kPropertyInt, 0, u"rightborder", Coordinate(rightBorder_));
    group->AddProperty(kPropertyInt, 0, u"topborder", Coordinate(topBorder_));
    group->AddProperty(kPropertyInt, 0, u"bottomborder", Coordinate(bottomBorder_));
    group->AddProperty(kPropertyStyle, 0, u"progressstyle", TextField(progressStyle_));
}

void duProgress::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect r = controls::LocalRectOf(*this);
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) {
        style->DrawWithoutText(dc, r, kStateNormal, u"", GetAlpha());
    }
    const gfx::Rect filled = FilledRect({r.width(), r.height()});
    if (filled.width() <= 0 || filled.height() <= 0) return;
    if (duStyleGroup* fill = controls::StyleGroupNamed(*this, progressStyle_.view())) {
        fill->DrawWithoutText(dc, filled, kStateNormal, u"", GetAlpha());
    }
}

// ---- duPie ---------------------------------------------------------------------------

void duPie::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyDouble, 0, u"percent", &percent_);
    group->AddProperty(kPropertyColor, 0, u"colorall", &colorAll_);
    group->AddProperty(kPropertyColor, 0, u"colorpercent", &colorPercent_);
}

void duPie::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect r = controls::LocalRectOf(*this);
    // Leaves a 3-pixel margin on every side, so a 100 by 100 control gets a 94 by 94 ellipse at
    // (3, 3); a control of 6 pixels or less draws nothing.
    const float w = static_cast<float>(r.width() - 6), h = static_cast<float>(r.height() - 6);
    if (w <= 0 || h <= 0) return;
    gfx::DrawContext::StateSaver saved(dc);
    dc.SetSmoothing(gfx::Smoothing::kAntiAlias);
    dc.FillEllipse(Opaque(colorAll_), 3, 3, w, h);
    // An unbounded or undefined percentage would make no sense as an angle.
    const double percent = std::isfinite(percent_) ? std::clamp(percent_, -100.0, 100.0) : 0.0;
    // At 25 percent the sweep is 90 degrees, starting at 270. A negative percentage gives a
    // negative sweep, and a zero sweep leaves only the full ellipse.
    const float sweep = static_cast<float>(percent * 360.0 / 100.0);
    if (sweep != 0) dc.FillPie(Opaque(colorPercent_), 3, 3, w, h, 270.0f, sweep);
}

// ---- duLEDTimer ----------------------------------------------------------------------

int32_t LedCellOf(char16_t c) {
    // '1' to '9' take cells 0 to 8, so '0' sits after '9' in the strip, at cell 9.
    if (c >= u'1' && c <= u'9') return c - u'1';
    if (c == u'0') return 9;
    if (c == u':') return 10;
    if (c == u'-') return 11;
    return 0;
}

std::u16string LedClockText(const std::tm& time) {
    char text[16];
    // Taking each field modulo 100 keeps it to two digits, so the eight characters copied below
    // are exactly hh:mm:ss; the terminating null is left out.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.tm_hour % 100, time.tm_min % 100, time.tm_sec % 100);
    return std::u16string(text, text + 8);
}

duLEDTimer::~duLEDTimer() {
    if (timerId_) controls::StopTimer(this, timerId_);
}

void duLEDTimer::RegisterControlProperty() {
    if (duPropertyGroup* group = propertyGroup()) {
        group->AddProperty(kPropertyImage, 0, u"imagefont", TextField(imageFont_));
    }
}

void duLEDTimer::OnCreate() {
    timerId_ = controls::TakeTimerId();
    controls::StartTimer(this, timerId_, 1000);
}

void duLEDTimer::OnTimer(uint32_t id) {
    // Ticks from other timers change nothing. So do ticks while IsShownWithAncestors reports the
    // clock hidden; the next shown tick sets the current time.
    if (id != timerId_ || !controls::IsShownWithAncestors(this)) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return;
    SetText(LedClockText(local).c_str());
    controls::Redraw(this, true);
}

void duLEDTimer::DrawObject(gfx::DrawContext& dc) {
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) {
        style->DrawWithoutText(dc, controls::LocalRectOf(*this), GetState(), u"", GetAlpha());
    }
    const duImage* strip = controls::ImageNamed(*this, imageFont_.view());
    if (!strip || !strip->GetHBitmap()) return;
    // The strip is split into twelve equal cells, so a 240-pixel strip gives 20-pixel cells; a
    // strip narrower than twelve pixels draws no characters.
    const int32_t cell = strip->GetWidth() / kLedCellCount;
    const int32_t height = strip->GetHeight();
    if (cell <= 0 || height <= 0) return;
    const gfx::Rect bounds = controls::LocalRectOf(*this);
    int32_t x = 0;
    for (const char16_t c : std::u16string_view(GetText())) {
        // Characters past the control's width cannot show; stop rather than walk a long text.
        if (x >= bounds.right) break;
        // For ':' (cell 10) with 20-pixel cells, the source runs from x 200 to 220 at the strip's
        // full height.
        const gfx::Rect source{cell * LedCellOf(c), 0, cell * (LedCellOf(c) + 1), height};
        dc.AlphaBlend({x, 0, x + cell, height}, *strip->GetHBitmap(), source, AlphaOf(*this));
        x += cell;
    }
}

}  // namespace vexlo::ui
