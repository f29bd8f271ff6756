#pragma once
// Turns the bytes of a skin picture into premultiplied 32-bit frames through the
// platform's decoders.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/image/decode_limits.h"

namespace vexlo::ui {

struct DecodedPicture {
    std::vector<gfx::Bitmap> frames;   // at least one on success, all of one size
    std::vector<int32_t> delaysMs;     // one per frame of an animated picture, else empty
};

// The decoded bytes the library keeps for a picture: every frame, and for an animated
// picture the current one besides. What a skin's picture budget is charged.
uint64_t PictureBytes(const DecodedPicture& picture);

// The decoders read a picture's size from its header and refuse one over `limits` before
// decoding any pixel, so a caller with little room left passes that room as the limit.
bool DecodePicture(std::span<const uint8_t> bytes, DecodedPicture& out,
                   const image::DecodeLimits& limits = image::kDefaultDecodeLimits);

}  // namespace vexlo::ui
