#pragma once
// The player's child window: paints the newest picture, scaled to fit with its aspect
// kept and black bars around it, on a black ground.
#include <cstdint>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/rect.h"
#include "platform/movie/media_pipeline.h"

namespace vexlo::movie {

// Paints `frame` into `surface`, whose size is the window's client area.
void PaintVideoFrame(const VideoFrame& frame, gfx::Bitmap& surface);

// Where a picture of `picture` size lands in a client area of `client` size.
gfx::Rect FittedRect(gfx::Size picture, gfx::Size client);

}  // namespace vexlo::movie
