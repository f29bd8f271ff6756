/*
 * duScroll holds its position, maximum, page and arrow size in range_ and lays arrows, page areas
 * and thumb out into track_ through UpdateGeometry whenever those or its size change. A press on
 * an arrow or page area acts at once and repeats on a timer while held; a thumb press starts a
 * drag under mouse capture. Every user move passes through MoveTo, which lays out, calls the
 * parent's OnVScroll or OnHScroll and reports whether the bar survived. OnCreate must run first,
 * as it sanitizes the range and takes the timer id.
 */
#include "ui/controls/scroll/scroll_bar.h"

#include <cstdlib>

#include "ui/controls/scroll/scroll_protocol.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {
namespace {

using controls::RectOf;

// Period of the timer that repeats an arrow or page action while the button is held.
inline constexpr uint32_t kRepeatPeriodMs = 100;
// Wheel delta of one notch; the division truncates, so 240 moves two steps and anything under 120
// in size moves none.
inline constexpr int32_t kWheelNotch = 120;

bool IsArrow(ScrollPart part) { return part == kScrollPartUpArrow || part == kScrollPartDownArrow; }

// Parts valued from the up arrow through the down arrow, minus the thumb, so this leans on the
// order of ScrollPart; these act on a press and repeat.
bool Repeats(ScrollPart part) { return part >= kScrollPartUpArrow && part <= kScrollPartDownArrow && part != kScrollPartThumb; }

int32_t CodeOf(ScrollPart part) {
    switch (part) {
        case kScrollPartUpArrow: return kScrollStepBack;
        case kScrollPartPageUp: return kScrollPageBack;
        case kScrollPartPageDown: return kScrollPageForward;
        case kScrollPartDownArrow: return kScrollStepForward;
        default: return kScrollReset;
    }
}

}  // namespace

// ---- layout ---------------------------------------------------------------------------

void duScroll::Resize(const gfx::Rect* parent) {
    duPlugin::Resize(parent);
    // The track depends on the length, so it follows the new rectangle.
    UpdateGeometry();
}

int32_t duScroll::Length() const {
    const gfx::Rect r = RectOf(*this);
    return vert_ ? r.height() : r.width();
}

int32_t duScroll::Along(int32_t x, int32_t y) const {
    const gfx::Rect r = RectOf(*this);
    // Saturating 64-bit math; for a vertical bar with top 100, y 130 gives 30.
    return gfx::SaturateToInt(vert_ ? int64_t{y} - r.top : int64_t{x} - r.left);
}

ScrollPart duScroll::PartUnder(int32_t x, int32_t y) const {
    if (!RectOf(*this).Contains(x, y)) return kScrollPartNone;
    return PartAt(track_, Length(), Along(x, y));
}

void duScroll::UpdateGeometry() { track_ = LayOutTrack(range_, Length()); }

gfx::Rect duScroll::PartRect(ScrollPart part) const {
    const gfx::Rect r = RectOf(*this);
    const int32_t across = vert_ ? r.width() : r.height();
    int32_t first = 0, second = 0;
    switch (part) {
        case kScrollPartUpArrow: second = track_.upEnd; break;
        case kScrollPartPageUp: first = track_.upEnd, second = track_.thumbStart; break;
        case kScrollPartThumb: first = track_.thumbStart, second = track_.thumbEnd; break;
        case kScrollPartPageDown: first = track_.thumbEnd, second = track_.downStart; break;
        case kScrollPartDownArrow: first = track_.downStart, second = Length(); break;
        default: return {};
    }
    // Without a thumb only the arrows get a rectangle, possibly empty, which DrawObject skips.
    if (part != kScrollPartUpArrow && part != kScrollPartDownArrow && !track_.hasThumb) return {};
    return vert_ ? gfx::Rect{0, first, across, second} : gfx::Rect{first, 0, second, across};
}

// ---- states ---------------------------------------------------------------------------

uint32_t duScroll::PartState(ScrollPart part) const {
    switch (part) {
        case kScrollPartUpArrow: return upState_;
        case kScrollPartDownArrow: return downState_;
        case kScrollPartThumb: return thumbState_;
        default: return kStateNormal;
    }
}

void duScroll::SetPartState(ScrollPart part, uint32_t state) {
    // Page areas and kScrollPartNone hold no state, so writes to them are dropped and hot_ can be
    // passed unchecked.
    switch (part) {
        case kScrollPartUpArrow: upState_ = state; break;
        case kScrollPartDownArrow: downState_ = state; break;
        case kScrollPartThumb: thumbState_ = state; break;
        default: break;
    }
}

// ---- setters --------------------------------------------------------------------------

void duScroll::SetMaxPos(int32_t v) {
    if (v < 0) return;
    range_.maxpos = v;
    UpdateGeometry();
}

void duScroll::SetPos(int32_t v) {
    if (v < 0) return;
    range_.pos = v;
    UpdateGeometry();
}

void duScroll::SetPage(int32_t v) {
    if (v < 0) return;
    range_.page = v;
    UpdateGeometry();
}

void duScroll::SetArrowHeight(int32_t v) {
    if (v < 0) return;
    range_.arrow = v;
    UpdateGeometry();
}

void duScroll::SetVert(bool v) {
    vert_ = v;
    UpdateGeometry();
}

void duScroll::SetStep(int32_t v) {
    // The step does not affect layout; 0 is accepted and makes arrows and wheel move nothing.
    if (v >= 0) step_ = v;
}

// A skin may write anything; what the setters refuse is taken as the default here.
void duScroll::SanitizeRange() {
    if (range_.maxpos < 0) range_.maxpos = 0;
    if (range_.page < 0) range_.page = 0;
    if (range_.pos < 0) range_.pos = 0;
    if (range_.arrow < 0) range_.arrow = 0;
    // Here a zero smallest thumb size is replaced as well, and a negative step becomes 1.
    if (range_.minThumb <= 0) range_.minThumb = kDefaultMinThumbSize;
    if (step_ < 0) step_ = 1;
}

// ---- actions --------------------------------------------------------------------------

bool duScroll::MoveTo(int32_t pos, int32_t code) {
    range_.pos = pos;
    // Laid out before the parent hears of it, so the parent sees the bar already at the new
    // position.
    UpdateGeometry();
    duPlugin* parent = GetParent();
    if (!parent) return true;
    const PluginRef self(this);
    if (vert_) parent->OnVScroll(code, pos);
    else parent->OnHScroll(code, pos);
    // The parent may delete its bars while it scrolls.
    return self.alive();
}

void duScroll::RunAction(ScrollPart part) {
    if (!range_.Scrollable() || !Repeats(part)) return;
    // pageIndex_ is the page under the pointer at the last move or press; page steps stop there.
    const int32_t pos = PositionAfterAction(range_, part, pageIndex_, step_);
    if (MoveTo(pos, CodeOf(part))) controls::Redraw(this, true);
}

void duScroll::StartRepeat() {
    // Nothing starts before OnCreate takes a timer id; repeating_ keeps StartTimer's result, so a
    // failed start leaves it false.
    if (repeating_ || timerId_ == 0) return;
    repeating_ = controls::StartTimer(this, timerId_, kRepeatPeriodMs);
}

void duScroll::StopRepeat() {
    if (!repeating_) return;
    repeating_ = false;
    controls::StopTimer(this, timerId_);
}

void duScroll::EndDrag() {
    dragging_ = false;
    thumbState_ = kStateNormal;
    hot_ = kScrollPartNone;
}

// ---- input ----------------------------------------------------------------------------

void duScroll::OnMouseMove(int32_t x, int32_t y) {
    if (dragging_) {
        // The thumb moves by the distance the pointer moved since the press: one 20 pixels past
        // the up arrow, pressed at 50 and dragged to 80, lands at offset 50.
        const int64_t offset = int64_t{thumbOffsetAtPress_} + Along(x, y) - pressAlong_;
        const int32_t pos = PositionForThumbOffset(range_, Length(), offset);
        if (MoveTo(pos, kScrollThumb)) controls::Redraw(this, true);
        return;
    }
    pageIndex_ = PageIndexAt(range_, Length(), Along(x, y));
    const ScrollPart part = PartUnder(x, y);
    if (part == hot_) return;
    SetPartState(hot_, kStateNormal);
    // Leaving the pressed part stops its repeat, which does not restart on coming back.
    StopRepeat();
    SetPartState(part, kStateOver);
    hot_ = part;
    controls::Redraw(this, true);
}

void duScroll::OnMouseLDown(int32_t x, int32_t y) {
    pageIndex_ = PageIndexAt(range_, Length(), Along(x, y));
    const ScrollPart part = PartUnder(x, y);
    if (part != hot_) SetPartState(hot_, kStateNormal);
    hot_ = part;
    if (part == kScrollPartThumb) {
        thumbState_ = kStatePress;
        dragging_ = true;
        pressAlong_ = Along(x, y);
        // Measured from the end of the up arrow, as PositionForThumbOffset expects.
        thumbOffsetAtPress_ = track_.thumbStart - track_.upEnd;
        controls::TakeCapture(this);
        controls::Redraw(this, true);
        return;
    }
    if (!Repeats(part)) return;
    if (IsArrow(part)) SetPartState(part, kStatePress);
    const PluginRef self(this);
    // The first step happens now and the timer repeats it; the parent may delete the bar
    // meanwhile.
    RunAction(part);
    if (!self.alive()) return;
    StartRepeat();
    controls::Redraw(this, true);
}

void duScroll::OnMouseLUp(int32_t x, int32_t y) {
    StopRepeat();
    if (dragging_) {
        EndDrag();
        // EndDrag runs first, so a capture-change notice for this release finds dragging_ false.
        controls::ReleaseCapture(this);
        controls::Redraw(this, true);
        return;
    }
    const ScrollPart part = PartUnder(x, y);
    if (IsArrow(part)) {
        SetPartState(part, kStateOver);
        controls::Redraw(this, true);
    }
}

void duScroll::OnCaptureChanged(duPlugin* newCapture) {
    // Someone else took the mouse (or it was released from outside): the drag is over.
    if (!dragging_ || newCapture == this) return;
    EndDrag();
    controls::Redraw(this, true);
}

void duScroll::OnMouseLeave(int32_t, int32_t) {
    StopRepeat();
    // A drag keeps its thumb and hot state outside the bar.
    if (dragging_) return;
    upState_ = downState_ = thumbState_ = kStateNormal;
    hot_ = kScrollPartNone;
    controls::Redraw(this, true);
}

void duScroll::OnMouseWheel(uint32_t, int32_t delta, int32_t, int32_t) {
    const int64_t notches = std::llabs(int64_t{delta}) / kWheelNotch;
    // A positive delta scrolls toward 0: delta 240, position 10 and step 3 give position 4.
    const bool back = delta > 0;
    const int32_t code = back ? kScrollWheelBack : kScrollWheelForward;
    const int32_t pos = PositionAfterWheel(range_, back ? notches : -notches, step_);
    if (!MoveTo(pos, code)) return;
    const PluginRef self(this);
    // Besides the parent call in MoveTo, the wheel sends a scroll notification too.
    controls::Notify(this, vert_ ? kNotifyVScroll : kNotifyHScroll, code, pos);
    if (self.alive()) controls::Redraw(this, true);
}

void duScroll::OnTimer(uint32_t id) {
    if (id != timerId_) return;
    // Only the repeat timer's id triggers the hot part's action.
    RunAction(hot_);
}

// ---- creation and painting ------------------------------------------------------------

void duScroll::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    // The group gets the fields, not the setters, so skin values stay unchecked until OnCreate
    // sanitizes them.
    group->AddProperty(kPropertyInt, 0, u"maxpos", Coordinate(range_.maxpos));
    group->AddProperty(kPropertyInt, 0, u"pos", Coordinate(range_.pos));
    group->AddProperty(kPropertyInt, 0, u"page", Coordinate(range_.page));
    group->AddProperty(kPropertyInt, 0, u"arrowheight", Coordinate(range_.arrow));
    group->AddProperty(kPropertyStyle, 0, u"upstyle", TextField(upStyle_));
    group->AddProperty(kPropertyStyle, 0, u"downstyle", TextField(downStyle_));
    group->AddProperty(kPropertyStyle, 0, u"thumbstyle", TextField(thumbStyle_));
    group->AddProperty(kPropertyBool, 0, u"vert", &vert_);
    group->AddProperty(kPropertyInt, 0, u"step", Coordinate(step_));
    group->AddProperty(kPropertyInt, 0, u"minthumbsize", Coordinate(range_.minThumb));
}

void duScroll::OnCreate() {
    SanitizeRange();
    UpdateGeometry();
    timerId_ = controls::TakeTimerId();
}

void duScroll::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect r = RectOf(*this);
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) {
        // The bar's style paints the whole bar first; page areas show only this background.
        style->DrawWithoutText(dc, {0, 0, r.width(), r.height()}, GetState(), u"", GetAlpha());
    }
    const struct {
        const NameField& style;
        ScrollPart part;
    } pieces[] = {{upStyle_, kScrollPartUpArrow}, {downStyle_, kScrollPartDownArrow}, {thumbStyle_, kScrollPartThumb}};
    for (const auto& piece : pieces) {
        const gfx::Rect rect = PartRect(piece.part);
        // Empty rectangles, such as a hidden thumb, and unknown style names are skipped.
        if (rect.width() <= 0 || rect.height() <= 0) continue;
        if (duStyleGroup* style = controls::StyleGroupNamed(*this, piece.style.c_str())) {
            style->DrawWithoutText(dc, rect, PartState(piece.part), u"", GetAlpha());
        }
    }
}

}  // namespace vexlo::ui
