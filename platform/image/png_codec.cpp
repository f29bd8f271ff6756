/*
 * Reads and writes PNG through libpng's simplified API, converting between straight BGRA bytes and
 * the bitmap's pixels with the row converters. Decoding checks the signature, reads the header and
 * checks its size against the caller's limits before any pixel memory is allocated. Encoding first
 * converts every row into a temporary straight buffer. The file functions wrap EncodePng and
 * DecodePng, and each decode or encode clears its output first, so a false return leaves it empty.
 */
#include "platform/image/png_codec.h"

#include "platform/image/image_decoder.h"
#include "platform/image/pixel_convert.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace vexlo::image {

namespace {

// Frees libpng's reader state on every path out of a decode.
struct PngImage {
    png_image image{};
    // The simplified API refuses a png_image whose version field is not PNG_IMAGE_VERSION.
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

}  // namespace

bool IsPngSignature(std::string_view bytes) {
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

bool ReadPngSize(std::string_view bytes, int& width, int& height) {
    if (!IsPngSignature(bytes)) return false;
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) return false;
    // libpng keeps sizes as unsigned 32-bit values; anything above INT32_MAX is refused so the
    // casts to int below keep the value.
    if (png.image.width > INT32_MAX || png.image.height > INT32_MAX) return false;
    width = static_cast<int>(png.image.width);
    height = static_cast<int>(png.image.height);
    return true;
}

bool DecodePng(std::string_view bytes, gfx::Bitmap& out, const DecodeLimits& limits) {
    out = gfx::Bitmap();
    if (!IsPngSignature(bytes)) return false;
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) return false;
    if (!limits.AllowsFrame(png.image.width, png.image.height)) return false;
    // Set after begin_read, which fills in the file's own format: asking for BGRA makes
    // finish_read convert every kind of PNG to four 8-bit bytes per pixel.
    png.image.format = PNG_FORMAT_BGRA;
    const int width = static_cast<int>(png.image.width);
    const int height = static_cast<int>(png.image.height);
    // Straight BGRA bytes are a 32-bit pixel each on this machine: decoded into the bitmap
    // itself and premultiplied in place, the picture needs no second buffer of its size.
    gfx::Bitmap bitmap;
    if (!bitmap.Reset(width, height)) return false;
    // A row stride of width*4 treats the bitmap's rows as packed back to back; a 10-pixel row is
    // 40 bytes.
    if (!png_image_finish_read(&png.image, nullptr, bitmap.data(), width * 4, nullptr)) return false;
    for (int y = 0; y < height; ++y) {
        PremultiplyRowFromBgra(reinterpret_cast<const uint8_t*>(bitmap.row(y)), bitmap.row(y), width);
    }
    out = std::move(bitmap);
    return true;
}

bool EncodePng(const gfx::Bitmap& bitmap, std::string& out) {
    out.clear();
    if (bitmap.empty()) return false;
    const int width = bitmap.width();
    const int height = bitmap.height();
    std::vector<uint8_t> straight(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Row y starts y*width*4 bytes into the packed buffer: with width 3, row 2 starts at byte
        // 24.
        UnpremultiplyRowToBgra(bitmap.row(y), straight.data() + static_cast<size_t>(y) * width * 4, width);
    }
    PngImage png;
    png.image.width = static_cast<png_uint_32>(width);
    png.image.height = static_cast<png_uint_32>(height);
    png.image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // A first pass only measures the encoded size; the second writes and sets size to the bytes
    // actually used, so the string is trimmed to that afterwards.
    if (!png_image_write_get_memory_size(png.image, size, 0, straight.data(), width * 4, nullptr)) return false;
    out.resize(size);
    if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, straight.data(), width * 4, nullptr)) {
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

bool WritePngFile(const gfx::Bitmap& bitmap, const std::string& utf8Path) {
    std::string encoded;
    if (!EncodePng(bitmap, encoded)) return false;
    // Written aside and renamed, so whoever watches the folder (a test waiting for the next
    // frame, an author's picture viewer) never reads half a picture.
    const std::string partPath = utf8Path + ".part";
    std::ofstream file(partPath, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
    file.close();
    // A failed write and a failed rename both remove the partial file.
    if (!file || std::rename(partPath.c_str(), utf8Path.c_str()) != 0) {
        std::remove(partPath.c_str());
        return false;
    }
    return true;
}

bool ReadPngFile(const std::string& utf8Path, gfx::Bitmap& out, const DecodeLimits& limits) {
    out = gfx::Bitmap();
    std::ifstream file(utf8Path, std::ios::binary);
    if (!file) return false;
    // The whole file is read into memory; the decode limits apply only once the header has been
    // parsed.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return DecodePng(bytes, out, limits);
}

}  // namespace vexlo::image
