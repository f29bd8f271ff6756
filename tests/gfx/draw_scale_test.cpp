// Drawing on a surface made for a denser display: logical coordinates land on device
// pixels, text is rendered at the scaled size, pictures and borders scale without moving
// their corners, and sizes beyond the bitmap's caps are refused without a crash.
#include "platform/gfx/draw_context.h"
#include "platform/gfx/scale.h"
#include "platform/text/text_format.h"
#include "tests/gfx/pixel_helpers.h"

#include <gtest/gtest.h>

namespace vexlo::gfx {
namespace {

using testing::ChangedBounds;
using testing::Filled;
using testing::Hex;

Bitmap Scaled(int w, int h, float scale, uint32_t fill = 0) {
    Bitmap b;
    EXPECT_TRUE(b.ResetScaled(w, h, scale));
    std::fill(b.data(), b.data() + static_cast<size_t>(b.width()) * b.height(), fill);
    return b;
}

TEST(ScaledBitmap, HasDeviceSizeAndRefusesWhatTheCapsForbid) {
    const struct {
        int w, h;
        float scale;
        int deviceW, deviceH;  // 0: refused
    } cases[] = {
        {198, 80, 1.0f, 198, 80},
        {198, 80, 2.0f, 396, 160},
        {198, 80, 1.5f, 297, 120},
        {201, 90, 1.25f, 251, 113},   // halves round up
        {9000, 10, 2.0f, 0, 0},       // wider than 16384 device pixels
        {8000, 8000, 1.5f, 0, 0},     // more than 64 M pixels
        {0, 10, 2.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " at " << c.scale);
        Bitmap b;
        EXPECT_EQ(b.ResetScaled(c.w, c.h, c.scale), c.deviceW != 0);
        EXPECT_EQ(b.width(), c.deviceW);
        EXPECT_EQ(b.height(), c.deviceH);
        if (c.deviceW) {
            EXPECT_EQ(b.logicalWidth(), c.w);
            EXPECT_EQ(b.scale(), c.scale);
        } else {
            EXPECT_TRUE(b.empty());
            // Drawing on a refused surface does nothing.
            DrawContext dc(b);
            dc.FillRectangle(0xFF000000u, 0, 0, 10, 10);
            Rect r{0, 0, 50, 20};
            dc.DrawText(u"text", r, text::DT_SINGLELINE);
        }
    }
}

TEST(ScaledDrawing, FillsAndClipsLandOnTheDevicePixelsOfTheirLogicalRectangles) {
    const struct {
        float scale;
        Rect logical;
        Rect device;
    } cases[] = {
        {2.0f, {1, 1, 3, 4}, {2, 2, 6, 8}},
        {1.5f, {1, 1, 3, 4}, {2, 2, 5, 6}},
        {1.5f, {3, 0, 4, 1}, {5, 0, 6, 2}},  // neighbours of the one above share its edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        Bitmap b = Scaled(10, 10, c.scale);
        const Bitmap before = b;
        {
            DrawContext dc(b);
            dc.FillOpaque(c.logical, 0x0000FF);
        }
        EXPECT_EQ(ChangedBounds(before, b), c.device);

        // With the origin moved and a clip, the same rectangle in other coordinates.
        Bitmap moved = Scaled(10, 10, c.scale);
        {
            DrawContext dc(moved);
            dc.SetOrigin({1, 1});
            dc.IntersectClipRect(c.logical.Offset(-1, -1));
            dc.FillSolid({-1, -1, 9, 9}, 0xFFFF0000u);
            EXPECT_EQ(dc.GetClipBox(), c.logical.Offset(-1, -1));
        }
        EXPECT_EQ(ChangedBounds(before, moved), c.device);
    }
}

TEST(ScaledDrawing, OnePixelBordersBecomeWholeDevicePixels) {
    // A 10 x 10 logical outline: its four sides, each as thick as the factor rounds to.
    const struct {
        float scale;
        int thickness;
    } cases[] = {{1.0f, 1}, {1.5f, 2}, {2.0f, 2}, {3.0f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        Bitmap b = Scaled(12, 12, c.scale);
        {
            DrawContext dc(b);
            dc.DrawRectangle(Pen{0xFF000000u, 1.0f}, 0, 0, 9, 9);
        }
        const int side = ScaleEdge(10, c.scale);
        int top = 0, left = 0;
        for (int y = 0; y < side && b.pixel(side / 2, y) == 0xFF000000u; ++y) ++top;
        for (int x = 0; x < side && b.pixel(x, side / 2) == 0xFF000000u; ++x) ++left;
        EXPECT_EQ(top, c.thickness);
        EXPECT_EQ(left, c.thickness);
        EXPECT_EQ(b.pixel(side / 2, side / 2), 0u) << "the inside stays empty";
        EXPECT_EQ(b.pixel(side, side / 2), 0u) << "nothing beyond the outline's right side";
    }
}

TEST(ScaledDrawing, TextIsRenderedAtTheScaledSizeWhereItsLogicalLayoutPutsIt) {
    const auto font = text::Font::Create(text::FontRequest{u"微软雅黑", -12});
    const auto doubled = text::Font::Create(text::FontRequest{u"微软雅黑", -24});

    // One glyph on a surface at 2 is the glyph of the font twice the height: rendered for
    // the device, not a magnified picture.
    Bitmap scaled = Scaled(40, 30, 2.0f, 0xFFFFFFFFu);
    {
        DrawContext dc(scaled);
        dc.SelectFont(font);
        dc.SetOrigin({3, 2});
        Rect r{2, 1, 32, 25};
        dc.DrawText(u"W", r, text::DT_SINGLELINE | text::DT_TOP);
    }
    Bitmap reference = Filled(80, 60, 0xFFFFFFFFu);
    {
        DrawContext dc(reference);
        dc.SelectFont(doubled);
        // The baseline where the logical layout puts it: (1 + 2 + ascent) x 2.
        const int top = 6 + 2 * font->metrics().ascent - doubled->metrics().ascent;
        Rect r{10, top, 70, 60};
        dc.DrawText(u"W", r, text::DT_SINGLELINE | text::DT_TOP | text::DT_NOCLIP);
    }
    int differing = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 64; ++x) differing += scaled.pixel(x, y) != reference.pixel(x, y);
    EXPECT_EQ(differing, 0);

    // A line keeps to the place its logical measurement gave it, at every factor: a label
    // sized to its text shows all of it.
    const std::u16string line = u"Pick a family on the left; Tab walks the controls of its page.";
    const int width = text::MeasureLine(*font, line).width;
    for (float scale : {1.25f, 1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        Bitmap b = Scaled(width + 20, 20, scale, 0xFFFFFFFFu);
        const Bitmap before = b;
        {
            DrawContext dc(b);
            dc.SelectFont(font);
            Rect r{5, 2, 5 + width, 18};
            dc.DrawText(line, r, text::DT_SINGLELINE | text::DT_NOCLIP);
        }
        const Rect ink = ChangedBounds(before, b);
        EXPECT_GE(ink.left, ScaleEdge(5, scale) - 1);
        EXPECT_LE(ink.right, ScaleEdge(5 + width, scale) + 1);
        EXPECT_GE(ink.right, ScaleEdge(5 + width, scale) - ScaleEdge(4, scale)) << "the final full stop is drawn";
    }

    // Measuring stays logical: what a control lays out does not depend on the display.
    DrawContext dc(scaled);
    dc.SelectFont(font);
    EXPECT_EQ(dc.GetTextExtent(line), text::MeasureLine(*font, line));
    Rect measured{0, 0, 500, 0};
    dc.DrawText(line, measured, text::DT_SINGLELINE | text::DT_CALCRECT);
    EXPECT_EQ(measured.width(), width);
}

// A nine-grid drawn piece by piece (as the image styles do): each corner scales inside
// its own piece and never takes the middle's colour.
TEST(ScaledDrawing, NineGridCornersKeepTheirColours) {
    Bitmap source(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) source.set_pixel(x, y, (x == 1 || y == 1) ? 0xFF00FF00u : 0xFFFF0000u);
    for (float scale : {1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        Bitmap b = Scaled(20, 20, scale);
        {
            DrawContext dc(b);
            const int cut[] = {0, 1, 19, 20};  // destination edges of the three columns and rows
            const int from[] = {0, 1, 2, 3};
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) {
                    dc.AlphaBlend({cut[col], cut[row], cut[col + 1], cut[row + 1]}, source,
                                  {from[col], from[row], from[col + 1], from[row + 1]});
                }
        }
        const int far = ScaleEdge(20, scale);
        for (const Rect corner : {Rect{0, 0, 1, 1}, Rect{19, 0, 20, 1}, Rect{0, 19, 1, 20}, Rect{19, 19, 20, 20}}) {
            const Rect device = ScaleRect(corner, scale);
            for (int y = device.top; y < device.bottom; ++y)
                for (int x = device.left; x < device.right; ++x)
                    EXPECT_EQ(b.pixel(x, y), 0xFFFF0000u) << Hex(b.pixel(x, y)) << " at " << x << "," << y;
        }
        EXPECT_EQ(b.pixel(far / 2, far / 2), 0xFF00FF00u);
        EXPECT_EQ(b.pixel(far / 2, 0), 0xFF00FF00u) << "the top edge piece";
    }
}

TEST(ScaledDrawing, PicturesScaleSmoothlyAndSurfacesOfOneDensityCopyPixelForPixel) {
    // A one-pixel checker at 2: nearest neighbour would keep hard 2 x 2 blocks; the smooth
    // filter blends neighbours on the inside.
    Bitmap checker(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) checker.set_pixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    Bitmap b = Scaled(4, 4, 2.0f);
    DrawContext(b).AlphaBlend(0, 0, checker);
    bool blended = false;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t p = b.pixel(x, y);
            blended = blended || (p != 0xFFFFFFFFu && p != 0xFF000000u);
        }
    EXPECT_TRUE(blended);

    // A surface painted at 1.5 and copied into another at 1.5 at an odd offset keeps its
    // every pixel: no resampling between equal densities.
    Bitmap part = Scaled(3, 3, 1.5f);
    for (int i = 0; i < part.width() * part.height(); ++i) part.data()[i] = 0xFF000000u | static_cast<uint32_t>(i * 977);
    Bitmap whole = Scaled(10, 10, 1.5f);
    DrawContext(whole).AlphaBlend({3, 1, 6, 4}, part, {0, 0, 3, 3});
    const Point at{ScaleEdge(3, 1.5f), ScaleEdge(1, 1.5f)};
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) ASSERT_EQ(whole.pixel(at.x + x, at.y + y), part.pixel(x, y));
}

}  // namespace
}  // namespace vexlo::gfx
