#pragma once
// The icon's picture as StatusNotifier hosts take it: one square picture per side in
// kIconSides, each scaled with a smoothing filter from the window system's premultiplied
// bitmap and kept as straight-alpha ARGB32 in network byte order (A, R, G, B per pixel).
#include "platform/gfx/bitmap.h"

#include <cstdint>
#include <vector>

namespace vexlo::status_notifier {

struct IconPixmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> argb;  // width * height * 4 bytes
};

// None for an empty bitmap. A picture that is not square keeps its proportions, centred.
std::vector<IconPixmap> IconPixmapsOf(const gfx::Bitmap& icon);

}  // namespace vexlo::status_notifier
