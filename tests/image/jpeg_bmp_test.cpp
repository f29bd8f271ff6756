/*
 * Tests the image decoders against pictures built in memory. JPEG and BMP inputs come from the
 * test helpers, and PNG and GIF come from their encoders, so each expected pixel and size is
 * known. The JPEG and BMP tests decode straight to a gfx::Bitmap and check sampled pixels. The
 * tests also feed truncated, corrupt and over-limit inputs and expect a refusal. The generic tests
 * check that DecodeImage picks a decoder by sniffing the leading bytes, and that ReadImageSize
 * reads dimensions from headers without the pixel data.
 */
#include "platform/image/image_decoder.h"
#include "platform/image/png_codec.h"
#include "tests/image/gif_builder.h"
#include "tests/image/sample_files.h"

#include <gtest/gtest.h>


namespace vexlo::image {
namespace {

using testing::BmpWriter;
using testing::Bytes;
using testing::EncodeJpeg;

TEST(JpegTest, DecodesColourAndGreyOpaque) {
    // Each of the four combinations is tried: colour or grey, and baseline or progressive.
    for (int components : {3, 1}) {
        for (bool progressive : {false, true}) {
            gfx::Bitmap b;
            ASSERT_TRUE(DecodeJpeg(EncodeJpeg(24, 17, components, progressive), b));
            ASSERT_EQ(b.width(), 24);
            ASSERT_EQ(b.height(), 17);
            // The centre pixel is sampled, away from the edges, where block artefacts are largest.
            const uint32_t p = b.pixel(12, 8);
            EXPECT_EQ(gfx::AlphaOf(p), 255);
            EXPECT_NEAR(gfx::RedOf(p), 200, 4);
            // A grey image has equal channels, so its green must match the red of 200.
            EXPECT_NEAR(gfx::GreenOf(p), components == 1 ? 200 : 60, 4);
        }
    }
}

TEST(JpegTest, TruncatedCorruptAndOversizedAreRefused) {
    const std::string bytes = EncodeJpeg(64, 48, 3);
    gfx::Bitmap b;
    // The lengths cover nothing, a bare prefix, part of the headers, half the scan, and everything
    // except the final two-byte end-of-image marker.
    for (size_t n : {size_t{0}, size_t{3}, size_t{100}, bytes.size() / 2, bytes.size() - 2}) {
        EXPECT_FALSE(DecodeJpeg(std::string_view(bytes).substr(0, n), b)) << n;
        // A refusal leaves no partly decoded picture behind in the bitmap.
        EXPECT_TRUE(b.empty());
    }
    // An end-of-image marker in the middle of the scan data.
    std::string corrupt = bytes;
    // The start-of-scan marker bounds the search, so the false end marker lands inside
    // entropy-coded data rather than in a header.
    const size_t scan = corrupt.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    // This picks the midpoint between the scan start and the file end; for example, a scan at 600
    // in a 1400-byte file gives 1000.
    const size_t middle = scan + (corrupt.size() - scan) / 2;
    corrupt[middle] = '\xFF';
    corrupt[middle + 1] = '\xD9';
    EXPECT_FALSE(DecodeJpeg(corrupt, b));
    DecodeLimits small;
    // The limit is one row short of the image's 48 rows, so an off-by-one check would let it
    // through.
    small.maxHeight = 47;
    EXPECT_FALSE(DecodeJpeg(bytes, b, small));
    DecodeLimits littleMemory;
    // The limit is far below the 12288 bytes that 64 × 48 pixels of four bytes each need, before
    // any progressive buffers.
    littleMemory.maxTotalBytes = 1000;
    EXPECT_FALSE(DecodeJpeg(EncodeJpeg(64, 48, 3, true), b, littleMemory));
    // The refusals leave the same bitmap reusable, and the unrestricted decode of the intact file
    // still succeeds.
    EXPECT_TRUE(DecodeJpeg(bytes, b));
}

TEST(BmpTest, ReadsTheCommonLayouts) {
    // Each case gives a generated file and the three corner pixels expected after decoding.
    struct Case {
        const char* name;
        std::string file;
        uint32_t topLeft, topRight, bottomLeft;
        // Only the single-pixel or single-row cases override the default 2 by 2 size.
        int width = 2, height = 2;
    };
    // 2 by 2 images unless said; bottom-up unless the height is negative.
    const Case cases[] = {
        {"24-bit bottom-up",
         BmpWriter::Make(2, 2, 24, 0, "", Bytes({0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0})),
         0xFF0000FFu, 0xFF000000u, 0xFFFF0000u},
        {"24-bit top-down",
         BmpWriter::Make(2, -2, 24, 0, "", Bytes({0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0})),
         0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu},
        {"32-bit without alpha is opaque",
         BmpWriter::Make(2, -2, 32, 0, "", Bytes({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0})),
         0xFF030201u, 0xFF060504u, 0xFF090807u},
        {"32-bit with alpha is premultiplied",
         BmpWriter::Make(2, -2, 32, 0, "", Bytes({0, 0, 255, 128, 255, 255, 255, 0, 0, 0, 0, 255, 0, 0, 0, 255})),
         0x80800000u, 0x00000000u, 0xFF000000u},
        {"32-bit bit fields",
         BmpWriter::Make(1, -1, 32, 3, Bytes({0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}), Bytes({0x11, 0x22, 0x33, 0x44})),
         0xFF443322u, 0, 0, 1, 1},
        {"16-bit 5-5-5",
         BmpWriter::Make(1, -1, 16, 0, "", Bytes({0x1F, 0x7C, 0, 0})), 0xFFFF00FFu, 0, 0, 1, 1},
        {"8-bit palette with an index past the table",
         BmpWriter::Make(2, -2, 8, 0, Bytes({255, 0, 0, 0, 0, 255, 0, 0}), Bytes({0, 1, 0, 0, 7, 0, 0, 0}), 40, 2),
         0xFF0000FFu, 0xFF00FF00u, 0xFF000000u},
        {"1-bit", BmpWriter::Make(2, -2, 1, 0, Bytes({0, 0, 0, 0, 255, 255, 255, 0}), Bytes({0x40, 0, 0, 0, 0x80, 0, 0, 0})),
         0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"4-bit with a V5 header",
         BmpWriter::Make(2, -1, 4, 0, std::string(64, '\0').replace(4, 4, Bytes({0, 0, 255, 0})), Bytes({0x01, 0, 0, 0}), 40, 16),
         0xFF000000u, 0xFFFF0000u, 0, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        // DecodeImage is used here rather than DecodeBmp, so the sniffing path is exercised as
        // well.
        ASSERT_TRUE(DecodeImage(c.file, image));
        // at(0) throws on an empty frame list, which gtest reports instead of reading out of
        // range.
        const gfx::Bitmap& b = image.frames.at(0).bitmap;
        ASSERT_EQ(b.width(), c.width);
        ASSERT_EQ(b.height(), c.height);
        EXPECT_EQ(b.pixel(0, 0), c.topLeft);
        // The right and lower neighbours are only checked when the image has them.
        if (c.width > 1) {
            EXPECT_EQ(b.pixel(1, 0), c.topRight);
        }
        if (c.height > 1) {
            EXPECT_EQ(b.pixel(0, 1), c.bottomLeft);
        }
    }
}

TEST(BmpTest, RefusesWhatItCannotReadSafely) {
    // Each 3-pixel, 24-bit row is 9 bytes, padded to 12 for BMP's four-byte row alignment, so 3
    // rows need 36 bytes.
    const std::string good = BmpWriter::Make(3, 3, 24, 0, "", std::string(36, '\x7F'));
    gfx::Bitmap b;
    ASSERT_TRUE(DecodeBmp(good, b));
    // Every strict prefix must fail, including prefixes that cut the header, the palette or the
    // last row's padding.
    for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(DecodeBmp(std::string_view(good).substr(0, n), b)) << n;
    struct Case {
        const char* name;
        std::string file;
    };
    // The cases cover unsupported compressions and depths, degenerate and enormous dimensions, and
    // a height of INT32_MIN, which cannot be negated in int32. They also cover a palette image
    // with no palette and a header smaller than the 40 bytes the other files use.
    const Case cases[] = {
        {"run-length", BmpWriter::Make(3, 3, 8, 1, std::string(1024, '\0'), std::string(36, '\0'))},
        {"jpeg inside", BmpWriter::Make(3, 3, 24, 4, "", std::string(36, '\0'))},
        {"odd depth", BmpWriter::Make(3, 3, 7, 0, "", std::string(36, '\0'))},
        {"zero width", BmpWriter::Make(0, 3, 24, 0, "", std::string(36, '\0'))},
        {"huge", BmpWriter::Make(100000, 100000, 24, 0, "", std::string(36, '\0'))},
        {"most negative height", BmpWriter::Make(3, INT32_MIN, 24, 0, "", std::string(36, '\0'))},
        {"short palette", BmpWriter::Make(3, 3, 8, 0, "", "")},
        {"small header", BmpWriter::Make(3, 3, 24, 0, "", std::string(36, '\0'), 12)},
    };
    for (const Case& c : cases) EXPECT_FALSE(DecodeBmp(c.file, b)) << c.name;
}

TEST(ImageDecoderTest, SniffsFormatsAndRefusesTheRest) {
    gfx::Bitmap png(2, 2);
    png.set_pixel(1, 1, 0x80402010u);
    std::string pngBytes;
    ASSERT_TRUE(EncodePng(png, pngBytes));
    // The PNG sample comes from the real encoder, so its signature is the one the sniffer will
    // meet.
    EXPECT_EQ(SniffImageFormat(pngBytes), ImageFormat::kPng);
    EXPECT_EQ(SniffImageFormat(EncodeJpeg(2, 2, 3)), ImageFormat::kJpeg);
    EXPECT_EQ(SniffImageFormat("GIF89a...."), ImageFormat::kGif);
    // Two bytes are enough for BMP sniffing, though they are far too few to decode.
    EXPECT_EQ(SniffImageFormat("BM"), ImageFormat::kBmp);
    EXPECT_EQ(SniffImageFormat("<svg/>"), ImageFormat::kUnknown);
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(pngBytes, image));
    EXPECT_EQ(image.frames.at(0).bitmap, png);
    // A still image is a single frame with no delay.
    EXPECT_EQ(image.frames.at(0).delayMs, 0);
    EXPECT_FALSE(DecodeImage("<svg/>", image));
    // A failed decode clears the frames left by the previous success.
    EXPECT_TRUE(image.frames.empty());
    EXPECT_FALSE(DecodeImage("", image));
}

// Sizes come from the header alone (a BMP without its pixels still gives one), which lets
// a caller refuse a picture before decoding it.
TEST(ImageDecoderTest, ReadsTheSizeFromTheHeaderAlone) {
    std::string png;
    ASSERT_TRUE(EncodePng(gfx::Bitmap(300, 20), png));
    const std::string jpeg = EncodeJpeg(40, 7, 3);
    struct Case {
        const char* name;
        std::string file;
        int width;
        int height;
    } cases[] = {
        {"PNG", png, 300, 20},
        {"JPEG", jpeg, 40, 7},
        {"GIF, its logical screen", testing::BuildGif(9, 5, {testing::Solid(0, 0, 2, 2, 1)}), 9, 5},
        {"BMP without pixels, bottom-up", BmpWriter::Make(70000, 3, 24, 0, "", ""), 70000, 3},
        {"BMP top-down", BmpWriter::Make(4, -6, 24, 0, "", ""), 4, 6},
    };
    for (const Case& c : cases) {
        int width = 0, height = 0;
        // The BMP cases carry no pixel bytes, so a successful size read proves that only the
        // header is read.
        EXPECT_TRUE(ReadImageSize(c.file, width, height)) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
    int width = 0, height = 0;
    for (const std::string& refused : {std::string("<svg/>"), png.substr(0, 20), jpeg.substr(0, 3), std::string("GIF89a"),
                                       BmpWriter::Make(0, 3, 24, 0, "", "")}) {
        // Each refused input lacks the header bytes holding the size, or gives a zero width.
        EXPECT_FALSE(ReadImageSize(refused, width, height)) << refused.size();
    }
}

}  // namespace
}  // namespace vexlo::image
