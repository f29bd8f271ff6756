/*
 * Places a style's rectangle inside a control's rectangle from its six placement values, reads
 * those values and the state mask from XML, copies the common fields into clones, and maps dash
 * names to pen dash styles.
 */
#include "ui/core/resources/style_base.h"

#include "ui/core/object_model/attribute_values.h"
#include "ui/core/support/wide_text.h"

namespace vexlo::ui {

gfx::Rect PlaceStyleRect(const StylePlacement& p, const gfx::Rect& c) {
    using gfx::SaturatingAdd;
    gfx::Rect d;
    // Worked example: control (10, 10, 110, 60) with left -20 gives left 110 - 20 = 90, while left
    // 5 gives 15; additions saturate rather than wrap.
    d.left = p.left < 0 ? SaturatingAdd(c.right, p.left) : SaturatingAdd(c.left, p.left);
    d.top = p.top < 0 ? SaturatingAdd(c.bottom, p.top) : SaturatingAdd(c.top, p.top);
    d.right = SaturatingAdd(c.right, p.right);
    d.bottom = SaturatingAdd(c.bottom, p.bottom);
    // Worked example: left 5 and width 30 on a control 10..110 first give 15..110 (width 95), then
    // right becomes 15 + 30 = 45.
    if (p.width != 0 && d.width() != p.width) d.right = SaturatingAdd(d.left, p.width);
    if (p.height != 0 && d.height() != p.height) d.bottom = SaturatingAdd(d.top, p.height);
    if (d.width() == 0 && d.height() == 0) d = c;
    return d;
}

int duStyleBase::CreateFromXml(const XmlElement& e) {
    place_.left = ReadCoordinateAttribute(e, u"left");
    place_.top = ReadCoordinateAttribute(e, u"top");
    place_.right = ReadCoordinateAttribute(e, u"right");
    place_.bottom = ReadCoordinateAttribute(e, u"bottom");
    place_.width = ReadCoordinateAttribute(e, u"width");
    place_.height = ReadCoordinateAttribute(e, u"height");
    state_ = ReadStateAttribute(e, u"state");
    // Always reports success, whatever the attributes held.
    return 1;
}

void duStyleBase::CopyBaseTo(duStyleBase& other) const {
    other.place_ = place_;
    other.state_ = state_;
    other.resManager_ = resManager_;
    // The clone shares this style's resource manager pointer and type information rather than
    // getting its own.
    other.SetTypeInfo(com::Ref<com::TypeInfo>(typeInfo()));
}

gfx::DashStyle DashStyleFromName(std::u16string_view name) {
    if (EqualsNoCase(name, u"dash")) return gfx::DashStyle::kDash;
    if (EqualsNoCase(name, u"dot")) return gfx::DashStyle::kDot;
    if (EqualsNoCase(name, u"dashdot")) return gfx::DashStyle::kDashDot;
    if (EqualsNoCase(name, u"dashnotdot")) return gfx::DashStyle::kDashDotDot;
    return gfx::DashStyle::kSolid;
}

}  // namespace vexlo::ui
