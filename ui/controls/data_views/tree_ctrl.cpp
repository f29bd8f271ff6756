/*
 * Implements a tree control that keeps its items in a handle-addressed tree and draws the items
 * currently shown as fixed-height rows inside a scroll view. Item edits keep three caches in step.
 * visibleCount_ is the number of shown rows. widest_ is the widest shown row, and widestStale_
 * marks that a removal may have lowered it. rows_ holds the shown handles in order and is rebuilt
 * by VisibleRows whenever rowsStale_ is set. RowCame and RowGone adjust the count and width one
 * row at a time, and GetContentSize rescans the width lazily. Mouse handlers map a position to an
 * item and a part through HitTest and TrackHot, then select, expand and notify; DrawObject lays
 * out every row with TreeRowGeometry.
 */
#include "ui/controls/data_views/tree_ctrl.h"

#include <algorithm>

#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/draw_helpers.h"
#include "ui/core/resources/font_resource.h"
#include "ui/core/resources/image_resource.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {
namespace {

using gfx::SaturateToInt;

// Used by OnCreate when the skin gives a row height below 1.
constexpr int32_t kDefaultItemHeight = 18;

// Edges are summed in 64 bits and saturated, so a huge indent clamps to the int range instead of
// wrapping.
gfx::Rect Box(int64_t left, int64_t top, int64_t width, int64_t height) {
    return {SaturateToInt(left), SaturateToInt(top), SaturateToInt(left + width), SaturateToInt(top + height)};
}

// Handles reach notifications as their 32-bit param value.
int32_t AsParam(ItemHandle h) { return static_cast<int32_t>(h); }

}  // namespace

// The expand box sits one indent left of the icon column, so a level 1 item's box starts at x0.
// Boxes are centred vertically in the row. For example, with indentWidth 16, level 2, x0 0,
// indentIconSpace 4, iconWidth 16 and iconTextSpace 2, the expand box spans x 16 to 32, the icon
// 36 to 52, and the text 54 to x1. With itemHeight 18 and indentHeight 9, the expand box top is y0
// + 4.
TreeRowBoxes TreeRowGeometry(const TreeRowMetrics& m, int32_t level, int32_t x0, int32_t y0, int32_t x1) {
    const int64_t ih = m.itemHeight;
    TreeRowBoxes b;
    b.expandBox = Box(x0 + int64_t{m.indentWidth} * (int64_t{level} - 1), y0 + (ih - m.indentHeight) / 2, m.indentWidth,
                      m.indentHeight);
    b.iconBox = Box(x0 + int64_t{m.indentWidth} * level + m.indentIconSpace, y0 + (ih - m.iconHeight) / 2,
                    m.iconWidth, m.iconHeight);
    b.textBox = {SaturateToInt(int64_t{b.iconBox.right} + m.iconTextSpace), y0, x1, SaturateToInt(y0 + ih)};
    return b;
}

// Uses the same sums as the text box's left edge plus the text width. With the metrics above,
// level 2 and textWidth 40, this gives 94, which is where that row's text ends.
int32_t TreeRowWidth(const TreeRowMetrics& m, int32_t level, int32_t textWidth) {
    return SaturateToInt(int64_t{m.indentWidth} * level + m.indentIconSpace + m.iconWidth + m.iconTextSpace +
                         textWidth);
}

duTreeCtrl::duTreeCtrl() { items_.root().data.text = u"ROOT"; }

duTreeCtrl::~duTreeCtrl() = default;

// ---- Items ----------------------------------------------------------------------------

ItemHandle duTreeCtrl::InsertItem(const char16_t* text, const char16_t* icon, ItemHandle parent,
                                  ItemHandle insertAfter) {
    // The root handle itself is a valid parent.
    parent = items_.ParentOrRoot(parent);
    if (!items_.Get(parent)) return kNoItem;
    // Items under a non-root parent are refused while the root has no children.
    if (parent != kRootItemHandle && items_.root().firstChild == kNoItem) return kNoItem;
    TreeItem item;
    item.text = text ? text : u"";
    item.icon = icon ? icon : u"";
    const ItemHandle h = items_.Insert(parent, insertAfter, std::move(item));
    if (h == kNoItem) return kNoItem;
    // rows_ goes stale on every insert, but RowCame runs only when the new item is shown, so
    // visibleCount_ counts shown rows only.
    rowsStale_ = true;
    if (items_.IsShown(h)) RowCame(*items_.Get(h));
    UpdateScrollBars();
    return h;
}

int32_t duTreeCtrl::DeleteItem(ItemHandle item) {
    item = items_.ParentOrRoot(item);
    if (!items_.Get(item)) return 0;
    rowsStale_ = true;
    if (item == kRootItemHandle) {
        // Deleting the root frees every item and clears hot_ and selected_ through ForgetItem. The
        // counts are zeroed directly, and widest_ 0 is exact, so it is not marked stale.
        items_.FreeSubtree(kRootItemHandle, [this](ItemHandle h, Tree::Node&) { ForgetItem(h); });
        visibleCount_ = 0;
        widest_ = 0;
        widestStale_ = false;
    } else {
        if (items_.IsShown(item)) {
            Tree::Node& node = *items_.Get(item);
            // Descendants are counted out first, and only when the node is expanded, because only
            // then are they rows. This must happen before Unlink and FreeSubtree, while
            // ForEachRowBelow can still reach them.
            if (node.expanded) CountRowsBelow(item, false);
            RowGone(node);
        }
        items_.Unlink(item);
        items_.FreeSubtree(item, [this](ItemHandle h, Tree::Node&) { ForgetItem(h); });
    }
    UpdateScrollBars();
    return 1;
}

// Runs for each freed handle, so hot_ and selected_ never keep a freed item.
void duTreeCtrl::ForgetItem(ItemHandle item) {
    if (hot_ == item) hot_ = kNoItem;
    if (selected_ == item) selected_ = kNoItem;
}

bool duTreeCtrl::HasChildren(ItemHandle item) const {
    const Tree::Node* n = items_.Get(items_.ParentOrRoot(item));
    return n && n->firstChild != kNoItem;
}

ItemHandle duTreeCtrl::GetNextItem(ItemHandle item) const { return items_.NextPreOrder(item); }

const char16_t* duTreeCtrl::GetItemText(ItemHandle item) const {
    const Tree::Node* n = items_.Get(item);
    return n ? n->data.text.c_str() : nullptr;
}

void duTreeCtrl::SetItemText(ItemHandle item, const char16_t* text) {
    Tree::Node* n = items_.Get(item);
    if (!n) return;
    // RowGone runs while the old measured width is still in place, so the stale check sees the old
    // row. Clearing textWidth makes the next TextWidth call measure the new text, and
    // visibleCount_ ends up unchanged.
    const bool shown = items_.IsShown(item);
    if (shown) RowGone(*n);
    n->data.text = text ? text : u"";
    n->data.textWidth = 0;
    if (shown) RowCame(*n);
}

const char16_t* duTreeCtrl::GetItemIcon(ItemHandle item) const {
    const Tree::Node* n = items_.Get(item);
    return n ? n->data.icon.c_str() : nullptr;
}

CreationCharge* duTreeCtrl::ItemCharge(ItemHandle item) {
    Tree::Node* n = items_.Get(item);
    return n && item != kRootItemHandle ? &n->data.charge : nullptr;
}

void duTreeCtrl::SetItemIcon(ItemHandle item, const char16_t* icon) {
    // The counts and the widest width are not touched: row width depends only on metrics and text,
    // not on which icon is used.
    if (Tree::Node* n = items_.Get(item)) n->data.icon = icon ? icon : u"";
}

int32_t duTreeCtrl::GetItemLevel(ItemHandle item) const {
    const Tree::Node* n = items_.Get(item);
    return n ? n->level : -1;
}

bool duTreeCtrl::IsExpanded(ItemHandle item) const {
    const Tree::Node* n = items_.Get(item);
    return n && n->expanded;
}

void duTreeCtrl::Expand(ItemHandle item, bool expanded) {
    if (SetExpanded(item, expanded)) UpdateScrollBars();
}

// The callback counts each row that appears or disappears. It does not update the bars: Expand and
// ClickedAt do that afterwards.
bool duTreeCtrl::SetExpanded(ItemHandle item, bool expanded) {
    const bool changed = items_.SetExpanded(item, expanded, [this, expanded](ItemHandle, Tree::Node& node) {
        if (expanded) RowCame(node);
        else RowGone(node);
    });
    if (changed) rowsStale_ = true;
    return changed;
}

ItemHandle duTreeCtrl::GetParentItem(ItemHandle item) const { return items_.ParentOf(item); }

ItemHandle duTreeCtrl::GetNextSiblingItem(ItemHandle item) const { return items_.NextSiblingOf(item); }

ItemHandle duTreeCtrl::GetFirstChildItem(ItemHandle item) const { return items_.FirstChildOf(item); }

uint32_t duTreeCtrl::GetItemData(ItemHandle item) const {
    const Tree::Node* n = items_.Get(item);
    return n ? n->data.itemData : 0;
}

int32_t duTreeCtrl::SetItemData(ItemHandle item, uint32_t data) {
    Tree::Node* n = items_.Get(item);
    if (!n) return 0;
    n->data.itemData = data;
    return 1;
}

// ---- Rows and their sizes -------------------------------------------------------------

int32_t duTreeCtrl::TextWidth(Tree::Node& node) {
    // A textWidth of 0 means "not measured", so empty text is never measured. A text that measures
    // 0 wide is measured again on every call.
    if (node.data.textWidth != 0 || node.data.text.empty()) return node.data.textWidth;
    const duFont* font = controls::FontNamed(*this, font_.c_str());
    node.data.textWidth = MeasureTextSize(font, node.data.text, true).width;
    return node.data.textWidth;
}

void duTreeCtrl::RowCame(Tree::Node& node) {
    ++visibleCount_;
    // While widestStale_ is set, widest_ is left alone because GetContentSize will rescan every
    // row.
    if (!widestStale_) widest_ = std::max(widest_, RowWidth(node));
}

void duTreeCtrl::RowGone(Tree::Node& node) {
    // The cached textWidth is used without measuring. A row at least as wide as widest_ may have
    // been the only widest one, so a full rescan is requested. For example, with widest_ 94,
    // removing a 94-wide row marks it stale, while removing a 60-wide row keeps 94.
    --visibleCount_;
    // Only rows already measured can have been the widest.
    if (!widestStale_ && TreeRowWidth(metrics_, node.level, node.data.textWidth) >= widest_) widestStale_ = true;
}

void duTreeCtrl::CountRowsBelow(ItemHandle item, bool added) {
    items_.ForEachRowBelow(item, [this, added](ItemHandle h, const Tree::Node&) {
        Tree::Node& node = *items_.Get(h);
        if (added) RowCame(node);
        else RowGone(node);
    });
}

const std::vector<ItemHandle>& duTreeCtrl::VisibleRows() {
    // The returned reference stays valid only until something sets rowsStale_ and a later call
    // rebuilds rows_.
    if (!rowsStale_) return rows_;
    rows_.clear();
    rows_.reserve(static_cast<size_t>(std::max(visibleCount_, 0)));
    for (ItemHandle h = items_.NextVisible(kRootItemHandle); h != kNoItem; h = items_.NextVisible(h)) rows_.push_back(h);
    rowsStale_ = false;
    return rows_;
}

void duTreeCtrl::GetContentSize(int32_t* width, int32_t* height) {
    // Row widths also depend on indent and icon metrics, so a change in metrics_ since the last
    // scan forces a rescan too.
    if (widestStale_ || widestMetrics_ != metrics_) {
        widest_ = 0;
        for (ItemHandle h : VisibleRows()) widest_ = std::max(widest_, RowWidth(*items_.Get(h)));
        widestStale_ = false;
        widestMetrics_ = metrics_;
    }
    // With no shown rows the width is 0 whatever widest_ holds.
    if (width) *width = visibleCount_ > 0 ? widest_ : 0;
    // For example, 3 rows of height 18 give 54; the product is taken in 64 bits and saturated.
    if (height) *height = SaturateToInt(int64_t{visibleCount_} * metrics_.itemHeight);
}

duTreeCtrl::FirstRow duTreeCtrl::FirstVisibleRow() {
    // A negative scroll offset counts as 0. For example, an offset of 40 with rows of 18 gives
    // index 2 with overlap 4: the third row starts 4 pixels above the view.
    const int32_t v = std::max(yOffset(), 0);
    const int32_t index = v / metrics_.itemHeight;
    if (visibleCount_ == 0 || index >= visibleCount_) return {};
    return {index, v % metrics_.itemHeight};
}

// ---- Settings -------------------------------------------------------------------------

void duTreeCtrl::SetFont(const char16_t* v) {
    // Null or unknown font names are ignored. A new font invalidates every measured width, hidden
    // items included, so each item's textWidth is reset and the widest width is rescanned.
    if (!v || !controls::FontNamed(*this, v)) return;
    font_.Set(v);
    for (ItemHandle h = items_.NextPreOrder(kRootItemHandle); h != kNoItem; h = items_.NextPreOrder(h)) {
        items_.Get(h)->data.textWidth = 0;
    }
    widestStale_ = true;
    UpdateScrollBars();
    controls::Redraw(this, true);
}

void duTreeCtrl::SetItemHeight(int32_t v) {
    // Every row position divides by this height, so values below 1 are refused.
    if (v < 1) return;
    metrics_.itemHeight = v;
    UpdateScrollBars();
    controls::Redraw(this, true);
}

void duTreeCtrl::SetToolTip(bool v) {
    if (v) RemoveTip();
    toolTip_ = v ? 1 : 0;
}

void duTreeCtrl::RemoveTip() {
    if (!tipShown_) return;
    controls::HideTip(this);
    tipShown_ = 0;
}

// ---- Mouse ----------------------------------------------------------------------------

ItemHandle duTreeCtrl::HitTest(int32_t x, int32_t y) {
    const FirstRow first = FirstVisibleRow();
    if (first.index < 0) return kNoItem;
    const gfx::Rect r = controls::RectOf(*this);
    int32_t contentWidth = 0;
    GetContentSize(&contentWidth, nullptr);
    // Converts the point to content coordinates. px adds the horizontal scroll, and py adds the
    // first row's overlap so that py / itemHeight counts rows from the first visible one. For
    // example, overlap 4, row height 18 and a point 20 below the top give py 24 and k 1. Points
    // right of the content width miss.
    const int64_t px = int64_t{x} - r.left + xOffset();
    const int64_t py = int64_t{y} - r.top + first.overlap;
    if (px < 0 || px >= contentWidth || py < 0) return kNoItem;
    const int64_t k = py / metrics_.itemHeight;
    // Here k * itemHeight - overlap is the row's top inside the view; a row starting at or below
    // the view's bottom edge is not hit.
    if (k * metrics_.itemHeight - first.overlap >= r.height()) return kNoItem;
    const std::vector<ItemHandle>& rows = VisibleRows();
    const int64_t index = first.index + k;
    return index < static_cast<int64_t>(rows.size()) ? rows[static_cast<size_t>(index)] : kNoItem;
}

void duTreeCtrl::TrackHot(int32_t x, int32_t y, ItemHandle& hot, int32_t& part) {
    hot = HitTest(x, y);
    if (hot == kNoItem) {
        part = kTreePartRow;
        return;
    }
    const Tree::Node& node = *items_.Get(hot);
    const gfx::Rect r = controls::RectOf(*this);
    const int32_t ih = metrics_.itemHeight;
    const int32_t px = x - r.left, py = y - r.top;
    // Gives the top of the row under the pointer in control coordinates. For example, overlap 4,
    // row height 18 and py 20 give 20 - (24 % 18) = 14, which is the second row's top, 18 - 4.
    const int32_t y0 = py - ((py + FirstVisibleRow().overlap) % ih);
    int32_t contentWidth = 0;
    GetContentSize(&contentWidth, nullptr);
    const int32_t x0 = -xOffset();
    const TreeRowBoxes boxes =
        TreeRowGeometry(metrics_, node.level, x0, y0, SaturateToInt(int64_t{x0} + contentWidth));
    // The checks run in order, so a later box wins where boxes overlap. A point in none of them
    // keeps the part passed in, and the expand box counts only for items with children.
    if (node.firstChild != kNoItem && boxes.expandBox.Contains(px, py)) part = kTreePartExpandBox;
    if (boxes.iconBox.Contains(px, py)) part = kTreePartIcon;
    if (boxes.textBox.Contains(px, py)) part = kTreePartText;
}

void duTreeCtrl::OnMouseMove(int32_t x, int32_t y) {
    ItemHandle hot = kNoItem;
    // A part found over another row says nothing about this one.
    int32_t part = hotPart_;
    if (HitTest(x, y) != hot_) part = kTreePartRow;
    TrackHot(x, y, hot, part);
    hotPart_ = part;
    // When the hot item is unchanged there is no repaint; any tip is removed only once the pointer
    // is over no item.
    if (hot == hot_) {
        if (hot == kNoItem) RemoveTip();
        return;
    }
    hot_ = hot;
    RemoveTip();
    controls::Redraw(this, true);
}

void duTreeCtrl::OnMouseLeave(int32_t, int32_t) {
    hotPart_ = kTreePartRow;
    if (hot_ == kNoItem) return;
    hot_ = kNoItem;
    controls::Redraw(this, true);
}

void duTreeCtrl::ClickedAt(int32_t code) {
    bool changed = false;
    // A click on the expand box toggles the item and always repaints; a click on any other part
    // only selects.
    if (hot_ != kNoItem && hotPart_ == kTreePartExpandBox) {
        SetExpanded(hot_, !items_.Get(hot_)->expanded);
        UpdateScrollBars();
        changed = true;
    }
    if (selected_ != hot_) changed = true;
    selected_ = hot_;
    // self is taken before the redraw, and the notification is sent only if the control is still
    // alive afterwards. The param is the selected handle, and the extra value is the part that was
    // clicked.
    const PluginRef self(this);
    if (changed) controls::Redraw(this, true);
    if (self.alive() && selected_ != kNoItem) controls::Notify(this, code, AsParam(selected_), hotPart_);
}

void duTreeCtrl::OnMouseLDown(int32_t, int32_t) { ClickedAt(kNotifyTreeItemClick); }
void duTreeCtrl::OnMouseRDown(int32_t, int32_t) { ClickedAt(kNotifyTreeItemRBtnClick); }

void duTreeCtrl::OnMouseDbClick(int32_t, int32_t) {
    // A double click selects the hot item and toggles items that have children through Expand,
    // which also updates the bars. The part is sent as 0.
    bool changed = selected_ != hot_;
    selected_ = hot_;
    if (selected_ != kNoItem && HasChildren(selected_)) {
        Expand(selected_, !IsExpanded(selected_));
        changed = true;
    }
    const PluginRef self(this);
    if (changed) controls::Redraw(this, true);
    if (self.alive() && selected_ != kNoItem) controls::Notify(this, kNotifyTreeItemDBClick, AsParam(selected_), 0);
}

void duTreeCtrl::OnMouseHover(int32_t, int32_t) {
    if (hot_ == kNoItem) return;
    const PluginRef self(this);
    // The notification is sent before the tip is shown. The tip appears only if the control
    // survived, tips are on, no tip is already shown, and hot_ is still set after the handler.
    controls::Notify(this, kNotifyTreeItemHover, AsParam(hot_), hotPart_);
    if (!self.alive() || !toolTip_ || tipShown_ || hot_ == kNoItem) return;
    controls::ShowTip(this, items_.Get(hot_)->data.text);
    tipShown_ = 1;
}

// ---- Skin and painting ----------------------------------------------------------------

void duTreeCtrl::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyStyle, 0, u"itemstyle", TextField(itemStyle_));
    group->AddProperty(kPropertyFont, 0, u"font", TextField(font_));
    group->AddProperty(kPropertyStyle, 0, u"indentstyle", TextField(indentStyle_));
    group->AddProperty(kPropertyInt, 0, u"itemheight", Coordinate(metrics_.itemHeight));
    group->AddProperty(kPropertyInt, 0, u"indentwidth", Coordinate(metrics_.indentWidth));
    group->AddProperty(kPropertyInt, 0, u"indentheight", Coordinate(metrics_.indentHeight));
    group->AddProperty(kPropertyInt, 0, u"iconwidth", Coordinate(metrics_.iconWidth));
    group->AddProperty(kPropertyInt, 0, u"iconheight", Coordinate(metrics_.iconHeight));
    group->AddProperty(kPropertyInt, 0, u"indenticonspace", Coordinate(metrics_.indentIconSpace));
    group->AddProperty(kPropertyInt, 0, u"icontextspace", Coordinate(metrics_.iconTextSpace));
    group->AddProperty(kPropertyBool, 0, u"btooltip", &toolTip_);
    // The scroll view's own properties are added after the tree's.
    duScrollView::RegisterControlProperty();
}

void duTreeCtrl::OnCreate() {
    // Every row position divides by the row height: a skin's 0 or less would leave no rows.
    if (metrics_.itemHeight < 1) metrics_.itemHeight = kDefaultItemHeight;
    duScrollView::OnCreate();
    SetCached(1);
}

void duTreeCtrl::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect r = controls::LocalRectOf(*this);
    // A control with an empty or inverted rectangle draws nothing, not even its background style.
    if (r.width() <= 0 || r.height() <= 0) return;
    const auto alpha = GetAlpha();
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) style->Draw(dc, r, GetState(), u"", alpha);
    const FirstRow first = FirstVisibleRow();
    if (first.index < 0) return;
    duStyleGroup* itemStyle = controls::StyleGroupNamed(*this, itemStyle_.c_str());
    duStyleGroup* indentStyle = controls::StyleGroupNamed(*this, indentStyle_.c_str());
    const duFont* font = controls::FontNamed(*this, font_.c_str());
    const std::vector<ItemHandle>& rows = VisibleRows();
    const int32_t ih = metrics_.itemHeight;
    const int32_t x0 = -xOffset();
    // Rows run from the scrolled left edge to the view's right edge, so the item style fills the
    // whole visible width.
    const int32_t x1 = ViewRect().right;
    for (size_t i = static_cast<size_t>(first.index), k = 0; i < rows.size(); ++i, ++k) {
        // Row k's top is taken in 64 bits; the loop stops at the first row that starts at or below
        // the bottom edge.
        const int64_t y0 = static_cast<int64_t>(k) * ih - first.overlap;
        if (y0 >= r.height()) break;
        const ItemHandle h = rows[i];
        Tree::Node& node = *items_.Get(h);
        const gfx::Rect row{x0, SaturateToInt(y0), x1, SaturateToInt(y0 + ih)};
        // A selected item draws as pressed even while hot.
        const uint32_t state = h == selected_ ? kStatePress : h == hot_ ? kStateOver : kStateNormal;
        if (itemStyle) itemStyle->Draw(dc, row, state, u"", alpha);
        const TreeRowBoxes boxes = TreeRowGeometry(metrics_, node.level, row.left, row.top, row.right);
        if (indentStyle && node.firstChild != kNoItem) {
            // An expanded item's box draws in the normal state, and a collapsed one in the checked
            // state.
            indentStyle->Draw(dc, boxes.expandBox, node.expanded ? kStateNormal : kStateChecked, u"", alpha);
        }
        if (const duImage* icon = controls::ImageNamed(*this, node.data.icon)) {
            // The icon is drawn into the icon box, whose size comes from the metrics, whatever the
            // image's own size.
            BlitImage(icon, dc, boxes.iconBox.left, boxes.iconBox.top, boxes.iconBox.width(), boxes.iconBox.height(),
                      0, 0, static_cast<uint8_t>(alpha));
        }
        if (!node.data.text.empty()) {
            DrawTextAlpha(dc, font, textColor_, node.data.text, boxes.textBox, kTextVCenter | kTextSingleLine);
        }
    }
}

}  // namespace vexlo::ui
