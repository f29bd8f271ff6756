/*
 * Turns the window system's premultiplied bitmap into the square straight-alpha pictures a
 * StatusNotifier host reads. For each side in kIconSides, FitInSquare scales the picture to fit
 * and centres it on a transparent square. PixmapOf then unpremultiplies every pixel and writes it
 * as four bytes: A, R, G, B.
 */
#include "platform/status_notifier/icon_pixmaps.h"

#include "platform/gfx/draw_context.h"
#include "platform/status_notifier/status_notifier_limits.h"

#include <algorithm>

namespace vexlo::status_notifier {
namespace {

uint8_t Unpremultiply(uint8_t channel, uint8_t alpha) {
    if (alpha == 0) return 0;
    // Rounds to the nearest value: channel 100 at alpha 128 gives (25500 + 64) / 128 = 199. The
    // min keeps a channel larger than its alpha from wrapping past 255. At alpha 0 the colour
    // cannot be recovered, so it is written as 0.
    return static_cast<uint8_t>(std::min(255, (channel * 255 + alpha / 2) / alpha));
}

IconPixmap PixmapOf(const gfx::Bitmap& square) {
    IconPixmap out;
    out.width = square.width();
    out.height = square.height();
    out.argb.reserve(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    for (int y = 0; y < square.height(); ++y) {
        for (const uint32_t* p = square.row(y); p != square.row(y) + square.width(); ++p) {
            const uint8_t a = gfx::AlphaOf(*p);
            out.argb.push_back(a);
            out.argb.push_back(Unpremultiply(gfx::RedOf(*p), a));
            out.argb.push_back(Unpremultiply(gfx::GreenOf(*p), a));
            out.argb.push_back(Unpremultiply(gfx::BlueOf(*p), a));
        }
    }
    return out;
}

// The picture scaled to fit a square of `side`, centred on transparency.
gfx::Bitmap FitInSquare(const gfx::Bitmap& icon, int side) {
    // The smaller ratio wins so that both sides fit. A 64x32 icon into side 16 gives scale 0.25,
    // so w is 16 and h is 8, and the picture is placed at top (16 - 8) / 2 = 4.
    const double scale = std::min(static_cast<double>(side) / icon.width(), static_cast<double>(side) / icon.height());
    const int w = std::clamp(static_cast<int>(icon.width() * scale + 0.5), 1, side);
    const int h = std::clamp(static_cast<int>(icon.height() * scale + 0.5), 1, side);
    const gfx::Bitmap scaled = gfx::ScaledCopy(icon, w, h, gfx::ScaleFilter::kSmooth);
    if (w == side && h == side) return scaled;
    gfx::Bitmap square(side, side);
    const int left = (side - w) / 2, top = (side - h) / 2;
    for (int y = 0; y < h; ++y) std::copy(scaled.row(y), scaled.row(y) + w, square.row(top + y) + left);
    return square;
}

}  // namespace

std::vector<IconPixmap> IconPixmapsOf(const gfx::Bitmap& icon) {
    std::vector<IconPixmap> out;
    // This check comes first because FitInSquare divides by the bitmap's width and height.
    if (icon.empty()) return out;
    for (const int side : kIconSides) out.push_back(PixmapOf(FitInSquare(icon, side)));
    return out;
}

}  // namespace vexlo::status_notifier
