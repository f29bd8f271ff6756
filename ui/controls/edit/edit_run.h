#pragma once
// How the text fields draw a run of text so that it shows on per-pixel-alpha windows:
// through a picture of the run's size that starts white (normal text) or in the selection
// colour (selected text); the pixels the text left white become transparent and every
// other pixel opaque, so anti-aliased edges keep the colours made against white.
#include <cstdint>
#include <string_view>

#include "platform/gfx/draw_context.h"
#include "platform/text/font.h"

namespace vexlo::ui {

struct EditRunColors {
    uint32_t text = 0;          // COLORREF of normal text
    uint32_t selection = 0;     // background of selected text
    uint32_t selectedText = 0;  // colour of selected text
};

// Draws `shown` in a run `width` by `height` pixels with its top-left at (x, y).
void PaintEditRun(gfx::DrawContext& dc, const text::FontPtr& font, std::u16string_view shown, int width, int height,
                  int x, int y, const EditRunColors& colors, bool selected);

}  // namespace vexlo::ui
