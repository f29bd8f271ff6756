/*
 * Tests DrawContext::DrawText on plain bitmaps. It checks how glyph ink changes colour bytes and
 * alpha, how alignment, wrapping, clipping and '&' prefixes place that ink, that DT_CALCRECT only
 * measures, that Save and Restore bring back font and colour, and that rectangles at the ends of
 * the int range neither wrap nor draw. Most checks copy the bitmap before drawing and use
 * ChangedBounds to get the box of pixels that differ. That box is then compared with widths from
 * MeasureLine and with the font's line height, so no expectation hard-codes glyph sizes.
 */
#include "platform/gfx/draw_context.h"
#include "platform/text/text_format.h"
#include "tests/gfx/pixel_helpers.h"

#include <gtest/gtest.h>

namespace vexlo::gfx {
namespace {

using namespace vexlo::text;
using testing::ChangedBounds;
using testing::Filled;

// Each test gets its own font. LineHeight and Width read that font's metrics and logical
// measurement, so expected positions follow whatever font is actually found.
class DrawTextTest : public ::testing::Test {
protected:
    FontPtr font_ = Font::Create(FontRequest{u"微软雅黑", -12});
    int LineHeight() const { return font_->metrics().height; }
    int Width(std::u16string_view s) const { return MeasureLine(*font_, s).width; }
    // Where ink lands when the text is drawn into a white rectangle.
    Rect Ink(std::u16string_view s, Rect rect, unsigned flags, Size size = {100, 60}) {
        // A white background makes any ink, whatever its colour, differ from the copy. Ink that
        // falls outside the bitmap cannot show up in the bounds.
        Bitmap b = Filled(size.width, size.height, 0xFFFFFFFFu);
        const Bitmap before = b;
        DrawContext dc(b);
        dc.SelectFont(font_);
        dc.DrawText(s, rect, flags);
        return ChangedBounds(before, b);
    }
};

// Text is drawn onto pixels of every kind of alpha. Only the colour bytes may change, never the
// alpha.
TEST_F(DrawTextTest, ColourBytesChangeAndAlphaStays) {
    // Every pixel a different alpha, colour bytes at or below it (valid premultiplied).
    Bitmap b(60, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            // The alpha varies with position, so neighbouring pixels differ. For example, x=1, y=1
            // gives 7 + 13 = 20.
            const uint8_t a = static_cast<uint8_t>((x * 7 + y * 13) % 256);
            b.set_pixel(x, y, PremultipliedPixel(a, 200, 200, 200));
        }
    const Bitmap before = b;
    DrawContext dc(b);
    dc.SelectFont(font_);
    dc.SetTextColor(MakeColorRef(255, 0, 0));
    Rect r{0, 0, 60, 20};
    // DrawText returns the height of what it laid out. For one line that is the font's line
    // height.
    EXPECT_EQ(dc.DrawText(u"更新 Vexlo", r, DT_SINGLELINE | DT_VCENTER), LineHeight());
    int changed = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            // ASSERT stops at the first alpha change instead of reporting up to 1200 failures.
            ASSERT_EQ(AlphaOf(b.pixel(x, y)), AlphaOf(before.pixel(x, y))) << x << "," << y;
            if (b.pixel(x, y) != before.pixel(x, y)) {
                ++changed;
                // Red text has a green byte of 0, so any blending towards it can only lower green.
                EXPECT_LE(GreenOf(b.pixel(x, y)), GreenOf(before.pixel(x, y)));  // towards red
            }
        }
    // Over 50 changed pixels shows the glyphs really were drawn, not just a few stray pixels.
    EXPECT_GT(changed, 50);
    // A fully covered pixel takes the text colour in its colour bytes whatever its alpha.
    bool sawFullCoverage = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            if ((b.pixel(x, y) & 0x00FFFFFFu) == 0x00FF0000u && AlphaOf(b.pixel(x, y)) < 255) sawFullCoverage = true;
    EXPECT_TRUE(sawFullCoverage);
}

// Both bitmaps start as constructed, and the expectations treat that as alpha 0 everywhere. The
// default mode leaves alpha alone, while kBlend writes the text's coverage into it.
TEST_F(DrawTextTest, TextOnTransparentPixelsStaysTransparentUnlessBlended) {
    Bitmap preserved(40, 20), blended(40, 20);
    for (Bitmap* b : {&preserved, &blended}) {
        DrawContext dc(*b);
        dc.SelectFont(font_);
        dc.SetTextColor(MakeColorRef(0, 0, 255));
        if (b == &blended) dc.SetTextAlphaMode(TextAlphaMode::kBlend);
        Rect r{0, 0, 40, 20};
        dc.DrawText(u"安装", r, DT_SINGLELINE);
    }
    bool colourWithoutAlpha = false, alphaFromText = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            EXPECT_EQ(AlphaOf(preserved.pixel(x, y)), 0);
            if (BlueOf(preserved.pixel(x, y)) > 0) colourWithoutAlpha = true;
            const uint32_t p = blended.pixel(x, y);
            EXPECT_LE(BlueOf(p), AlphaOf(p));  // valid premultiplied
            // Alpha above 200 with blue within 2 of it marks a nearly fully covered opaque blue
            // pixel, so the alpha came from the text.
            if (AlphaOf(p) > 200 && BlueOf(p) + 2 >= AlphaOf(p)) alphaFromText = true;
        }
    EXPECT_TRUE(colourWithoutAlpha);
    EXPECT_TRUE(alphaFromText);
}

// The box is 80 wide and 50 tall, offset to (10, 5). If w were 24, the centred case would expect
// 10 + (80 - 24) / 2 = 38.
TEST_F(DrawTextTest, AlignmentPlacesTheLine) {
    const std::u16string text = u"下载";
    const int w = Width(text);
    const Rect box{10, 5, 90, 55};
    struct Case {
        unsigned flags;
        int left;  // expected start of the line box
        int top;
    };
    const Case cases[] = {
        {DT_SINGLELINE, 10, 5},
        {DT_SINGLELINE | DT_CENTER, 10 + (80 - w) / 2, 5},
        {DT_SINGLELINE | DT_RIGHT, 90 - w, 5},
        {DT_SINGLELINE | DT_VCENTER, 10, 5 + (50 - LineHeight()) / 2},
        {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 90 - w, 55 - LineHeight()},
        {DT_VCENTER | DT_BOTTOM, 10, 5},  // vertical placement needs a single line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const Rect ink = Ink(text, box, c.flags);
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_GE(ink.left, c.left);
        // The ink may start up to 2 pixels after the line box because of glyph bearings, and may
        // end at most one pixel past its width.
        EXPECT_LE(ink.right, c.left + w + 1);
        EXPECT_LE(ink.left, c.left + 2);
        EXPECT_GE(ink.top, c.top);
        EXPECT_LE(ink.bottom, c.top + LineHeight());
    }
}

// A 1x1 rectangle grows to fit one line. A box two glyphs wide makes six glyphs wrap into three
// lines. Empty text collapses the rectangle to its top-left corner and returns 0.
TEST_F(DrawTextTest, CalcRectMeasuresWithoutDrawing) {
    Bitmap b(100, 100);
    DrawContext dc(b);
    dc.SelectFont(font_);
    Rect single{5, 5, 6, 6};
    EXPECT_EQ(dc.DrawText(u"更新下载", single, DT_SINGLELINE | DT_CALCRECT), LineHeight());
    EXPECT_EQ(single, (Rect{5, 5, 5 + Width(u"更新下载"), 5 + LineHeight()}));
    Rect wrapped{0, 0, Width(u"更新"), 0};
    EXPECT_EQ(dc.DrawText(u"更新下载完成", wrapped, DT_WORDBREAK | DT_CALCRECT), 3 * LineHeight());
    EXPECT_EQ(wrapped, (Rect{0, 0, Width(u"更新"), 3 * LineHeight()}));
    Rect empty{3, 3, 50, 50};
    EXPECT_EQ(dc.DrawText(u"", empty, DT_CALCRECT), 0);
    EXPECT_EQ(empty, (Rect{3, 3, 3, 3}));
    // Comparing with a fresh bitmap proves that DT_CALCRECT painted nothing.
    EXPECT_EQ(b, Bitmap(100, 100));
    EXPECT_EQ(dc.GetTextExtent(u"更新"), (Size{Width(u"更新"), LineHeight()}));
}

TEST_F(DrawTextTest, WrappedLinesAreCentredOneByOne) {
    // The box is three glyphs wide, so the fourth glyph, "载", wraps onto a second line on its own.
    const Rect box{0, 0, Width(u"更新下"), 60};
    const Rect ink = Ink(u"更新下载", box, DT_WORDBREAK | DT_CENTER);
    EXPECT_GT(ink.bottom, LineHeight());  // two lines
    // The second line ("载") is centred: nothing of it in the first or last quarter.
    Bitmap b = Filled(100, 60, 0xFFFFFFFFu);
    DrawContext dc(b);
    dc.SelectFont(font_);
    Rect r = box;
    dc.DrawText(u"更新下载", r, DT_WORDBREAK | DT_CENTER);
    // Only the rows from LineHeight downwards are copied into a white bitmap, so ChangedBounds
    // sees the second line alone.
    const Rect secondLine = ChangedBounds(Filled(100, 60, 0xFFFFFFFFu), [&] {
        Bitmap only = Filled(100, 60, 0xFFFFFFFFu);
        for (int y = LineHeight(); y < 60; ++y)
            for (int x = 0; x < 100; ++x) only.set_pixel(x, y, b.pixel(x, y));
        return only;
    }());
    // The second line is centred in its own right: (box width − glyph width) / 2 from the left
    // edge.
    const int expectedLeft = (box.width() - Width(u"载")) / 2;
    EXPECT_GE(secondLine.left, expectedLeft);
    EXPECT_LE(secondLine.right, expectedLeft + Width(u"载") + 1);
}

// In a 10-pixel box the six glyphs are cut at 20. With DT_NOCLIP they run on past 40.
TEST_F(DrawTextTest, TextIsCutAtTheRectangleUnlessNoClip) {
    const Rect box{10, 10, 20, 30};
    const Rect cut = Ink(u"更新下载完成", box, DT_SINGLELINE);
    EXPECT_GE(cut.left, 10);
    EXPECT_LE(cut.right, 20);
    const Rect free = Ink(u"更新下载完成", box, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(free.right, 40);
    // The context's clip and origin apply as well.
    Bitmap b = Filled(100, 60, 0xFFFFFFFFu);
    DrawContext dc(b);
    dc.SelectFont(font_);
    // The origin (30, 20) maps logical 0 to device 30. The logical clip of 0..12 therefore becomes
    // device 30..42.
    dc.SetOrigin({30, 20});
    dc.IntersectClipRect(Rect{0, 0, 12, 100});
    Rect r{0, 0, 100, 30};
    dc.DrawText(u"更新下载", r, DT_SINGLELINE);
    const Rect ink = ChangedBounds(Filled(100, 60, 0xFFFFFFFFu), b);
    EXPECT_GE(ink.left, 30);
    EXPECT_LE(ink.right, 42);
    EXPECT_GE(ink.top, 20);
}

TEST_F(DrawTextTest, UnderlinesFromTheFontAndFromPrefixes) {
    // This font is requested with underlining, so the line comes from the font itself rather than
    // from a prefix.
    const FontPtr underlined = Font::Create(FontRequest{u"微软雅黑", -12, 400, false, true});
    Bitmap b = Filled(100, 30, 0xFFFFFFFFu);
    DrawContext dc(b);
    dc.SelectFont(underlined);
    Rect r{0, 0, 100, 30};
    dc.DrawText(u"a b", r, DT_SINGLELINE);
    // The underline row is the baseline (the ascent) moved by the font's underline position.
    const int y = underlined->metrics().ascent + underlined->metrics().underlinePosition;
    // The line runs under the whole text, the space included.
    for (int x = 0; x < Width(u"a b"); ++x) EXPECT_EQ(b.pixel(x, y) & 0x00FFFFFFu, 0u) << x;
    // One pixel past the text's width is still white, so the line stops at the text.
    EXPECT_EQ(b.pixel(Width(u"a b") + 1, y), 0xFFFFFFFFu);

    Bitmap p = Filled(100, 30, 0xFFFFFFFFu);
    DrawContext pdc(p);
    pdc.SelectFont(font_);
    Rect pr{0, 0, 100, 30};
    // The '&' underlines the next character and takes no width itself. That is why y starts where
    // "x" ends.
    pdc.DrawText(u"x&y", pr, DT_SINGLELINE);
    const int py = font_->metrics().ascent + font_->metrics().underlinePosition;
    EXPECT_EQ(p.pixel(Width(u"x") + 1, py) & 0x00FFFFFFu, 0u);  // under y
    EXPECT_EQ(p.pixel(1, py), 0xFFFFFFFFu);  // not under x
}

// The default font is the GUI default. Restore brings back the font and the text colour selected
// before Save.
TEST_F(DrawTextTest, DefaultFontAndStateRestore) {
    Bitmap b(10, 10);
    DrawContext dc(b);
    EXPECT_EQ(dc.font(), Font::DefaultGui());
    dc.Save();
    dc.SelectFont(font_);
    dc.SetTextColor(MakeColorRef(1, 2, 3));
    EXPECT_EQ(dc.font(), font_);
    dc.Restore();
    EXPECT_EQ(dc.font(), Font::DefaultGui());
    EXPECT_EQ(dc.textColor(), 0u);
    // SetTextColor returns the previous colour and stores the value with its top byte cleared, so
    // 0x12345678 becomes 0x00345678.
    EXPECT_EQ(dc.SetTextColor(0x12345678u), 0u);
    EXPECT_EQ(dc.textColor(), 0x00345678u);
}

// These rectangles would overflow an int if the code computed their width, or a centring offset,
// directly.
TEST_F(DrawTextTest, HostileRectanglesDoNotOverflow) {
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    const std::u16string_view text = u"更新 download";
    const int w = Width(text), h = LineHeight();
    const unsigned centred = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
    // Rectangles at the far ends of the plane, or so wide that their width saturates:
    // the text lands far from the picture and nothing is drawn (no coordinate wraps round
    // into view).
    const Rect plane{small, small, big, big};
    struct {
        Rect rect;
        unsigned flags;
    } far[] = {{plane, centred},
               {plane, DT_WORDBREAK | DT_RIGHT},
               {{big - 1, big - 1, big, big}, centred},
               {{big - 1, big - 1, big, big}, DT_WORDBREAK | DT_RIGHT},
               {{small, 0, small + 1, 20}, centred},
               {{small, 0, small + 1, 20}, DT_WORDBREAK | DT_RIGHT}};
    for (const auto& f : far) {
        EXPECT_TRUE(Ink(text, f.rect, f.flags, {40, 40}).IsEmpty()) << f.rect.left << " " << f.flags;
    }
    // Measuring saturates at the edge of the plane instead of wrapping round.
    struct {
        Rect rect;
        Rect measured;
    } measures[] = {{plane, {small, small, small + w, small + h}},
                    {{big - 1, big - 1, big, big}, {big - 1, big - 1, big, big}},
                    {{small, 0, small + 1, 20}, {small, 0, small + w, h}}};
    Bitmap b(20, 20);
    DrawContext dc(b);
    dc.SelectFont(font_);
    for (const auto& m : measures) {
        Rect copy = m.rect;
        // The line height is returned even when the measured rectangle had to be saturated.
        EXPECT_EQ(dc.DrawText(text, copy, DT_CALCRECT | DT_SINGLELINE), h);
        EXPECT_EQ(copy, m.measured) << m.rect.left;
    }
    EXPECT_EQ(b, Bitmap(20, 20)) << "measuring draws nothing";
}

}  // namespace
}  // namespace vexlo::gfx
