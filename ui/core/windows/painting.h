#pragma once
// Painting a skin window: a full paint into a fresh image of the client area, kept as the
// window's cached picture, and the partial repaint of one control's visible rectangle
// with what lies behind and in front of it.
#include "platform/gfx/bitmap.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/rect.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {

class duPlugin;

// Paints every shown control of the window back to front into `image`, which covers the
// client area; false when the window went away while its controls painted.
bool PaintControls(WindowRecord* record, gfx::Bitmap& image);
// Full paint. `target` is the window surface a non-layered window is copied to (none:
// the window's own surface); layered windows are presented from the new image.
void PaintWindow(WindowRecord* record, gfx::Bitmap* target);
// The whole window shows its controls' state again: a layered window is never asked to
// paint, so it is painted and presented now; another is invalidated for its next WM_PAINT.
void InvalidateWholeWindow(WindowRecord* record);
// Draws the control clipped to `clip` (client coordinates) with the context's origin at
// the control's top-left corner; origin and clip are restored afterwards.
void PaintPlugin(const gfx::Rect& clip, gfx::DrawContext& dc, duPlugin* plugin);
// Partial repaint; 1 or 0.
int RepaintPlugin(WindowRecord* record, duPlugin* plugin);
// Shows the window's last picture with a drag tracker over it: the pixels of `tracker`
// (client coordinates) in a checker pattern of alternating pixels, inverted. The picture
// kept for repaints stays clean, so the next tracker, or an empty rectangle, takes the
// last one away. 1 or 0 (no picture yet).
int PresentWithTracker(WindowRecord* record, const gfx::Rect& tracker);
// Inverts every other pixel of the rectangle (the pattern starting inverted at even x + y),
// keeping alpha; each colour byte c becomes alpha - c, so premultiplied pixels stay valid.
void InvertCheckerPattern(gfx::Bitmap& picture, const gfx::Rect& rect);

}  // namespace vexlo::ui
