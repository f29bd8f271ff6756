#pragma once
// The clickable controls of a skin: push buttons, check boxes, radio buttons and tab
// buttons, with their hover and press looks, cross-fades, images and tooltips.
#include <cstdint>

#include "ui/controls/shared/button_parts.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

// Space held down on a focused clickable control: the press shows until the key is
// released (the click) or the focus leaves (no click), then the look from before returns.
struct KeyboardPress {
    bool held = false;
    uint32_t restoreState = 1;
};

// The attributes every clickable control has: its icon and its tooltip.
class ButtonLook {
public:
    const char16_t* GetIcon() const { return common_.icon.image.c_str(); }
    void SetIcon(const char16_t* v) { common_.icon.image.Set(v ? v : u""); }
    int32_t GetIconX() const { return common_.icon.x; }
    void SetIconX(int32_t v) { common_.icon.x = v; }
    int32_t GetIconY() const { return common_.icon.y; }
    void SetIconY(int32_t v) { common_.icon.y = v; }
    int32_t GetIconWidth() const { return common_.icon.width; }
    void SetIconWidth(int32_t v) { common_.icon.width = v; }
    int32_t GetIconHeight() const { return common_.icon.height; }
    void SetIconHeight(int32_t v) { common_.icon.height = v; }
    const char16_t* GetTooltip() const { return common_.tooltip.c_str(); }
    void SetTooltip(const char16_t* v) { common_.tooltip.Set(v ? v : u""); }

protected:
    ButtonCommon common_;
};

// What push buttons, check boxes and tab buttons add: autosize with its fixed margins and
// the cross-fade between looks.
class ButtonSizingAndFade : public ButtonLook {
public:
    bool GetAutoSize() const { return common_.autosize != 0; }
    void SetAutoSize(bool v) { common_.autosize = v; }
    int32_t GetFixLeft() const { return common_.fixLeft; }
    void SetFixLeft(int32_t v) { common_.fixLeft = v; }
    int32_t GetFixRight() const { return common_.fixRight; }
    void SetFixRight(int32_t v) { common_.fixRight = v; }
    bool GetFade() const { return common_.fade != 0; }
    void SetFade(bool v) { common_.fade = v; }
    int32_t GetFadeInSpeed() const { return common_.fadeInSpeed; }
    void SetFadeInSpeed(int32_t v) { common_.fadeInSpeed = FadeSpeedOrDefault(v, kDefaultFadeInSpeed); }
    int32_t GetFadeOutSpeed() const { return common_.fadeOutSpeed; }
    void SetFadeOutSpeed(int32_t v) { common_.fadeOutSpeed = FadeSpeedOrDefault(v, kDefaultFadeOutSpeed); }
    const FadeRecord& fade() const { return common_.fadeState; }
};

class duButton : public duPlugin, public ButtonSizingAndFade {
public:
    const char16_t* GetTypeName() const override { return u"duButton"; }
    bool TakesKeyboardFocus() const override { return true; }
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags) override;
    int OnKillFocus(duPlugin* gaining) override;
    void SetText(const char16_t* text) override;
    void OnMouseIn(int32_t x, int32_t y) override;
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnMouseDbClick(int32_t x, int32_t y) override;
    void OnTimer(uint32_t id) override;
    void OnRedraw() override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    const char16_t* GetStatusIcon() const { return statusIcon_.image.c_str(); }
    void SetStatusIcon(const char16_t* v) { statusIcon_.image.Set(v ? v : u""); }
    int32_t GetStatusIconX() const { return statusIcon_.x; }
    void SetStatusIconX(int32_t v) { statusIcon_.x = v; }
    int32_t GetStatusIconY() const { return statusIcon_.y; }
    void SetStatusIconY(int32_t v) { statusIcon_.y = v; }
    int32_t GetStatusIconWidth() const { return statusIcon_.width; }
    void SetStatusIconWidth(int32_t v) { statusIcon_.width = v; }
    int32_t GetStatusIconHeight() const { return statusIcon_.height; }
    void SetStatusIconHeight(int32_t v) { statusIcon_.height = v; }
    bool GetGrayDisable() const { return grayDisable_ != 0; }
    void SetGrayDisable(bool v) { grayDisable_ = v; }

private:
    // Space released or Enter: back to `restore`, then the click notification.
    void ClickFromKeyboard(uint32_t restore);

    KeyboardPress keyPress_;
    IconPlacement statusIcon_;
    int32_t grayDisable_ = 0;
};

class duCheckBox : public duPlugin, public ButtonSizingAndFade {
public:
    const char16_t* GetTypeName() const override { return u"duCheckBox"; }
    bool TakesKeyboardFocus() const override { return true; }
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags) override;
    int OnKillFocus(duPlugin* gaining) override;
    void SetText(const char16_t* text) override;
    void OnMouseIn(int32_t x, int32_t y) override;
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnTimer(uint32_t id) override;
    void OnRedraw() override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    bool GetChecked() const { return checked_ != 0; }
    // The flag and the matching state, without a redraw.
    void SetChecked(bool checked);

private:
    // Space released or Enter: the check flips and the click notification carries it.
    void ToggleFromKeyboard();

    KeyboardPress keyPress_;
    int32_t checked_ = 0;
};

class duRadio : public duPlugin, public ButtonLook {
public:
    const char16_t* GetTypeName() const override { return u"duRadio"; }
    bool TakesKeyboardFocus() const override { return true; }
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags) override;
    int OnKillFocus(duPlugin* gaining) override;
    void OnMouseIn(int32_t x, int32_t y) override;
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    // The reported state lies in the checked range.
    bool GetChecked() const;
    // Unchecks every radio of this group under the same parent (this one included), then
    // takes the checked or the normal state.
    void SetChecked(bool checked);
    int32_t GetGroupId() const { return groupId_; }

private:
    // Space released or Enter on an unchecked radio: the click, then it becomes checked.
    void CheckFromKeyboard();

    KeyboardPress keyPress_;
    int32_t checkedAttribute_ = 0;
    int32_t groupId_ = 0;
};

class duTabButton : public duPlugin, public ButtonSizingAndFade {
public:
    const char16_t* GetTypeName() const override { return u"duTabButton"; }
    // One Tab stop for a row of tabs, as in every tab bar: the selected tab, or the first
    // shown one while none of its siblings is selected. The arrow keys move within the row.
    bool TakesKeyboardFocus() const override;
    // Left or Up, Right or Down, Home and End choose the neighbouring, first or last shown
    // sibling tab as a click would and move the focus to it; Space or Enter choose this one.
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void SetText(const char16_t* text) override;
    void OnMouseIn(int32_t x, int32_t y) override;
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnTimer(uint32_t id) override;
    void OnRedraw() override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    bool GetSelected() const { return selected_ != 0; }
    // Deselects every tab button sibling (hiding its page) without notifications, then
    // selects this one; no repaint.
    void Select();
    const char16_t* GetTabPage() const { return tabPage_.c_str(); }
    void SetTabPage(const char16_t* v) { tabPage_.Set(v ? v : u""); }

private:
    enum class Choice { kChosen, kVetoed, kGone };
    // The user chose this tab: the host may refuse (code 30 answered with non-zero);
    // otherwise the selected sibling hears it is deselected and hides its page, then this
    // one shows its page and takes `chosenState`.
    Choice Choose(uint32_t chosenState);
    // The shown, enabled sibling tab the key leads to; none for other keys or at the ends.
    duTabButton* TabForKey(uint32_t key) const;
    // Stores the flag; only a change shows or hides the page.
    void SetSelectedFlag(bool selected);

    NameField tabPage_;
    int32_t selected_ = 0;
};

}  // namespace vexlo::ui
