/*
 * Sits between a display backend that works in device pixels and callers that work in logical
 * pixels. Rectangles, regions, points and tray icons sent to the inner display are scaled up with
 * the gfx scale helpers. Screen information read from it, and input coming back from it, are
 * scaled down. When an outer sink is set, this object registers itself as the inner display's
 * input sink, so every native event passes through QueueInput before it reaches that sink. Frames
 * keep their bitmap's pixel size, and only the frame's top-left corner is scaled.
 */
#include "platform/win/detail/scaled_display.h"

#include "platform/gfx/scale.h"

#include <vector>

namespace vexlo::win::detail {

namespace {

// Rebuilds the region from its rectangles, passing the same factor for both axes.
gfx::Region ScaleRegion(const gfx::Region& region, float scale) {
    const std::vector<gfx::Rect> rects = region.Rects();
    return gfx::Region::FromRects(rects, scale, scale);
}

}  // namespace

ScaledDisplay::ScaledDisplay(std::unique_ptr<DisplayBackend> display, float scale)
    : display_(std::move(display)), scale_(scale) {}

// Detaches from the inner display so that it cannot deliver input to this object once it is gone.
ScaledDisplay::~ScaledDisplay() { display_->SetInputSink(nullptr); }

ScreenInfo ScaledDisplay::ToLogical(const ScreenInfo& screen) const {
    ScreenInfo out;
    out.size = {gfx::UnscaleFloor(screen.size.width, scale_), gfx::UnscaleFloor(screen.size.height, scale_)};
    // Windows placed inside the logical work area stay inside the device's.
    out.workArea = gfx::UnscaleRectInward(screen.workArea, scale_);
    return out;
}

ScreenInfo ScaledDisplay::Screen() const { return ToLogical(display_->Screen()); }

void ScaledDisplay::SetInputSink(InputSink* sink) {
    sink_ = sink;
    // The inner display is given this object, not the caller's sink, so conversion happens first.
    // Passing null detaches both.
    display_->SetInputSink(sink ? static_cast<InputSink*>(this) : nullptr);
}

void ScaledDisplay::QueueInput(const InputEvent& event) {
    // Without an outer sink, input is dropped here.
    if (!sink_) return;
    InputEvent logical = event;
    logical.point = gfx::UnscalePoint(event.point, scale_);
    // Only screen-change events carry screen information that needs converting. Other fields are
    // copied unchanged.
    if (event.type == InputEvent::Type::ScreenChanged) logical.screen = ToLogical(event.screen);
    sink_->QueueInput(logical);
}

NativeWindowState ScaledDisplay::ToDevice(const NativeWindowState& state) const {
    NativeWindowState out = state;
    out.rect = gfx::ScalePlacedRect(state.rect, scale_);
    // Windows without a region keep an empty optional. Every other field is copied as is.
    if (state.region) out.region = ScaleRegion(*state.region, scale_);
    return out;
}

void ScaledDisplay::CreateNativeWindow(Window window, const NativeWindowState& state) {
    display_->CreateNativeWindow(window, ToDevice(state));
}

void ScaledDisplay::UpdateNativeWindow(Window window, const NativeWindowState& state) {
    display_->UpdateNativeWindow(window, ToDevice(state));
}

// The bitmap is already device-sized, so scaling the logical width and height as well could
// disagree with its real size.
void ScaledDisplay::PresentFrame(const FrameInfo& info, const gfx::Bitmap& pixels) {
    FrameInfo device = info;
    // Where the frame's own pixels go: its size is the bitmap's.
    device.screenRect = gfx::Rect::FromXYWH(gfx::ScaleEdge(info.screenRect.left, scale_),
                                            gfx::ScaleEdge(info.screenRect.top, scale_), pixels.width(),
                                            pixels.height());
    display_->PresentFrame(device, pixels);
}

void ScaledDisplay::UpdateNativeChild(Window child, const NativeChildState& state) {
    NativeChildState device = state;
    device.client = gfx::ScalePlacedRect(state.client, scale_);
    device.shown = gfx::ScaleRect(state.shown, scale_);
    display_->UpdateNativeChild(child, device);
}

void ScaledDisplay::SetTextInputSpot(Window window, std::optional<TextInputSpot> spot) {
    // The spot arrives by value, so scaling it in place changes only this copy.
    if (spot) {
        spot->caret = gfx::ScaleRect(spot->caret, scale_);
        if (spot->area) spot->area = gfx::ScaleRect(*spot->area, scale_);
    }
    display_->SetTextInputSpot(window, spot);
}

void ScaledDisplay::WarpCursor(gfx::Point screenPoint) { display_->WarpCursor(gfx::ScalePointInto(screenPoint, scale_)); }

// Only the icon's rectangle is scaled.
TrayIconState ScaledDisplay::ToDevice(const TrayIconState& icon) const {
    TrayIconState out = icon;
    out.rect = gfx::ScaleRect(icon.rect, scale_);
    return out;
}

void ScaledDisplay::UpdateTrayIcon(const TrayIconState& icon) { display_->UpdateTrayIcon(ToDevice(icon)); }
bool ScaledDisplay::AddTrayIcon(const TrayIconState& icon) { return display_->AddTrayIcon(ToDevice(icon)); }

}  // namespace vexlo::win::detail
