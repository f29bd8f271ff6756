/*
 * Lays out and drives the pager. Free functions turn clamped metrics into the page count, the
 * control's size and the rectangles of the two arrows and the numbered buttons; duPage keeps one
 * state per button, two arrow states and a hot index for the button under the pointer. Setting the
 * total or the items per page rebuilds the button list and resizes the control, while the metric
 * setters only resize it. Mouse handlers move states from normal to over to press, with checked
 * variants for the selected page, and a release commits the selection and notifies the host. After
 * any notification a handler checks that the control still exists before touching it again.
 */
#include "ui/controls/pager/pager.h"

#include <algorithm>
#include <string>

#include "platform/win/window_api.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {
namespace {

// Any of these three bits marks the selected page, whether it is resting, hovered or pressed.
constexpr uint32_t kCheckedRange = kStateChecked | kStateCheckedOver | kStateCheckedPress;

// Half-open test: a point on the right or bottom edge is outside, so two touching rectangles never
// both claim it.
bool Contains(const gfx::Rect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
bool IsChecked(uint32_t state) { return (state & kCheckedRange) != 0; }
// The state a button falls back to when the pointer leaves it: a checked button stays checked, any
// other becomes normal.
uint32_t Resting(uint32_t state) { return IsChecked(state) ? kStateChecked : kStateNormal; }
// Negative sizes become 0 and large ones kMaxPagerExtent, so width sums stay far inside int32:
// 1000 buttons and 999 gaps of 4096 each come to about 8.2 million.
int32_t Extent(int32_t v) { return std::clamp(v, 0, kMaxPagerExtent); }

PagerMetrics Bounded(const PagerMetrics& m) {
    return {Extent(m.arrowWidth),  Extent(m.arrowHeight),  Extent(m.arrowButtonSpace),
            Extent(m.buttonWidth), Extent(m.buttonHeight), Extent(m.buttonSpace)};
}

// Each digit is an ASCII character, so widening one unit at a time gives the UTF-16 label, e.g. 12
// becomes u"12".
std::u16string Number(int32_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

}  // namespace

int32_t PagerPageCount(int32_t total, int32_t perPage) {
    if (total <= 0 || perPage <= 0) return 0;
    // The sum is done in 64 bits so a total near INT32_MAX cannot overflow; e.g. total 25 with 10
    // per page gives (25 + 9) / 10 = 3.
    const int64_t pages = (static_cast<int64_t>(total) + perPage - 1) / perPage;
    return static_cast<int32_t>(std::min<int64_t>(pages, kMaxPagerPages));
}

gfx::Size PagerSize(const PagerMetrics& metrics, int32_t perPage, int32_t pages) {
    const PagerMetrics m = Bounded(metrics);
    // The height is the taller of arrow and button even when there are no items per page, e.g.
    // arrows 20 and buttons 24 give 24.
    gfx::Size size{0, std::max(m.arrowHeight, m.buttonHeight)};
    if (perPage == 0) return size;
    // Example: arrows 16 wide with a space of 4, and 3 buttons 24 wide with a space of 2, give
    // 2*(16+4) + 3*24 + 2*2 = 116.
    size.width = 2 * (m.arrowWidth + m.arrowButtonSpace);
    if (pages > 0) size.width += pages * m.buttonWidth + (pages - 1) * m.buttonSpace;
    return size;
}

gfx::Rect PagerLeftArrow(const PagerMetrics& metrics, gfx::Size size) {
    const PagerMetrics m = Bounded(metrics);
    // Centred vertically, rounding toward the top: a height of 24 with arrows 15 high gives a top
    // of 4.
    const int32_t top = (size.height - m.arrowHeight) / 2;
    return {0, top, m.arrowWidth, top + m.arrowHeight};
}

gfx::Rect PagerRightArrow(const PagerMetrics& metrics, gfx::Size size) {
    const PagerMetrics m = Bounded(metrics);
    const int32_t top = (size.height - m.arrowHeight) / 2;
    // Placed against the right edge of the size passed in, so a control wider than its content
    // keeps this arrow at its far right.
    return {size.width - m.arrowWidth, top, size.width, top + m.arrowHeight};
}

gfx::Rect PagerButton(const PagerMetrics& metrics, gfx::Size size, int32_t index) {
    const PagerMetrics m = Bounded(metrics);
    // The index is not range-checked. With the numbers above, button 2 starts at 16 + 4 + 2*(24 +
    // 2) = 72.
    const int32_t left = m.arrowWidth + m.arrowButtonSpace + index * (m.buttonWidth + m.buttonSpace);
    const int32_t top = (size.height - m.buttonHeight) / 2;
    return {left, top, left + m.buttonWidth, top + m.buttonHeight};
}

gfx::Size duPage::OwnSize() const {
    gfx::Rect r;
    GetRect(&r);
    return {r.width(), r.height()};
}

int32_t duPage::GetSelectedPage() const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (IsChecked(buttons_[i])) return static_cast<int32_t>(i);
    return -1;
}

uint32_t duPage::buttonState(int32_t index) const {
    return index >= 0 && index < GetPageCount() ? buttons_[static_cast<size_t>(index)] : 0;
}

void duPage::RebuildButtons() {
    // Every rebuild clears the selection, since all buttons restart normal. The hot index is
    // cleared because it may point past the new list.
    buttons_.assign(static_cast<size_t>(PagerPageCount(total_, perPage_)), kStateNormal);
    hot_ = -1;
}

void duPage::FitToContent() {
    // Must run after the button list is rebuilt, because the width depends on GetPageCount.
    const gfx::Size size = PagerSize(metrics_, perPage_, GetPageCount());
    SetHorzAnchor(0);
    SetPosWidth(size.width);
    SetVertAnchor(0);
    SetPosHeight(size.height);
    controls::ResizeAndTellParent(this);
}

void duPage::SetTotal(int32_t v) {
    total_ = v;
    RebuildButtons();
    FitToContent();
}

void duPage::SetPerPage(int32_t v) {
    perPage_ = v;
    RebuildButtons();
    FitToContent();
}

// Only the geometry changes here, so the buttons and the selection are kept.
void duPage::SetSize(int32_t& field, int32_t v) {
    field = v;
    FitToContent();
}

void duPage::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    // The properties bind the fields directly, so values loaded from a skin bypass the setters;
    // OnCreate builds the buttons from them afterwards. The property "page" holds the items per
    // page.
    group->AddProperty(kPropertyInt, 0, u"total", &total_);
    group->AddProperty(kPropertyInt, 0, u"page", &perPage_);
    group->AddProperty(kPropertyInt, 0, u"arrowwidth", Coordinate(metrics_.arrowWidth));
    group->AddProperty(kPropertyInt, 0, u"arrowheight", Coordinate(metrics_.arrowHeight));
    group->AddProperty(kPropertyInt, 0, u"arrowbuttonspace", Coordinate(metrics_.arrowButtonSpace));
    group->AddProperty(kPropertyInt, 0, u"buttonwidth", Coordinate(metrics_.buttonWidth));
    group->AddProperty(kPropertyInt, 0, u"buttonheight", Coordinate(metrics_.buttonHeight));
    group->AddProperty(kPropertyInt, 0, u"buttonspace", Coordinate(metrics_.buttonSpace));
    group->AddProperty(kPropertyStyle, 0, u"leftarrowstyle", TextField(leftArrowStyle_));
    group->AddProperty(kPropertyStyle, 0, u"rightarrowstyle", TextField(rightArrowStyle_));
    group->AddProperty(kPropertyStyle, 0, u"buttonstyle", TextField(buttonStyle_));
}

void duPage::OnCreate() {
    // With 0 items per page PagerPageCount would give no buttons anyway, so the rebuild is
    // skipped; the size is fitted either way.
    if (perPage_ != 0) RebuildButtons();
    FitToContent();
}

// The index must be in range, which the callers check. Choosing the page that is already selected
// reports -1 as the old page.
bool duPage::Choose(int32_t index) {
    const int32_t old = GetSelectedPage();
    for (uint32_t& state : buttons_)
        if (IsChecked(state)) state = kStateNormal;
    buttons_[static_cast<size_t>(index)] = kStateChecked;
    // Taken before the notification because the host's handler may destroy the control; the return
    // value tells the caller whether it survived.
    const PluginRef self(this);
    controls::Notify(this, kNotifyPageChanged, old == index ? -1 : old, index);
    return self.alive();
}

void duPage::SelectPage(int32_t index) {
    if (index < 0 || index >= GetPageCount()) return;
    Choose(index);
}

void duPage::NextPage(bool redraw) {
    const int32_t selected = GetSelectedPage();
    // Stops at the last page. With no selection (-1) it moves to page 0.
    if (GetPageCount() == 0 || selected == GetPageCount() - 1) return;
    if (Choose(selected + 1) && redraw) controls::Redraw(this, true);
}

void duPage::PreviousPage(bool redraw) {
    const int32_t selected = GetSelectedPage();
    if (GetPageCount() == 0 || selected == 0) return;
    // With no selection it wraps to the last page instead of stopping.
    if (Choose(selected < 0 ? GetPageCount() - 1 : selected - 1) && redraw) controls::Redraw(this, true);
}

// Returns whether a button was hot, so callers can use the result as their changed flag.
bool duPage::ReleaseHot() {
    if (hot_ < 0) return false;
    uint32_t& state = buttons_[static_cast<size_t>(hot_)];
    state = Resting(state);
    hot_ = -1;
    return true;
}

void duPage::OnMouseMove(int32_t x, int32_t y) {
    gfx::Rect window;
    GetRect(&window);
    const gfx::Size size{window.width(), window.height()};
    x -= window.left;
    y -= window.top;
    bool changed = false;
    // Records whether any state really changes, so the control is redrawn only when needed.
    auto set = [&changed](uint32_t& field, uint32_t value) {
        changed |= field != value;
        field = value;
    };
    // The arrows are tested before the buttons. Only a normal arrow becomes over, so an arrow that
    // is already pressed keeps its press state.
    if (Contains(PagerLeftArrow(metrics_, size), x, y)) {
        changed |= ReleaseHot();
        if (leftState_ == kStateNormal) set(leftState_, kStateOver);
        set(rightState_, kStateNormal);
    } else if (Contains(PagerRightArrow(metrics_, size), x, y)) {
        changed |= ReleaseHot();
        if (rightState_ == kStateNormal) set(rightState_, kStateOver);
        set(leftState_, kStateNormal);
    } else {
        for (int32_t i = 0; i < GetPageCount(); ++i) {
            if (!Contains(PagerButton(metrics_, size, i), x, y)) continue;
            set(leftState_, kStateNormal);
            set(rightState_, kStateNormal);
            // The states change only when the pointer moves onto a different button. The previous
            // button rests through ReleaseHot, and a pressed button under the pointer is left as
            // it is.
            if (i != hot_) {
                ReleaseHot();
                hot_ = i;
                uint32_t& state = buttons_[static_cast<size_t>(i)];
                if (state == kStateNormal) state = kStateOver;
                else if (state == kStateChecked) state = kStateCheckedOver;
                changed = true;
            }
            break;
        }
    }
    if (changed) controls::Redraw(this, true);
}

void duPage::OnMouseLeave(int32_t, int32_t) {
    bool changed = leftState_ != kStateNormal || rightState_ != kStateNormal;
    leftState_ = rightState_ = kStateNormal;
    changed |= ReleaseHot();
    if (changed) controls::Redraw(this, true);
}

void duPage::OnMouseLDown(int32_t x, int32_t y) {
    gfx::Rect window;
    GetRect(&window);
    const gfx::Size size{window.width(), window.height()};
    x -= window.left;
    y -= window.top;
    bool changed = false;
    // Only an arrow that is already hovered and still under the pointer becomes pressed.
    if (leftState_ == kStateOver && Contains(PagerLeftArrow(metrics_, size), x, y)) {
        leftState_ = kStatePress;
        changed = true;
    }
    if (rightState_ == kStateOver && Contains(PagerRightArrow(metrics_, size), x, y)) {
        rightState_ = kStatePress;
        changed = true;
    }
    // The pressed button is taken from hot_, so the position of the click is not tested again.
    if (hot_ >= 0) {
        uint32_t& state = buttons_[static_cast<size_t>(hot_)];
        if (state == kStateOver) state = kStatePress, changed = true;
        else if (state == kStateCheckedOver) state = kStateCheckedPress, changed = true;
    }
    if (changed) controls::Redraw(this, true);
}

// Coordinates are ignored: any pressed element commits on release. Each step can run host code, so
// the control's survival is checked after each one.
void duPage::OnMouseLUp(int32_t, int32_t) {
    const PluginRef self(this);
    bool changed = false;
    if (leftState_ == kStatePress) {
        leftState_ = kStateNormal;
        changed = true;
        PreviousPage(false);
        if (!self.alive()) return;
    }
    if (rightState_ == kStatePress) {
        rightState_ = kStateNormal;
        changed = true;
        NextPage(false);
        if (!self.alive()) return;
    }
    if (hot_ >= 0) {
        const int32_t pressed = hot_;
        uint32_t& state = buttons_[static_cast<size_t>(pressed)];
        // A press on an unselected page unchecks the others, checks this page and reports the
        // previous page, or -1 when none was selected.
        if (state == kStatePress) {
            changed = true;
            int32_t old = -1;
            for (int32_t i = 0; i < GetPageCount(); ++i) {
                uint32_t& other = buttons_[static_cast<size_t>(i)];
                if (i != pressed && IsChecked(other)) {
                    other = kStateNormal;
                    old = i;
                }
            }
            buttons_[static_cast<size_t>(pressed)] = kStateChecked;
            controls::Notify(this, kNotifyPageChanged, old, pressed);
            if (!self.alive()) return;
        } else if (state == kStateCheckedPress) {
            state = kStateChecked;
            changed = true;
        }
    }
    if (changed) controls::Redraw(this, true);
}

int duPage::OnSetCursor() {
    gfx::Rect window;
    GetRect(&window);
    const gfx::Size size{window.width(), window.height()};
    gfx::Point point;
    bool over = false;
    // If either call fails, over stays false and the arrow cursor is used.
    if (win::GetCursorPos(&point) && win::ScreenToClient(GetHwnd(), &point)) {
        // ScreenToClient gives window client coordinates; subtracting the control's rect makes
        // them relative to the control, as the layout functions expect.
        const int32_t x = point.x - window.left, y = point.y - window.top;
        over = Contains(PagerLeftArrow(metrics_, size), x, y) || Contains(PagerRightArrow(metrics_, size), x, y);
        for (int32_t i = 0; !over && i < GetPageCount(); ++i) over = Contains(PagerButton(metrics_, size, i), x, y);
    }
    if (over) return duPlugin::OnSetCursor();
    controls::UseArrowCursor();
    return 1;
}

void duPage::DrawObject(gfx::DrawContext& dc) {
    const gfx::Size size = OwnSize();
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) {
        // The control's own style paints the whole background first; the arrows and buttons are
        // then painted over it.
        style->Draw(dc, {0, 0, size.width, size.height}, GetState(), GetText(), GetAlpha());
    }
    if (duStyleGroup* left = controls::StyleGroupNamed(*this, leftArrowStyle_.view())) {
        left->Draw(dc, PagerLeftArrow(metrics_, size), leftState_, u"", GetAlpha());
    }
    if (duStyleGroup* button = controls::StyleGroupNamed(*this, buttonStyle_.view())) {
        for (int32_t i = 0; i < GetPageCount(); ++i) {
            const gfx::Rect r = PagerButton(metrics_, size, i);
            // Buttons are laid out left to right, so the first one starting past the width ends
            // the loop.
            if (r.left >= size.width) break;  // the rest lie beyond the control
            button->Draw(dc, r, buttons_[static_cast<size_t>(i)], Number(i + 1), GetAlpha());
        }
    }
    if (duStyleGroup* right = controls::StyleGroupNamed(*this, rightArrowStyle_.view())) {
        right->Draw(dc, PagerRightArrow(metrics_, size), rightState_, u"", GetAlpha());
    }
}

}  // namespace vexlo::ui
