/*
 * Reads the size from a BMP header and decodes uncompressed or bitfield-masked BMP pixels into a
 * premultiplied bitmap. Reader gives unchecked little-endian access, so every read is guarded by a
 * Has call first. Channel turns a bit mask into a shift and a width and scales a masked value to
 * 0..255. DecodeBmp checks the header, chooses masks or a palette, makes sure every row is
 * present, and writes straight ARGB in a first pass. A second pass then premultiplies, or forces
 * the image opaque when no alpha was found.
 */
#include "platform/image/image_decoder.h"

#include <array>
#include <bit>
#include <cstdint>

namespace vexlo::image {

namespace {

// The info header starts right after this, so width, height and the other fields are read at fixed
// offsets from the start of the file.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kRgb = 0, kBitfields = 3, kAlphaBitfields = 6;

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    // Written as a subtraction after checking offset, so offset + count can never overflow.
    bool Has(size_t offset, size_t count) const { return offset <= bytes_.size() && count <= bytes_.size() - offset; }
    uint32_t U8(size_t o) const { return static_cast<unsigned char>(bytes_[o]); }
    // Little-endian. U32 builds on U16, which builds on U8.
    uint32_t U16(size_t o) const { return U8(o) | (U8(o + 1) << 8); }
    uint32_t U32(size_t o) const { return U16(o) | (U16(o + 2) << 16); }
    int32_t I32(size_t o) const { return static_cast<int32_t>(U32(o)); }
    const unsigned char* At(size_t o) const { return reinterpret_cast<const unsigned char*>(bytes_.data()) + o; }

private:
    std::string_view bytes_;
};

// One colour channel described by a bit mask, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    // Mask 0x7C00 gives shift 10 and bits 5. A 12-bit mask 0xFFF0 starts as shift 4, bits 12, and
    // is cut to shift 8, bits 8.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (mask == 0) return;
        shift = std::countr_zero(mask);
        bits = std::popcount(mask >> shift);
        if (bits > 8) shift += bits - 8, bits = 8;  // keep the top 8 bits of a wide channel
    }
    uint8_t Extract(uint32_t value) const {
        if (mask == 0) return 0;
        const uint32_t v = (value & mask) >> shift & ((1u << bits) - 1);
        // Rounds an n-bit value to 0..255. For 5 bits, 31 gives (7905+15)/31 = 255, and 16 gives
        // (4080+15)/31 = 132.
        return static_cast<uint8_t>(bits == 8 ? v : (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
    }
};

}  // namespace

bool ReadBmpSize(std::string_view bytes, int& width, int& height) {
    const Reader r(bytes);
    // 0x4D42 read little-endian is the bytes 'B','M'. The 40 bytes cover the smallest info header
    // accepted.
    if (!r.Has(0, kFileHeaderSize + 40) || r.U16(0) != 0x4D42) return false;
    const int32_t w = r.I32(18);
    const int32_t h = r.I32(22);
    // INT32_MIN is refused because it cannot be negated. A negative height marks a top-down file,
    // and its absolute value is returned.
    if (w <= 0 || h == 0 || h == INT32_MIN) return false;
    width = w;
    height = h < 0 ? -h : h;
    return true;
}

bool DecodeBmp(std::string_view bytes, gfx::Bitmap& out, const DecodeLimits& limits) {
    // Cleared first, so out is empty on every false return.
    out = gfx::Bitmap();
    const Reader r(bytes);
    // Only 18 bytes are needed to read headerSize. The full header is checked against the data on
    // the next line.
    if (!r.Has(0, kFileHeaderSize + 4) || r.U16(0) != 0x4D42) return false;
    const uint32_t pixelOffset = r.U32(10);
    const uint32_t headerSize = r.U32(14);
    // With at least 40 header bytes, every field read below (up to offset 50) lies inside the
    // data.
    if (headerSize < 40 || headerSize > 1024 || !r.Has(kFileHeaderSize, headerSize)) return false;
    const int32_t width = r.I32(18);
    const int32_t rawHeight = r.I32(22);
    const uint32_t planes = r.U16(26);
    const uint32_t bpp = r.U16(28);
    const uint32_t compression = r.U32(30);
    const uint32_t colorsUsed = r.U32(46);
    if (planes != 1 || rawHeight == INT32_MIN) return false;
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;
    // Checked before any palette read or allocation.
    if (!limits.AllowsFrame(width, height)) return false;

    // Masks: inside a V2+ header, or right after a 40-byte one.
    Channel red, green, blue, alpha;
    size_t paletteOffset = kFileHeaderSize + headerSize;
    if (compression == kBitfields || compression == kAlphaBitfields) {
        if (bpp != 16 && bpp != 32) return false;
        // Offset 54 is right after a 40-byte header, and it is also where larger headers keep
        // their masks.
        size_t maskOffset = kFileHeaderSize + 40;
        const size_t maskCount = compression == kAlphaBitfields ? 4 : 3;
        if (headerSize == 40) paletteOffset += maskCount * 4;
        // Sixteen bytes are preferred. Fewer are enough when they still hold the masks that the
        // compression type requires.
        if (!r.Has(maskOffset, 16)) {
            if (!r.Has(maskOffset, maskCount * 4)) return false;
        }
        red = Channel(r.U32(maskOffset));
        green = Channel(r.U32(maskOffset + 4));
        blue = Channel(r.U32(maskOffset + 8));
        // ALPHABITFIELDS always carries a fourth mask, and so does a header of 56 bytes or more.
        const bool alphaMaskPresent = compression == kAlphaBitfields || headerSize >= 56;
        if (alphaMaskPresent && r.Has(maskOffset + 12, 4)) alpha = Channel(r.U32(maskOffset + 12));
    } else if (compression == kRgb) {
        // Fixed layouts for uncompressed data: 16 bits as 5-5-5, and 32 bits as 8-8-8 with the top
        // byte as alpha. 24-bit and paletted pixels need no masks.
        if (bpp == 16) red = Channel(0x7C00), green = Channel(0x03E0), blue = Channel(0x001F);
        if (bpp == 32) red = Channel(0xFF0000), green = Channel(0xFF00), blue = Channel(0xFF), alpha = Channel(0xFF000000u);
    } else {
        return false;  // run-length and embedded formats are not read
    }

    std::array<uint32_t, 256> palette{};
    const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
    if (paletted) {
        const uint32_t maxColors = 1u << bpp;
        // A count of 0, or one larger than 2^bpp, means the full table. 8 bpp gives 256, the size
        // of the array.
        const uint32_t count = (colorsUsed == 0 || colorsUsed > maxColors) ? maxColors : colorsUsed;
        if (!r.Has(paletteOffset, size_t{count} * 4)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            const size_t o = paletteOffset + size_t{i} * 4;
            // Entries are stored as blue, green, red and a reserved byte. The reserved byte is
            // ignored and each entry is made opaque.
            palette[i] = 0xFF000000u | (r.U8(o + 2) << 16) | (r.U8(o + 1) << 8) | r.U8(o);
        }
        // Indices past the table stay opaque black.
        for (uint32_t i = count; i < 256; ++i) palette[i] = 0xFF000000u;
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return false;
    }

    // Rows are padded to 4 bytes. For example, width 3 at 24 bpp is 72 bits, which gives
    // (72+31)/32 = 3 words, or 12 bytes.
    const size_t stride = ((size_t{static_cast<uint32_t>(width)} * bpp + 31) / 32) * 4;
    if (!r.Has(pixelOffset, stride * static_cast<size_t>(height))) return false;  // truncated
    gfx::Bitmap bitmap;
    if (!bitmap.Reset(width, height)) return false;

    // 32-bit files often leave the alpha byte zero everywhere: they are opaque.
    bool anyAlpha = false;
    for (int32_t y = 0; y < height; ++y) {
        // Bottom-up files store the last row first.
        const unsigned char* row = r.At(pixelOffset + stride * static_cast<size_t>(topDown ? y : height - 1 - y));
        uint32_t* target = bitmap.row(y);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            switch (bpp) {
                // 1-bit pixels take the most significant bit first, and 4-bit pixels take the high
                // nibble first.
                case 1: pixel = palette[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
                case 4: pixel = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]; break;
                case 8: pixel = palette[row[x]]; break;
                // Stored as blue, green, red.
                case 24: pixel = 0xFF000000u | (uint32_t{row[x * 3 + 2]} << 16) | (uint32_t{row[x * 3 + 1]} << 8) | row[x * 3]; break;
                default: {
                    const uint32_t v = bpp == 16 ? (row[x * 2] | (uint32_t{row[x * 2 + 1]} << 8))
                                                 : (row[x * 4] | (uint32_t{row[x * 4 + 1]} << 8) |
                                                    (uint32_t{row[x * 4 + 2]} << 16) | (uint32_t{row[x * 4 + 3]} << 24));
                    const uint8_t a = alpha.mask ? alpha.Extract(v) : 255;
                    // Becomes true only when an alpha mask exists and at least one pixel has
                    // non-zero alpha.
                    anyAlpha = anyAlpha || (alpha.mask && a != 0);
                    pixel = (uint32_t{a} << 24) | (uint32_t{red.Extract(v)} << 16) |
                            (uint32_t{green.Extract(v)} << 8) | blue.Extract(v);
                }
            }
            target[x] = pixel;  // straight alpha for now
        }
    }
    // With no alpha mask, or an alpha of zero everywhere, each pixel is made opaque. Otherwise the
    // colour is premultiplied by its own alpha.
    const bool straightAlpha = alpha.mask && anyAlpha;
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = bitmap.row(y);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            row[x] = straightAlpha ? gfx::PremultipliedPixel(gfx::AlphaOf(p), gfx::RedOf(p), gfx::GreenOf(p), gfx::BlueOf(p))
                                   : (p | 0xFF000000u);
        }
    }
    out = std::move(bitmap);
    return true;
}

}  // namespace vexlo::image
