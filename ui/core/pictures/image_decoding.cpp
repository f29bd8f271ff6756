/*
 * Decodes picture bytes into frames and per-frame delays through the platform decoder, and reckons
 * how many bytes a decoded picture takes.
 */
#include "ui/core/pictures/image_decoding.h"

#include <string_view>

#include "platform/image/image_decoder.h"

namespace vexlo::ui {

uint64_t PictureBytes(const DecodedPicture& picture) {
    uint64_t bytes = 0;
    for (const gfx::Bitmap& f : picture.frames) bytes += uint64_t(f.width()) * uint64_t(f.height()) * 4;
    if (picture.frames.size() > 1) {
        // The extra copy of the first frame is the current picture kept beside the frames: two
        // 10×10 frames count 400 + 400 + 400 = 1200 bytes.
        bytes += uint64_t(picture.frames.front().width()) * uint64_t(picture.frames.front().height()) * 4;
    }
    return bytes;
}

bool DecodePicture(std::span<const uint8_t> bytes, DecodedPicture& out, const image::DecodeLimits& limits) {
    // Resetting first leaves `out` empty on every failure.
    out = {};
    image::DecodedImage decoded;
    if (!image::DecodeImage(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), decoded, limits) ||
        decoded.frames.empty()) {
        return false;
    }
    const bool animated = decoded.frames.size() > 1;
    for (image::ImageFrame& f : decoded.frames) {
        if (animated) out.delaysMs.push_back(f.delayMs);
        out.frames.push_back(std::move(f.bitmap));
    }
    return true;
}

}  // namespace vexlo::ui
