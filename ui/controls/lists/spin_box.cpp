/*
 * Implements the spin box as an edit field with two buttons drawn inside it, offset from its right
 * edge by spinleft and placed between the spintop and spinbottom margins. A press outside the
 * editable text area marks a button pressed. A release over that same button steps the stored
 * value by one through SetValue, which rewrites the text and notifies. The button states live in
 * upState_ and downState_; mouse leave clears them and DrawObject reads them.
 */
#include "ui/controls/lists/spin_box.h"

#include <string>

#include "platform/base/text.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/property_group.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {
namespace {

// Formats through std::to_string and widens to UTF-16, so -5 gives u"-5".
std::u16string Decimal(int32_t n) { return platform::Utf8ToWide(std::to_string(n)); }

}  // namespace

// Turns window coordinates into control-local ones by subtracting the control's top-left corner.
gfx::Point duSpin::Local(int32_t x, int32_t y) const {
    const gfx::Rect r = controls::RectOf(*this);
    return {x - r.left, y - r.top};
}

gfx::Rect duSpin::UpButtonRect() const {
    const gfx::Rect r = controls::RectOf(*this);
    const int64_t w = r.width(), h = r.height();
    // The up button takes the upper half of the band between the margins. With height 30 and both
    // margins 2, mid = 2 + 26 / 2 = 15, so up spans 2..15 and down spans 15..28. Width 100,
    // spinleft 20 and spinwidth 16 give left 80 and right 96. The sums run in 64 bits and saturate
    // back to int.
    const int64_t mid = spinTop_ + (h - spinBottom_ - spinTop_) / 2;
    return {gfx::SaturateToInt(w - spinLeft_), spinTop_, gfx::SaturateToInt(w - spinLeft_ + spinWidth_),
            gfx::SaturateToInt(mid)};
}

gfx::Rect duSpin::DownButtonRect() const {
    const gfx::Rect up = UpButtonRect();
    const int64_t h = controls::RectOf(*this).height();
    return {up.left, up.bottom, up.right, gfx::SaturateToInt(h - spinBottom_)};
}

void duSpin::SetValue(int32_t n) {
    value_ = n;
    const std::u16string text = Decimal(n);
    SetText(text.c_str());
    // Each step can run handlers that destroy the control, so every later step first checks that
    // it is still alive.
    if (!controls::IsAlive(this)) return;
    SetSelection(0, static_cast<int32_t>(model().length()));
    if (!controls::IsAlive(this)) return;
    ReplaceUnlimited(text);
    if (!controls::IsAlive(this)) return;
    SetSelection(0, 0);
    if (!controls::IsAlive(this)) return;
    controls::Notify(this, kNotifySpinChange, n, 0);
}

void duSpin::OnMouseLDown(int32_t x, int32_t y) {
    // A read-only spin never passes the press to the edit, so its buttons still respond.
    if (!GetReadOnly() && InTextArea(x, y)) {
        duEdit::OnMouseLDown(x, y);
        return;
    }
    const gfx::Point p = Local(x, y);
    if (UpButtonRect().Contains(p.x, p.y)) upState_ = kStatePress;
    else if (DownButtonRect().Contains(p.x, p.y)) downState_ = kStatePress;
    controls::Redraw(this, true);
}

void duSpin::OnMouseLUp(int32_t x, int32_t y) {
    const gfx::Point p = Local(x, y);
    PluginRef self(this);
    if (UpButtonRect().Contains(p.x, p.y) && upState_ == kStatePress) {
        upState_ = kStateNormal;
        // Steps only when the release lands on the button that was pressed. The unsigned
        // arithmetic wraps, so the largest int32 plus one gives the smallest.
        SetValue(static_cast<int32_t>(static_cast<uint32_t>(value_) + 1u));
    } else if (DownButtonRect().Contains(p.x, p.y) && downState_ == kStatePress) {
        downState_ = kStateNormal;
        SetValue(static_cast<int32_t>(static_cast<uint32_t>(value_) - 1u));
    }
    // SetValue may have destroyed the control; self tells whether the edit's handler can still
    // run.
    if (self.alive()) duEdit::OnMouseLUp(x, y);
}

void duSpin::OnMouseDbClick(int32_t x, int32_t y) {
    if (!GetReadOnly() && InTextArea(x, y)) duEdit::OnMouseLDown(x, y);
}

void duSpin::OnMouseLeave(int32_t, int32_t) {
    const bool pressed = upState_ == kStatePress || downState_ == kStatePress;
    upState_ = downState_ = kStateNormal;
    if (pressed) controls::Redraw(this, true);
}

void duSpin::RegisterControlProperty() {
    duEdit::RegisterControlProperty();
    duPropertyGroup* group = propertyGroup();
    if (!group) return;
    group->AddProperty(kPropertyInt, 0, u"value", &value_);
    group->AddProperty(kPropertyInt, 0, u"spinleft", Coordinate(spinLeft_));
    group->AddProperty(kPropertyInt, 0, u"spinwidth", Coordinate(spinWidth_));
    group->AddProperty(kPropertyInt, 0, u"spintop", Coordinate(spinTop_));
    group->AddProperty(kPropertyInt, 0, u"spinbottom", Coordinate(spinBottom_));
    group->AddProperty(kPropertyStyle, 0, u"upstyle", TextField(upStyle_));
    group->AddProperty(kPropertyStyle, 0, u"downstyle", TextField(downStyle_));
}

void duSpin::OnCreate() {
    SetNumber(true);
    const std::u16string text = Decimal(value_);
    duPlugin::SetText(text.c_str());
    duEdit::OnCreate();
}

void duSpin::DrawObject(gfx::DrawContext& dc) {
    DrawFrame(dc);
    if (duStyleGroup* up = controls::StyleGroupNamed(*this, upStyle_.view()))
        up->Draw(dc, UpButtonRect(), upState_, u"", GetAlpha());
    if (duStyleGroup* down = controls::StyleGroupNamed(*this, downStyle_.view()))
        down->Draw(dc, DownButtonRect(), downState_, u"", GetAlpha());
    DrawTextRuns(dc);
}

}  // namespace vexlo::ui
