// The pictures in the updater's linked skin package: every one a 32-bit PNG with an
// alpha channel at the size the description's cells assume, including pictures that
// happen to be fully opaque.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "skin/skin_package.h"
#include "ui/core/package/skin_archive.h"

namespace vexlo::app {
namespace {

uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

TEST(SkinPictures, EveryPictureIsAn8BitRgbaPngOfItsSize) {
    constexpr uint8_t kColourTypeRgba = 6;
    const struct {
        const char16_t* entry;
        uint32_t width, height;
    } pictures[] = {
        {u"logo.png", 16, 16},
        {u"close.png", 23, 11},
        {u"box_9.png", 21, 15},
        {u"menu_item.png", 306, 29},  // opaque in every pixel
    };
    auto archive = ui::SkinArchive::Open(std::span<const uint8_t>(skin::kPackageBytes, skin::kPackageSize));
    ASSERT_TRUE(archive);
    for (const auto& p : pictures) {
        SCOPED_TRACE(std::string(p.entry, p.entry + std::char_traits<char16_t>::length(p.entry)));
        const auto bytes = archive->Read(p.entry);
        ASSERT_TRUE(bytes.has_value());
        // The signature, then the header chunk: length 13, "IHDR", width, height, bit
        // depth, colour type.
        ASSERT_GE(bytes->size(), 33u);
        const std::vector<uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes->begin()));
        EXPECT_EQ(std::string(bytes->begin() + 12, bytes->begin() + 16), "IHDR");
        EXPECT_EQ(BigEndian32(*bytes, 16), p.width);
        EXPECT_EQ(BigEndian32(*bytes, 20), p.height);
        EXPECT_EQ((*bytes)[24], 8) << "bit depth";
        EXPECT_EQ((*bytes)[25], kColourTypeRgba) << "colour type";
    }
}

}  // namespace
}  // namespace vexlo::app
