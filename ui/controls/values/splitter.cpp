/*
 * Implements a bar that resizes the two named controls on either side of it. A press on the bar
 * starts a drag under capture; moves only show a tracker rectangle, clamped so each neighbour
 * keeps its minimum pixels, and the release turns the distance into one Move. Move changes the
 * first neighbour's extent by the delta, puts the bar right after it and the second neighbour
 * right after the bar, each in the terms of its anchor mode, resizes each in turn and then
 * notifies the host. Both neighbours are looked up by name on each event, and if either is missing
 * the mouse events and Move do nothing.
 */
#include "ui/controls/values/splitter.h"

#include <algorithm>
#include <cstdint>

#include "platform/gfx/rect.h"
#include "platform/win/window_api.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {
namespace {

// One axis of a rectangle, so the horizontal and vertical moves share one body.
struct Axis {
    // True picks top, bottom, height and y; false picks left, right, width and x.
    bool vertical;
    int32_t Lead(const gfx::Rect& r) const { return vertical ? r.top : r.left; }
    int32_t Trail(const gfx::Rect& r) const { return vertical ? r.bottom : r.right; }
    int32_t Extent(const gfx::Rect& r) const { return vertical ? r.height() : r.width(); }
    int32_t Of(gfx::Point p) const { return vertical ? p.y : p.x; }
    int32_t Anchor(const duPlugin& p) const { return vertical ? p.GetVertAnchor() : p.GetHorzAnchor(); }
    void SetAnchor(duPlugin& p, int32_t v) const { vertical ? p.SetVertAnchor(v) : p.SetHorzAnchor(v); }
    int32_t Offset(const duPlugin& p) const { return vertical ? p.GetPosTop() : p.GetPosLeft(); }
    void SetOffset(duPlugin& p, int32_t v) const { vertical ? p.SetPosTop(v) : p.SetPosLeft(v); }
    void SetFar(duPlugin& p, int32_t v) const { vertical ? p.SetPosBottom(v) : p.SetPosRight(v); }
    void SetSize(duPlugin& p, int32_t v) const { vertical ? p.SetPosHeight(v) : p.SetPosWidth(v); }
};

// Gives a neighbour a new extent in the terms of its anchor mode: a size for fixed modes,
// a percentage of the parent for the percentage mode (whole percents, so the neighbour
// may land a few pixels off; the bar follows where it really ends), the far offset when
// stretched.
void SetExtent(const Axis& axis, duPlugin& p, int32_t extent, int32_t lead, const gfx::Rect& parent) {
    // Each neighbour's anchor mode decides which attribute carries the new extent.
    switch (axis.Anchor(p)) {
        case 0:
        case 3: axis.SetSize(p, extent); break;
        case 1: {
            const int64_t whole = axis.Extent(parent);
            // Parent 800, extent 300: (30000 + 400) / 800 = 38 percent, rounded half up; a parent
            // without extent leaves the size unchanged.
            if (whole > 0) axis.SetSize(p, static_cast<int32_t>((int64_t{extent} * 100 + whole / 2) / whole));
            break;
        }
        // Parent ending at 800, neighbour from 100 and 300 long: the far offset is 400.
        case 2: axis.SetFar(p, axis.Trail(parent) - (lead + extent)); break;
        // Any other mode keeps its attributes.
        default: break;
    }
}

// The rectangle a parentless control lays itself out in: its window's client area.
gfx::Rect ParentRect(const duPlugin& p) {
    // With a parent, the parent's rectangle; otherwise the window's client area, which starts at
    // 0.
    if (const duPlugin* parent = p.GetParent()) return controls::RectOf(*parent);
    gfx::Rect client;
    win::GetClientRect(p.GetHwnd(), &client);
    return client;
}

}  // namespace

void duSplitter::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyInt, 0, u"firstminpixel", Coordinate(firstMinPixel_));
    group->AddProperty(kPropertyInt, 0, u"secondminpixel", Coordinate(secondMinPixel_));
    group->AddProperty(kPropertyControlName, 0, u"firstpluginname", TextField(firstName_));
    group->AddProperty(kPropertyControlName, 0, u"secondpluginname", TextField(secondName_));
    group->AddProperty(kPropertyBool, 0, u"vert", &vert_);
    group->AddProperty(kPropertyBool, 0, u"dockfirst", &dockFirst_);
}

void duSplitter::OnMouseLDown(int32_t x, int32_t y) {
    // A drag starts only when both neighbours exist and the point lies on the bar.
    if (!controls::FindInWindow(*this, firstName_.view()) || !controls::FindInWindow(*this, secondName_.view())) return;
    const gfx::Rect r = controls::RectOf(*this);
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return;
    press_ = {x, y};
    // The tracker starts empty; the first move sets it.
    tracking_ = {};
    dragging_ = true;
    SetState(kStatePress);
    controls::TakeCapture(this);
    controls::Redraw(this, true);
}

void duSplitter::OnMouseMove(int32_t x, int32_t y) {
    duPlugin* first = controls::FindInWindow(*this, firstName_.view());
    duPlugin* second = controls::FindInWindow(*this, secondName_.view());
    if (!first || !second) return;
    // Any move while both neighbours exist turns a normal bar to hover.
    if (stateField() == kStateNormal) {
        SetState(kStateOver);
        controls::Redraw(this, true);
    }
    if (!dragging_) return;
    const Axis axis{vert_ != 0};
    const gfx::Rect self = controls::RectOf(*this);
    // The bar may not begin before the first neighbour's leading edge plus its minimum.
    const int32_t lowest = axis.Lead(controls::RectOf(*first)) + firstMinPixel_;
    // The bar may not end past the second neighbour's trailing edge minus its minimum.
    const int32_t highest = axis.Trail(controls::RectOf(*second)) - secondMinPixel_;
    // The bar follows the mouse by its distance from the press: bar at 300, pressed at 305, mouse
    // at 350 gives 345.
    int32_t lead = axis.Lead(self) + axis.Of({x, y}) - axis.Of(press_);
    // The far limit first, so that a bar with no room left stays at the first limit.
    lead = std::min(lead, highest - axis.Extent(self));
    // Lowest 50, highest 600, a bar 6 thick: lead is at most 594, then at least 50; when the two
    // cross, 50 wins.
    lead = std::max(lead, lowest);
    // A copy of the bar shifted only along the axis.
    tracking_ = self;
    if (axis.vertical) {
        tracking_.top = lead;
        tracking_.bottom = lead + self.height();
    } else {
        tracking_.left = lead;
        tracking_.right = lead + self.width();
    }
    // Only the picture on the screen carries the tracker: the previous one goes with it.
    controls::ShowDragTracker(this, tracking_);
}

void duSplitter::OnMouseLUp(int32_t x, int32_t y) {
    duPlugin* first = controls::FindInWindow(*this, firstName_.view());
    duPlugin* second = controls::FindInWindow(*this, secondName_.view());
    if (!first || !second) return;
    const PluginRef self(this);
    if (dragging_) {
        // Cleared before releasing capture, so OnCaptureChanged finds no drag to cancel.
        dragging_ = false;
        controls::ShowDragTracker(this, {});
        controls::ReleaseCapture(this);
        // Releasing the capture can reach other code; the rest runs only if the control still
        // exists.
        if (!self.alive()) return;
        const Axis axis{vert_ != 0};
        const gfx::Rect bar = controls::RectOf(*this);
        const int32_t pressed = axis.Of(press_);
        const int32_t released = axis.Of({x, y});
        // The release point clamped like the tracker, in press-relative terms: bar at 300, pressed
        // at 305, first neighbour from 0 with minimum 50 gives stop at least 55, so a release at
        // 20 becomes 55.
        int32_t stop = std::max(released, pressed + axis.Lead(controls::RectOf(*first)) + firstMinPixel_ - axis.Lead(bar));
        // The far limit applies only when moving toward the second neighbour.
        if (released > pressed) {
            stop = std::min(stop, pressed + axis.Trail(controls::RectOf(*second)) - secondMinPixel_ - axis.Trail(bar));
        }
        // The press at 305 and stop 55 give delta 250: the first neighbour shrinks by 250 and the
        // bar lands at 50; a negative delta grows it.
        Move(pressed - stop, axis.vertical);
        if (!self.alive()) return;
    }
    SetState(kStateNormal);
    // The neighbours changed too, so the whole window is repainted.
    controls::InvalidateHostWindow(this);
}

void duSplitter::OnCaptureChanged(duPlugin* newCapture) {
    // Another control (or another window) took the mouse: the drag ends where it began.
    if (!dragging_ || newCapture == this) return;
    // No Move is made: the neighbours keep their sizes.
    dragging_ = false;
    tracking_ = {};
    controls::ShowDragTracker(this, {});
    SetState(kStateNormal);
    controls::InvalidateHostWindow(this);
}

void duSplitter::OnMouseLeave(int32_t, int32_t) {
    SetState(kStateNormal);
    controls::Redraw(this, true);
}

// A positive delta moves the bar toward the leading edge, shrinking the first neighbour.
void duSplitter::MoveHorizontally(int32_t delta) { Move(delta, false); }

void duSplitter::MoveVertically(int32_t delta) { Move(delta, true); }

void duSplitter::Move(int32_t delta, bool vertical) {
    duPlugin* first = controls::FindInWindow(*this, firstName_.view());
    duPlugin* second = controls::FindInWindow(*this, secondName_.view());
    if (!first || !second) return;
    const Axis axis{vertical};
    const gfx::Rect parent = ParentRect(*this);

    const gfx::Rect a = controls::RectOf(*first);
    // A neighbour never gets a negative size, however far a script moves the bar.
    const int32_t newExtent = std::max(axis.Extent(a) - delta, 0);
    // The first neighbour keeps its leading edge; only its extent changes.
    SetExtent(axis, *first, newExtent, axis.Lead(a), parent);
    // Resized now, because the bar's offset below is read from its new rectangle.
    controls::ResizeAndTellParent(first);

    // A bar in another anchor mode is set to mode 0 with its current extent as size, so changing
    // its offset moves it without resizing it.
    if (axis.Anchor(*this) != 0) {
        axis.SetAnchor(*this, 0);
        axis.SetSize(*this, axis.Extent(controls::RectOf(*this)));
    }
    // The bar starts where the first neighbour now ends, relative to the parent's leading edge.
    axis.SetOffset(*this, axis.Trail(controls::RectOf(*first)) - axis.Lead(parent));
    controls::ResizeAndTellParent(this);

    const gfx::Rect bar = controls::RectOf(*this);
    const gfx::Rect b = controls::RectOf(*second);
    // The bar's trailing edge relative to the parent, not below 0.
    const int32_t n = std::max(axis.Trail(bar) - axis.Lead(parent), 0);
    if (axis.Offset(*second) < 0) {
        const int32_t fromFarEdge = n - axis.Extent(parent);
        // A negative offset is kept in far-edge terms: n 306 in a parent 800 long gives -494; a
        // bar already past the parent's end gives 0.
        axis.SetOffset(*second, fromFarEdge < 1 ? fromFarEdge : 0);
    } else {
        axis.SetOffset(*second, n);
    }
    // The second neighbour keeps its old trailing edge: ending at 800 with the bar ending at 256,
    // it gets extent 544.
    SetExtent(axis, *second, std::max(axis.Trail(b) - axis.Trail(bar), 0), axis.Trail(bar), parent);
    controls::ResizeAndTellParent(second);

    // The host hears of the move only after all three controls are resized.
    controls::Notify(this, kNotifySplitterMoved, 0, 0);
}

void duSplitter::DrawObject(gfx::DrawContext& dc) {
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) {
        const gfx::Rect r = controls::RectOf(*this);
        // Drawn at the control's origin, text included, unlike the slider.
        style->Draw(dc, {0, 0, r.width(), r.height()}, GetState(), GetText(), GetAlpha());
    }
}

}  // namespace vexlo::ui
