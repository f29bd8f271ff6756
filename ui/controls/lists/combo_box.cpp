/*
 * Keeps a combo box's items in a vector, along with the index of the current one. Choosing an item
 * shows its text through the edit base's SetText, and a press on a read-only combo, or outside its
 * text area, opens ComboDropDown::Run. The methods that call SetText check controls::IsAlive
 * before writing curSel_, because the text change can run handlers that destroy the control. The
 * shared link_ is how the destructor and SetDropDownClosing reach a loop that is still running,
 * and Run clears it when that loop returns. DropDownHeight reads the skin's listbox element so the
 * pop-up shrinks to fit few items.
 */
#include "ui/controls/lists/combo_box.h"

#include <algorithm>

#include "platform/win/keys.h"
#include "platform/win/popup_loop.h"
#include "ui/controls/lists/combo_drop_down.h"
#include "ui/controls/lists/list_limits.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/attribute_values.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/plugin_registry.h"
#include "ui/core/windows/window_manager.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {

// link_ is shared with the running drop-down, which clears its loop pointer when the loop returns,
// so a non-null pointer here means the loop is still on the stack.
duComboBox::~duComboBox() {
    // A drop-down still running on the stack below ends after the message in hand.
    if (link_->loop) link_->loop->Close();
}

// Only true ends the loop; false just clears the flag, which Run does both when the drop-down
// opens and after it closes.
void duComboBox::SetDropDownClosing(bool closing) {
    closing_ = closing;
    if (closing && link_->loop) link_->loop->Close();
}

// ---- Items ----

bool duComboBox::InsertItem(int32_t index, const char16_t* text, const char16_t* icon) {
    // Here −1 means append: with 3 items it becomes 3, the one index past the end that insert
    // accepts.
    if (index == -1) index = GetCount();
    // kMaxListRows caps the count, so a full list refuses even an append.
    if (index < 0 || index > GetCount() || GetCount() >= kMaxListRows) return false;
    ComboItem item;
    item.text = text ? text : u"";
    item.icon = icon ? icon : u"";
    items_.insert(items_.begin() + index, std::move(item));
    // An insertion at or above the current row shifts the index so the same item stays current:
    // current 2, insert at 1 gives 3. A current index of −1 never moves, because index is at least
    // 0 here.
    if (curSel_ >= index) ++curSel_;
    return true;
}

bool duComboBox::DeleteItem(int32_t index) {
    if (!Valid(index)) return false;
    items_.erase(items_.begin() + index);
    // Deleting the current row clears the selection but leaves the shown text as it is; deleting
    // above it moves the index up by one.
    if (curSel_ == index) curSel_ = -1;
    else if (curSel_ > index) --curSel_;
    return true;
}

void duComboBox::ResetContent() {
    items_.clear();
    SetText(u"");
    // SetText may destroy the control, so curSel_ is written only if it survived.
    if (!controls::IsAlive(this)) return;
    curSel_ = -1;
}

const char16_t* duComboBox::GetItemText(int32_t index) const {
    const ComboItem* item = Item(index);
    return item ? item->text.c_str() : nullptr;
}

bool duComboBox::SetItemText(int32_t index, const char16_t* text) {
    ComboItem* item = Item(index);
    if (!item) return false;
    item->text = text ? text : u"";
    return true;
}

const char16_t* duComboBox::GetItemIcon(int32_t index) const {
    const ComboItem* item = Item(index);
    return item ? item->icon.c_str() : nullptr;
}

bool duComboBox::SetItemIcon(int32_t index, const char16_t* icon) {
    ComboItem* item = Item(index);
    if (!item) return false;
    item->icon = icon ? icon : u"";
    return true;
}

// Defines a get/set pair for each of the four icon placement fields. The drop-down's Build
// replaces kListIconPlacement with the list's own placement.
#define VEXLO_COMBO_ICON_FIELD(Name, field)                                         \
    int32_t duComboBox::GetItemIcon##Name(int32_t index) const {                    \
        const ComboItem* item = Item(index);                                        \
        return item ? item->field : kListIconPlacement;                             \
    }                                                                               \
    bool duComboBox::SetItemIcon##Name(int32_t index, int32_t v) {                  \
        ComboItem* item = Item(index);                                              \
        if (!item) return false;                                                    \
        item->field = v;                                                            \
        return true;                                                                \
    }
VEXLO_COMBO_ICON_FIELD(X, iconX)
VEXLO_COMBO_ICON_FIELD(Y, iconY)
VEXLO_COMBO_ICON_FIELD(Width, iconWidth)
VEXLO_COMBO_ICON_FIELD(Height, iconHeight)
#undef VEXLO_COMBO_ICON_FIELD

void duComboBox::SetCurSel(int32_t index) {
    // −1 clears both the text and the selection. Asking for the current index returns early, so
    // its text is not rewritten.
    if (index < -1 || index >= GetCount() || index == curSel_) return;
    SetText(index == -1 ? u"" : items_[static_cast<size_t>(index)].text.c_str());
    if (!controls::IsAlive(this)) return;
    curSel_ = index;
}

void duComboBox::TakeChosenItem(int32_t index) {
    // Unlike SetCurSel, −1 is refused here, so a pick can never clear the field.
    if (!Valid(index)) return;
    SetText(items_[static_cast<size_t>(index)].text.c_str());
    if (!controls::IsAlive(this)) return;
    curSel_ = index;
}

int32_t duComboBox::GetItemValue(int32_t index) const {
    const ComboItem* item = Item(index);
    return item ? item->value : 0;
}

void duComboBox::SetItemValue(int32_t index, int32_t v) {
    if (ComboItem* item = Item(index)) item->value = v;
}

int32_t duComboBox::AddString(const char16_t* text, const char16_t* icon) {
    return InsertItem(-1, text, icon) ? GetCount() : -1;
}

int32_t duComboBox::FindString(const char16_t* text) const {
    if (!text) return -1;
    const std::u16string_view wanted(text);
    // Matches the whole text exactly and is case-sensitive; when texts repeat, the first match
    // wins.
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const ComboItem& i) { return i.text == wanted; });
    return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

int32_t duComboBox::SelectString(const char16_t* text) {
    const int32_t index = FindString(text);
    // A miss leaves the selection as it is and passes −1 back.
    if (index >= 0) SetCurSel(index);
    return index;
}

int32_t duComboBox::GetItemData(int32_t index) const {
    const ComboItem* item = Item(index);
    return item ? item->data : 0;
}

bool duComboBox::SetItemData(int32_t index, int32_t v) {
    ComboItem* item = Item(index);
    if (!item) return false;
    item->data = v;
    return true;
}

// ---- Drop-down height ----

int32_t duComboBox::DropDownHeight() const {
    // With no items, or when the window record, its manager or the named window element can't be
    // found, the full windowheight is used.
    if (items_.empty()) return windowHeight_;
    const WindowRecord* record = RecordOf(this);
    const duWindowManager* manager = record ? record->windowManager : nullptr;
    const ElementRef window = manager ? manager->FindWindowElement(window_.view()) : ElementRef{};
    if (!window) return windowHeight_;
    // Only the first listbox child of the named window counts; its margins plus one row per item
    // give the height. Example: top 2, bottom 2, itemheight 20 and 3 items give 64, so with
    // windowheight 200 the drop-down is 64 high.
    for (XmlElement child = window.element.FirstChild(); child; child = child.NextSibling()) {
        if (!child.NameIs(u"listbox")) continue;
        auto number = [&child](std::u16string_view name) -> int64_t { return ReadCoordinateAttribute(child, name); };
        // The sum is done in 64 bits, so large attribute values can't wrap before the min.
        const int64_t wanted = number(u"top") + number(u"bottom") + number(u"itemheight") * GetCount();
        return ClampCoordinate(std::min<int64_t>(windowHeight_, wanted));
    }
    return windowHeight_;
}

// ---- Input ----

void duComboBox::DropDown() { ComboDropDown::Run(*this); }

void duComboBox::OnMouseLDown(int32_t x, int32_t y) {
    // In an editable combo the text area behaves as an edit field; a read-only combo opens the
    // drop-down from anywhere.
    if (!GetReadOnly() && InTextArea(x, y)) {
        duEdit::OnMouseLDown(x, y);
        return;
    }
    // The focus comes to the combo before its drop-down opens: after the pop-up's loop the
    // mouse is no longer over the combo, so the window's own move of the focus to the
    // control under the mouse would leave it (and its caret) in another field.
    controls::TakeFocus(this);
    // Focus handlers may destroy the combo, so it is checked before DropDown uses it.
    if (!controls::IsAlive(this)) return;
    DropDown();
}

void duComboBox::OnMouseDbClick(int32_t x, int32_t y) {
    if (!GetReadOnly()) duEdit::OnMouseDbClick(x, y);
}

// A read-only combo skips the edit's focus handling and its text cursor, so no caret appears.
int duComboBox::OnSetFocus(duPlugin* losing) { return GetReadOnly() ? 0 : duEdit::OnSetFocus(losing); }

int duComboBox::OnSetCursor() { return GetReadOnly() ? duPlugin::OnSetCursor() : duEdit::OnSetCursor(); }

void duComboBox::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    // Up and Down step through the items instead of moving the caret; every other key goes to the
    // edit.
    if (key != win::VK_UP && key != win::VK_DOWN) {
        duEdit::OnKeyDown(key, repeat, flags);
        return;
    }
    if (items_.empty()) return;
    // The index is clamped to the ends. With no selection, Down gives −1+1 = 0 and Up gives −2,
    // clamped to 0. With 5 items and current 4, Down stays at 4, so SetCurSel changes nothing but
    // the redraw still happens.
    const int32_t next = std::clamp(curSel_ + (key == win::VK_UP ? -1 : 1), 0, GetCount() - 1);
    SetCurSel(next);
    if (controls::IsAlive(this)) controls::Redraw(this, true);
}

void duComboBox::RegisterControlProperty() {
    // The edit's own properties are registered first, then the three that name the drop-down's
    // skin window, its height and its list box.
    duEdit::RegisterControlProperty();
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyWindowName, 0, u"window", TextField(window_));
    group->AddProperty(kPropertyInt, 0, u"windowheight", Coordinate(windowHeight_));
    group->AddProperty(kPropertyControlOfWindow, 0, u"listbox", TextField(listBox_));
}

}  // namespace vexlo::ui
