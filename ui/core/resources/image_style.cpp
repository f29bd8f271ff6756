/*
 * Reads an image style's picture name, paint mode, band sizes and select rectangle from XML and
 * draws the picture into a control rectangle. Draw looks the picture up by name through the
 * resource manager on every call. It cuts the source rectangle out of the picture with SourceRect
 * and hands the placed destination and source rectangles to the blit, tile, stretch or banded
 * helper that the paint mode names.
 */
#include "ui/core/resources/image_style.h"

#include "ui/core/object_model/attribute_values.h"
#include "ui/core/resources/draw_helpers.h"
#include "ui/core/resources/image_resource.h"
#include "ui/core/resources/res_manager.h"

namespace vexlo::ui {

void duImageStyle::SetPicFile(const char16_t* name) {
    if (name) picFile_.Set(name);
    else picFile_.Clear();
}

void duImageStyle::SetPaintMode(const char16_t* mode) {
    if (mode) paintMode_.Set(mode);
    else paintMode_.Clear();
}

int duImageStyle::CreateFromXml(const XmlElement& e) {
    // The shared style attributes are read by the base class first; the result is 1 whatever the
    // attributes hold.
    duStyleBase::CreateFromXml(e);
    leftPart_ = ReadCoordinateAttribute(e, u"left_part");
    topPart_ = ReadCoordinateAttribute(e, u"top_part");
    rightPart_ = ReadCoordinateAttribute(e, u"right_part");
    bottomPart_ = ReadCoordinateAttribute(e, u"bottom_part");
    selectLeft_ = ReadCoordinateAttribute(e, u"selectleft");
    selectTop_ = ReadCoordinateAttribute(e, u"selecttop");
    selectWidth_ = ReadCoordinateAttribute(e, u"selectwidth");
    selectHeight_ = ReadCoordinateAttribute(e, u"selectheight");
    ReadTextAttribute(e, u"picfile", picFile_, ValueKind::kImageName);
    ReadTextAttribute(e, u"paintmode", paintMode_);
    return 1;
}

ObjectPtr<duStyleBase> duImageStyle::Clone() const {
    ObjectPtr<duImageStyle> c(new duImageStyle(*this));
    CopyBaseTo(*c);
    return c;
}

duImage* duImageStyle::FindImage() const {
    duResManager* m = resManager();
    // The picture is looked up on each call, so a picture replaced in the manager is used from the
    // next call on; the result is null when the style has no manager or the name does not give an
    // image.
    return m ? dynamic_cast<duImage*>(m->GetResObj(picFile_.c_str(), kResImage)) : nullptr;
}

gfx::Rect duImageStyle::SourceRect(int imageWidth, int imageHeight) const {
    const gfx::Rect image{0, 0, imageWidth, imageHeight};
    const gfx::Rect selected = gfx::Rect::FromXYWH(selectLeft_, selectTop_, selectWidth_, selectHeight_);
    // Example: a select of 10,10,0,0 is empty, so the whole 64x32 picture is used; a select of
    // 60,0,20,32 on a 64x32 picture is cut to 60,0,4,32.
    if (selected.IsEmpty()) return image;
    return selected.Intersect(image);
}

void duImageStyle::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, std::u16string_view, int alpha) {
    if (alpha <= 0) return;
    // Zero or negative alpha has already returned and values above 255 are clamped, so a is 1 to
    // 255.
    const uint8_t a = static_cast<uint8_t>(std::min(alpha, 255));
    duImage* image = FindImage();
    if (!image || !image->GetHBitmap()) return;
    const gfx::Rect d = PlaceStyleRect(rect);
    const gfx::Rect s = SourceRect(image->GetWidth(), image->GetHeight());
    // An empty placed rectangle, or a selection lying wholly outside the picture, draws nothing.
    if (d.IsEmpty() || s.IsEmpty()) return;
    // An empty or unrecognised mode matches no branch and draws nothing.
    const std::u16string_view mode = paintMode_.view();
    if (EqualsNoCase(mode, u"normal")) {
        // When the source is at least as large as the destination in both directions, the
        // destination size is copied and the picture is cut. Otherwise the source size is copied
        // at the destination's corner. Example: source 100x50 into 80x40 copies 80x40, and source
        // 30x50 into 80x40 copies 30x50.
        if (s.width() >= d.width() && s.height() >= d.height()) {
            BlitImage(image, dc, d.left, d.top, d.width(), d.height(), s.left, s.top, a);
        } else {
            BlitImage(image, dc, d.left, d.top, s.width(), s.height(), s.left, s.top, a);
        }
    } else if (EqualsNoCase(mode, u"tile")) {
        TileImage(image, dc, d, s, a);
    } else if (EqualsNoCase(mode, u"stretch")) {
        StretchImage(image, dc, d, s, a);
    } else if (EqualsNoCase(mode, u"stretchvert")) {
        DrawThreePartVert(image, dc, d, s, topPart_, bottomPart_, a);
    } else if (EqualsNoCase(mode, u"stretchhorz")) {
        DrawThreePartHorz(image, dc, d, s, leftPart_, rightPart_, a);
    } else if (EqualsNoCase(mode, u"stretchpartall")) {
        DrawNinePart(image, dc, d, s, leftPart_, topPart_, rightPart_, bottomPart_, a);
    }
}

}  // namespace vexlo::ui
