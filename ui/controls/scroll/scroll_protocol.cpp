/*
 * Implements the control side of the scroll protocol: finding a bar by name, turning a bar's
 * report into a stored offset, and laying out a viewport's two bars. LayOutViewportBars first
 * decides which bars show from the viewport and content sizes. It then sets each bar's range and
 * position through Hide or FitRange. Last, it reads the clamped bar positions back as the content
 * offsets, so the bars, not the caller, decide where the content ends up.
 */
#include "ui/controls/scroll/scroll_protocol.h"

#include <algorithm>

#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/shared/control_services.h"

namespace vexlo::ui {
namespace {

using controls::RectOf;

// A hidden bar's position goes back to 0, so the offset read back after layout is 0 and the
// content is not left scrolled along that axis.
void Hide(duScroll& bar) {
    bar.SetVisible(0);
    bar.SetPos(0);
}

// The bar's range for a content length seen through a page; the position stays inside it.
void FitRange(duScroll& bar, int32_t content, int32_t page) {
    bar.SetVisible(1);
    bar.SetMaxPos(std::max(content, 0));
    bar.SetPage(std::max(page, 0));
    // Keeps an old position valid after the range shrinks: with maxpos 300, page 100 and a
    // previous pos 250, pos becomes 200; when page is at least maxpos the upper bound is 0.
    bar.SetPos(std::clamp(bar.GetPos(), 0, std::max(bar.GetMaxPos() - bar.GetPage(), 0)));
}

}  // namespace

duScroll* ScrollBarNamed(const duPlugin& control, std::u16string_view name) {
    return dynamic_cast<duScroll*>(controls::FindInWindow(control, name));
}

OffsetChange ApplyScrollCode(int32_t code, int32_t position, int32_t& offset) {
    // A reset stores 0 whatever the position; codes from step-back to wheel-forward all copy the
    // position; any other code leaves the offset alone.
    if (code == kScrollReset) {
        offset = 0;
        return OffsetChange::kQuiet;
    }
    // Relies on the ScrollCode values being contiguous from kScrollStepBack to
    // kScrollWheelForward.
    if (code < kScrollStepBack || code > kScrollWheelForward) return OffsetChange::kUnknownCode;
    if (offset == position) return OffsetChange::kNone;
    offset = position;
    return OffsetChange::kRepaint;
}

ViewportBars LayOutViewportBars(duPlugin& viewport, std::u16string_view vertName, std::u16string_view horzName,
                                gfx::Size content) {
    ViewportBars out;
    duScroll* vert = ScrollBarNamed(viewport, vertName);
    duScroll* horz = ScrollBarNamed(viewport, horzName);
    // The same bar under both names counts like a missing one: no bar is touched and laidOut stays
    // false.
    if (!vert || !horz || vert == horz) return out;
    out.laidOut = true;

    const gfx::Rect area = RectOf(viewport);
    // Kept in 64 bits so that content size plus bar thickness cannot overflow in the comparisons
    // below.
    const int64_t width = area.width(), height = area.height();
    const int64_t barWidth = RectOf(*vert).width(), barHeight = RectOf(*horz).height();
    const bool needH = width < content.width;
    const bool needV = height < content.height;
    if (needH && needV) {
        out.vertShown = out.horzShown = true;
    } else if (needV) {
        // The vertical bar takes room from the width, which may no longer hold the content.
        out.vertShown = true;
        // For example, with a 200×150 viewport, 180×400 content and a 20-wide vertical bar, the
        // horizontal bar shows too, since 200 < 180 + 20.
        out.horzShown = width < int64_t{content.width} + barWidth;
    } else if (needH) {
        out.horzShown = true;
        out.vertShown = height < int64_t{content.height} + barHeight;
    }

    if (out.vertShown) {
        // The page is the visible height: the viewport less the horizontal bar when that shows,
        // saturated back to 32 bits.
        FitRange(*vert, content.height, gfx::SaturateToInt(out.horzShown ? height - barHeight : height));
        vert->SetPosBottom(0);
        vert->Resize(nullptr);
    } else {
        Hide(*vert);
    }
    if (out.horzShown) {
        FitRange(*horz, content.width, gfx::SaturateToInt(out.vertShown ? width - barWidth : width));
        // Insets the horizontal bar's right end by the vertical bar's width so the two bars do not
        // overlap in the corner.
        horz->SetPosRight(out.vertShown ? gfx::SaturateToInt(barWidth) : 0);
        horz->Resize(nullptr);
    } else {
        Hide(*horz);
    }
    out.xOffset = horz->GetPos();
    out.yOffset = vert->GetPos();
    return out;
}

}  // namespace vexlo::ui
