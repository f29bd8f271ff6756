#include "ui/core/windows/painting.h"

#include <algorithm>

#include "platform/gfx/scale.h"
#include "platform/win/window_api.h"
#include "ui/core/windows/control_walk.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

constexpr win::BlendFunction kPerPixelAlpha{win::AC_SRC_OVER, 0, 255, win::AC_SRC_ALPHA};

void PresentLayered(WindowRecord& record, const gfx::Bitmap& image) {
    gfx::Rect window;
    win::GetWindowRect(record.hostWindow, &window);
    const gfx::Point position{window.left, window.top};
    const gfx::Size size{image.logicalWidth(), image.logicalHeight()};
    const gfx::Point origin{0, 0};
    win::UpdateLayeredWindow(record.hostWindow, &position, &size, &image, &origin, 0, &kPerPixelAlpha, win::ULW_ALPHA);
}

// PaintPlugin into a target whose top-left pixel shows client point -offset.
void PaintPluginAt(const gfx::Rect& clip, gfx::DrawContext& dc, duPlugin* plugin, gfx::Point offset) {
    if (!IsPluginValid(plugin) || clip.IsEmpty()) return;
    gfx::Rect r;
    plugin->GetRect(&r);
    gfx::DrawContext::StateSaver saved(dc);
    dc.SetOrigin(offset);
    dc.SetClipRect(clip);
    dc.SetOrigin({r.left + offset.x, r.top + offset.y});
    plugin->DrawObject(dc);
}

// Paints the controls back to front, each clipped to its visible rectangle within `area`,
// into an image whose top-left pixel shows client point `imageAt`. A control's drawing may
// delete or hide another, so each is asked again just before it draws.
void PaintCollected(const std::vector<PluginRef>& controls, const gfx::Rect& area, gfx::Point imageAt,
                    gfx::DrawContext& dc) {
    for (const PluginRef& ref : controls) {
        duPlugin* p = ref.get();
        if (!p || !IsPluginShown(p)) continue;
        gfx::Rect visible;
        GetVisibleRect(p, &visible);
        PaintPluginAt(visible.Intersect(area), dc, p, {-imageAt.x, -imageAt.y});
    }
}

std::vector<PluginRef> Refs(const std::vector<duPlugin*>& controls) {
    return std::vector<PluginRef>(controls.begin(), controls.end());
}

// Whether listed control `p` lies in front of the control being repainted. A control
// outside the list is taken to sit at the end of its z-order's layer.
bool ListedInFront(const duPlugin* p, const duPlugin* plugin, const duZorderList& list) {
    if (plugin->zorderSlot().list == &list) return ListedBehind(plugin, p);
    return ZorderInFront(p->zorderSlot().layer, plugin->GetZorder());
}

}  // namespace

void PaintPlugin(const gfx::Rect& clip, gfx::DrawContext& dc, duPlugin* plugin) {
    PaintPluginAt(clip, dc, plugin, {0, 0});
}

bool PaintControls(WindowRecord* record, gfx::Bitmap& image) {
    gfx::DrawContext dc(image);
    // Only what can show is walked, and the walk is done before anything draws: a
    // control's drawing cannot change what is painted in this pass.
    gfx::Rect whole{0, 0, image.logicalWidth(), image.logicalHeight()};
    const std::vector<PluginRef> order = Refs(ControlsMeeting(*record->zorder, whole));
    for (const PluginRef& ref : order) {
        duPlugin* p = ref.get();
        if (!p || !IsPluginShown(p)) continue;
        gfx::Rect visible;
        GetVisibleRect(p, &visible);
        PaintPlugin(visible, dc, p);
        if (record->destroyed) return false;
    }
    return true;
}

void PaintWindow(WindowRecord* record, gfx::Bitmap* target) {
    if (!record || record->destroyed || !record->zorder) return;
    DispatchScope scope;
    record->cachedImage.reset();
    gfx::Rect client;
    if (!win::GetClientRect(record->hostWindow, &client) || client.IsEmpty()) return;
    // Device pixels at the display's density; a size it makes too large paints nothing.
    auto image = std::make_unique<gfx::Bitmap>();
    if (!image->ResetScaled(client.width(), client.height(), win::GetDisplayScale())) return;
    if (!PaintControls(record, *image)) return;
    record->cachedImage = std::move(image);
    const gfx::Bitmap& picture = *record->cachedImage;
    if (IsLayeredWindow(record->hostWindow)) {
        win::KillTimer(record->hostWindow, record->caretTimerId);
        PresentLayered(*record, picture);
        record->caretShown = false;
        // Only a caret that is shown blinks again; a hidden one stays hidden.
        if (record->caretWanted && record->caretImage && !record->caretSuspended) {
            win::SetTimer(record->hostWindow, record->caretTimerId, win::GetCaretBlinkTime());
        }
        return;
    }
    if (target) {
        gfx::DrawContext out(*target);
        out.Copy(client, picture, {0, 0});
        return;
    }
    win::WindowDC surface(record->hostWindow);
    if (surface) {
        gfx::DrawContext out(*surface.surface());
        out.Copy(client, picture, {0, 0});
    }
}

void InvalidateWholeWindow(WindowRecord* record) {
    if (!record || record->destroyed) return;
    if (IsLayeredWindow(record->hostWindow)) PaintWindow(record, nullptr);
    else win::InvalidateRect(record->hostWindow, nullptr, false);
}

int RepaintPlugin(WindowRecord* record, duPlugin* plugin) {
    if (!record || record->destroyed || !record->zorder || !IsPluginValid(plugin)) return 0;
    gfx::Rect area;
    GetVisibleRect(plugin, &area);
    if (area.IsEmpty()) return 0;
    const bool layered = IsLayeredWindow(record->hostWindow);
    // A repaint before the first full paint has no picture to merge into.
    if (layered && !record->cachedImage) return 0;
    gfx::Rect client;
    if (!win::GetClientRect(record->hostWindow, &client) || client.IsEmpty()) return 0;
    area = area.Intersect(client);
    if (area.IsEmpty()) return 0;
    DispatchScope scope;

    // What lies behind the control and what lies in front of it, each back to front.
    std::vector<duPlugin*> behind;
    std::vector<duPlugin*> front;
    for (duPlugin* p : ControlsMeeting(*record->zorder, area)) {
        if (p == plugin) continue;
        (ListedInFront(p, plugin, *record->zorder) ? front : behind).push_back(p);
    }

    // Only the changed rectangle is drawn: the image covers `area` and nothing else. On a
    // scaled display it covers the client area, with only `area` drawn, so that every edge
    // rounds to the device pixel a full paint gives it.
    const float scale = win::GetDisplayScale();
    const gfx::Rect imageArea = scale == 1.0f ? area : client;
    gfx::Bitmap image;
    if (!image.ResetScaled(imageArea.width(), imageArea.height(), scale)) return 0;
    const gfx::Point imageAt{imageArea.left, imageArea.top};
    const gfx::Rect whole = area.Offset(-imageAt.x, -imageAt.y);
    {
        gfx::DrawContext dc(image);
        PaintCollected(Refs(behind), area, imageAt, dc);
        if (IsPluginShown(plugin)) PaintPluginAt(area, dc, plugin, {-imageAt.x, -imageAt.y});
        PaintCollected(Refs(front), area, imageAt, dc);
    }
    if (record->destroyed) return 0;

    if (layered) {
        if (!record->cachedImage) return 0;
        {
            gfx::DrawContext cached(*record->cachedImage);
            cached.Clear(area);
            cached.AlphaBlend(area, image, whole);
        }
        PresentLayered(*record, *record->cachedImage);
        record->caretShown = false;
        return 1;
    }
    if (record->cachedImage) {
        gfx::DrawContext cached(*record->cachedImage);
        cached.Copy(area, image, {whole.left, whole.top});
    }
    win::WindowDC surface(record->hostWindow);
    if (surface) {
        win::HideCaret(record->hostWindow);
        gfx::DrawContext out(*surface.surface());
        out.Copy(area, image, {whole.left, whole.top});
        win::ShowCaret(record->hostWindow);
    }
    return 1;
}

void InvertCheckerPattern(gfx::Bitmap& picture, const gfx::Rect& rect) {
    const gfx::Rect r = gfx::ScaleRect(rect, picture.scale()).Intersect({0, 0, picture.width(), picture.height()});
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = picture.row(y);
        for (int x = r.left + ((r.left + y) & 1); x < r.right; x += 2) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            auto flip = [a](uint32_t c) { return (a - std::min(c, a)) & 0xFFu; };
            row[x] = (p & 0xFF000000u) | (flip((p >> 16) & 0xFFu) << 16) | (flip((p >> 8) & 0xFFu) << 8) |
                     flip(p & 0xFFu);
        }
    }
}

int PresentWithTracker(WindowRecord* record, const gfx::Rect& tracker) {
    if (!record || !record->cachedImage || !win::IsWindow(record->hostWindow)) return 0;
    gfx::Bitmap picture = *record->cachedImage;
    InvertCheckerPattern(picture, tracker);
    if (IsLayeredWindow(record->hostWindow)) {
        PresentLayered(*record, picture);
        return 1;
    }
    win::WindowDC surface(record->hostWindow);
    if (!surface) return 0;
    gfx::DrawContext out(*surface.surface());
    out.Copy({0, 0, picture.logicalWidth(), picture.logicalHeight()}, picture, {0, 0});
    return 1;
}

}  // namespace vexlo::ui
