/*
 * Mouse and keyboard handling for push buttons, check boxes, radio buttons and tab buttons: each
 * handler sets a state value that picks the control's look, redraws or cross-fades through
 * ButtonCommon, and sends a notification to the host. Because a host's notification handler may
 * delete controls, steps after a notification are guarded by PluginRef or controls::IsAlive, and
 * sibling lists are collected before they are walked. Space is handled in two steps shared by all
 * four kinds through KeyboardPress: key down shows the press look, key up makes the click, and
 * losing focus in between drops the press. Radios and tab buttons keep one checked or selected
 * member among their siblings.
 */
#include "ui/controls/buttons/buttons.h"

#include <vector>

#include "platform/win/keys.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/support/debug_print.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {
namespace {

// Every state value at or above kStateChecked counts as a checked look, so the unchecked looks
// must be numbered below it.
bool InCheckedRange(uint32_t state) { return state >= kStateChecked; }

// The siblings of a control (itself included) made from the element `lowerName`, in
// order, as references that tell when a host's handler deleted one of them.
std::vector<PluginRef> SiblingsOfType(const duPlugin& plugin, std::u16string_view lowerName) {
    // Empty when the control has no parent; otherwise the list holds the control itself too, in
    // child order.
    std::vector<PluginRef> out;
    const duPlugin* parent = plugin.GetParent();
    if (!parent) return out;
    for (duPlugin* c = parent->GetFirstChild(); c; c = c->GetNextSibling()) {
        // Collected into a list first, so a handler that deletes a sibling during a later walk
        // cannot break this iteration.
        if (c->TypeIs(lowerName)) out.emplace_back(c);
    }
    return out;
}

// Starts a Space press: remembers the look to return to and shows `pressState`.
void BeginKeyboardPress(duPlugin& plugin, KeyboardPress& press, uint32_t pressState) {
    press.held = true;
    // Saves the raw state field before the press look replaces it, so both a release and a lost
    // focus can return to it.
    press.restoreState = plugin.stateField();
    plugin.SetState(pressState);
    controls::Redraw(&plugin, true);
}

// The focus left while Space was held: the press is dropped without a click.
void CancelKeyboardPress(duPlugin& plugin, KeyboardPress& press) {
    // Without a held press there is nothing to undo, so a lost focus leaves the state alone.
    if (!press.held) return;
    press.held = false;
    plugin.SetState(press.restoreState);
    controls::Redraw(&plugin, true);
}

// Whether a key release ends a Space press (and so makes the click).
bool EndsKeyboardPress(KeyboardPress& press, uint32_t key) {
    // Only a Space release with a press still held clicks; a release whose key down came before
    // the focus arrived does nothing.
    if (key != win::VK_SPACE || !press.held) return false;
    press.held = false;
    return true;
}

}  // namespace

// ---- duButton ------------------------------------------------------------------------

void duButton::SetText(const char16_t* text) {
    // The size is worked out from the new text before the base stores it; a null text is sized as
    // empty but passed on unchanged.
    common_.Autosize(*this, text ? text : u"");
    duPlugin::SetText(text);
}

void duButton::OnMouseIn(int32_t, int32_t) {
    common_.ShowTooltip(*this);
    // Entering always fades from the normal look to the hover look.
    SetState(kStateOver);
    common_.FadeOrRedraw(*this, kStateNormal, kStateOver);
}

void duButton::OnMouseLeave(int32_t, int32_t) {
    controls::HideTip(this);
    // The fade starts from the real current look, which may be the press look if the button was
    // left while held.
    const uint32_t before = GetState();
    SetState(kStateNormal);
    // Returns to the normal look even when the mouse left while the button was held.
    common_.FadeOrRedraw(*this, before, kStateNormal);
}

void duButton::OnMouseLDown(int32_t, int32_t) {
    SetState(kStatePress);
    controls::Redraw(this, true);
}

void duButton::OnMouseLUp(int32_t, int32_t) {
    const uint32_t before = GetState();
    SetState(kStateOver);
    controls::Redraw(this, true);
    // A click needs the release to follow a press on this button: press, leave (normal), come back
    // (over), release gives no click because the state is no longer kStatePress. The look is
    // restored before the notification, since the host may delete the button.
    if (before == kStatePress && controls::IsAlive(this)) controls::Notify(this, kNotifyBtnClick, 0, 0);
}

// The double click has its own notification and changes no look.
void duButton::OnMouseDbClick(int32_t, int32_t) { controls::Notify(this, kNotifyBtnDbClick, 0, 0); }

void duButton::OnKeyDown(uint32_t key, uint32_t, uint32_t) {
    if (key == win::VK_RETURN) {
        const uint32_t now = stateField();
        // With Space held, its saved look; with the mouse holding the button down (kStatePress),
        // the normal look; otherwise the look shown now.
        const uint32_t restore = keyPress_.held ? keyPress_.restoreState : now == kStatePress ? kStateNormal : now;
        // Enter ends any held Space press, so the later Space release makes no second click.
        keyPress_.held = false;
        ClickFromKeyboard(restore);
    } else if (key == win::VK_SPACE && !keyPress_.held) {
        BeginKeyboardPress(*this, keyPress_, kStatePress);
    }
}

void duButton::OnKeyUp(uint32_t key, uint32_t, uint32_t) {
    // Returns to the look saved when Space went down, then clicks.
    if (EndsKeyboardPress(keyPress_, key)) ClickFromKeyboard(keyPress_.restoreState);
}

int duButton::OnKillFocus(duPlugin*) {
    // Always returns 0.
    CancelKeyboardPress(*this, keyPress_);
    return 0;
}

void duButton::ClickFromKeyboard(uint32_t restore) {
    // Look restored and redrawn before the notification, because nothing of this button may be
    // touched once the host has deleted it.
    SetState(restore);
    controls::Redraw(this, true);
    if (controls::IsAlive(this)) controls::Notify(this, kNotifyBtnClick, 0, 0);
}

// Timer ticks drive the cross-fade held in common_.
void duButton::OnTimer(uint32_t id) { common_.Tick(*this, id); }

// A full redraw ends any cross-fade in progress.
void duButton::OnRedraw() { common_.StopFade(*this); }

void duButton::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    // A control without a property group registers nothing.
    if (!group) return;
    common_.RegisterAutosizeProperties(*group);
    common_.RegisterIconProperties(*group);
    common_.RegisterFadeProperties(*group);
    common_.RegisterTooltipProperty(*group);
    // Binds the skin attribute names to the status icon's fields, so the skin fills them when it
    // loads.
    group->AddProperty(kPropertyImage, 0, u"status_icon", TextField(statusIcon_.image));
    group->AddProperty(kPropertyInt, 0, u"status_iconx", Coordinate(statusIcon_.x));
    group->AddProperty(kPropertyInt, 0, u"status_icony", Coordinate(statusIcon_.y));
    group->AddProperty(kPropertyInt, 0, u"status_iconwidth", Coordinate(statusIcon_.width));
    group->AddProperty(kPropertyInt, 0, u"status_iconheight", Coordinate(statusIcon_.height));
    group->AddProperty(kPropertyBool, 0, u"graydisable", &grayDisable_);
}

void duButton::OnCreate() {
    // The fade is prepared before autosizing sizes the control to the text it was created with.
    common_.PrepareFade();
    common_.Autosize(*this, GetText());
}

void duButton::DrawObject(gfx::DrawContext& dc) {
    const gfx::Rect rect = controls::LocalRectOf(*this);
    // The grey drawing applies only when graydisable is set and the button is in the disabled
    // state; the icons still draw in both cases with the grey flag.
    const bool grey = grayDisable_ && GetState() == kStateDisable;
    if (grey) {
        if (duStyleGroup* style = controls::StyleGroupOf(*this)) {
            style->DrawGray(dc, rect, kStateDisable, GetText(), GetAlpha());
        }
    } else {
        common_.DrawStyle(*this, dc, rect);
    }
    DrawIcon(*this, dc, common_.icon, IconAnchor::kCentre, grey, GetAlpha());
    // The status icon sits at the far edge, the main icon in the centre.
    DrawIcon(*this, dc, statusIcon_, IconAnchor::kFarEdge, grey, GetAlpha());
}

// ---- duCheckBox ----------------------------------------------------------------------

void duCheckBox::SetText(const char16_t* text) {
    // Sized from the new text before the base stores it; null is sized as empty.
    common_.Autosize(*this, text ? text : u"");
    duPlugin::SetText(text);
}

// SetChecked leaves the redraw to the caller.
void duCheckBox::SetChecked(bool checked) {
    checked_ = checked;
    SetState(checked ? kStateChecked : kStateNormal);
}

void duCheckBox::OnMouseIn(int32_t, int32_t) {
    common_.ShowTooltip(*this);
    // Keeps the checked and unchecked hover looks apart, each fading from its own resting look.
    if (InCheckedRange(GetState())) {
        SetState(kStateCheckedOver);
        common_.FadeOrRedraw(*this, kStateChecked, kStateCheckedOver);
    } else {
        SetState(kStateOver);
        common_.FadeOrRedraw(*this, kStateNormal, kStateOver);
    }
}

void duCheckBox::OnMouseLeave(int32_t, int32_t) {
    controls::HideTip(this);
    const uint32_t before = GetState();
    // Leaving returns to the resting look of whichever side, checked or not, the box is on.
    const uint32_t after = InCheckedRange(before) ? kStateChecked : kStateNormal;
    SetState(after);
    common_.FadeOrRedraw(*this, before, after);
}

void duCheckBox::OnMouseLDown(int32_t, int32_t) {
    // The press look also keeps the checked side, so the release can tell which way to flip.
    SetState(InCheckedRange(GetState()) ? kStateCheckedPress : kStatePress);
    controls::Redraw(this, true);
}

void duCheckBox::OnMouseLUp(int32_t, int32_t) {
    const uint32_t before = GetState();
    int32_t notifyWith = -1;
    // A press on a checked box unchecks it and reports 0; a press on an unchecked box checks it
    // and reports 1. Any other checked look settles as checked and any other unchecked look as
    // unchecked, with no notification.
    if (before == kStateCheckedPress) {
        SetState(kStateNormal);
        checked_ = 0;
        notifyWith = 0;
    } else if (InCheckedRange(before)) {
        SetState(kStateChecked);
        checked_ = 1;
    } else if (before == kStatePress) {
        SetState(kStateChecked);
        checked_ = 1;
        notifyWith = 1;
    } else {
        SetState(kStateNormal);
        checked_ = 0;
    }
    // A notification is sent only when the flag changed from a press; the redraw waits until after
    // it.
    if (notifyWith >= 0) {
        const PluginRef self(this);
        controls::Notify(this, kNotifyCkClick, notifyWith, 0);
        // The host may have deleted the check box while handling its click.
        if (!self.alive()) return;
    }
    controls::Redraw(this, true);
}

void duCheckBox::OnKeyDown(uint32_t key, uint32_t, uint32_t) {
    if (key == win::VK_RETURN) {
        // Enter drops a held Space press without restoring its look, since SetChecked sets the
        // look anew.
        keyPress_.held = false;
        ToggleFromKeyboard();
    } else if (key == win::VK_SPACE && !keyPress_.held) {
        // The press look matches the current flag.
        BeginKeyboardPress(*this, keyPress_, checked_ ? kStateCheckedPress : kStatePress);
    }
}

void duCheckBox::OnKeyUp(uint32_t key, uint32_t, uint32_t) {
    if (EndsKeyboardPress(keyPress_, key)) ToggleFromKeyboard();
}

int duCheckBox::OnKillFocus(duPlugin*) {
    CancelKeyboardPress(*this, keyPress_);
    return 0;
}

void duCheckBox::ToggleFromKeyboard() {
    // The flag flips first, so the notification's first value is the new state: unchecked becomes
    // checked and sends 1.
    SetChecked(!checked_);
    const PluginRef self(this);
    controls::Notify(this, kNotifyCkClick, checked_, 0);
    // The host may have deleted the check box while handling its click.
    if (self.alive()) controls::Redraw(this, true);
}

void duCheckBox::OnTimer(uint32_t id) { common_.Tick(*this, id); }

void duCheckBox::OnRedraw() { common_.StopFade(*this); }

void duCheckBox::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    common_.RegisterAutosizeProperties(*group);
    common_.RegisterIconProperties(*group);
    common_.RegisterFadeProperties(*group);
    common_.RegisterTooltipProperty(*group);
    group->AddProperty(kPropertyBool, 0, u"checked", &checked_);
}

void duCheckBox::OnCreate() {
    common_.PrepareFade();
    common_.Autosize(*this, GetText());
    // The look is matched to the checked attribute loaded from the skin.
    SetState(checked_ ? kStateChecked : kStateNormal);
}

void duCheckBox::DrawObject(gfx::DrawContext& dc) {
    common_.DrawStyle(*this, dc, controls::LocalRectOf(*this));
    DrawIcon(*this, dc, common_.icon, IconAnchor::kCentre, false, GetAlpha());
}

// ---- duRadio -------------------------------------------------------------------------

bool duRadio::GetChecked() const { return InCheckedRange(GetState()); }

// Only siblings of the element radio with the same groupid are touched, so radios under another
// parent or in another group are unaffected. SetChecked(false) leaves the whole group unchecked,
// this radio included.
void duRadio::SetChecked(bool checked) {
    for (const PluginRef& sibling : SiblingsOfType(*this, u"radio")) {
        // Elements of that type that are not duRadio objects are skipped.
        auto* radio = dynamic_cast<duRadio*>(sibling.get());
        if (!radio || radio->groupId_ != groupId_) continue;
        const bool wasChecked = radio->GetChecked();
        radio->SetState(kStateNormal);
        // Only the radio that was checked needs a repaint.
        if (wasChecked) controls::Redraw(radio, true);
    }
    SetState(checked ? kStateChecked : kStateNormal);
}

void duRadio::OnMouseIn(int32_t, int32_t) {
    common_.ShowTooltip(*this);
    // Radios switch looks with a plain redraw; they have no cross-fade.
    SetState(InCheckedRange(GetState()) ? kStateCheckedOver : kStateOver);
    controls::Redraw(this, true);
}

void duRadio::OnMouseLeave(int32_t, int32_t) {
    controls::HideTip(this);
    SetState(InCheckedRange(GetState()) ? kStateChecked : kStateNormal);
    controls::Redraw(this, true);
}

void duRadio::OnMouseLDown(int32_t, int32_t) {
    SetState(InCheckedRange(GetState()) ? kStateCheckedPress : kStatePress);
    controls::Redraw(this, true);
}

void duRadio::OnMouseLUp(int32_t, int32_t) {
    // Only a release after a press on an unchecked radio counts; a checked radio is never
    // unchecked by a click.
    if (GetState() != kStatePress) return;
    const PluginRef self(this);
    // The host hears the click, always with 1, before the group changes.
    controls::Notify(this, kNotifyRadioClick, 1, 0);
    // The host may have deleted the radio (or its whole group) while handling the click.
    if (!self.alive()) return;
    // SetChecked then resets the whole group, this radio too, and leaves this one checked.
    SetState(kStateChecked);
    SetChecked(true);
    controls::Redraw(this, true);
}

void duRadio::OnKeyDown(uint32_t key, uint32_t, uint32_t) {
    if (key == win::VK_RETURN) {
        // A held Space press is ended and its saved look put back before the check.
        if (keyPress_.held) {
            keyPress_.held = false;
            SetState(keyPress_.restoreState);
        }
        CheckFromKeyboard();
    } else if (key == win::VK_SPACE && !keyPress_.held && !GetChecked()) {
        BeginKeyboardPress(*this, keyPress_, kStatePress);
    }
}

void duRadio::OnKeyUp(uint32_t key, uint32_t, uint32_t) {
    if (!EndsKeyboardPress(keyPress_, key)) return;
    // The saved look returns even when the radio was already checked and so no click follows.
    SetState(keyPress_.restoreState);
    CheckFromKeyboard();
}

int duRadio::OnKillFocus(duPlugin*) {
    CancelKeyboardPress(*this, keyPress_);
    return 0;
}

void duRadio::CheckFromKeyboard() {
    // An already checked radio sends no notification.
    if (GetChecked()) return;
    const PluginRef self(this);
    controls::Notify(this, kNotifyRadioClick, 1, 0);
    // The host may have deleted the radio (or its whole group) while handling the click.
    if (!self.alive()) return;
    SetChecked(true);
    controls::Redraw(this, true);
}

void duRadio::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    common_.RegisterIconProperties(*group);
    common_.RegisterTooltipProperty(*group);
    // The checked attribute is read only in OnCreate; afterwards the state alone tells whether the
    // radio is checked.
    group->AddProperty(kPropertyBool, 0, u"checked", &checkedAttribute_);
    group->AddProperty(kPropertyInt, 0, u"groupid", &groupId_);
}

void duRadio::OnCreate() {
    // If several radios of a group carry the attribute, each OnCreate unchecks the others, so the
    // one created last stays checked.
    if (checkedAttribute_) SetChecked(true);
}

void duRadio::DrawObject(gfx::DrawContext& dc) {
    // A radio with no style group draws only its icon.
    if (duStyleGroup* style = controls::StyleGroupOf(*this)) {
        style->Draw(dc, controls::LocalRectOf(*this), GetState(), GetText(), GetAlpha());
    }
    DrawIcon(*this, dc, common_.icon, IconAnchor::kCentre, false, GetAlpha());
}

// ---- duTabButton ---------------------------------------------------------------------

void duTabButton::SetText(const char16_t* text) {
    common_.Autosize(*this, text ? text : u"");
    duPlugin::SetText(text);
}

void duTabButton::SetSelectedFlag(bool selected) {
    // Setting the flag to its current value neither shows nor hides the page.
    if (static_cast<bool>(selected_) == selected) return;
    selected_ = selected;
    // The page is looked up by name in the same window; a missing page is ignored.
    if (duPlugin* page = controls::FindInWindow(*this, tabPage_.view())) controls::ShowPlugin(page, selected);
}

void duTabButton::Select() {
    // Hiding a page notifies the host, which may delete tabs meanwhile.
    const PluginRef self(this);
    // The list includes this tab, so a tab that is already selected hides its page here and shows
    // it again below.
    for (const PluginRef& sibling : SiblingsOfType(*this, u"tabbutton")) {
        auto* tab = dynamic_cast<duTabButton*>(sibling.get());
        if (!tab) continue;
        tab->SetState(kStateNormal);
        if (tab->selected_) tab->SetSelectedFlag(false);
        // Hiding a page may lead the host to delete this tab, which ends the walk.
        if (!self.alive()) return;
    }
    SetSelectedFlag(true);
    // The final look is the selected hover look.
    if (self.alive()) SetState(kStateCheckedOver);
}

void duTabButton::OnMouseIn(int32_t, int32_t) {
    common_.ShowTooltip(*this);
    // Selected and unselected tabs fade between their own resting and hover looks.
    if (selected_) {
        SetState(kStateCheckedOver);
        common_.FadeOrRedraw(*this, kStateChecked, kStateCheckedOver);
    } else {
        SetState(kStateOver);
        common_.FadeOrRedraw(*this, kStateNormal, kStateOver);
    }
}

void duTabButton::OnMouseLeave(int32_t, int32_t) {
    controls::HideTip(this);
    if (selected_) {
        SetState(kStateChecked);
        common_.FadeOrRedraw(*this, kStateCheckedOver, kStateChecked);
    } else {
        SetState(kStateNormal);
        common_.FadeOrRedraw(*this, kStateOver, kStateNormal);
    }
}

void duTabButton::OnMouseLDown(int32_t, int32_t) {
    SetState(selected_ ? kStateCheckedPress : kStatePress);
    controls::Redraw(this, true);
}

void duTabButton::OnMouseLUp(int32_t, int32_t) {
    // Releasing on the selected tab does nothing.
    if (selected_) return;
    // If the host refuses and the press look is still shown, the tab falls back to the hover look;
    // when the tab is gone, nothing is touched.
    if (Choose(kStateCheckedOver) == Choice::kVetoed && GetState() == kStatePress) {
        SetState(kStateOver);
        controls::Redraw(this, true);
    }
}

bool duTabButton::TakesKeyboardFocus() const {
    if (selected_) return true;
    // Only the first shown tab can be the stop of a row without a selection. Looking back
    // to the previous tab alone keeps a walk over every control of a window linear.
    auto candidate = [](const duPlugin* p) { return p->TypeIs(u"tabbutton") && p->IsVisible() && !p->IsDisable(); };
    // Any shown, enabled tab before this one takes the stop instead.
    for (const duPlugin* p = GetPreSibling(); p; p = p->GetPreSibling()) {
        if (candidate(p)) return false;
    }
    // A later shown tab that is selected holds the stop. For A, B, C with none selected only A is
    // a stop; with C selected only C is.
    for (const duPlugin* p = GetNextSibling(); p; p = p->GetNextSibling()) {
        const auto* tab = dynamic_cast<const duTabButton*>(p);
        if (tab && candidate(tab) && tab->selected_) return false;
    }
    return true;
}

duTabButton* duTabButton::TabForKey(uint32_t key) const {
    const bool back = key == win::VK_LEFT || key == win::VK_UP;
    const bool forth = key == win::VK_RIGHT || key == win::VK_DOWN;
    if (!back && !forth && key != win::VK_HOME && key != win::VK_END) return nullptr;
    const duPlugin* parent = GetParent();
    if (!parent) return nullptr;
    duTabButton* before = nullptr;  // the last shown tab before this one
    duTabButton* first = nullptr;
    duTabButton* last = nullptr;
    duTabButton* after = nullptr;  // the first shown tab after this one
    bool passed = false;
    // Visible tabs A, B, C, D with focus on B: Left or Up give A, Right or Down give C, Home gives
    // A, End gives D. Hidden or disabled tabs are skipped.
    for (duPlugin* c = parent->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c == this) {
            passed = true;
            continue;
        }
        auto* tab = dynamic_cast<duTabButton*>(c);
        if (!tab || !c->TypeIs(u"tabbutton") || !c->IsVisible() || c->IsDisable()) continue;
        if (!first) first = tab;
        last = tab;
        if (!passed) before = tab;
        else if (!after) after = tab;
    }
    if (back) return before;
    if (forth) return after;
    // Home and End from the first or the last tab itself lead nowhere.
    if (key == win::VK_HOME) return before ? first : nullptr;
    return after ? last : nullptr;
}

void duTabButton::OnKeyDown(uint32_t key, uint32_t, uint32_t) {
    if (key == win::VK_SPACE || key == win::VK_RETURN) {
        // Space or Enter on the selected tab does nothing; the outcome of Choose is not used.
        if (!selected_) Choose(kStateChecked);
        return;
    }
    duTabButton* next = TabForKey(key);
    if (!next) return;
    const PluginRef target(next);
    // The focus moves only when the host agrees and the new tab still exists; a refusal leaves the
    // focus where it was.
    if (next->Choose(kStateChecked) != Choice::kChosen || !target.alive()) return;
    controls::TakeFocus(next);
}

duTabButton::Choice duTabButton::Choose(uint32_t chosenState) {
    const PluginRef self(this);
    // A non-zero answer to the notification with 1 refuses the change.
    const intptr_t veto = controls::Notify(this, kNotifyTbbSelected, 1, 0);
    // The host may have deleted this tab while deciding.
    if (!self.alive()) return Choice::kGone;
    if (veto != 0) return Choice::kVetoed;
    // Collected first: a notification handler may delete or move any of them.
    for (const PluginRef& sibling : SiblingsOfType(*this, u"tabbutton")) {
        auto* tab = dynamic_cast<duTabButton*>(sibling.get());
        if (!tab) continue;
        // Every sibling tab, this one included, is set back to the normal look.
        tab->SetState(kStateNormal);
        if (!tab->selected_) continue;
        // The previously selected tab hears it is deselected (notification with 0) before its page
        // is hidden.
        controls::Notify(tab, kNotifyTbbSelected, 0, 0);
        // A tab deleted while handling its deselection ends the choice with kGone, leaving no tab
        // selected.
        if (!sibling.alive()) {
            DebugPrint(u"error: delete tabbutton in DUM_TBBSELECTED notify\n");
            return Choice::kGone;
        }
        if (!self.alive()) return Choice::kGone;
        tab->SetSelectedFlag(false);
        if (!self.alive()) return Choice::kGone;
        // A fade on the deselected tab is stopped so its old look does not keep animating.
        if (sibling.alive()) tab->common_.StopFade(*tab);
    }
    SetSelectedFlag(true);
    if (!self.alive()) return Choice::kGone;
    SetState(chosenState);
    // The whole host window is repainted, since pages were shown and hidden.
    controls::InvalidateHostWindow(this);
    return Choice::kChosen;
}

void duTabButton::OnTimer(uint32_t id) { common_.Tick(*this, id); }

void duTabButton::OnRedraw() { common_.StopFade(*this); }

void duTabButton::RegisterControlProperty() {
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    common_.RegisterAutosizeProperties(*group);
    common_.RegisterIconProperties(*group);
    common_.RegisterFadeProperties(*group);
    common_.RegisterTooltipProperty(*group);
    // The tabpage attribute names the control shown while this tab is selected.
    group->AddProperty(kPropertyControlName, 0, u"tabpage", TextField(tabPage_));
    group->AddProperty(kPropertyBool, 0, u"selected", &selected_);
}

void duTabButton::OnCreate() {
    common_.PrepareFade();
    common_.Autosize(*this, GetText());
    if (selected_) SetState(kStateChecked);
    duPlugin* page = controls::FindInWindow(*this, tabPage_.view());
    // A tab that is not selected hides its page when created, so only the selected tab's page
    // starts shown.
    if (page) controls::ShowPlugin(page, selected_ != 0);
}

void duTabButton::DrawObject(gfx::DrawContext& dc) {
    common_.DrawStyle(*this, dc, controls::LocalRectOf(*this));
    DrawIcon(*this, dc, common_.icon, IconAnchor::kCentre, false, GetAlpha());
}

}  // namespace vexlo::ui
