/*
 * Implements the passive text and the link. duStatic shows a tooltip on mouse entry, either for
 * any non-empty text (showtooltip set) or only when the text overflows the first text item of its
 * style; leaving hides it. duLink moves through the over, normal and press states on mouse events.
 * On a release that follows a press on it, it opens its url and notifies the host.
 */
#include "ui/controls/text/static_text.h"

#include "ui/controls/shared/control_services.h"
#include "ui/controls/text/url_opener.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/draw_helpers.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/resources/text_style.h"

namespace vexlo::ui {
namespace {

// Returns the first style of text type in the group's order, or null when there is none.
const duTextStyle* FirstTextItem(const duStyleGroup& group) {
    for (int32_t i = 0; i < group.GetStyleCount(); ++i) {
        const duStyleBase* style = group.GetStyleAt(i);
        if (style && style->GetStyleType() == kStyleText) return static_cast<const duTextStyle*>(style);
    }
    return nullptr;
}

}  // namespace

// ---- duStatic ------------------------------------------------------------------------

bool duStatic::TextFits() const {
    const duStyleGroup* group = controls::StyleGroupOf(*this);
    if (!group) return true;
    const duTextStyle* item = FirstTextItem(*group);
    if (!item) return true;
    // Measures with the text item's own font, the one the style draws with.
    const gfx::Size size = MeasureTextSize(item->FindFont(), GetText(), true);
    // The room compared against is where the item places itself inside the control's local
    // rectangle, not the whole control.
    const gfx::Rect place = item->PlaceStyleRect(controls::LocalRectOf(*this));
    // The measured size is a width and a height: it is compared with the placement's
    // width and height, not with its edge coordinates.
    return size.width <= place.width() && size.height <= place.height();
}

void duStatic::OnMouseIn(int32_t, int32_t) {
    // Without a tip attached to the control nothing is shown, whatever showtooltip says.
    if (!controls::HasTip(this)) return;
    const std::u16string_view text = GetText();
    // With showtooltip set any non-empty text shows. Otherwise only an overflowing one does, such
    // as a 120-wide text in a 100-wide placement.
    if (showTooltip_) {
        if (!text.empty()) controls::ShowTip(this, text);
        return;
    }
    if (!text.empty() && !TextFits()) controls::ShowTip(this, text);
}

void duStatic::OnMouseLeave(int32_t, int32_t) { controls::HideTip(this); }

void duStatic::RegisterControlProperty() {
    if (duPropertyGroup* group = propertyGroup()) group->AddProperty(kPropertyBool, 0, u"showtooltip", &showTooltip_);
}

// ---- duLink --------------------------------------------------------------------------

void duLink::OnMouseIn(int32_t, int32_t) {
    SetState(kStateOver);
    controls::Redraw(this, true);
}

void duLink::OnMouseLeave(int32_t, int32_t) {
    SetState(kStateNormal);
    controls::Redraw(this, true);
}

void duLink::OnMouseLDown(int32_t, int32_t) {
    SetState(kStatePress);
    controls::Redraw(this, true);
}

void duLink::OnMouseLUp(int32_t, int32_t) {
    // The state is read before it is reset to over. Only a press on this link followed by a
    // release opens it; a press elsewhere dragged in arrives in the over state and does nothing.
    const uint32_t before = GetState();
    SetState(kStateOver);
    controls::Redraw(this, true);
    if (before != kStatePress) return;
    // The host is notified after the open attempt, whatever its outcome.
    OpenUrl();
    controls::Notify(this, kNotifyLkClick, 0, 0);
}

// Qualified with ui:: so that it calls the free function, not this member.
bool duLink::OpenUrl() const { return ui::OpenUrl(url_.view()); }

void duLink::RegisterControlProperty() {
    if (duPropertyGroup* group = propertyGroup()) group->AddProperty(kPropertyText, 0, u"url", TextField(url_));
}

}  // namespace vexlo::ui
