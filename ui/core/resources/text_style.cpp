/*
 * Holds a text style's colour, single-line flag, font name and alignment names, read from XML
 * after the common attributes. Drawing and measuring look the font up in the resource manager by
 * name on every call, so a font added or replaced later is picked up. Flags turns the alignment
 * names and the line mode into text flags.
 */
#include "ui/core/resources/text_style.h"

#include "ui/core/object_model/attribute_values.h"
#include "ui/core/resources/draw_helpers.h"
#include "ui/core/resources/font_resource.h"
#include "ui/core/resources/res_manager.h"

namespace vexlo::ui {

void duTextStyle::SetFont(const char16_t* name) {
    // A null name clears the field instead of setting it.
    if (name) font_.Set(name);
    else font_.Clear();
}
void duTextStyle::SetHAlign(const char16_t* v) {
    if (v) hAlign_.Set(v);
    else hAlign_.Clear();
}
void duTextStyle::SetVAlign(const char16_t* v) {
    if (v) vAlign_.Set(v);
    else vAlign_.Clear();
}

int duTextStyle::CreateFromXml(const XmlElement& e) {
    // The common placement and state attributes are read first, then the text-specific ones.
    duStyleBase::CreateFromXml(e);
    color_ = ReadColorAttribute(e, u"textcolor");
    ReadBoolAttribute(e, u"bsingleline", singleLine_);
    ReadTextAttribute(e, u"font", font_, ValueKind::kFontName);
    ReadTextAttribute(e, u"halign", hAlign_);
    ReadTextAttribute(e, u"valign", vAlign_);
    return 1;
}

ObjectPtr<duStyleBase> duTextStyle::Clone() const {
    // The copy constructor copies the text fields; CopyBaseTo then sets the common fields and type
    // information on the copy explicitly.
    ObjectPtr<duTextStyle> c(new duTextStyle(*this));
    CopyBaseTo(*c);
    return c;
}

duFont* duTextStyle::FindFont() const {
    duResManager* m = resManager();
    // Null without a manager, or when the named resource is missing or is not a duFont.
    return m ? dynamic_cast<duFont*>(m->GetResObj(font_.c_str(), kResFont)) : nullptr;
}

text::FontPtr duTextStyle::GetHFont() const {
    duFont* f = FindFont();
    return f ? f->GetHFont() : nullptr;
}

unsigned duTextStyle::Flags() const {
    unsigned flags = 0;
    // Names are compared ignoring case; any other value, including an empty one, sets no
    // horizontal flag.
    if (EqualsNoCase(hAlign_.view(), u"center")) flags |= kTextCenter;
    else if (EqualsNoCase(hAlign_.view(), u"right")) flags |= kTextRight;
    if (EqualsNoCase(vAlign_.view(), u"center")) flags |= kTextVCenter;
    else if (EqualsNoCase(vAlign_.view(), u"bottom")) flags |= kTextBottom;
    if (singleLine_) flags |= kTextSingleLine;
    return flags;
}

void duTextStyle::CalcTextSize(std::u16string_view text, gfx::Size* out) const {
    if (!out) return;
    *out = {};
    *out = MeasureTextSize(FindFont(), text, singleLine_ != 0);
}

void duTextStyle::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, std::u16string_view text, int alpha) {
    // Empty text or zero alpha draws nothing and skips the font lookup.
    if (text.empty() || alpha == 0) return;
    DrawTextAlpha(dc, FindFont(), color_, text, PlaceStyleRect(rect), Flags());
}

}  // namespace vexlo::ui
