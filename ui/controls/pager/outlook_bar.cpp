/*
 * A bar of stacked headers, each with an optional panel. Headers up to and including the selected
 * one stack from the top, later ones stack from the bottom, and the selected panel fills the gap
 * between them. OutlookHeader computes each header on demand from the bar size, item height, count
 * and selection, and drawing, hit testing and panel placement all use it. Header states go from
 * normal to over on hover, to press on left down, and a release on a pressed header selects it.
 */
#include "ui/controls/pager/outlook_bar.h"

#include <algorithm>
#include <string_view>

#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/style_group.h"

namespace vexlo::ui {
namespace {

// Half-open: the right and bottom edges are outside.
bool Contains(const gfx::Rect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

std::u16string TitleText(const char16_t* text) {
    if (!text) return {};
    // Titles are cut to kMaxOutlookItemText characters; a null text gives an empty one.
    return std::u16string(std::u16string_view(text).substr(0, kMaxOutlookItemText));
}

}  // namespace

gfx::Rect OutlookHeader(gfx::Size size, int32_t itemHeight, int32_t count, int32_t selected, int32_t index) {
    // 64-bit: a skin's item height times an index must not overflow.
    const int64_t height = itemHeight;
    // For example, with height 300, item height 30, count 4 and item 1 selected: index 0 is at 0,
    // index 1 at 30, index 2 at 300 - 2*30 = 240 and index 3 at 270. With nothing selected, all
    // headers stack from the top.
    const int64_t top = selected < 0 || index <= selected ? index * height : size.height - (count - index) * height;
    // Clamping to half the int32 range keeps top + height and later sums in range.
    const auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    return {0, clamp(top), size.width, clamp(top + height)};
}

gfx::Size duOutlookBar::OwnSize() const {
    gfx::Rect r;
    GetRect(&r);
    return {r.width(), r.height()};
}

void duOutlookBar::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyStyle, 0, u"itemstyle", TextField(itemStyle_));
    group->AddProperty(kPropertyInt, 0, u"itemheight", Coordinate(itemHeight_));
}

bool duOutlookBar::InsertItem(int32_t index, const char16_t* text, duPlugin* panel) {
    // index may equal the count (append); the count is capped at kMaxOutlookItems.
    if (index < 0 || index > GetItemCount() || GetItemCount() >= kMaxOutlookItems) return false;
    Item item;
    item.text = TitleText(text);
    item.panel = PluginRef(panel);
    items_.insert(items_.begin() + index, std::move(item));
    return true;
}

const char16_t* duOutlookBar::GetItemText(int32_t index) const {
    return InRange(index) ? items_[static_cast<size_t>(index)].text.c_str() : nullptr;
}

void duOutlookBar::SetItemText(int32_t index, const char16_t* text) {
    if (InRange(index)) items_[static_cast<size_t>(index)].text = TitleText(text);
}

duPlugin* duOutlookBar::GetItemPanel(int32_t index) const {
    return InRange(index) ? items_[static_cast<size_t>(index)].panel.get() : nullptr;
}

void duOutlookBar::SetItemPanel(int32_t index, duPlugin* panel) {
    if (InRange(index)) items_[static_cast<size_t>(index)].panel = PluginRef(panel);
}

void duOutlookBar::RemoveItem(int32_t index) {
    if (!InRange(index)) return;
    // The removed item's panel is hidden before the item goes.
    if (duPlugin* panel = items_[static_cast<size_t>(index)].panel.get()) panel->SetVisible(0);
    items_.erase(items_.begin() + index);
}

int32_t duOutlookBar::GetSelectedItem() const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].selected) return static_cast<int32_t>(i);
    return -1;
}

// Hides every panel, then places the chosen one below its header, with a height of the bar minus
// all headers. For example, with a bar 300 tall, item height 30, 4 items and index 1, the top is
// 60 and the height is 180, matching the gap from 60 to 240.
void duOutlookBar::SelectItem(int32_t index) {
    if (!InRange(index)) return;
    for (Item& item : items_) {
        item.selected = false;
        if (duPlugin* panel = item.panel.get()) panel->SetVisible(0);
    }
    Item& chosen = items_[static_cast<size_t>(index)];
    chosen.selected = true;
    duPlugin* panel = chosen.panel.get();
    if (!panel) return;
    gfx::Rect bar;
    GetRect(&bar);
    const int64_t height = itemHeight_;
    const int64_t below = bar.height() - GetItemCount() * height;
    panel->SetPosTop(static_cast<int32_t>(std::clamp<int64_t>((index + 1) * height, INT32_MIN / 2, INT32_MAX / 2)));
    // When the headers exceed the bar, the panel height is 0.
    panel->SetPosHeight(static_cast<int32_t>(std::clamp<int64_t>(below, 0, INT32_MAX / 2)));
    panel->Resize(&bar);
    controls::ShowPlugin(panel, true);
}

void duOutlookBar::RedrawWithPanels() {
    duPlugin* parent = GetParent();
    // The parent, when there is one, is redrawn rather than the bar, covering more than the bar's
    // own area after panels change visibility.
    controls::Redraw(parent ? parent : this, true);
}

uint32_t duOutlookBar::itemState(int32_t index) const {
    return InRange(index) ? items_[static_cast<size_t>(index)].state : 0;
}

gfx::Rect duOutlookBar::headerRect(int32_t index) const {
    return OutlookHeader(OwnSize(), itemHeight_, GetItemCount(), GetSelectedItem(), index);
}

int32_t duOutlookBar::HeaderAt(int32_t x, int32_t y) const {
    gfx::Rect window;
    GetRect(&window);
    // The point is shifted from GetRect's coordinate space to bar-relative coordinates before
    // testing.
    const gfx::Size size{window.width(), window.height()};
    const int32_t selected = GetSelectedItem();
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        if (Contains(OutlookHeader(size, itemHeight_, GetItemCount(), selected, i), x - window.left, y - window.top))
            return i;
    }
    return -1;
}

void duOutlookBar::OnMouseMove(int32_t x, int32_t y) {
    const int32_t under = HeaderAt(x, y);
    bool changed = false;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        uint32_t& state = items_[static_cast<size_t>(i)].state;
        // Hover lifts only a normal header to over, so a pressed header stays pressed while the
        // pointer stays on it; all other headers go back to normal.
        const uint32_t next = i == under ? (state == kStateNormal ? kStateOver : state) : kStateNormal;
        changed |= next != state;
        state = next;
    }
    if (changed) controls::Redraw(this, true);
}

void duOutlookBar::OnMouseLeave(int32_t, int32_t) {
    bool changed = false;
    for (Item& item : items_) {
        changed |= item.state != kStateNormal;
        item.state = kStateNormal;
    }
    if (changed) controls::Redraw(this, true);
}

void duOutlookBar::OnMouseLDown(int32_t x, int32_t y) {
    const int32_t under = HeaderAt(x, y);
    // A press only counts on a header that is already hovered.
    if (under < 0 || items_[static_cast<size_t>(under)].state != kStateOver) return;
    items_[static_cast<size_t>(under)].state = kStatePress;
    controls::Redraw(this, true);
}

void duOutlookBar::OnMouseLUp(int32_t x, int32_t y) {
    const int32_t under = HeaderAt(x, y);
    // Selection needs the release on a header that is in the press state.
    if (under < 0 || items_[static_cast<size_t>(under)].state != kStatePress) return;
    items_[static_cast<size_t>(under)].state = kStateNormal;
    // Clicking the selected header only resets its look.
    if (items_[static_cast<size_t>(under)].selected) {
        controls::Redraw(this, true);
        return;
    }
    SelectItem(under);
    RedrawWithPanels();
}

void duOutlookBar::DrawObject(gfx::DrawContext& dc) {
    const gfx::Size size = OwnSize();
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) {
        // The background style is drawn with the all-state mask across the whole bar.
        style->Draw(dc, {0, 0, size.width, size.height}, kStateAll, GetText(), GetAlpha());
    }
    duStyleGroup* header = controls::StyleGroupNamed(*this, itemStyle_.view());
    if (!header) return;
    const int32_t selected = GetSelectedItem();
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        const gfx::Rect r = OutlookHeader(size, itemHeight_, GetItemCount(), selected, i);
        // Headers entirely outside the bar are not drawn.
        if (r.bottom <= 0 || r.top >= size.height) continue;
        const Item& item = items_[static_cast<size_t>(i)];
        header->Draw(dc, r, item.state, item.text, GetAlpha());
    }
}

}  // namespace vexlo::ui
