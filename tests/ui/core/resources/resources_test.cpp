/*
 * Exercises the resource manager and the resources it holds: per-kind name tables with add,
 * rename, remove and delete, deep copies of style groups, rounded and picture-shaped window
 * regions, animated and recoloured pictures, grey and scaled copies, fonts read from skin
 * elements, and the byte budget that limits decoded pictures while a skin section loads. Resources
 * come from duResManager::CreateResObj and can be found by name only after AddResObj accepts them.
 * Every test brackets its work with InitUILibrary and UninitUILibrary, through the fixture or by
 * calling them itself. The budget tests give the manager a SkinFileSource that hands out picture
 * bytes for any file name.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/base/debug_output.h"
#include "platform/image/png_codec.h"
#include "tests/image/gif_builder.h"
#include "ui/core/library.h"
#include "ui/core/resources/font_resource.h"
#include "ui/core/resources/image_resource.h"
#include "ui/core/resources/image_style.h"
#include "ui/core/resources/region_resource.h"
#include "ui/core/resources/res_manager.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/resources/text_style.h"

namespace vexlo::ui {
namespace {

class Resources : public ::testing::Test {
protected:
    void SetUp() override { InitUILibrary(); }
    void TearDown() override { UninitUILibrary(); }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void. The raw pointer outlives the local ObjectPtr only because the manager keeps
    // the accepted resource.
    template <class T>
    T* Add(const char16_t* name, int kind) {
        ObjectPtr<duResBase> r = manager.CreateResObj(name, kind);
        T* raw = static_cast<T*>(r.get());
        EXPECT_EQ(manager.AddResObj(r), 1);
        return raw;
    }

    // Built with the fixture, so before SetUp calls InitUILibrary.
    duResManager manager;
};

TEST_F(Resources, NameTablesAreExactPerKindAndRenamingKeepsThemConsistent) {
    Add<duFont>(u"b", kResFont);
    Add<duFont>(u"a", kResFont);
    // Name tables are kept per kind, so an image may reuse the font name "a".
    Add<duImage>(u"a", kResImage);
    EXPECT_EQ(manager.GetResObjCount(kResFont), 2);
    // "a" was added after "b" but sits at index 0, so the table is kept in name order rather than
    // insertion order.
    EXPECT_EQ(std::u16string_view(manager.GetResObjByIndex(0, kResFont)->GetName()), u"a") << "name order";
    EXPECT_EQ(manager.GetResObjByIndex(2, kResFont), nullptr);
    EXPECT_EQ(manager.GetResObjByIndex(-1, kResFont), nullptr);
    // Lookup is case-sensitive: "A" does not find "a".
    EXPECT_EQ(manager.GetResObj(u"A", kResFont), nullptr);

    platform::DebugOutputCapture capture;
    ObjectPtr<duResBase> dup = manager.CreateResObj(u"a", kResFont);
    // A duplicate name in the same kind is refused with 0. The caller's ObjectPtr still holds the
    // object, and exactly one debug line is written.
    EXPECT_EQ(manager.AddResObj(dup), 0);
    EXPECT_TRUE(dup) << "a refused resource stays with the caller";
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_TRUE(capture.Messages()[0].ends_with(u"]AddResObj [a] failed\n"));

    // Renaming fails when the new name is already used in that kind or the old name is missing. A
    // successful rename keeps the same object and moves its table entry.
    EXPECT_EQ(manager.ChangeResObjName(u"a", kResFont, u"b"), 0) << "the new name is taken";
    EXPECT_EQ(manager.ChangeResObjName(u"missing", kResFont, u"c"), 0);
    duResBase* a = manager.GetResObj(u"a", kResFont);
    EXPECT_EQ(manager.ChangeResObjName(u"a", kResFont, u"c"), 1);
    EXPECT_EQ(manager.GetResObj(u"c", kResFont), a);
    EXPECT_EQ(std::u16string_view(a->GetName()), u"c");
    EXPECT_EQ(manager.GetResObj(u"a", kResFont), nullptr);
    EXPECT_TRUE(manager.GetResObj(u"a", kResImage)) << "other kinds are untouched";

    // RemoveResObj hands the object back to the caller, while DeleteResObj only reports 1 or 0. A
    // second delete of "b" finds nothing.
    ObjectPtr<duResBase> taken = manager.RemoveResObj(u"c", kResFont);
    EXPECT_EQ(taken.get(), a);
    EXPECT_EQ(manager.DeleteResObj(u"b", kResFont), 1);
    EXPECT_EQ(manager.DeleteResObj(u"b", kResFont), 0);
    EXPECT_EQ(manager.GetResObjCount(kResFont), 0);

    // A null name and the kinds 0, 6 and -1 give no object, and counting an unknown kind gives 0.
    EXPECT_FALSE(manager.CreateResObj(nullptr, kResFont));
    for (int kind : {0, 6, -1}) {
        EXPECT_FALSE(manager.CreateResObj(u"x", kind));
        EXPECT_EQ(manager.GetResObjCount(kind), 0);
    }
}

TEST_F(Resources, StyleGroupClonesAreDeepAndUnregistered) {
    auto* group = Add<duStyleGroup>(u"g", kResStyleGroup);
    auto image = manager.CreateStyle(kStyleImage);
    static_cast<duImageStyle&>(*image).SetPicFile(u"pic");
    // The negative offset must survive the copy unchanged.
    image->SetLeft(-4);
    group->AddStyle(std::move(image));
    group->AddStyle(manager.CreateStyle(kStyleText));
    // Style kind 5 yields no style, and cloning needs a non-empty name and a group.
    EXPECT_FALSE(manager.CreateStyle(5));
    EXPECT_FALSE(manager.CloneStyleGroup(group, u""));
    EXPECT_FALSE(manager.CloneStyleGroup(nullptr, u"x"));
    ObjectPtr<duStyleGroup> clone = manager.CloneStyleGroup(group, u"copy");
    ASSERT_TRUE(clone);
    // The clone is not added to the manager under its new name; the caller owns it.
    EXPECT_EQ(manager.GetResObj(u"copy", kResStyleGroup), nullptr);
    ASSERT_EQ(clone->GetStyleCount(), 2);
    auto* copied = dynamic_cast<duImageStyle*>(clone->GetStyleAt(0));
    ASSERT_TRUE(copied);
    // The styles are copied and not shared, yet keep the picture name, the offset and the
    // back-pointer to the manager.
    EXPECT_NE(copied, group->GetStyleAt(0));
    EXPECT_EQ(std::u16string_view(copied->GetPicFile()), u"pic");
    EXPECT_EQ(copied->GetLeft(), -4);
    EXPECT_EQ(copied->resManager(), &manager);
    EXPECT_EQ(clone->GetStyleAt(1)->GetStyleType(), kStyleText);
}

TEST_F(Resources, RoundedRegionsCoverTheWindowSize) {
    auto* corner = Add<duRgn>(u"corner", kResRegion);
    corner->SetRgnType(u"RoundRect");
    corner->SetRoundX(15);
    corner->SetRoundY(15);
    auto r = corner->GetRegion(198, 80);
    ASSERT_TRUE(r);
    // The bounds equal the window size, yet the region matches a round rectangle one pixel wider
    // and taller (199 by 81). Pixels 0..197 and 0..79 are therefore covered, and only the rounded
    // corners such as (0,0) and (197,79) fall out.
    EXPECT_EQ(r->Bounds(), (gfx::Rect{0, 0, 198, 80}));
    EXPECT_FALSE(r->Contains(0, 0));
    EXPECT_FALSE(r->Contains(197, 79));
    EXPECT_TRUE(r->Contains(99, 0));
    EXPECT_TRUE(r->Contains(7, 7));
    EXPECT_EQ(*r, gfx::Region::RoundRect({0, 0, 199, 81}, 15, 15));

    // Rounds only the top corners; the bottom ones stay square.
    corner->SetRgnType(u"halfroundrect");
    auto half = corner->GetRegion(198, 80);
    ASSERT_TRUE(half);
    EXPECT_FALSE(half->Contains(0, 0)) << "the top corners stay round";
    EXPECT_TRUE(half->Contains(0, 79)) << "the bottom corners are square";
    EXPECT_TRUE(half->Contains(197, 79));

    corner->SetRgnType(u"oval");
    // An unrecognised type gives no region.
    EXPECT_FALSE(corner->GetRegion(10, 10));
}

TEST_F(Resources, StyleRegionsFollowThePictureAlphaAndThePaintMode) {
    // A 6 x 6 picture with a transparent 2-pixel column on the left and one transparent
    // pixel at the bottom right.
    auto* image = Add<duImage>(u"shape", kResImage);
    // Columns 0 and 1 stay as CreateBlank leaves them. Columns 2 to 5 become opaque black, except
    // (5,5), which is cleared to 0.
    ASSERT_EQ(image->CreateBlank(6, 6), 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 2; x < 6; ++x) image->GetBits()[y * 6 + x] = 0xFF000000u;
    image->GetBits()[5 * 6 + 5] = 0;
    // Ahead of the picture style the group holds a text style and a state-2 image style without a
    // picture. The expected region comes from the picture style alone.
    auto* group = Add<duStyleGroup>(u"shape_style", kResStyleGroup);
    auto text = manager.CreateStyle(kStyleText);
    group->AddStyle(std::move(text));
    auto over = manager.CreateStyle(kStyleImage);
    over->SetState(2);
    group->AddStyle(std::move(over));
    auto style = manager.CreateStyle(kStyleImage);
    auto* imageStyle = static_cast<duImageStyle*>(style.get());
    imageStyle->SetPicFile(u"shape");
    imageStyle->SetPaintMode(u"normal");
    imageStyle->SetState(31);
    group->AddStyle(std::move(style));
    auto* rgn = Add<duRgn>(u"r", kResRegion);
    rgn->SetRgnType(u"style");
    rgn->SetRgnStyle(u"shape_style");

    auto normal = rgn->GetRegion(100, 100);
    ASSERT_TRUE(normal);
    gfx::Region expected(gfx::Rect{2, 0, 6, 6});
    expected.Subtract(gfx::Rect{5, 5, 6, 6});
    // Normal mode maps picture pixels 1:1 from the origin, whatever the window size: the opaque
    // columns 2..5 minus the one cleared pixel.
    EXPECT_EQ(*normal, expected);

    imageStyle->SetPaintMode(u"stretch");
    auto stretched = rgn->GetRegion(12, 12);
    ASSERT_TRUE(stretched);
    // Stretched from 6 to 12, each source pixel covers 2: the two clear columns become 0..3, and
    // the cleared (5,5) becomes the 2 by 2 block at (10,10), which contains (11,11).
    EXPECT_EQ(stretched->Bounds(), (gfx::Rect{4, 0, 12, 12}));
    EXPECT_FALSE(stretched->Contains(11, 11));

    // Three-part: rows below the top part move with the stretch, the bottom band keeps its height.
    imageStyle->SetPaintMode(u"stretchvert");
    imageStyle->SetTopPart(1);
    imageStyle->SetBottomPart(1);
    // With top and bottom parts of 1 and a target of 20, the middle 4 rows stretch to 18. The
    // cleared pixel in the last row therefore lands on row 19, while row 18 is still opaque.
    auto tall = rgn->GetRegion(6, 20);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->Bounds(), (gfx::Rect{2, 0, 6, 20}));
    EXPECT_TRUE(tall->Contains(5, 18));
    EXPECT_FALSE(tall->Contains(5, 19)) << "the transparent bottom pixel stays at the bottom";

    imageStyle->SetPaintMode(u"tile");
    // Tile mode gives no region, and neither does a style group name that finds no group.
    EXPECT_FALSE(rgn->GetRegion(6, 6));
    rgn->SetRgnStyle(u"none");
    EXPECT_FALSE(rgn->GetRegion(6, 6));
}

TEST(StretchEdge, MovesEdgesInsideTheMiddleBandAndBelowIt) {
    // Base 10 with bands 2 and 3, target 20: the middle 5 rows become 15.
    EXPECT_EQ(StretchEdge(0, 2, 3, 10, 20), 0);
    EXPECT_EQ(StretchEdge(2, 2, 3, 10, 20), 2);
    EXPECT_EQ(StretchEdge(4, 2, 3, 10, 20), 8);
    EXPECT_EQ(StretchEdge(7, 2, 3, 10, 20), 17);
    EXPECT_EQ(StretchEdge(10, 2, 3, 10, 20), 20);
    // With an empty middle band, edge 5 lies in the bottom band and moves by 10 to 15.
    EXPECT_EQ(StretchEdge(5, 5, 5, 10, 20), 15) << "no middle band: no division by zero";
}

TEST_F(Resources, AnimatedPicturesKeepEveryFrameWithItsDelay) {
    using image::testing::BuildGif;
    using image::testing::Solid;
    std::vector<image::testing::GifFrameInput> frames = {Solid(0, 0, 2, 2, 1), Solid(0, 0, 2, 2, 2),
                                                        Solid(0, 0, 2, 2, 3)};
    // The GIF gives delays in hundredths of a second; GetFrameDelay reports 10 of them as 100, in
    // milliseconds.
    for (auto& f : frames) f.delayHundredths = 10;
    const std::string gif = BuildGif(2, 2, frames);
    duImage image;
    ASSERT_EQ(image.LoadFromMemory(reinterpret_cast<const uint8_t*>(gif.data()), gif.size()), 1);
    ASSERT_EQ(image.GetFrameCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(image.GetFrameDelay(i), 100);
    EXPECT_EQ(image.GetFrameBits(0)[0], 0xFFFF0000u);
    EXPECT_EQ(image.GetFrameBits(2)[0], 0xFF0000FFu);
    EXPECT_EQ(image.GetBits()[0], 0xFFFF0000u) << "the first frame is the current picture";
    // Frame indices below 0 or at the frame count give null bits and bitmaps and a zero delay.
    for (int bad : {-1, 3}) {
        EXPECT_EQ(image.GetFrameBitmap(bad), nullptr);
        EXPECT_EQ(image.GetFrameBits(bad), nullptr);
        EXPECT_EQ(image.GetFrameDelay(bad), 0);
    }

    // A delay list shorter than the frames gives 0 for the rest.
    std::vector<gfx::Bitmap> bitmaps(3, gfx::Bitmap(1, 1));
    // Three frames with one delay: frames without a delay of their own report 0.
    image.SetFrames(std::move(bitmaps), {70});
    EXPECT_EQ(image.GetFrameDelay(0), 70);
    EXPECT_EQ(image.GetFrameDelay(2), 0);

    const uint8_t junk[] = {1, 2, 3};
    // A failed load leaves no frames behind, and null data is refused even with a non-zero size.
    EXPECT_EQ(image.LoadFromMemory(junk, sizeof junk), 0);
    EXPECT_EQ(image.GetFrameCount(), 0);
    EXPECT_EQ(image.LoadFromMemory(nullptr, 4), 0);
}

TEST(Hsl, ConvertsBothWaysAndWrapsHues) {
    const Rgb colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {14, 151, 230}, {255, 255, 0}, {128, 64, 200},
                           {250, 10, 60}, {1, 2, 3}};
    // One hue step is about six channel values at full saturation, and the way back uses
    // sectors of 42 where the way in uses 42.5.
    for (Rgb c : colours) {
        Rgb back = HslToRgb(RgbToHsl(c));
        EXPECT_NEAR(back.r, c.r, 6) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_NEAR(back.g, c.g, 6);
        EXPECT_NEAR(back.b, c.b, 6);
    }
    // A grey has saturation 0; this implementation reports hue 170 for it.
    EXPECT_EQ(RgbToHsl({90, 90, 90}), (Hsl{170, 0, 90}));
    // Hue runs over 0..255, so red, green and blue sit at 0, 85 and 170, a third of the circle
    // apart.
    EXPECT_EQ(RgbToHsl({255, 0, 0}).h, 0);
    EXPECT_EQ(RgbToHsl({0, 255, 0}).h, 85);
    EXPECT_EQ(RgbToHsl({0, 0, 255}).h, 170);
    // Hue shifts wrap modulo 256: 250+10 = 260 gives 4, 5-10 = -5 gives 251, and a shift of 256
    // returns to 5.
    EXPECT_EQ(ShiftHsl({250, 100, 100}, 10, 0, 0).h, 4);
    EXPECT_EQ(ShiftHsl({5, 100, 100}, -10, 0, 0).h, 251);
    EXPECT_EQ(ShiftHsl({5, 100, 100}, 256, 0, 0).h, 5);
    // Saturation and lightness clamp instead of wrapping: 250+100 stops at 255 and 10-100 at 0.
    EXPECT_EQ(ShiftHsl({5, 250, 10}, 0, 100, -100), (Hsl{5, 255, 0}));
    // Hues near the top of the circle are red again, not a colour outside every sector.
    Rgb top = HslToRgb({254, 255, 128});
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.g, 20);
}

TEST_F(Resources, RecolouringKeepsAlphaAndValidPremultipliedPixels) {
    duImage image;
    ASSERT_EQ(image.CreateBlank(3, 1), 1);
    image.GetBits()[0] = 0xFFFF0000u;                            // opaque red
    image.GetBits()[1] = gfx::PremultipliedPixel(128, 255, 0, 0);  // half-transparent red
    image.GetBits()[2] = 0;
    // AdjustHSL needs the table that PrepareHSL builds and returns 0 without it.
    EXPECT_EQ(image.AdjustHSL(10, 0, 0), 0) << "the table comes first";
    ASSERT_EQ(image.PrepareHSL(), 1);
    ASSERT_EQ(image.AdjustHSL(85, 0, 100), 1);
    // Every result must remain valid premultiplied colour, with no channel above its alpha.
    for (int i = 0; i < 3; ++i) {
        const uint32_t p = image.GetBits()[i];
        const uint8_t a = gfx::AlphaOf(p);
        EXPECT_LE(gfx::RedOf(p), a);
        EXPECT_LE(gfx::GreenOf(p), a);
        EXPECT_LE(gfx::BlueOf(p), a);
    }
    EXPECT_EQ(gfx::AlphaOf(image.GetBits()[1]), 128);
    EXPECT_EQ(image.GetBits()[2], 0u);
    EXPECT_GT(gfx::GreenOf(image.GetBits()[0]), 200) << "red shifted by a third of the circle is green";
    // The table is kept: a second adjustment starts again from the original colours.
    ASSERT_EQ(image.AdjustHSL(0, 0, 0), 1);
    EXPECT_EQ(gfx::AlphaOf(image.GetBits()[0]), 255);
    EXPECT_EQ(gfx::RedOf(image.GetBits()[0]), 255);
    EXPECT_LE(gfx::GreenOf(image.GetBits()[0]), 1);
}

TEST_F(Resources, GreyAndScaledCopiesAreNewUnregisteredImages) {
    auto* image = Add<duImage>(u"src", kResImage);
    ASSERT_EQ(image->CreateBlank(2, 1), 1);
    image->GetBits()[0] = 0xFF0E97E6u;
    image->GetBits()[1] = gfx::PremultipliedPixel(100, 255, 255, 255);
    ObjectPtr<duImage> grey = image->CreateGrayCopy();
    ASSERT_TRUE(grey);
    // The copy gets a generated name of 100 characters but is not registered: the image count
    // stays 1.
    EXPECT_EQ(std::u16string_view(grey->GetName()).size(), 100u);
    EXPECT_EQ(manager.GetResObjCount(kResImage), 1);
    // Grey uses luminance weights 306, 601 and 117 out of 1024, which sum to 1024.
    const uint32_t g = (0x0E * 306 + 0x97 * 601 + 0xE6 * 117) / 1024;  // red 0E, green 97, blue E6
    EXPECT_EQ(grey->GetBits()[0], 0xFF000000u | g << 16 | g << 8 | g);
    EXPECT_EQ(gfx::AlphaOf(grey->GetBits()[1]), 100);
    // Alpha is kept, and a premultiplied white pixel stays exactly as it was.
    EXPECT_EQ(grey->GetBits()[1], gfx::PremultipliedPixel(100, 255, 255, 255));

    ObjectPtr<duImage> scaled = image->CreateScaledCopy(4, 3);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->GetWidth(), 4);
    EXPECT_EQ(scaled->GetHeight(), 3);
    // An image without pixels gives no grey copy.
    EXPECT_EQ(duImage().CreateGrayCopy(), nullptr);
    // A zero width is refused and the existing 2 by 1 picture stays.
    EXPECT_EQ(image->CreateBlank(0, 5), 0);
    EXPECT_EQ(image->GetWidth(), 2) << "a refused size keeps the picture";
}

TEST_F(Resources, FontsReadTheirElementAndCreateTheSystemFont) {
    auto doc = SkinDocument::Parse(u"<font name=\"f\" height=\"13\" weight=\"700\" italic=\"True\" underline=\"no\" "
                                   u"fontface=\"Tahoma\"/>");
    duFont font;
    // Set to 1 first, so the test can show that "no" leaves the value alone.
    font.SetUnderline(1);
    font.CreateFromXml(doc->TopLevel(u"font"));
    EXPECT_EQ(font.GetHeight(), 13);
    EXPECT_EQ(font.GetWeight(), 700);
    EXPECT_EQ(font.GetItalic(), 1);
    EXPECT_EQ(font.GetUnderline(), 1) << "only true or false change it";
    ASSERT_TRUE(font.GetHFont());
    // The requested system font height is the negated element height: 13 becomes -13.
    EXPECT_EQ(font.GetHFont()->request().height, -13);
    EXPECT_EQ(font.GetHFont()->request().face, u"Tahoma");
    font.SetFontFace(std::u16string(200, u'a').c_str());
    // Longer faces are cut to 127 characters, and a null face gives an empty string.
    EXPECT_EQ(std::u16string_view(font.GetFontFace()).size(), 127u);
    font.SetFontFace(nullptr);
    EXPECT_EQ(std::u16string_view(font.GetFontFace()), u"");
}

}  // namespace
}  // namespace vexlo::ui

namespace vexlo::ui {
namespace {

// Hands out the same small picture for every name.
class OnePictureSource : public SkinFileSource {
public:
    // Encodes a fresh all-zero 4 by 4 PNG on every call, whatever file is asked for.
    std::optional<std::vector<uint8_t>> ReadPackageFile(std::u16string_view) override {
        gfx::Bitmap b(4, 4);
        std::string png;
        image::EncodePng(b, png);
        return std::vector<uint8_t>(png.begin(), png.end());
    }
};

TEST(PictureBudget, PicturesBeyondTheSkinsBudgetAreRefusedAndReported) {
    InitUILibrary();
    OnePictureSource source;
    duResManager manager(&source);
    // Each 4 by 4 picture costs 4*4*4 = 64 bytes. "a" fits in 100, but "b" would bring the total
    // to 128, so it is refused and reported once.
    manager.SetPictureBudget(100);  // one 4 x 4 picture is 64 bytes
    auto doc = SkinDocument::Parse(u"<dsimage><image name=\"a\" value=\"x\"/><image name=\"b\" value=\"y\"/></dsimage>");
    platform::DebugOutputCapture capture;
    manager.LoadSection(doc->TopLevel(u"dsimage"), kResImage);
    EXPECT_TRUE(static_cast<duImage*>(manager.GetResObj(u"a", kResImage))->GetHBitmap());
    EXPECT_FALSE(static_cast<duImage*>(manager.GetResObj(u"b", kResImage))->GetHBitmap());
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_TRUE(capture.Messages()[0].ends_with(u"]failed to loading image[y]\n"));
    UninitUILibrary();
}

// Hands out one picture file for every name.
class OneFileSource : public SkinFileSource {
public:
    explicit OneFileSource(std::vector<uint8_t> file) : file_(std::move(file)) {}
    // Returns a copy of the same bytes on each call.
    std::optional<std::vector<uint8_t>> ReadPackageFile(std::u16string_view) override { return file_; }

private:
    std::vector<uint8_t> file_;
};

// The first field of /proc/self/statm is the process size in pages; multiplying by the page size
// gives bytes. Returns 0 when the file cannot be read.
uint64_t AddressSpaceBytes() {
    unsigned long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
    return uint64_t{pages} * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// A file named by several images while its section loads is decoded once; each image
// holds its own copy (recolouring one leaves the others alone) and is charged for it.
TEST(PictureBudget, OneFileNamedTwiceGivesEachImageItsOwnPicture) {
    InitUILibrary();
    gfx::Bitmap picture(3, 2);
    picture.set_pixel(1, 1, 0xFF336699u);
    std::string png;
    ASSERT_TRUE(image::EncodePng(picture, png));
    OneFileSource source(std::vector<uint8_t>(png.begin(), png.end()));
    duResManager manager(&source);
    // A 3 by 2 picture costs 24 bytes, so 58 bytes admit two (48) but not three (72).
    manager.SetPictureBudget(2 * 24 + 10);  // room for two 3 x 2 pictures, not three
    auto doc = SkinDocument::Parse(u"<dsimage><image name=\"a\" value=\"x\"/><image name=\"b\" value=\"x\"/>"
                                   u"<image name=\"c\" value=\"x\"/></dsimage>");
    manager.LoadSection(doc->TopLevel(u"dsimage"), kResImage);
    auto* a = static_cast<duImage*>(manager.GetResObj(u"a", kResImage));
    auto* b = static_cast<duImage*>(manager.GetResObj(u"b", kResImage));
    ASSERT_TRUE(a->GetHBitmap() && b->GetHBitmap());
    EXPECT_EQ(*a->GetHBitmap(), picture);
    EXPECT_EQ(*b->GetHBitmap(), picture);
    // Separate pixel buffers prove that each image holds its own copy of the decoded file.
    EXPECT_NE(a->GetBits(), b->GetBits());
    EXPECT_FALSE(static_cast<duImage*>(manager.GetResObj(u"c", kResImage))->GetHBitmap());
    UninitUILibrary();
}

// Loads the section's pictures with a budget of 1 MiB and address space for little more
// than the process holds: 0 when every picture was refused and reported.
int LoadWithLittleRoom(OneFileSource& source, const SkinDocument& doc) {
    duResManager manager(&source);
    manager.SetPictureBudget(uint64_t{1} << 20);
    const uint64_t held = AddressSpaceBytes();
    // Only the soft limit is lowered, to 8 MiB above what the process already holds. The hard
    // limit stays unlimited. One 2048 by 2048 picture needs 16 MiB, so decoding any of them before
    // checking the budget would fail.
    const rlimit room{held + (uint64_t{8} << 20), RLIM_INFINITY};
    // Returns 2 when the limit cannot be set, so that case fails the test instead of passing
    // unchecked.
    if (held == 0 || setrlimit(RLIMIT_AS, &room) != 0) return 2;
    platform::DebugOutputCapture capture;
    manager.LoadSection(doc.TopLevel(u"dsimage"), kResImage);
    int refused = 0;
    for (const char16_t* name : {u"a", u"b", u"c"}) {
        if (!static_cast<duImage*>(manager.GetResObj(name, kResImage))->GetHBitmap()) ++refused;
    }
    // All three images must be refused, each with its own debug line.
    return refused == 3 && capture.Messages().size() == 3 ? 0 : 1;
}

// With the budget spent, a picture is refused from the size in its header: decoding it
// first would need room for its pixels. The child has address space for none of them.
TEST(PictureBudget, APictureBeyondTheBudgetIsRefusedBeforeItIsDecoded) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#endif
    InitUILibrary();
    std::string png;
    ASSERT_TRUE(image::EncodePng(gfx::Bitmap(2048, 2048), png));  // 16 MiB of pixels, a few KB of file
    OneFileSource source(std::vector<uint8_t>(png.begin(), png.end()));
    auto doc = SkinDocument::Parse(u"<dsimage><image name=\"a\" value=\"x\"/><image name=\"b\" value=\"x\"/>"
                                   u"<image name=\"c\" value=\"x\"/></dsimage>");
    // EXPECT_EXIT runs the load in a child process, so the address space limit never reaches the
    // test runner. std::_Exit ends the child with the returned code without running destructors.
    EXPECT_EXIT(std::_Exit(LoadWithLittleRoom(source, *doc)), ::testing::ExitedWithCode(0), "");
    UninitUILibrary();
}

}  // namespace
}  // namespace vexlo::ui
