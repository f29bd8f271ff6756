/*
 * Paints the viewer's sample child windows and fits them into a skin window's empty held-window
 * controls. HoldIn walks the skin window's control tree once, gives each plain duHwndObj that
 * holds no window a new SampleChildWindow, then switches the sample behind each valid remote view
 * to the map and gives that view the map's size. SampleHeldBy links a remote view to its sample by
 * comparing the window its held-window control holds with the handles of the samples in windows_.
 * OnRemoteOffsets relies on that link to scroll the map. Each window picks map or landscape on
 * WM_PAINT from the state ShowMap last set.
 */
#include "tools/skin-view/sample_child_window.h"

#include <algorithm>
#include <string_view>

#include "platform/gfx/draw_context.h"
#include "platform/win/messages.h"
#include "platform/win/styles.h"
#include "ui/controls/hosted/hwnd_obj.h"
#include "ui/controls/hosted/remote_ctrl.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::skinview {
namespace {

using gfx::MakeArgb;

// Sky, sun and two hills, scaled to the window: recognisable at any size.
void PaintLandscape(gfx::DrawContext& dc, int w, int h) {
    // The gradient covers the whole client area first, so every pixel is painted; OnMessage
    // suppresses background erasing and relies on this.
    dc.GradientFill({0, 0, w, h}, 0xFF3B82F6u, 0xFFBFDBFEu, gfx::GradientDirection::kVertical);
    dc.SetSmoothing(gfx::Smoothing::kAntiAlias);
    // Basing the sun on the smaller side keeps it round. For a 300 x 200 window it is a 60 x 60
    // circle placed at (204, 24).
    const float s = static_cast<float>(std::min(w, h));
    dc.FillEllipse(MakeArgb(255, 250, 204, 21), w * 0.68f, h * 0.12f, s * 0.3f, s * 0.3f);
    // Both hills are larger than the window and start beyond its left or lower part, so only their
    // upper curves fall inside.
    dc.FillEllipse(MakeArgb(255, 22, 163, 74), -w * 0.2f, h * 0.6f, w * 0.9f, h * 0.9f);
    dc.FillEllipse(MakeArgb(255, 21, 128, 61), w * 0.35f, h * 0.7f, w * 0.9f, h * 0.8f);
}

// A map of coloured tiles with a grid and a route, drawn at an offset.
void PaintMap(gfx::DrawContext& dc, int w, int h, gfx::Point offset) {
    constexpr int kTile = 80;
    static constexpr uint32_t kTiles[] = {0xFFDCFCE7u, 0xFFFEF9C3u, 0xFFE0F2FEu, 0xFFFCE7F3u, 0xFFEDE9FEu};
    dc.FillSolid({0, 0, w, h}, 0xFFF8FAFCu);
    // The tile loops cover the whole kMapSize, whatever the window's size. For 640 x 400 and
    // 80-pixel tiles that is 8 columns by 5 rows, all shifted back by the scroll offset.
    for (int ty = 0; ty * kTile < SampleChildWindow::kMapSize.height; ++ty) {
        for (int tx = 0; tx * kTile < SampleChildWindow::kMapSize.width; ++tx) {
            // Each tile is 2 pixels short of the tile pitch, so the background shows between tiles
            // as the grid lines.
            const gfx::Rect tile =
                gfx::Rect::FromXYWH(tx * kTile - offset.x, ty * kTile - offset.y, kTile - 2, kTile - 2);
            // Only the part of a tile that falls inside the window is filled. The colour index (tx
            // + 2 * ty) % 5 shifts by two per row, so tile (1, 2) takes colour (1 + 4) % 5 = 0.
            if (tile.Intersects({0, 0, w, h})) dc.FillSolid(tile.Intersect({0, 0, w, h}), kTiles[(tx + 2 * ty) % 5]);
        }
    }
    dc.SetSmoothing(gfx::Smoothing::kAntiAlias);
    const gfx::Pen route{MakeArgb(255, 229, 72, 77), 4.0f};
    const float ox = static_cast<float>(offset.x), oy = static_cast<float>(offset.y);
    // The route is given in map coordinates less the offset, so it scrolls together with the
    // tiles.
    dc.DrawLine(route, 40 - ox, 40 - oy, 300 - ox, 200 - oy);
    dc.DrawLine(route, 300 - ox, 200 - oy, 600 - ox, 360 - oy);
    // The two 24-pixel markers are centred on the route's ends: 28 + 12 = 40 and 588 + 12 = 600,
    // 348 + 12 = 360.
    dc.FillEllipse(MakeArgb(255, 47, 111, 237), 28 - ox, 28 - oy, 24, 24);
    dc.FillEllipse(MakeArgb(255, 20, 184, 166), 588 - ox, 348 - oy, 24, 24);
}

}  // namespace

void SampleChildWindow::ShowMap(bool map, int32_t x, int32_t y) {
    map_ = map;
    offset_ = {x, y};
    // Invalidating the whole client area without erase makes the next WM_PAINT repaint with the
    // new mode and offset.
    win::InvalidateRect(GetHandle(), nullptr, false);
}

intptr_t SampleChildWindow::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Answering 1 reports the background as erased, so nothing clears the window between paints.
    if (message == win::WM_ERASEBKGND) return 1;
    if (message != win::WM_PAINT) return CWindowWnd::OnMessage(message, wParam, lParam);
    win::PaintStruct ps;
    // When BeginPaint yields no surface nothing is drawn, but EndPaint below is still called.
    if (gfx::Bitmap* surface = win::BeginPaint(GetHandle(), &ps)) {
        gfx::DrawContext dc(*surface);
        if (map_) {
            PaintMap(dc, surface->logicalWidth(), surface->logicalHeight(), offset_);
        } else {
            PaintLandscape(dc, surface->logicalWidth(), surface->logicalHeight());
        }
    }
    win::EndPaint(GetHandle(), &ps);
    return 0;
}

void SampleChildren::HoldIn(win::Window host) {
    ui::WindowRecord* record = ui::GetWindowRecord(host);
    if (!record || !record->root()) return;
    // The controls are gathered once and walked twice: every sample must exist before the second
    // pass looks for the samples behind remote views.
    const std::vector<ui::duPlugin*> controls = ui::SubtreeBreadthFirst(record->root());
    for (ui::duPlugin* control : controls) {
        // Only plain held-window controls: derived ones (the movie control) make their own.
        auto* held = dynamic_cast<ui::duHwndObj*>(control);
        // The exact type-name test skips classes derived from duHwndObj, and a control that
        // already holds a window is left alone.
        if (!held || std::u16string_view(held->GetTypeName()) != u"duHwndObj" || held->GetWindow()) continue;
        auto sample = std::make_unique<SampleChildWindow>();
        // If creation fails, the sample is destroyed when its unique_ptr leaves scope, and the
        // control stays empty.
        if (!sample->Create(host, u"sample", win::WS_CHILD | win::WS_CLIPSIBLINGS, 0, 0, 0, 0, 0, 0)) continue;
        held->Attach(sample->GetHandle());
        // windows_ owns each sample for as long as this SampleChildren lives.
        windows_.push_back(std::move(sample));
    }
    for (ui::duPlugin* control : controls) {
        auto* remote = dynamic_cast<ui::duRemoteCtrl*>(control);
        if (!remote || !ui::IsPluginValid(remote)) continue;
        if (SampleChildWindow* map = SampleHeldBy(remote)) map->ShowMap(true);
        // The remote view gets the map's size even when no sample of this object is found behind
        // it.
        remote->SetRemoteSize(SampleChildWindow::kMapSize.width, SampleChildWindow::kMapSize.height);
    }
}

SampleChildWindow* SampleChildren::SampleHeldBy(ui::duPlugin* remoteView) const {
    auto* remote = dynamic_cast<ui::duRemoteCtrl*>(remoteView);
    if (!remote || !ui::IsPluginValid(remote)) return nullptr;
    // The held window is looked up through the duHwndObj that the remote view names; a null handle
    // matches no sample.
    const win::Window held = ui::HeldWindowOf(ui::FindPlugin(remote->GetHwnd(), remote->GetHwndObj()));
    for (const auto& w : windows_) {
        if (held && w->GetHandle() == held) return w.get();
    }
    return nullptr;
}

void SampleChildren::OnRemoteOffsets(ui::duPlugin* remoteView, int32_t x, int32_t y) {
    if (SampleChildWindow* map = SampleHeldBy(remoteView)) map->ShowMap(true, x, y);
}

}  // namespace vexlo::skinview
