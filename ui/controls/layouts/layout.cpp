/*
 * Arranges a layout's visible children in a row or column from either edge, in equal shares, or as
 * a wrapping flow, and gives a grid layout fixed-size cells. duLayout::Resize takes only its own
 * rectangle from its anchors, then Rearrange places each child by writing its offset and anchor
 * and calling the child's Resize against the layout's rectangle. Each arrangement reads the
 * rectangle the previous child ended up with, so children are placed in sibling order. Child show
 * and resize events arrange again, and an optional window hook switches the layout between normal
 * and hover states as the mouse crosses it. Offsets are computed in 64 bits and saturated to
 * int32.
 */
#include "ui/controls/layouts/layout.h"

#include <vector>

#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/windows/plugin_factory.h"

namespace vexlo::ui {
namespace {

// Saturates to the int32 range, so sums such as an edge plus a gap cannot wrap around.
int32_t Sat(int64_t v) { return gfx::SaturateToInt(v); }

// Every duLayout arrangement skips hidden children, which keep their old rectangles.
std::vector<duPlugin*> VisibleChildren(const duPlugin& parent) {
    std::vector<duPlugin*> out;
    for (duPlugin* c = parent.GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsVisible()) out.push_back(c);
    }
    return out;
}

// Writes the offset on the arranged axis and fixes that axis's anchor.
void PlaceOnAxis(duPlugin& child, bool horizontal, int32_t offset) {
    if (horizontal) {
        child.SetPosLeft(offset);
        child.SetHorzAnchor(0);
    } else {
        child.SetPosTop(offset);
        child.SetVertAnchor(0);
    }
}

}  // namespace

duLayout::~duLayout() {
    // The hook is removed only if one was added and the control still counts as alive.
    if (hooked_ && controls::IsAlive(this)) controls::RemoveHook(this);
}

void duLayout::Resize(const gfx::Rect* parentRect) {
    if (!Arranges()) {
        duPlugin::Resize(parentRect);
        return;
    }
    // Only the layout's own rectangle comes from the anchors; the children are placed by
    // the arrangement, and hidden ones keep the rectangle they had.
    gfx::Rect own = controls::RectOf(*this);
    // With a parent, both axes are worked out from the anchor fields against the parent's
    // rectangle (or the caller's rectangle when one is given), with the layout's current span
    // passed along.
    if (const duPlugin* parent = GetParent()) {
        const gfx::Rect p = parentRect ? *parentRect : controls::RectOf(*parent);
        const AnchorSpan h =
            LayoutAxis(p.left, p.right, GetPosLeft(), GetPosRight(), GetPosWidth(), GetHorzAnchor(), {own.left, own.right});
        const AnchorSpan v =
            LayoutAxis(p.top, p.bottom, GetPosTop(), GetPosBottom(), GetPosHeight(), GetVertAnchor(), {own.top, own.bottom});
        own = {h.first, v.first, h.second, v.second};
    } else {
        // A top-level layout fills its window's client area; if there is no window or the query
        // fails, it keeps its current rectangle.
        gfx::Rect client;
        if (win::IsWindow(GetHwnd()) && win::GetClientRect(GetHwnd(), &client)) own = client;
    }
    // The arrangements read RectOf(*this), so the new rectangle must be set before Rearrange.
    SetRect(&own);
    Rearrange();
}

void duLayout::Rearrange() {
    switch (type_) {
        case kLayoutRowFromLeft: ArrangeRow(true); break;
        case kLayoutRowFromRight: ArrangeFromFarEdge(true); break;
        case kLayoutColumnFromTop: ArrangeRow(false); break;
        case kLayoutColumnFromBottom: ArrangeFromFarEdge(false); break;
        case kLayoutEqualWidths: ArrangeEqualShares(true); break;
        case kLayoutEqualHeights: ArrangeEqualShares(false); break;
        case kLayoutFlow: ArrangeFlow(); break;
        default: break;
    }
}

void duLayout::ArrangeRow(bool horizontal) {
    const gfx::Rect own = controls::RectOf(*this);
    const duPlugin* previous = nullptr;
    for (duPlugin* child : VisibleChildren(*this)) {
        // Example: with startX_ 5 and xSpace_ 4, the first child goes at 5; if its right edge ends
        // 60 past own.left, the next child goes at 64.
        int32_t offset = horizontal ? startX_ : startY_;
        if (previous) {
            const gfx::Rect p = controls::RectOf(*previous);
            // Edges are absolute, so own.left or own.top is subtracted to get an offset relative
            // to the layout.
            offset = horizontal ? Sat(int64_t{p.right} - own.left + xSpace_) : Sat(int64_t{p.bottom} - own.top + ySpace_);
        }
        PlaceOnAxis(*child, horizontal, offset);
        child->Resize(&own);
        previous = child;
    }
}

void duLayout::ArrangeFromFarEdge(bool horizontal) {
    const gfx::Rect own = controls::RectOf(*this);
    std::vector<duPlugin*> children = VisibleChildren(*this);
    const duPlugin* next = nullptr;
    // Works from the last visible child back to the first. The last child gets -(start + size),
    // for example -45 with start 5 and width 40; each earlier child sits its gap plus its own size
    // before its successor's offset, for example -45 - 4 - 30 = -79.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        duPlugin* child = *it;
        const gfx::Rect r = controls::RectOf(*child);
        // Sizes come from the children's current rectangles; this arrangement never changes them.
        const int64_t size = horizontal ? r.width() : r.height();
        const int64_t start = horizontal ? startX_ : startY_;
        const int64_t gap = horizontal ? xSpace_ : ySpace_;
        int64_t offset = -(start + size);
        // Reads the successor's offset just written by PlaceOnAxis, not its rectangle.
        if (next) offset = int64_t{horizontal ? next->GetPosLeft() : next->GetPosTop()} - gap - size;
        PlaceOnAxis(*child, horizontal, Sat(offset));
        child->Resize(&own);
        next = child;
    }
}

void duLayout::ArrangeEqualShares(bool horizontal) {
    const gfx::Rect own = controls::RectOf(*this);
    std::vector<duPlugin*> children = VisibleChildren(*this);
    const int64_t n = static_cast<int64_t>(children.size());
    // With no visible children nothing happens, which also keeps the division below from dividing
    // by zero.
    if (n == 0) return;
    const int64_t extent = horizontal ? own.width() : own.height();
    const int64_t gap = horizontal ? xSpace_ : ySpace_;
    const int64_t start = horizontal ? startX_ : startY_;
    // Example: extent 100, three children, gap 5 and start 2 give available 100 - 10 - 2 = 88,
    // share 29 and remainder 1, so the sizes are 30, 29 and 29.
    const int64_t available = extent - (n - 1) * gap - start;
    const int64_t share = available / n;
    int64_t larger = available % n;  // the first ones take one pixel more
    const duPlugin* previous = nullptr;
    for (duPlugin* child : children) {
        int64_t offset = start;
        if (previous) {
            const gfx::Rect p = controls::RectOf(*previous);
            offset = horizontal ? int64_t{p.right} - own.left + gap : int64_t{p.bottom} - own.top + gap;
        }
        PlaceOnAxis(*child, horizontal, Sat(offset));
        const int32_t size = Sat(larger >= 1 ? share + 1 : share);
        if (larger >= 1) --larger;
        if (horizontal) child->SetPosWidth(size);
        else child->SetPosHeight(size);
        child->Resize(&own);
        previous = child;
    }
}

void duLayout::ArrangeFlow() {
    const gfx::Rect own = controls::RectOf(*this);
    // rowBottom is absolute: the lowest bottom edge placed so far, starting at own.top + startY_.
    int32_t rowBottom = Sat(int64_t{own.top} + startY_);
    const duPlugin* previous = nullptr;
    for (duPlugin* child : VisibleChildren(*this)) {
        if (previous) {
            const gfx::Rect p = controls::RectOf(*previous);
            // Each child first tries the previous child's row, just to its right.
            child->SetPosTop(Sat(int64_t{p.top} - own.top));
            child->SetPosLeft(Sat(int64_t{p.right} - own.left + xSpace_));
        } else {
            child->SetPosTop(startY_);
            child->SetPosLeft(startX_);
        }
        child->Resize(&own);
        // A child that sticks out past the layout's right edge wraps to startX_ below the lowest
        // bottom so far and is resized again.
        if (controls::RectOf(*child).right > own.right) {
            child->SetHorzAnchor(0);
            child->SetVertAnchor(0);
            const int64_t rowTop = int64_t{rowBottom} - own.top;
            // For the first child rowBottom is still own.top + startY_, so it stays at startY_
            // with no gap; a later wrapped child goes ySpace_ below the lowest bottom so far.
            child->SetPosTop(Sat(child == GetFirstChild() ? rowTop : rowTop + ySpace_));
            child->SetPosLeft(startX_);
            child->Resize(&own);
        }
        // rowBottom only grows, so a tall child in a row pushes the next row below it.
        rowBottom = std::max(rowBottom, controls::RectOf(*child).bottom);
        previous = child;
    }
}

void duLayout::OnChildShow(duPlugin*, int32_t) {
    // A child that is shown or hidden changes which children are visible, so the layout arranges
    // again; no redraw is requested here.
    if (Arranges()) Rearrange();
}

void duLayout::OnChildResize(duPlugin*) {
    if (!Arranges()) return;
    Rearrange();
    controls::Redraw(this, true);
}

intptr_t duLayout::OnWndProc(win::Window, uint32_t message, uintptr_t, intptr_t lParam) {
    if (message != win::WM_MOUSEMOVE || !controls::IsShownWithAncestors(this)) return 0;
    // The low and high words of lParam are read as signed 16-bit values, so positions left of or
    // above the window come out negative.
    const int32_t x = static_cast<int16_t>(lParam & 0xFFFF);
    const int32_t y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    const bool inside = controls::RectOf(*this).Contains(x, y);
    const uint32_t state = GetState();
    // Only Normal and Over swap; any other state is left alone, and a redraw happens only when the
    // state changes.
    if (inside && state == kStateNormal) {
        SetState(kStateOver);
        controls::Redraw(this, true);
    } else if (!inside && state == kStateOver) {
        SetState(kStateNormal);
        controls::Redraw(this, true);
    }
    return 0;
}

void duLayout::SetAlwaysHot(bool v) {
    alwaysHot_ = v;
    // hooked_ records that a hook was added, so both turning the option off and the destructor
    // remove only a hook that exists.
    if (v) {
        controls::AddHook(this);
        hooked_ = true;
    } else if (hooked_) {
        controls::RemoveHook(this);
        hooked_ = false;
    }
}

void duLayout::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyInt, 0, u"type", &type_);
    group->AddProperty(kPropertyInt, 0, u"startx", Coordinate(startX_));
    group->AddProperty(kPropertyInt, 0, u"starty", Coordinate(startY_));
    group->AddProperty(kPropertyInt, 0, u"xspace", Coordinate(xSpace_));
    group->AddProperty(kPropertyInt, 0, u"yspace", Coordinate(ySpace_));
    group->AddProperty(kPropertyBool, 0, u"alwayshot", &alwaysHot_);
}

void duLayout::OnCreate() {
    Rearrange();
    // The alwayshot property writes only the field, so the hook is added here when it is set.
    if (alwaysHot_) SetAlwaysHot(true);
}

void duLayout::DrawObject(gfx::DrawContext& dc) { DrawPluginStyle(*this, dc); }

// ---- duGridLayout --------------------------------------------------------------------

void duGridLayout::ArrangeGrid() {
    // Counts every child, hidden ones included, unlike the duLayout arrangements.
    int64_t count = 0;
    for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling()) ++count;
    if (count > maxCount_) return;
    // spans is how many leading children take a double-width cell on a row of their own. Example:
    // maxCount_ 6 with 4 children gives spans 2, and the other two children fill cells across the
    // rows below.
    const int64_t spans = int64_t{maxCount_} - count;
    const int64_t width = controls::RectOf(*this).width();
    int64_t x = startX_;
    int64_t y = startY_;
    int64_t i = 0;
    for (duPlugin* c = GetFirstChild(); c; c = c->GetNextSibling(), ++i) {
        if (i < spans) {
            c->SetPosLeft(Sat(x));
            c->SetPosTop(Sat(y));
            c->SetPosWidth(Sat(2 * int64_t{itemWidth_} + xSpace_));
            y += int64_t{itemHeight_} + ySpace_;
            x = startX_;
        } else {
            c->SetPosTop(Sat(y));
            c->SetPosLeft(Sat(x));
            x += int64_t{itemWidth_} + xSpace_;
            // Wraps when the next cell would pass the layout's width. Example: itemWidth 50,
            // xSpace 10, width 170 and startX 0 put cells at 0, 60 and 120 (170 is not over 170);
            // x then becomes 180, so the row wraps.
            if (x + itemWidth_ > width) {
                y += int64_t{itemHeight_} + ySpace_;
                x = startX_;
            }
        }
    }
    // Resize with no parent rectangle then applies the positions written above.
    Resize(nullptr);
}

void duGridLayout::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyBool, 0, u"grid", &grid_);
    group->AddProperty(kPropertyInt, 0, u"startx", Coordinate(startX_));
    group->AddProperty(kPropertyInt, 0, u"starty", Coordinate(startY_));
    group->AddProperty(kPropertyInt, 0, u"xspace", Coordinate(xSpace_));
    group->AddProperty(kPropertyInt, 0, u"yspace", Coordinate(ySpace_));
    group->AddProperty(kPropertyInt, 0, u"maxcount", &maxCount_);
    group->AddProperty(kPropertyInt, 0, u"itemwidth", Coordinate(itemWidth_));
    group->AddProperty(kPropertyInt, 0, u"itemheight", Coordinate(itemHeight_));
}

void duGridLayout::OnCreate() {
    // When grid is off, ArrangeGrid is not run here and the children keep their positions.
    if (grid_) ArrangeGrid();
}

void duGridLayout::DrawObject(gfx::DrawContext& dc) { DrawPluginStyle(*this, dc); }

}  // namespace vexlo::ui
