/*
 * Builds window regions from a region resource's type: a rounded rectangle, a rounded rectangle
 * with square bottom corners, or the opaque pixels of a named style group's normal-state image
 * style fitted to the window. The alpha region of that picture is computed once and cached in
 * base_, together with the picture size it came from. Each call then copies its rectangles and
 * scales or moves them to the requested size by the style's paint mode and band sizes.
 */
#include "ui/core/resources/region_resource.h"

#include <vector>

#include "ui/core/object_model/attribute_values.h"
#include "ui/core/object_model/state.h"
#include "ui/core/resources/image_resource.h"
#include "ui/core/resources/image_style.h"
#include "ui/core/resources/res_manager.h"
#include "ui/core/resources/style_group.h"

namespace vexlo::ui {

void duRgn::SetRgnType(const char16_t* type) {
    if (type) type_.Set(type);
    else type_.Clear();
}

void duRgn::SetRgnStyle(const char16_t* style) {
    if (style) style_.Set(style);
    else style_.Clear();
}

// Only the type, corner sizes and style name are read; the cached base region is left as it is.
int duRgn::CreateFromXml(const XmlElement& e) {
    ReadTextAttribute(e, u"type", type_);
    roundX_ = ReadCoordinateAttribute(e, u"roundx");
    roundY_ = ReadCoordinateAttribute(e, u"roundy");
    ReadTextAttribute(e, u"style", style_, ValueKind::kStyleName);
    return 1;
}

gfx::Region RegionFromAlpha(const gfx::Bitmap& picture) {
    std::vector<gfx::Rect> runs;
    for (int y = 0; y < picture.height(); ++y) {
        const uint32_t* row = picture.row(y);
        int x = 0;
        // Each row is split into runs of pixels whose top byte (the alpha) is non-zero, and each
        // run becomes a rectangle one pixel high. Example: alphas 0,255,255,0,9 in row 3 give
        // {1,3,3,4} and {4,3,5,4}.
        while (x < picture.width()) {
            while (x < picture.width() && (row[x] >> 24) == 0) ++x;
            const int start = x;
            while (x < picture.width() && (row[x] >> 24) != 0) ++x;
            // A row ending in transparent pixels leaves start equal to x, so no empty run is
            // added.
            if (x > start) runs.push_back({start, y, x, y + 1});
        }
    }
    return gfx::Region::FromRects(runs);
}

int StretchEdge(int y, int first, int last, int baseSize, int targetSize) {
    // Edges in the last band keep their distance from the far edge, edges in the first band stay
    // put, and edges between them are scaled linearly, truncated and saturated to int. Example:
    // base 100, first 10, last 10, target 170 gives factor 1.875, so 90 becomes 160, 50 becomes
    // 85, and 5 stays 5.
    if (y >= baseSize - last) return gfx::SaturateToInt(int64_t{y} + targetSize - baseSize);
    if (y > first && y < baseSize - last) {
        const float factor = static_cast<float>(targetSize - last - first) / static_cast<float>(baseSize - last - first);
        return gfx::SaturateToInt(static_cast<int64_t>(first + static_cast<double>(y - first) * factor));
    }
    return y;
}

std::optional<gfx::Region> duRgn::StyleRegion(int32_t w, int32_t h) {
    duResManager* manager = resManager();
    if (!manager) return std::nullopt;
    // The group is looked up by name on every call.
    auto* group = dynamic_cast<duStyleGroup*>(manager->GetResObj(style_.c_str(), kResStyleGroup));
    if (!group) return std::nullopt;
    duImageStyle* imageStyle = nullptr;
    // The first style that is an image style and has the normal state bit set is used; the
    // static_cast depends on that type check.
    for (int32_t i = 0; i < group->GetStyleCount(); ++i) {
        duStyleBase* s = group->GetStyleAt(i);
        if (s->GetStyleType() == kStyleImage && (s->GetState() & kStateNormal)) {
            imageStyle = static_cast<duImageStyle*>(s);
            break;
        }
    }
    if (!imageStyle) return std::nullopt;
    duImage* image = imageStyle->FindImage();
    if (!image || !image->GetHBitmap()) return std::nullopt;
    const gfx::Bitmap& picture = *image->GetHBitmap();
    // The alpha scan runs again only when nothing is cached or the picture's size differs from the
    // cached one; otherwise the cached region is reused.
    if (!base_ || baseWidth_ != picture.width() || baseHeight_ != picture.height()) {
        base_ = RegionFromAlpha(picture);
        baseWidth_ = picture.width();
        baseHeight_ = picture.height();
    }
    const std::u16string_view mode = imageStyle->GetPaintMode();
    // Normal mode gives a copy of the unscaled region.
    if (EqualsNoCase(mode, u"normal")) return *base_;
    if (EqualsNoCase(mode, u"stretch")) {
        const std::vector<gfx::Rect> rects = base_->Rects();
        // Each rectangle is scaled by window size over picture size. Example: a 50x20 picture on a
        // 100x60 window scales x by 2 and y by 3.
        return gfx::Region::FromRects(rects, static_cast<float>(w) / static_cast<float>(baseWidth_),
                                      static_cast<float>(h) / static_cast<float>(baseHeight_));
    }
    // stretchpartall moves edges in both directions, while tile or any other mode gives no region.
    const bool vert = EqualsNoCase(mode, u"stretchvert") || EqualsNoCase(mode, u"stretchpartall");
    const bool horz = EqualsNoCase(mode, u"stretchhorz") || EqualsNoCase(mode, u"stretchpartall");
    if (!vert && !horz) return std::nullopt;
    std::vector<gfx::Rect> rects = base_->Rects();
    for (gfx::Rect& r : rects) {
        if (vert) {
            const int t = imageStyle->GetTopPart(), b = imageStyle->GetBottomPart();
            r.top = StretchEdge(r.top, t, b, baseHeight_, h);
            r.bottom = StretchEdge(r.bottom, t, b, baseHeight_, h);
        }
        if (horz) {
            const int l = imageStyle->GetLeftPart(), rp = imageStyle->GetRightPart();
            r.left = StretchEdge(r.left, l, rp, baseWidth_, w);
            r.right = StretchEdge(r.right, l, rp, baseWidth_, w);
        }
    }
    return gfx::Region::FromRects(rects);
}

std::optional<gfx::Region> duRgn::GetRegion(int32_t w, int32_t h) {
    using gfx::SaturatingAdd;
    const std::u16string_view type = type_.view();
    // Shapes are one pixel wider and taller than the window; saturation keeps the +1 from
    // overflowing.
    if (EqualsNoCase(type, u"roundrect")) {
        return gfx::Region::RoundRect({0, 0, SaturatingAdd(w, 1), SaturatingAdd(h, 1)}, roundX_, roundY_);
    }
    if (EqualsNoCase(type, u"halfroundrect")) {
        const int right = SaturatingAdd(w, 1), bottom = SaturatingAdd(h, 1);
        gfx::Region r = gfx::Region::RoundRect({0, 0, right, bottom}, roundX_, roundY_);
        // Two rectangles of roundX by roundY fill the bottom corners square. Example: w 100, h 50
        // and round 8 give {0,43,8,51} and {93,43,101,51}.
        const int top = gfx::SaturateToInt(int64_t{bottom} - roundY_);
        r.Union(gfx::Rect{0, top, roundX_, bottom});
        r.Union(gfx::Rect{gfx::SaturateToInt(int64_t{right} - roundX_), top, right, bottom});
        return r;
    }
    if (EqualsNoCase(type, u"style")) return StyleRegion(w, h);
    // An empty or unknown type gives no region.
    return std::nullopt;
}

}  // namespace vexlo::ui
