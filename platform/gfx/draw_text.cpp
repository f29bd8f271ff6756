#include "platform/gfx/draw_context.h"

#include "platform/gfx/pixman_image.h"
#include "platform/gfx/scale.h"
#include "platform/text/text_format.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace vexlo::gfx {

namespace {

// A drawn text is laid out up to this many UTF-16 units: more than any rectangle on a
// screen shows, and a control holding megabytes of text (a script's, say) would otherwise
// cost seconds of layout on every paint. Measuring (DT_CALCRECT) still reads it all.
constexpr size_t kMaxDrawnTextUnits = 65536;

// Alpha bytes of a device rectangle, put back after text has been composited.
class SavedAlpha {
public:
    SavedAlpha(Bitmap& bitmap, const Rect& box) : bitmap_(bitmap), box_(box) {
        alpha_.reserve(static_cast<size_t>(box.width()) * box.height());
        for (int y = box.top; y < box.bottom; ++y) {
            const uint32_t* row = bitmap.row(y);
            for (int x = box.left; x < box.right; ++x) alpha_.push_back(AlphaOf(row[x]));
        }
    }
    void Restore() {
        size_t i = 0;
        for (int y = box_.top; y < box_.bottom; ++y) {
            uint32_t* row = bitmap_.row(y);
            for (int x = box_.left; x < box_.right; ++x) row[x] = (row[x] & 0x00FFFFFFu) | (uint32_t{alpha_[i++]} << 24);
        }
    }

private:
    Bitmap& bitmap_;
    Rect box_;
    std::vector<uint8_t> alpha_;
};

// The font a scaled target renders with: the same request at the scaled pixel height.
// Fonts live only while someone holds them, so the last few scaled ones are held here;
// otherwise every paint would render its glyphs anew.
text::FontPtr ScaledFont(const text::Font& font, float scale) {
    struct Entry {
        text::FontRequest request;
        float scale;
        text::FontPtr font;
    };
    static std::mutex mutex;
    static std::vector<Entry> recent;  // most recent first
    constexpr size_t kHeld = 32;
    const text::FontRequest& base = font.request();
    std::lock_guard lock(mutex);
    for (size_t i = 0; i < recent.size(); ++i) {
        if (recent[i].scale == scale && recent[i].request == base) {
            std::rotate(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(i),
                        recent.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return recent.front().font;
        }
    }
    text::FontRequest request = base;
    const int height = base.height == 0 ? -text::kDefaultCharacterHeight : base.height;
    request.height = static_cast<int>(std::lround(height * double{scale}));
    text::FontPtr scaled = text::Font::Create(request);
    recent.insert(recent.begin(), Entry{base, scale, scaled});
    if (recent.size() > kHeld) recent.pop_back();
    return scaled;
}

}  // namespace

text::FontPtr DrawContext::SelectFont(text::FontPtr font) {
    text::FontPtr previous = std::move(state_.font);
    state_.font = std::move(font);
    return previous;
}

text::FontPtr DrawContext::font() const { return state_.font ? state_.font : text::Font::DefaultGui(); }

ColorRef DrawContext::SetTextColor(ColorRef color) {
    const ColorRef previous = state_.textColor;
    state_.textColor = color & 0x00FFFFFFu;
    return previous;
}

Size DrawContext::GetTextExtent(std::u16string_view text) const { return text::MeasureLine(*font(), text); }

int DrawContext::DrawText(std::u16string_view text, Rect& rect, unsigned flags) {
    const text::FontPtr fontHeld = font();
    const text::Font& f = *fontHeld;
    if (!(flags & text::DT_CALCRECT) && text.size() > kMaxDrawnTextUnits) text = text.substr(0, kMaxDrawnTextUnits);
    const text::TextLayout layout = text::LayoutText(f, text, rect.width(), flags);
    if (layout.lines.empty()) {
        if (flags & text::DT_CALCRECT) rect.right = rect.left, rect.bottom = rect.top;
        return 0;
    }
    const int height = layout.height();
    if (flags & text::DT_CALCRECT) {
        rect.right = SaturatingAdd(rect.left, layout.width);
        rect.bottom = SaturatingAdd(rect.top, height);
        return height;
    }

    int y = rect.top;
    if (flags & text::DT_SINGLELINE) {
        if (flags & text::DT_VCENTER) {
            y = SaturateToInt(rect.top + (int64_t{rect.height()} - layout.lineHeight) / 2);
        } else if (flags & text::DT_BOTTOM) {
            y = SaturateToInt(int64_t{rect.bottom} - layout.lineHeight);
        }
    }
    Region clip = DeviceClip();
    if (!(flags & text::DT_NOCLIP)) clip.Intersect(ToDevice(rect));
    // Only pixels glyphs can reach have their alpha saved: lines may start left of the
    // rectangle (centred or right-aligned lines wider than it) and glyphs overhang.
    const text::FontMetrics& m = f.metrics();
    const int64_t reach = int64_t{m.maxCharWidth} + m.characterHeight;
    int64_t left = rect.left, right = rect.left;
    for (const text::LaidOutLine& line : layout.lines) {
        const int64_t x = int64_t{rect.left} + text::AlignedLineOffset(flags, rect.width(), line.width);
        left = std::min(left, x);
        right = std::max(right, x + line.width);
    }
    const Rect reachable = ToDevice(Rect{SaturateToInt(left - reach), SaturateToInt(int64_t{y} - reach),
                                         SaturateToInt(right + reach), SaturateToInt(int64_t{y} + height + reach)});
    clip.Intersect(reachable);
    const Rect affected = clip.Bounds();
    if (affected.IsEmpty()) return height;
    std::optional<SavedAlpha> savedAlpha;
    if (state_.textAlphaMode == TextAlphaMode::kPreserveAlpha) savedAlpha.emplace(*target_, affected);

    // The layout is logical at every scale; a scaled target renders each glyph with the
    // font at its scaled size where the logical layout puts it, so that the text takes the
    // place its measurement promised.
    const float scale = target_->scale();
    const text::FontPtr drawFont = scale == 1.0f ? fontHeld : ScaledFont(f, scale);
    for (const text::LaidOutLine& line : layout.lines) {
        const int x = SaturatingAdd(rect.left, text::AlignedLineOffset(flags, rect.width(), line.width));
        if (!line.text.empty()) DrawGlyphs(*drawFont, f, line, x, SaturatingAdd(y, m.ascent), clip);
        y = SaturatingAdd(y, layout.lineHeight);
    }
    if (savedAlpha) savedAlpha->Restore();
    return height;
}

void DrawContext::DrawGlyphs(const text::Font& f, const text::Font& layoutFont, const text::LaidOutLine& line,
                             int x, int baseline, const Region& clip) {
    const float scale = target_->scale();
    const text::FontMetrics& m = f.metrics();
    const int penStart = SaturatingAdd(x, state_.origin.x);
    const Point device{ScaleEdge(penStart, scale), ScaleEdge(SaturatingAdd(baseline, state_.origin.y), scale)};
    // Lines far outside the clip are skipped before any glyph is looked at.
    const Rect lineBox{SaturateToInt(int64_t{device.x} - m.maxCharWidth),
                       SaturateToInt(int64_t{device.y} - m.ascent - m.characterHeight),
                       SaturateToInt(int64_t{device.x} + int64_t{line.width} * static_cast<int>(std::ceil(scale)) +
                                     m.maxCharWidth),
                       SaturateToInt(int64_t{device.y} + m.descent + m.characterHeight)};
    if (!clip.Intersects(lineBox)) return;

    detail::PixmanImage dst = detail::WrapTarget(*target_, &clip);
    detail::PixmanImage color = detail::SolidImage(OpaquePixel(state_.textColor));
    const pixman_color_t fill = detail::ToPixmanColor(OpaquePixel(state_.textColor));
    auto fillSpan = [&](int64_t left, int64_t right, int64_t top, int thickness) {
        const Rect box{SaturateToInt(left), SaturateToInt(top), SaturateToInt(right), SaturateToInt(top + thickness)};
        const Region span = Region(box).Intersect(clip);
        int count = 0;
        const pixman_box32_t* boxes = pixman_region32_rectangles(span.native(), &count);
        if (count > 0) pixman_image_fill_boxes(PIXMAN_OP_SRC, dst.get(), &fill, count, boxes);
    };

    // The pen moves by the layout font's advances; on a scaled target each glyph stands at
    // the device pixel of its logical place.
    int64_t penX = device.x;
    int64_t logicalPen = penStart;
    auto nextPen = [&](int advance) {
        if (scale == 1.0f) return penX + advance;
        logicalPen += advance;
        return int64_t{ScaleEdge(SaturateToInt(logicalPen), scale)};
    };
    for (size_t i = 0; i < line.text.size();) {
        const size_t index = i;
        const char32_t code = text::NextCodePoint(line.text, i);
        const text::Glyph glyph = f.GetGlyph(code);
        const int64_t next = nextPen(&f == &layoutFont ? glyph.advance : layoutFont.GetGlyph(code).advance);
        if (glyph.image && penX > -(int64_t{1} << 30) && penX < (int64_t{1} << 30)) {
            const text::GlyphImage& g = *glyph.image;
            const int gx = SaturateToInt(penX + g.left);
            const int gy = SaturateToInt(int64_t{device.y} - g.top);
            if (clip.Intersects(Rect::FromXYWH(gx, gy, g.width, g.height))) {
                detail::PixmanImage mask(pixman_image_create_bits(
                    PIXMAN_a8, g.width, g.height,
                    reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(g.coverage.data())), g.stride));
                pixman_image_composite32(PIXMAN_OP_OVER, color.get(), mask.get(), dst.get(), 0, 0, 0, 0, gx, gy,
                                         g.width, g.height);
            }
        }
        if (std::binary_search(line.underlined.begin(), line.underlined.end(), static_cast<int>(index))) {
            fillSpan(penX, next, int64_t{device.y} + m.underlinePosition, m.underlineThickness);
        }
        penX = next;
    }
    if (f.request().underline) fillSpan(device.x, penX, int64_t{device.y} + m.underlinePosition, m.underlineThickness);
    if (f.request().strikeout) fillSpan(device.x, penX, int64_t{device.y} - m.strikeoutPosition, m.strikeoutThickness);
}

}  // namespace vexlo::gfx
