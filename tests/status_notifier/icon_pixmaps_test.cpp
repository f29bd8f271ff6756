/*
 * Tests the StatusNotifier helpers that need no bus. IconPixmapsOf scales a picture into square
 * ARGB pixmaps with straight alpha, one for each side in kIconSides. DbusMenuLabel converts UTF-16
 * menu text to UTF-8 with underscores doubled. HostInputGate admits only a bounded number of host
 * inputs per second of its clock.
 */
#include "platform/status_notifier/dbus_menu.h"
#include "platform/status_notifier/host_input_gate.h"
#include "platform/status_notifier/icon_pixmaps.h"
#include "platform/status_notifier/status_notifier_limits.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>

namespace vexlo::status_notifier {
namespace {

// The straight ARGB bytes of one pixel of a pixmap.
std::array<uint8_t, 4> At(const IconPixmap& p, int x, int y) {
    // Each pixel takes four bytes in row-major order; for example, x 3 and y 2 in a 16-wide pixmap
    // start at (2·16+3)·4 = 140.
    const size_t i = (static_cast<size_t>(y) * p.width + x) * 4;
    return {p.argb[i], p.argb[i + 1], p.argb[i + 2], p.argb[i + 3]};
}

TEST(IconPixmaps, EverySideInNetworkOrderWithStraightAlphaAndTheProportionsKept) {
    // A wide picture: opaque blue on the left half, half-transparent red on the right.
    gfx::Bitmap wide(64, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The left half is opaque, and the right half has alpha 128 with premultiplied colour.
            wide.set_pixel(x, y, x < 32 ? gfx::PremultipliedPixel(255, 14, 151, 230) : gfx::PremultipliedPixel(128, 200, 0, 0));
        }
    }
    const auto pixmaps = IconPixmapsOf(wide);
    // There is one pixmap per entry in kIconSides, in the same order.
    ASSERT_EQ(pixmaps.size(), std::size(kIconSides));
    for (size_t i = 0; i < pixmaps.size(); ++i) {
        const IconPixmap& p = pixmaps[i];
        const int side = kIconSides[i];
        SCOPED_TRACE(side);
        EXPECT_EQ(p.width, side);
        EXPECT_EQ(p.height, side);
        ASSERT_EQ(p.argb.size(), static_cast<size_t>(side * side * 4));
        // Letterboxed: the rows above and below the picture are transparent.
        EXPECT_EQ(At(p, side / 2, 0)[0], 0);
        EXPECT_EQ(At(p, side / 2, side - 1)[0], 0);
        EXPECT_EQ(At(p, side / 4, side / 2), (std::array<uint8_t, 4>{255, 14, 151, 230}));
        const auto red = At(p, side * 3 / 4, side / 2);
        EXPECT_NEAR(red[0], 128, 1);
        // With straight alpha red stays near 200; premultiplied it would be near 100.
        EXPECT_NEAR(red[1], 200, 2) << "colour is not premultiplied";
        EXPECT_EQ(red[2], 0);
    }
    // An empty picture yields no pixmaps at all.
    EXPECT_TRUE(IconPixmapsOf(gfx::Bitmap{}).empty());
}

TEST(IconPixmaps, ShrinkingAveragesInsteadOfPickingPixels) {
    // A one-pixel checkerboard becomes an even grey, not stripes of either colour.
    gfx::Bitmap checker(96, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) checker.set_pixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    // Index 0 is the smallest side, so 96 pixels shrink to 16 and each output pixel covers a 6 by
    // 6 block.
    const IconPixmap p16 = IconPixmapsOf(checker)[0];
    // The border pixels are skipped, since edge handling may mix in less of the picture.
    for (int y = 2; y < 14; ++y) {
        for (int x = 2; x < 14; ++x) EXPECT_NEAR(At(p16, x, y)[1], 128, 20) << x << "," << y;
    }
}

TEST(DbusMenuLabel, UnderscoresAreDoubledAndTextIsUtf8) {
    struct Case {
        std::u16string text;
        std::string label;
    };
    const Case cases[] = {
        {u"\u9000\u51FA", "\xE9\x80\x80\xE5\x87\xBA"},
        {u"_Quit", "__Quit"},
        {u"a_b__c", "a__b____c"},
        {u"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DbusMenuLabel(c.text), c.label);
}

TEST(HostInputGate, AdmitsABoundedNumberPerSecond) {
    HostInputGate gate(3);
    const auto start = HostInputGate::Clock::now();
    int admitted = 0;
    // A hundred attempts within 100 ms admit only three.
    for (int i = 0; i < 100; ++i) admitted += gate.Admit(start + std::chrono::milliseconds(i));
    EXPECT_EQ(admitted, 3);
    // The first admission, at 0 ms, has now left the one-second window, which frees one place.
    EXPECT_TRUE(gate.Admit(start + std::chrono::milliseconds(1000)));
    EXPECT_FALSE(gate.Admit(start + std::chrono::milliseconds(1000))) << "the two later ones are still within the second";
}

}  // namespace
}  // namespace vexlo::status_notifier
