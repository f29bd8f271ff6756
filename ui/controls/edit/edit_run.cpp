/*
 * Draws one run of an edit's text so that it shows on a per-pixel-alpha target. The run is drawn
 * into a bitmap of its own, filled white or with the opaque selection colour, and that bitmap is
 * alpha-blended onto dc at (x, y). Empty text, a non-positive size or a bitmap that cannot be made
 * draws nothing.
 */
#include "ui/controls/edit/edit_run.h"

#include <algorithm>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/color.h"
#include "platform/text/text_format.h"

namespace vexlo::ui {

void PaintEditRun(gfx::DrawContext& dc, const text::FontPtr& font, std::u16string_view shown, int width, int height,
                  int x, int y, const EditRunColors& colors, bool selected) {
    if (width <= 0 || height <= 0 || shown.empty()) return;
    // At the target's density, so that the text stays as crisp as the rest.
    gfx::Bitmap run;
    if (!run.ResetScaled(width, height, dc.scale())) return;
    const uint32_t start = selected ? gfx::OpaquePixel(colors.selection) : 0xFFFFFFFFu;
    // At the target's scale the bitmap may be larger than width by height, so its own size bounds
    // both the fill and the pass below.
    std::fill(run.data(), run.data() + static_cast<size_t>(run.width()) * run.height(), start);
    {
        gfx::DrawContext rdc(run);
        rdc.SelectFont(font);
        rdc.SetTextColor(selected ? colors.selectedText : colors.text);
        gfx::Rect box{0, 0, width, height};
        rdc.DrawText(shown, box, text::DT_SINGLELINE | text::DT_NOPREFIX | text::DT_NOCLIP);
    }
    uint32_t* px = run.data();
    // In a normal run, any pixel that is still exactly white counts as untouched. In a selected
    // run every pixel turns opaque.
    for (size_t i = 0, n = static_cast<size_t>(run.width()) * run.height(); i < n; ++i) {
        if (!selected && px[i] == 0xFFFFFFFFu) px[i] = 0;  // untouched by the text: transparent
        else px[i] |= 0xFF000000u;
    }
    dc.AlphaBlend(x, y, run, 255);
}

}  // namespace vexlo::ui
