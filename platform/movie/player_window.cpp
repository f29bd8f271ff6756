/*
 * Fits each picture into the window's client area with its aspect ratio kept and centred, then
 * paints it. PaintVideoFrame first fills the whole surface with black, so the bars and any frame
 * that can't be drawn stay black. It then scales with nearest-neighbour sampling into the
 * rectangle that FittedRect gives.
 */
#include "platform/movie/player_window.h"

#include <algorithm>
#include <vector>

namespace vexlo::movie {

gfx::Rect FittedRect(gfx::Size picture, gfx::Size client) {
    // Any empty size gives an empty rectangle, which PaintVideoFrame treats as nothing to draw.
    if (picture.width <= 0 || picture.height <= 0 || client.width <= 0 || client.height <= 0) return {};
    // The wider of the two ratios decides which side fills.
    const int64_t byWidth = int64_t{client.width} * picture.height;
    // Example: picture 640x480 in client 800x480 gives byWidth 384000 and byHeight 307200. Since
    // byWidth is larger, w = 307200 / 480 = 640 and h = 480. That centres at x = 80, y = 0.
    const int64_t byHeight = int64_t{client.height} * picture.width;
    int w = client.width, h = client.height;
    if (byWidth > byHeight) {
        w = static_cast<int>(byHeight / picture.height);
    } else {
        h = static_cast<int>(byWidth / picture.width);
    }
    // Keeps very thin pictures at least one pixel on each side instead of vanishing.
    w = std::max(w, 1);
    h = std::max(h, 1);
    const int x = (client.width - w) / 2, y = (client.height - h) / 2;
    return gfx::Rect::FromXYWH(x, y, w, h);
}

void PaintVideoFrame(const VideoFrame& frame, gfx::Bitmap& surface) {
    constexpr uint32_t kBlack = 0xFF000000u;
    std::fill(surface.data(), surface.data() + static_cast<size_t>(surface.width()) * surface.height(), kBlack);
    // A frame whose pixel count doesn't match width times height is not read; the window shows
    // only black.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height)) {
        return;
    }
    const gfx::Rect to = FittedRect({frame.width, frame.height}, {surface.width(), surface.height()});
    if (to.IsEmpty()) return;
    // Nearest picture column for each surface column, worked out once per paint.
    std::vector<int> column(static_cast<size_t>(to.width()));
    for (int x = 0; x < to.width(); ++x) {
        // Example: drawing a 640-wide frame 320 wide maps surface column x to picture column 2x.
        column[static_cast<size_t>(x)] = static_cast<int>(int64_t{x} * frame.width / to.width());
    }
    for (int y = 0; y < to.height(); ++y) {
        const int sourceRow = static_cast<int>(int64_t{y} * frame.height / to.height());
        const uint32_t* source = frame.pixels.data() + static_cast<size_t>(sourceRow) * frame.width;
        uint32_t* target = surface.row(to.top + y) + to.left;
        // At equal width every column maps to itself, so the row is copied whole.
        if (to.width() == frame.width) {
            std::copy(source, source + frame.width, target);
        } else {
            for (int x = 0; x < to.width(); ++x) target[x] = source[column[static_cast<size_t>(x)]];
        }
    }
}

}  // namespace vexlo::movie
