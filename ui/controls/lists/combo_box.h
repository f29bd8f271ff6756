#pragma once
// duComboBox: an edit field (all of the edit's behaviour) with a list of items that drops
// down in a pop-up window built from a skin window holding a list box. The drop-down
// itself lives in combo_drop_down.h; this class keeps the items, the current index and
// the closing flag, and ends a running drop-down when it is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/edit/edit.h"
#include "ui/core/object_model/script_host.h"
#include "ui/core/support/wide_text.h"

namespace vexlo::win {
class PopupLoop;
}

namespace vexlo::ui {

// The icon placement value that stands for the drop-down list's own placement.
inline constexpr int32_t kListIconPlacement = static_cast<int32_t>(0xEFFFFFFFu);

struct ComboItem {
    int32_t iconX = kListIconPlacement;
    int32_t iconY = kListIconPlacement;
    int32_t iconWidth = kListIconPlacement;
    int32_t iconHeight = kListIconPlacement;
    std::u16string icon;
    std::u16string text;
    int32_t data = 0;
    int32_t value = 0;
    CreationCharge charge;  // its share of the skin's creation budget, when a script made it
};

// What the combo and its running drop-down share: the drop-down holds it weakly, so it can
// tell whether the combo still exists when its loop ends, however the combo went.
struct ComboDropDownLink {
    win::PopupLoop* loop = nullptr;  // on the stack of the running drop-down; none while closed
};

class duComboBox : public duEdit {
public:
    duComboBox() : link_(std::make_shared<ComboDropDownLink>()) {}
    ~duComboBox() override;
    const char16_t* GetTypeName() const override { return u"duComboBox"; }
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseDbClick(int32_t x, int32_t y) override;
    int OnSetFocus(duPlugin* losing) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    int OnSetCursor() override;
    void RegisterControlProperty() override;

    // ---- Own operations; an index out of range changes nothing ----
    bool GetDropDownClosing() const { return closing_; }
    // Setting the flag ends a running drop-down.
    void SetDropDownClosing(bool closing);
    int32_t GetCount() const { return static_cast<int32_t>(items_.size()); }
    // Before index; −1 appends. False for another negative index or one past the count.
    bool InsertItem(int32_t index, const char16_t* text, const char16_t* icon);
    bool DeleteItem(int32_t index);
    void ResetContent();
    const char16_t* GetItemText(int32_t index) const;
    bool SetItemText(int32_t index, const char16_t* text);
    const char16_t* GetItemIcon(int32_t index) const;
    bool SetItemIcon(int32_t index, const char16_t* icon);
    // kListIconPlacement for an index out of range.
    int32_t GetItemIconX(int32_t index) const;
    bool SetItemIconX(int32_t index, int32_t v);
    int32_t GetItemIconY(int32_t index) const;
    bool SetItemIconY(int32_t index, int32_t v);
    int32_t GetItemIconWidth(int32_t index) const;
    bool SetItemIconWidth(int32_t index, int32_t v);
    int32_t GetItemIconHeight(int32_t index) const;
    bool SetItemIconHeight(int32_t index, int32_t v);
    int32_t GetCurSel() const { return curSel_; }
    void SetCurSel(int32_t index);
    // What a pick in the drop-down does: the item's text and index, even when it is the
    // current one (an editable field may show typed text).
    void TakeChosenItem(int32_t index);
    int32_t GetItemValue(int32_t index) const;
    void SetItemValue(int32_t index, int32_t v);
    // The new number of items, −1 when the insertion failed.
    int32_t AddString(const char16_t* text, const char16_t* icon);
    int32_t FindString(const char16_t* text) const;
    int32_t SelectString(const char16_t* text);
    int32_t GetItemData(int32_t index) const;
    bool SetItemData(int32_t index, int32_t v);

    // ---- Attributes ----
    const char16_t* GetWindow() const { return window_.c_str(); }
    int32_t GetWindowHeight() const { return windowHeight_; }
    const char16_t* GetListBox() const { return listBox_.c_str(); }

    // The drop-down's height: `windowheight`, or less when the items need less.
    int32_t DropDownHeight() const;
    const std::vector<ComboItem>& items() const { return items_; }
    // The item's share of the skin's creation budget; none for an index out of range.
    CreationCharge* ItemCharge(int32_t index) {
        return index >= 0 && index < GetCount() ? &items_[static_cast<size_t>(index)].charge : nullptr;
    }
    // Whether the drop-down is open now.
    bool droppedDown() const { return link_->loop != nullptr; }

private:
    friend class ComboDropDown;
    bool Valid(int32_t index) const { return index >= 0 && index < GetCount(); }
    ComboItem* Item(int32_t index) { return Valid(index) ? &items_[static_cast<size_t>(index)] : nullptr; }
    const ComboItem* Item(int32_t index) const {
        return Valid(index) ? &items_[static_cast<size_t>(index)] : nullptr;
    }
    void DropDown();

    NameField window_;
    int32_t windowHeight_ = 0;
    NameField listBox_;
    std::vector<ComboItem> items_;
    int32_t curSel_ = -1;
    bool closing_ = false;
    std::shared_ptr<ComboDropDownLink> link_;
};

}  // namespace vexlo::ui
