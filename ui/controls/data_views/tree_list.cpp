/*
 * Keeps a tree of items in which each item may own one row slot of the base list, and mirrors each
 * item's level, expansion and check state onto the item control that is its row's first child.
 * InsertItem makes a row from a template and places it after the last shown row that comes before
 * the item. Expand moves the descendants' slots into or out of the row list. DeleteItem frees a
 * subtree and then its rows. The slot, check state and check-box flag live in the tree node:
 * OnRowMade copies them onto a new control and OnRowUnmaking reads them back, so they survive rows
 * being unmade. SetCheck pushes a state down the subtree, up through the ancestors and on to the
 * header.
 */
#include "ui/controls/data_views/tree_list.h"

#include <unordered_set>

#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/geometry_limits.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/draw_helpers.h"
#include "ui/core/resources/image_resource.h"
#include "ui/core/resources/style_group.h"

namespace vexlo::ui {
namespace {

using gfx::SaturateToInt;

// Yields the row's first child only when its type is treelistitem; a null row, a row with no
// children or a first child of another type all give null.
duTreeListItem* ItemControlOfRow(const duPlugin* row) {
    duPlugin* first = row ? row->GetFirstChild() : nullptr;
    return first && first->TypeIs(u"treelistitem") ? dynamic_cast<duTreeListItem*>(first) : nullptr;
}

}  // namespace

duTreeListCtrl::~duTreeListCtrl() = default;

// The root has no row, so it maps to kNoRowSlot, just like a handle that names no node.
RowSlot duTreeListCtrl::SlotOf(ItemHandle item) const {
    const Tree::Node* n = item == kRootItemHandle ? nullptr : items_.Get(item);
    return n ? n->data.row : kNoRowSlot;
}

duTreeListItem* duTreeListCtrl::ItemControl(ItemHandle item) { return ItemControlOfRow(GetItemRow(item)); }

// Items with no slot (the root, unknown handles, rows that failed to be made) return null without
// reaching HandOut.
duPlugin* duTreeListCtrl::GetItemRow(ItemHandle item) {
    const RowSlot slot = SlotOf(item);
    return slot == kNoRowSlot ? nullptr : HandOut(slot);
}

// The item is found through the slot's tag. During MakeRow in InsertItem the tag is not set yet,
// so the lookup fails and nothing happens. InsertItem calls this again once the tag links the slot
// to its item. Layout comes last because ContentLeft depends on the level and check-box flag set
// just above.
void duTreeListCtrl::OnRowMade(RowSlot slot, duPlugin& row) {
    const ItemHandle h = RowTag(slot);
    const Tree::Node* n = items_.Get(h);
    duTreeListItem* control = ItemControlOfRow(&row);
    if (!n || !control) return;
    control->SetLevel(n->level);
    control->SetExpanded(n->expanded ? 1 : 0);
    control->SetHasCheckBox(n->data.hasCheckBox);
    control->SetCheckState(n->data.checkState);
    control->SetItem(h);
    control->LayoutContent();
}

// This is the reverse of OnRowMade: the control's last check state and check-box flag go back into
// the node before the control is unmade, so the next OnRowMade restores them.
void duTreeListCtrl::OnRowUnmaking(RowSlot slot, duPlugin& row) {
    Tree::Node* n = items_.Get(RowTag(slot));
    const duTreeListItem* control = ItemControlOfRow(&row);
    if (!n || !control) return;
    // A script may have set them on the control itself.
    n->data.checkState = control->GetCheckState();
    n->data.hasCheckBox = control->GetHasCheckBox();
}

// The link is cleared only while the node still points at this slot. A tag whose item is gone, or
// whose item now owns another slot, leaves the tree untouched.
void duTreeListCtrl::OnRowDropped(RowSlot slot, uint32_t tag) {
    Tree::Node* n = items_.Get(tag);
    if (n && n->data.row == slot) n->data.row = kNoRowSlot;
}

// Requires a handle naming a non-root node, because the lookup is dereferenced unchecked. Example:
// under P, child A is expanded and its last child is A2, and B follows A. For B, the walk goes
// from A down to A2, so B's row goes right after A2's row. If A2 were collapsed with children, the
// walk would stop at A2.
int32_t duTreeListCtrl::RowPositionFor(ItemHandle item) const {
    const Tree::Node& n = *items_.Get(item);
    // The row before it is the last shown descendant of its previous sibling, or its parent's.
    ItemHandle before = n.parent;
    if (n.previous != kNoItem) {
        before = n.previous;
        for (const Tree::Node* b = items_.Get(before); b->expanded && b->lastChild != kNoItem; b = items_.Get(before)) {
            before = b->lastChild;
        }
    }
    // Only a first child of the root has nothing before it, so it goes to row 0. A first child of
    // another item goes right after its parent's row.
    if (before == kRootItemHandle) return 0;
    const int32_t index = IndexOfSlot(SlotOf(before));
    // A predecessor whose slot is not in the row list gives index −1, and the new row is appended
    // at the end.
    return index < 0 ? GetRowCount() : index + 1;
}

ItemHandle duTreeListCtrl::InsertItem(ItemHandle parent, ItemHandle insertAfter, const char16_t* templateName) {
    if (!templateName || !*templateName) return kNoItem;
    parent = items_.ParentOrRoot(parent);
    if (!items_.Get(parent)) return kNoItem;
    const ItemHandle h = items_.Insert(parent, insertAfter, ListItem{});
    if (h == kNoItem) return kNoItem;
    // MakeRow may destroy this control, so aliveness is checked before any member is touched
    // again.
    const PluginRef self(this);
    const RowSlot slot = MakeRow(templateName);
    // On failure the fresh node is unlinked and freed, so no item is left without a row. It is
    // looked up again first, because the tree may have changed during MakeRow.
    if (slot == kNoRowSlot || !self.alive()) {
        if (items_.Get(h)) {
            items_.Unlink(h);
            items_.FreeSubtree(h, [](ItemHandle, Tree::Node&) {});
        }
        return kNoItem;
    }
    items_.Get(h)->data.row = slot;
    // The tag is how OnRowMade, OnRowUnmaking, OnRowDropped and GetSelectedItem find the item from
    // a slot.
    SetRowTag(slot, h);
    // The template's first row was made at once, before it knew its item.
    if (duPlugin* row = LiveRow(slot)) OnRowMade(slot, *row);
    // A row under a collapsed item waits outside the row list until its parent opens.
    if (items_.IsShown(h)) AddRowAt(RowPositionFor(h), slot);
    return h;
}

int32_t duTreeListCtrl::DeleteItem(ItemHandle item) {
    item = items_.ParentOrRoot(item);
    if (!items_.Get(item)) return 0;
    // The root is never unlinked: deleting it frees its whole subtree but keeps the root node
    // itself. Rows are gathered into a set and deleted in one call after the nodes are gone.
    if (item != kRootItemHandle) items_.Unlink(item);
    std::unordered_set<RowSlot> gone;
    items_.FreeSubtree(item, [&gone](ItemHandle, Tree::Node& n) {
        if (n.data.row != kNoRowSlot) gone.insert(n.data.row);
    });
    const PluginRef self(this);
    DeleteRows(gone);
    // DeleteRows may destroy this control, so the scroll bars and layout are updated only while it
    // is alive; the item is deleted either way, hence 1.
    if (!self.alive()) return 1;
    UpdateScrollBars();
    Relayout();
    return 1;
}

int32_t duTreeListCtrl::GetItemIndex(ItemHandle item) const {
    const RowSlot slot = SlotOf(item);
    return slot == kNoRowSlot ? -1 : IndexOfSlot(slot);
}

int32_t duTreeListCtrl::Expand(ItemHandle item, bool expanded) {
    Tree::Node* n = items_.Get(item);
    // Returns 0, changing nothing, for the root, an unknown handle, an item already in the
    // requested state, or an item with no children.
    if (!n || item == kRootItemHandle || n->expanded == expanded || n->firstChild == kNoItem) return 0;
    // The index is taken before the flag changes. An item under a collapsed ancestor has no shown
    // row, so only the tree changes and its descendants' rows stay out of the list.
    const int32_t rowIndex = items_.IsShown(item) ? GetItemIndex(item) : -1;
    std::vector<RowSlot> moved;
    items_.SetExpanded(item, expanded, [&moved](ItemHandle, const Tree::Node& child) {
        if (child.data.row != kNoRowSlot) moved.push_back(child.data.row);
    });
    // The moved rows sit right after the item's row. Example: collapsing the item at row 3 with
    // four shown descendants takes out rows 4 to 7; expanding it puts the same slots back from
    // index 4 in the order the tree reported them.
    if (rowIndex >= 0) {
        if (expanded) PutBackRows(rowIndex + 1, moved);
        else TakeOutRows(rowIndex + 1, static_cast<int32_t>(moved.size()));
    }
    const PluginRef self(this);
    UpdateScrollBars();
    Relayout();
    // UpdateScrollBars and Relayout may destroy this control. The control's flag is updated only
    // after the tree has really changed, which OnMouseLDown relies on.
    if (!self.alive()) return 1;
    if (duTreeListItem* control = ItemControlOfRow(LiveRow(SlotOf(item)))) control->SetExpanded(expanded ? 1 : 0);
    controls::Redraw(this, true);
    return 1;
}

// The list's selected slot is mapped back through its tag. The item must still point at that slot;
// otherwise no item owns the selected row, and none is reported.
ItemHandle duTreeListCtrl::GetSelectedItem() const {
    const RowSlot selected = selectedSlot();
    if (selected == kNoRowSlot) return kNoItem;
    const ItemHandle h = RowTag(selected);
    return SlotOf(h) == selected ? h : kNoItem;
}

int32_t duTreeListCtrl::SelectItem(ItemHandle item) {
    const RowSlot slot = SlotOf(item);
    // Returns 0 for an item with no row or one whose row is already selected.
    if (slot == kNoRowSlot || slot == selectedSlot()) return 0;
    SetSelectedRow(slot);
    return 1;
}

bool duTreeListCtrl::IsExpanded(ItemHandle item) const {
    const Tree::Node* n = items_.Get(item);
    return n && n->expanded;
}

ItemHandle duTreeListCtrl::GetParentItem(ItemHandle item) const { return items_.ParentOf(item); }

ItemHandle duTreeListCtrl::GetNextSiblingItem(ItemHandle item) const { return items_.NextSiblingOf(item); }

ItemHandle duTreeListCtrl::GetFirstChildItem(ItemHandle item) const { return items_.FirstChildOf(item); }

// ---- Check states ---------------------------------------------------------------------

int32_t duTreeListCtrl::CheckStateOf(ItemHandle item) const {
    const RowSlot slot = SlotOf(item);
    // The control, while there is one, has the last word: a script may set it directly.
    if (const duTreeListItem* control = ItemControlOfRow(LiveRow(slot))) return control->GetCheckState();
    const Tree::Node* n = items_.Get(item);
    // The root and unknown handles report kUnchecked.
    return n && item != kRootItemHandle ? n->data.checkState : kUnchecked;
}

void duTreeListCtrl::SetItemCheckState(ItemHandle item, int32_t state) {
    Tree::Node* n = items_.Get(item);
    if (!n || item == kRootItemHandle) return;
    n->data.checkState = state;
    // Only a live control is updated; a row made later gets the stored state from OnRowMade.
    if (duTreeListItem* control = ItemControlOfRow(LiveRow(n->data.row))) control->SetCheckState(state);
}

// Requires `parent` to name a node. Each direct child is read through CheckStateOf, so a control's
// own state wins over the stored one, and a mixed child counts as not checked.
bool duTreeListCtrl::AnyChildDisagrees(ItemHandle parent, bool checked) const {
    for (ItemHandle c = items_.Get(parent)->firstChild; c != kNoItem; c = items_.Get(c)->next) {
        if ((CheckStateOf(c) == kChecked) != checked) return true;
    }
    return false;
}

void duTreeListCtrl::SetCheck(ItemHandle item, bool checked, bool repaint) {
    const Tree::Node* n = items_.Get(item);
    if (!n || item == kRootItemHandle) return;
    const int32_t state = checked ? kChecked : kUnchecked;
    // The item and its subtree first, so each ancestor below sees its children's new states.
    const ItemHandle end = items_.NextAfterSubtree(item);
    for (ItemHandle h = item; h != kNoItem && h != end; h = items_.NextPreOrder(h)) SetItemCheckState(h, state);
    // Each ancestor compares only its direct children. Example: A has children B (checked) and C.
    // SetCheck(C, false) makes A mixed, because B disagrees. A's parent then reads A as not
    // checked, which agrees with false.
    for (ItemHandle a = n->parent; a != kRootItemHandle; a = items_.Get(a)->parent) {
        SetItemCheckState(a, AnyChildDisagrees(a, checked) ? kMixed : state);
    }
    // The header is found through its id in the window. The root's children decide its box the
    // same way an ancestor's children decide the ancestor's state.
    if (auto* header = dynamic_cast<duHeaderCtrl*>(controls::FindInWindow(*this, GetHeaderCtrl()))) {
        header->SetCheckState(AnyChildDisagrees(kRootItemHandle, checked) ? kMixed : state);
        controls::Redraw(header, true);
    }
    if (repaint && controls::IsAlive(this)) controls::Redraw(this, true);
}

// ---- duTreeListItem -------------------------------------------------------------------

duTreeListCtrl* duTreeListItem::TreeList() const {
    duPlugin* row = GetParent();
    duPlugin* list = row ? row->GetParent() : nullptr;
    return list && list->TypeIs(u"treelistctrl") ? dynamic_cast<duTreeListCtrl*>(list) : nullptr;
}

bool duTreeListItem::HasChildren() const {
    const duTreeListCtrl* list = TreeList();
    return list && list->GetFirstChildItem(item_) != kNoItem;
}

// Sums are done in 64 bits and then clamped, so a deep level or large spacing cannot overflow.
// Example: indentX 4, level 3, expandSpace 16, indentWidth 9, control height 20, indentHeight 9
// give left 4 + 2×16 = 36, top (20 − 9)/2 = 5 and the box (36, 5)–(45, 14).
gfx::Rect duTreeListItem::ExpandBox() const {
    const int64_t h = controls::RectOf(*this).height();
    const int64_t left = int64_t{indentX_} + (int64_t{level_} - 1) * expandSpace_;
    const int64_t top = (h - indentHeight_) / 2;
    return {ClampLayoutCoordinate(left), ClampLayoutCoordinate(top), ClampLayoutCoordinate(left + indentWidth_),
            ClampLayoutCoordinate(top + indentHeight_)};
}

// The check box follows the expand box after indentSpace and is centred vertically. Continuing the
// example with indentSpace 3 and a 13×13 box: left 36 + 9 + 3 = 48, top (20 − 13)/2 = 3, box (48,
// 3)–(61, 16).
gfx::Rect duTreeListItem::CheckBox() const {
    const int64_t h = controls::RectOf(*this).height();
    const int64_t left = int64_t{ExpandBox().left} + indentWidth_ + indentSpace_;
    const int64_t top = (h - checkBoxHeight_) / 2;
    return {ClampLayoutCoordinate(left), ClampLayoutCoordinate(top), ClampLayoutCoordinate(left + checkBoxWidth_),
            ClampLayoutCoordinate(top + checkBoxHeight_)};
}

int32_t duTreeListItem::ContentLeft() const {
    // Content starts where the check box would, and further right by checkBoxSpace plus its width
    // when there is one. In the example that is 48, or 48 + 4 + 13 = 65 with a checkBoxSpace of 4.
    int64_t left = (int64_t{level_} - 1) * expandSpace_ + indentSpace_ + indentWidth_ + indentX_;
    if (hasCheckBox_) left += int64_t{checkBoxSpace_} + checkBoxWidth_;
    // A level is a count, not a distance: deep levels put the content at the edge of the
    // coordinates a control may have.
    return ClampCoordinate(left);
}

void duTreeListItem::LayoutContent() {
    duPlugin* content = GetFirstChild();
    if (!content) return;
    content->SetPosLeft(ContentLeft());
    content->Resize(nullptr);
}

void duTreeListItem::OnMouseLDown(int32_t x, int32_t y) {
    if (item_ == kNoItem) return;
    duTreeListCtrl* list = TreeList();
    const gfx::Rect r = controls::RectOf(*this);
    // Mouse points arrive in host coordinates while the boxes are relative to the control, so the
    // control's top-left is subtracted.
    const int32_t px = x - r.left, py = y - r.top;
    if (ExpandBox().Contains(px, py)) {
        // The list sets this control's flag when the item really opens or closes.
        if (list) list->Expand(item_, expanded_ == 0);
        return;
    }
    if (!hasCheckBox_ || !CheckBox().Contains(px, py)) return;
    // A mixed box, like a checked one, becomes unchecked. SetCheck then spreads the new state and
    // writes it back to this control through SetItemCheckState.
    checkState_ = checkState_ == kUnchecked ? kChecked : kUnchecked;
    if (list) list->SetCheck(item_, checkState_ == kChecked, true);
}

// Each property is bound to the member it names, so skin values land directly in the geometry
// fields used by ExpandBox, CheckBox and ContentLeft.
void duTreeListItem::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyInt, 0, u"indentx", Coordinate(indentX_));
    group->AddProperty(kPropertyStyle, 0, u"indentstyle", TextField(indentStyle_));
    group->AddProperty(kPropertyInt, 0, u"indentwidth", Coordinate(indentWidth_));
    group->AddProperty(kPropertyInt, 0, u"indentheight", Coordinate(indentHeight_));
    group->AddProperty(kPropertyImage, 0, u"checkboximage", TextField(checkBoxImage_));
    group->AddProperty(kPropertyInt, 0, u"checkboxwidth", Coordinate(checkBoxWidth_));
    group->AddProperty(kPropertyInt, 0, u"checkboxheight", Coordinate(checkBoxHeight_));
    group->AddProperty(kPropertyInt, 0, u"indentspace", Coordinate(indentSpace_));
    group->AddProperty(kPropertyInt, 0, u"checkboxspace", Coordinate(checkBoxSpace_));
    group->AddProperty(kPropertyInt, 0, u"expandspace", Coordinate(expandSpace_));
}

void duTreeListItem::DrawObject(gfx::DrawContext& dc) {
    const int alpha = GetAlpha();
    // Only items with children get an expand box. It is drawn in the normal state when expanded
    // and in the checked state when collapsed.
    if (HasChildren()) {
        if (duStyleGroup* style = controls::StyleGroupNamed(*this, indentStyle_.c_str())) {
            style->Draw(dc, ExpandBox(), expanded_ ? kStateNormal : kStateChecked, u"", alpha);
        }
    }
    if (!hasCheckBox_) return;
    if (const duImage* image = controls::ImageNamed(*this, checkBoxImage_.c_str())) {
        const gfx::Rect box = CheckBox();
        // The check-box image is a horizontal strip of cells, each checkBoxWidth wide. States 1 to
        // 3 pick cells 0 to 2, and other states are clamped into that range. Example: state 2 with
        // a width of 13 reads from x = 13.
        const int32_t cell = std::clamp(checkState_, 1, 3) - 1;
        BlitImage(image, dc, box.left, box.top, checkBoxWidth_, checkBoxHeight_,
                  SaturateToInt(int64_t{cell} * checkBoxWidth_), 0, static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
    }
}

}  // namespace vexlo::ui
