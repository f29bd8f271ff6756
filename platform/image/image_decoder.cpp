/*
 * Chooses a decoder from the leading bytes of the data and forwards either a size query or a full
 * decode to it. The single-bitmap decoders are wrapped into a one-frame DecodedImage, while GIF
 * fills in all of its frames itself.
 */
#include "platform/image/image_decoder.h"

#include "platform/image/png_codec.h"

namespace vexlo::image {

ImageFormat SniffImageFormat(std::string_view bytes) {
    if (IsPngSignature(bytes)) return ImageFormat::kPng;
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return ImageFormat::kGif;
    // A JPEG starts with the start-of-image marker FF D8, followed by the FF of the next marker.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF) {
        return ImageFormat::kJpeg;
    }
    // Only two bytes are checked here. ReadBmpSize and DecodeBmp check the length of the data.
    if (bytes.starts_with("BM")) return ImageFormat::kBmp;
    return ImageFormat::kUnknown;
}

bool ReadImageSize(std::string_view bytes, int& width, int& height) {
    // Zeroed first, so an unknown format leaves 0x0.
    width = height = 0;
    switch (SniffImageFormat(bytes)) {
        case ImageFormat::kPng: return ReadPngSize(bytes, width, height);
        case ImageFormat::kGif: return ReadGifSize(bytes, width, height);
        case ImageFormat::kJpeg: return ReadJpegSize(bytes, width, height);
        case ImageFormat::kBmp: return ReadBmpSize(bytes, width, height);
        case ImageFormat::kUnknown: break;
    }
    return false;
}

bool DecodeImage(std::string_view bytes, DecodedImage& out, const DecodeLimits& limits) {
    out.frames.clear();
    // Decodes into a fresh frame with zero delay and appends it only on success.
    auto single = [&](bool (*decode)(std::string_view, gfx::Bitmap&, const DecodeLimits&)) {
        ImageFrame frame;
        if (!decode(bytes, frame.bitmap, limits)) return false;
        out.frames.push_back(std::move(frame));
        return true;
    };
    switch (SniffImageFormat(bytes)) {
        case ImageFormat::kPng: return single(DecodePng);
        case ImageFormat::kGif: return DecodeGif(bytes, out, limits);
        case ImageFormat::kJpeg: return single(DecodeJpeg);
        case ImageFormat::kBmp: return single(DecodeBmp);
        case ImageFormat::kUnknown: break;
    }
    return false;
}

}  // namespace vexlo::image
