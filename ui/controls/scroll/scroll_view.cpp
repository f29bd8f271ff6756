/*
 * Implements the two viewports. duScrollView keeps its content still and moves the drawing origin
 * by the offsets; duScrollContainer moves a named child control to the negative offsets instead.
 * Both lay out their bars with LayOutViewportBars and keep the result in bars_. Both then follow
 * the bars' OnVScroll/OnHScroll reports through ApplyScrollCode. The view turns mouse input into
 * content coordinates before it reaches the overridable Content* handlers. The container watches
 * window messages through a hook and passes the wheel to its vertical bar only after a left click
 * inside it that is not on a shown bar.
 */
#include "ui/controls/scroll/scroll_view.h"

#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/scroll/scroll_protocol.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/resources/draw_helpers.h"
#include "ui/core/resources/image_resource.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/support/debug_print.h"
#include "ui/core/windows/notification.h"

namespace vexlo::ui {
namespace {

using controls::RectOf;

// A missing bar counts as not shown.
bool Shown(const duScroll* bar) { return bar && bar->IsVisible(); }

}  // namespace

// ---- duScrollView ---------------------------------------------------------------------

duScroll* duScrollView::VertBar() const { return ScrollBarNamed(*this, vertBar_.c_str()); }
duScroll* duScrollView::HorzBar() const { return ScrollBarNamed(*this, horzBar_.c_str()); }

void duScrollView::Resize(const gfx::Rect* parent) {
    // The base resize runs first, so the layout below reads the new rectangle.
    duPlugin::Resize(parent);
    UpdateScrollBars();
}

void duScrollView::UpdateScrollBars() {
    int32_t width = 0, height = 0;
    GetContentSize(&width, &height);
    const ViewportBars bars = LayOutViewportBars(*this, vertBar_.c_str(), horzBar_.c_str(), {width, height});
    // With a bar missing, bars_ keeps the flags and offsets of the last successful layout.
    if (!bars.laidOut) return;
    bars_ = bars;
}

void duScrollView::GetContentSize(int32_t* width, int32_t* height) {
    const duImage* image = controls::ImageNamed(*this, image_.c_str());
    // A plain view's content is its named image; with no image the size is 0×0 and neither bar
    // shows.
    if (width) *width = image ? image->GetWidth() : 0;
    if (height) *height = image ? image->GetHeight() : 0;
}

void duScrollView::PaintContent(gfx::DrawContext& dc) {
    const duImage* image = controls::ImageNamed(*this, image_.c_str());
    if (!image) return;
    // Drawn at 0,0: DrawObject has already moved the origin by the offsets and clipped to the
    // view.
    BlitImage(image, dc, 0, 0, image->GetWidth(), image->GetHeight(), 0, 0, static_cast<uint8_t>(GetAlpha()));
}

gfx::Point duScrollView::ToContent(int32_t x, int32_t y) const {
    const gfx::Rect r = RectOf(*this);
    // For example, with the view's left at 10, x 15 and xOffset 40, the content x is 15 + 40 − 10
    // = 45; the sum is taken in 64 bits and saturated.
    return {gfx::SaturateToInt(int64_t{x} + bars_.xOffset - r.left), gfx::SaturateToInt(int64_t{y} + bars_.yOffset - r.top)};
}

gfx::Rect duScrollView::ViewRect() const {
    const gfx::Rect r = RectOf(*this);
    // Local coordinates, cut short by the thickness of each shown bar, so content is clipped
    // before it reaches the bars.
    gfx::Rect view{0, 0, r.width(), r.height()};
    if (bars_.vertShown) {
        if (const duScroll* bar = VertBar()) view.right -= RectOf(*bar).width();
    }
    if (bars_.horzShown) {
        if (const duScroll* bar = HorzBar()) view.bottom -= RectOf(*bar).height();
    }
    return view;
}

void duScrollView::ToContentHandler(void (duScrollView::*handler)(int32_t, int32_t), int32_t x, int32_t y) {
    const gfx::Point p = ToContent(x, y);
    (this->*handler)(p.x, p.y);
}

void duScrollView::OnMouseLDown(int32_t x, int32_t y) { ToContentHandler(&duScrollView::ContentLeftDown, x, y); }
void duScrollView::OnMouseLUp(int32_t x, int32_t y) { ToContentHandler(&duScrollView::ContentLeftUp, x, y); }
void duScrollView::OnMouseRDown(int32_t x, int32_t y) { ToContentHandler(&duScrollView::ContentRightDown, x, y); }
void duScrollView::OnMouseRUp(int32_t x, int32_t y) { ToContentHandler(&duScrollView::ContentRightUp, x, y); }
void duScrollView::OnMouseHover(int32_t x, int32_t y) { ToContentHandler(&duScrollView::ContentHover, x, y); }
void duScrollView::OnMouseMove(int32_t x, int32_t y) { ToContentHandler(&duScrollView::ContentMouseMove, x, y); }
void duScrollView::OnMouseDbClick(int32_t x, int32_t y) { ToContentHandler(&duScrollView::ContentDoubleClick, x, y); }

void duScrollView::OnMouseWheel(uint32_t keys, int32_t delta, int32_t x, int32_t y) {
    duScroll* bar = VertBar();
    // The wheel goes only to the vertical bar, and only when the layout shows it and it is
    // visible; the bar then reports the new position back through OnVScroll.
    if (bars_.vertShown && Shown(bar)) bar->OnMouseWheel(keys, delta, x, y);
}

int duScrollView::OnSetCursor() {
    gfx::Point cursor;
    gfx::Rect window;
    // The screen cursor minus the window rectangle's corner gives window coordinates; if either
    // call fails or no handler sets a cursor, the base class decides.
    if (win::GetCursorPos(&cursor) && win::GetWindowRect(GetHwnd(), &window)) {
        const gfx::Point p = ToContent(cursor.x - window.left, cursor.y - window.top);
        if (ContentSetCursor(p.x, p.y)) return 1;
    }
    return duPlugin::OnSetCursor();
}

void duScrollView::OnChildShow(duPlugin* child, int32_t visible) {
    if (!child) return;
    // Diagnostic output only; nothing else reacts to a bar being shown or hidden.
    if (child == VertBar()) DebugPrint(u"VertScrollBar Show[%d]\n", visible);
    else if (child == HorzBar()) DebugPrint(u"HorzScrollBar Show[%d]\n", visible);
}

void duScrollView::OnVScroll(int32_t code, int32_t position) {
    // Repaints only when the offset changed; a reset stores 0 without a redraw, and an unknown
    // code is logged.
    switch (ApplyScrollCode(code, position, bars_.yOffset)) {
        case OffsetChange::kRepaint: controls::Redraw(this, true); break;
        case OffsetChange::kUnknownCode: DebugPrint(u"OnVScroll Error pos[%d]\n", position); break;
        default: break;
    }
}

void duScrollView::OnHScroll(int32_t code, int32_t position) {
    // Same as the vertical case, except that an unknown code is not logged.
    if (ApplyScrollCode(code, position, bars_.xOffset) == OffsetChange::kRepaint) controls::Redraw(this, true);
}

void duScrollView::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyControlName, 0, u"vertscrollbar", TextField(vertBar_));
    group->AddProperty(kPropertyControlName, 0, u"horzscrollbar", TextField(horzBar_));
    group->AddProperty(kPropertyImage, 0, u"image", TextField(image_));
}

// Lays the bars out once at creation, so bars_ holds real offsets before the first draw.
void duScrollView::OnCreate() { UpdateScrollBars(); }

void duScrollView::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect view = ViewRect();
    // When the shown bars leave no room, nothing is drawn.
    if (view.width() <= 0 || view.height() <= 0) return;
    // Restores the clip and the origin on return, so the offset does not carry over into later
    // drawing.
    gfx::DrawContext::StateSaver saved(dc);
    dc.IntersectClipRect(view);
    // Moving the origin back by the offsets puts the content point (xOffset, yOffset) at the
    // view's top-left.
    dc.OffsetOrigin(-bars_.xOffset, -bars_.yOffset);
    PaintContent(dc);
}

// ---- duScrollContainer ----------------------------------------------------------------

duScrollContainer::~duScrollContainer() {
    // Removes the hook only if OnCreate added it and the control is still alive.
    if (hooked_ && controls::IsAlive(this)) controls::RemoveHook(this);
}

duPlugin* duScrollContainer::View() const { return controls::FindInWindow(*this, view_.c_str()); }

void duScrollContainer::Resize(const gfx::Rect* parent) {
    duPlugin::Resize(parent);
    const gfx::Rect r = RectOf(*this);
    // Unlike duScrollView::Resize, no bar layout happens here; only the new size is sent as a
    // notification.
    controls::Notify(this, kNotifyScrollContainerSize, r.width(), r.height());
}

void duScrollContainer::GetContentSize(int32_t* width, int32_t* height) {
    const duPlugin* view = View();
    // With no view, the content is 0×0.
    const gfx::Rect r = view ? RectOf(*view) : gfx::Rect{};
    if (width) *width = r.width();
    if (height) *height = r.height();
}

void duScrollContainer::UpdateScrollBars() {
    int32_t width = 0, height = 0;
    GetContentSize(&width, &height);
    const ViewportBars bars = LayOutViewportBars(*this, vertBar_.c_str(), horzBar_.c_str(), {width, height});
    if (!bars.laidOut) return;
    bars_ = bars;
    // Runs after bars_ is stored, because PlaceView reads its offsets.
    PlaceView();
}

void duScrollContainer::PlaceView() {
    duPlugin* view = View();
    if (!view) return;
    // With an xOffset of 30, the view's left edge goes to −30, so its column 30 sits at the
    // container's left edge.
    view->SetPosLeft(-bars_.xOffset);
    view->SetPosTop(-bars_.yOffset);
    view->Resize(nullptr);
}

void duScrollContainer::OnVScroll(int32_t code, int32_t position) {
    switch (ApplyScrollCode(code, position, bars_.yOffset)) {
        case OffsetChange::kRepaint:
            // The view moves before the redraw, so the redraw shows it in its new place.
            PlaceView();
            controls::Redraw(this, true);
            break;
        case OffsetChange::kUnknownCode: DebugPrint(u"OnVScroll Error pos[%d]\n", position); break;
        default: break;
    }
}

void duScrollContainer::OnHScroll(int32_t code, int32_t position) {
    if (ApplyScrollCode(code, position, bars_.xOffset) != OffsetChange::kRepaint) return;
    PlaceView();
    controls::Redraw(this, true);
}

bool duScrollContainer::OnShownBar(int32_t x, int32_t y) const {
    // Checks both bars; a missing or hidden bar never counts as hit.
    for (const char16_t* name : {vertBar_.c_str(), horzBar_.c_str()}) {
        const duScroll* bar = ScrollBarNamed(*this, name);
        if (Shown(bar) && RectOf(*bar).Contains(x, y)) return true;
    }
    return false;
}

intptr_t duScrollContainer::OnWndProc(win::Window, uint32_t message, uintptr_t first, intptr_t second) {
    // Every path returns 0.
    if (!controls::IsShownWithAncestors(this)) return 0;
    if (message == win::WM_LBUTTONDOWN) {
        const int32_t x = win::SignedLowWord(second), y = win::SignedHighWord(second);
        // Each left click sets the flag again: true inside the container and off both shown bars,
        // false anywhere else.
        wheelFocus_ = RectOf(*this).Contains(x, y) && !OnShownBar(x, y);
    } else if (message == win::WM_MOUSEWHEEL && wheelFocus_ && bars_.vertShown) {
        duScroll* bar = ScrollBarNamed(*this, vertBar_.c_str());
        if (Shown(bar)) {
            // Key state is the low word of `first`; the point comes from `second` as two signed
            // words.
            bar->OnMouseWheel(win::LowWord(first), win::WheelDelta(first), win::SignedLowWord(second),
                              win::SignedHighWord(second));
        }
    }
    return 0;
}

void duScrollContainer::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyControlName, 0, u"vertscrollbar", TextField(vertBar_));
    group->AddProperty(kPropertyControlName, 0, u"horzscrollbar", TextField(horzBar_));
    group->AddProperty(kPropertyControlName, 0, u"view", TextField(view_));
}

void duScrollContainer::OnCreate() {
    // The view starts at the container's origin and is resized before UpdateScrollBars reads its
    // rectangle as the content size.
    if (duPlugin* view = View()) {
        view->SetHorzAnchor(3);
        view->SetVertAnchor(3);
        view->SetPosTop(0);
        view->SetPosLeft(0);
        view->Resize(nullptr);
    }
    UpdateScrollBars();
    // The hook is added after the first layout; hooked_ tells the destructor whether to remove it.
    hooked_ = controls::AddHook(this);
}

void duScrollContainer::DrawObject(gfx::DrawContext& dc) {
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) {
        const gfx::Rect r = RectOf(*this);
        // Draws only the container's style over its local rectangle; the child view paints itself.
        style->Draw(dc, {0, 0, r.width(), r.height()}, GetState(), GetText(), GetAlpha());
    }
}

}  // namespace vexlo::ui
