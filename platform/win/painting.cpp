// Invalid regions and WM_PAINT, client surfaces, layered frames, window regions, and
// the frames the backend is given to show.
#include "platform/gfx/draw_context.h"
#include "platform/gfx/scale.h"
#include "platform/sync/thread.h"
#include "platform/win/detail/system_state.h"
#include "platform/win/window_api.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vexlo::win {

using detail::Current;
using detail::Lock;
using detail::SetLastErrorCode;
using detail::SystemState;
using detail::WindowData;

namespace {

// The client area in its own coordinates: origin 0,0 and the size of clientInWindow, used to clip
// invalid regions.
gfx::Rect ClientBounds(const WindowData& d) { return {0, 0, d.clientInWindow.width(), d.clientInWindow.height()}; }

// Pixels outside the window's region are not part of what the screen shows. The region
// and its offset are logical; the pixels are the frame's.
void MaskByRegion(gfx::Bitmap& pixels, const std::optional<gfx::Region>& region, gfx::Point regionOffset) {
    // With no region the whole frame stays as it is.
    if (!region) return;
    gfx::Region shape = *region;
    // The offset moves the region into the frame's coordinates; PresentSurface passes minus the
    // client's place in the window, and PresentLayered passes 0,0 because its frame starts at the
    // window origin.
    shape.Offset(regionOffset.x, regionOffset.y);
    // At scale 1 logical and pixel coordinates agree; otherwise the region's rectangles are
    // rebuilt in the frame's pixel coordinates.
    if (pixels.scale() != 1.0f) {
        const std::vector<gfx::Rect> rects = shape.Rects();
        shape = gfx::Region::FromRects(rects, pixels.scale(), pixels.scale());
    }
    for (int y = 0; y < pixels.height(); ++y) {
        uint32_t* row = pixels.row(y);
        for (int x = 0; x < pixels.width(); ++x) {
            // A pixel outside the shape becomes 0, fully transparent black.
            if (!shape.Contains(x, y)) row[x] = 0;
        }
    }
}

}  // namespace

namespace detail {

void SystemState::InvalidateLocked(WindowData& d, const gfx::Region* region, bool erase) {
    // Hidden and layered windows keep no update region; a layered window shows only what
    // UpdateLayeredWindow gave it.
    if (!IsShown(d) || (d.exStyle & WS_EX_LAYERED)) return;
    // A null region means the whole client area; any region is clipped to it, so an area wholly
    // outside adds nothing.
    gfx::Region add = region ? *region : gfx::Region(ClientBounds(d));
    add.Intersect(ClientBounds(d));
    if (add.IsEmpty()) return;
    d.update.Union(add);
    if (erase) d.erase = true;
    // The update region belongs to the window's own thread, which is woken when another thread
    // invalidated it.
    if (d.thread != sync::CurrentThreadId()) WakeThread(d.thread);
}

void SystemState::ResizeSurface(WindowData& d) {
    const int w = d.clientInWindow.width();
    const int h = d.clientInWindow.height();
    // Nothing changes when both the logical size and the display scale are unchanged, so the old
    // pixels stay.
    if (d.surface.logicalWidth() == w && d.surface.logicalHeight() == h && d.surface.scale() == scale) return;
    gfx::Bitmap next;
    // A size the display's density makes too large leaves the window without a surface.
    if (w > 0 && h > 0) next.ResetScaled(w, h, scale);
    const int cw = std::min(next.width(), d.surface.width());
    const int ch = std::min(next.height(), d.surface.height());
    // The overlapping top-left part of the old pixels is kept, row by row; with an empty new
    // surface nothing is copied and the window ends with no surface.
    for (int y = 0; y < ch && !next.empty(); ++y) std::copy_n(d.surface.row(y), cw, next.row(y));
    d.surface = std::move(next);
}

std::string SystemState::FrameNameOf(const WindowData& d) const {
    // A set frame name wins over one derived from the window text.
    if (!d.frameName.empty()) return d.frameName;
    std::string name;
    bool meaningful = false;
    for (char16_t c : d.text) {
        // ASCII letters, digits, '_', '-' and '.' are kept; any other character becomes '_', and
        // runs of such characters collapse to one. For "Save as…" this gives "Save_as_".
        if (c < 128 && (std::isalnum(static_cast<unsigned char>(c)) || c == u'_' || c == u'-' || c == u'.')) {
            name.push_back(static_cast<char>(c));
            meaningful = meaningful || std::isalnum(static_cast<unsigned char>(c));
        } else if (name.empty() || name.back() != '_') {
            name.push_back('_');
        }
        // The check follows the push, so a name never exceeds 48 characters.
        if (name.size() >= 48) break;
    }
    // A name with no letter or digit, such as "_" from "—", falls back to "w" and the slot plus
    // one, "w3" for slot 2.
    if (meaningful) return name;
    return "w" + std::to_string(d.handle.slot() + 1);
}

void SystemState::PresentSurface(WindowData& d) {
    // Layered windows, hidden windows and windows without a surface present nothing here.
    if (!IsShown(d) || (d.exStyle & WS_EX_LAYERED) || d.surface.empty()) return;
    // When the backend shows child windows, the child gets its own frame and any layered ancestor
    // is presented again as well.
    if (!IsTopLevel(d) && backend->ShowsChildWindows()) {
        backend->PresentChildFrame(d.handle, d.surface);
        PresentLayeredRootOf(d);
        return;
    }
    if (LayeredRootOf(d)) {
        // Its pixels are part of the layered window's frame.
        PresentLayeredRootOf(d);
        return;
    }
    // A copy, so masking and the caret never touch the stored surface.
    gfx::Bitmap frame = d.surface;
    // The region is in window coordinates, the surface in client coordinates.
    MaskByRegion(frame, d.region, {-d.clientInWindow.left, -d.clientInWindow.top});
    if (caret.window == d.handle && CaretOnNow()) {
        // The system caret inverts what lies under it.
        const gfx::Rect r =
            gfx::ScaleRect(gfx::Rect::FromXYWH(caret.pos.x, caret.pos.y, caret.width, caret.height), frame.scale())
                .Intersect({0, 0, frame.width(), frame.height()});
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                const uint32_t p = frame.pixel(x, y);
                const uint32_t a = gfx::AlphaOf(p);
                // Each colour channel c becomes a - c and alpha stays: opaque white 0xFFFFFFFF
                // becomes 0xFF000000.
                frame.set_pixel(x, y, (a << 24) | ((a << 16 | a << 8 | a) - (p & 0x00FFFFFF)));
            }
        }
    }
    FrameInfo info;
    info.window = d.handle;
    info.kind = FrameKind::Paint;
    info.name = FrameNameOf(d);
    info.screenRect = ClientScreenRect(d);
    info.timeMs = backend->NowMs();
    backend->PresentFrame(info, frame);
}

void SystemState::PresentLayered(WindowData& d) {
    // Nothing is shown until UpdateLayeredWindow has stored a frame.
    if (!IsShown(d) || !d.layeredPresented) return;
    FrameInfo info;
    info.window = d.handle;
    info.kind = FrameKind::Layered;
    info.name = FrameNameOf(d);
    const gfx::Point origin = WindowOrigin(d);
    // The frame covers the whole window at its origin, sized by the stored bitmap's logical size.
    info.screenRect = gfx::Rect::FromXYWH(origin.x, origin.y, d.layered.logicalWidth(), d.layered.logicalHeight());
    info.timeMs = backend->NowMs();
    // Only a region or a shown child needs a composed copy; otherwise the stored bitmap goes to
    // the backend directly.
    if (d.region || HasShownChild(d)) {
        gfx::Bitmap frame = LayeredFrameWithChildren(d);
        MaskByRegion(frame, d.region, {0, 0});
        backend->PresentFrame(info, frame);
    } else {
        backend->PresentFrame(info, d.layered);
    }
}

}  // namespace detail

bool InvalidateRect(Window window, const gfx::Rect* rect, bool erase) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    WindowData* d = s->Find(window);
    if (!d) return false;
    // A null rect stands for the whole client area.
    if (rect) {
        const gfx::Region r(*rect);
        s->InvalidateLocked(*d, &r, erase);
    } else {
        s->InvalidateLocked(*d, nullptr, erase);
    }
    return true;
}

bool InvalidateRgn(Window window, const gfx::Region* region, bool erase) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    WindowData* d = s->Find(window);
    if (!d) return false;
    s->InvalidateLocked(*d, region, erase);
    return true;
}

bool ValidateRect(Window window, const gfx::Rect* rect) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    WindowData* d = s->Find(window);
    if (!d) return false;
    if (rect) {
        d->update.Subtract(*rect);
    } else {
        d->update.Clear();
    }
    // The pending erase is dropped only when no invalid area is left.
    if (d->update.IsEmpty()) d->erase = false;
    return true;
}

bool GetUpdateRect(Window window, gfx::Rect* rect, bool /*erase*/) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    const WindowData* d = s->Find(window);
    if (!d) return false;
    // Only the bounding box is given; the erase argument is ignored and nothing is validated.
    if (rect) *rect = d->update.Bounds();
    // True while some area awaits painting.
    return !d->update.IsEmpty();
}

bool UpdateWindow(Window window) {
    SystemState* s = Current();
    if (!s) return false;
    Lock lock(s->mutex);
    const WindowData* d = s->Find(window);
    if (!d) return false;
    // WM_PAINT is sent at once, not posted, and only for a shown window with pending updates.
    if (!d->update.IsEmpty() && s->IsShown(*d)) s->Send(lock, window, WM_PAINT, 0, 0);
    return true;
}

gfx::Bitmap* BeginPaint(Window window, PaintStruct* paint) {
    SystemState* s = Current();
    if (!s || !paint) return nullptr;
    Lock lock(s->mutex);
    WindowData* d = s->Find(window);
    if (!d) return nullptr;
    paint->clip = d->update;
    paint->paint = d->update.Bounds();
    const bool erase = d->erase;
    // The region is taken and cleared before painting, so invalidations made while painting gather
    // for the next WM_PAINT.
    d->update.Clear();
    d->erase = false;
    d->inPaint = true;
    // paintClip holds the region only during WM_ERASEBKGND and is cleared afterwards.
    d->paintClip = paint->clip;
    paint->erase = false;
    if (erase) {
        const intptr_t erased = s->Send(lock, window, WM_ERASEBKGND, reinterpret_cast<uintptr_t>(&d->surface), 0);
        // Send is given the lock and the handler may destroy the window, so the record is looked
        // up again.
        if ((d = s->Find(window)) == nullptr) return nullptr;
        // A handler returning 0 did not erase, so the painter is told to erase.
        paint->erase = erased == 0;
    }
    d->paintClip.Clear();
    paint->surface = &d->surface;
    return paint->surface;
}

bool EndPaint(Window window, const PaintStruct* /*paint*/) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    WindowData* d = s->Find(window);
    if (!d) return false;
    d->inPaint = false;
    // Whatever was drawn between BeginPaint and EndPaint is presented once here.
    s->PresentSurface(*d);
    return true;
}

gfx::Bitmap* GetDC(Window window) {
    SystemState* s = Current();
    if (!s) return nullptr;
    std::lock_guard lock(s->mutex);
    WindowData* d = s->Find(window);
    // The pointer is the window's own surface, valid while the window and its size last.
    return d ? &d->surface : nullptr;
}

bool ReleaseDC(Window window, gfx::Bitmap* surface) {
    SystemState* s = Current();
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    WindowData* d = s->Find(window);
    // Only the surface handed out for this window is accepted, and releasing it presents it.
    if (!d || surface != &d->surface) return false;
    s->PresentSurface(*d);
    return true;
}

bool UpdateLayeredWindow(Window window, const gfx::Point* destination, const gfx::Size* size,
                         const gfx::Bitmap* source, const gfx::Point* sourcePoint, uint32_t colorKey,
                         const BlendFunction* blend, uint32_t flags) {
    SystemState* s = Current();
    if (!s) return false;
    Lock lock(s->mutex);
    WindowData* d = s->FindAlive(window);
    // Only the window's own thread may update a layered window; an unknown handle and a wrong
    // style or thread give different error codes.
    if (!d || !(d->exStyle & WS_EX_LAYERED) || d->thread != sync::CurrentThreadId()) {
        SetLastErrorCode(d ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // Without a size the window keeps its current size.
    const gfx::Size newSize = size ? *size : gfx::Size{d->rect.width(), d->rect.height()};
    if (newSize.width < 0 || newSize.height < 0) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return false;
    }
    gfx::Bitmap frame;
    gfx::Bitmap rescaled;
    if (source) {
        const gfx::Point from = sourcePoint ? *sourcePoint : gfx::Point{};
        const gfx::Rect wanted = gfx::Rect::FromXYWH(from.x, from.y, newSize.width, newSize.height);
        // The wanted rectangle must lie inside the source's logical bounds; a zero width or height
        // leaves frame empty, so no pixels are copied.
        if (from.x < 0 || from.y < 0 ||
            !gfx::Rect{0, 0, source->logicalWidth(), source->logicalHeight()}.Contains(wanted) ||
            (newSize.width > 0 && newSize.height > 0 && !frame.ResetScaled(newSize.width, newSize.height, s->scale))) {
            SetLastErrorCode(ERROR_INVALID_PARAMETER);
            return false;
        }
        // Rescaling happens only when there is a frame to fill.
        if (source->scale() != s->scale && !frame.empty()) {
            // A picture made for another density: brought to the display's.
            if (!rescaled.ResetScaled(source->logicalWidth(), source->logicalHeight(), s->scale)) {
                SetLastErrorCode(ERROR_INVALID_PARAMETER);
                return false;
            }
            gfx::DrawContext(rescaled).AlphaBlend(0, 0, *source);
            source = &rescaled;
        }
        const uint32_t constant = blend ? blend->sourceConstantAlpha : 255u;
        // Per-pixel alpha needs both AC_SRC_ALPHA in the blend and ULW_ALPHA in the flags.
        const bool perPixel = blend && (blend->alphaFormat & AC_SRC_ALPHA) && (flags & ULW_ALPHA);
        // The key holds red in its low byte, then green, then blue.
        const uint32_t keyR = colorKey & 0xFF, keyG = (colorKey >> 8) & 0xFF, keyB = (colorKey >> 16) & 0xFF;
        // Rounded c*a/255: for c 200 and a 128, (25600+127)/255 gives 100.
        auto scale = [](uint32_t c, uint32_t a) { return (c * a + 127) / 255; };
        // The library's every frame: per-pixel alpha, no key, full constant alpha. The
        // pixels are taken as they are, a row at a time.
        const bool asIs = perPixel && !(flags & (ULW_COLORKEY | ULW_OPAQUE)) && constant == 255;
        // In the source's pixels; rounding may leave the frame's last column or row past it.
        const int fromX = gfx::ScaleEdge(from.x, s->scale);
        const int fromY = gfx::ScaleEdge(from.y, s->scale);
        // Rows and columns are clamped to what the source has past the starting pixel.
        const int rows = std::min(frame.height(), source->height() - fromY);
        const int columns = std::min(frame.width(), source->width() - fromX);
        for (int y = 0; asIs && y < rows; ++y) {
            std::memcpy(frame.row(y), source->row(fromY + y) + fromX, static_cast<size_t>(columns) * 4);
        }
        for (int y = 0; !asIs && y < rows; ++y) {
            const uint32_t* in = source->row(fromY + y) + fromX;
            uint32_t* out = frame.row(y);
            for (int x = 0; x < columns; ++x) {
                uint32_t p = in[x];
                // A pixel matching the key in all three colours becomes fully transparent.
                if ((flags & ULW_COLORKEY) && gfx::RedOf(p) == keyR && gfx::GreenOf(p) == keyG && gfx::BlueOf(p) == keyB) {
                    out[x] = 0;
                    continue;
                }
                // Without per-pixel alpha, or with ULW_OPAQUE, the pixel's own alpha is ignored
                // and set to 255.
                if (!perPixel || (flags & ULW_OPAQUE)) p |= 0xFF000000u;
                // Constant alpha scales all four channels, keeping colours premultiplied by the
                // new alpha.
                if ((flags & ULW_ALPHA) && constant != 255) {
                    p = (scale(gfx::AlphaOf(p), constant) << 24) | (scale(gfx::RedOf(p), constant) << 16) |
                        (scale(gfx::GreenOf(p), constant) << 8) | scale(gfx::BlueOf(p), constant);
                }
                out[x] = p;
            }
        }
    }
    const bool move = destination && (destination->x != d->rect.left || destination->y != d->rect.top);
    const bool resize = newSize.width != d->rect.width() || newSize.height != d->rect.height();
    // A new frame replaces the stored one; a resize without a source drops it, and nothing shows
    // until a frame of the new size arrives.
    if (source) {
        d->layered = std::move(frame);
        d->layeredPresented = true;
    } else if (resize) {
        d->layered = gfx::Bitmap{};
        d->layeredPresented = false;
    }
    if (move || resize) {
                const gfx::Point at = destination ? *destination : gfx::Point{d->rect.left, d->rect.top};
        // The move or resize goes through the normal window position path, with the flags leaving
        // out whatever did not change.
        s->SetWindowPosLocked(lock, window, Window{}, at.x, at.y, newSize.width, newSize.height,
                              SWP_NOZORDER | SWP_NOACTIVATE | (move ? 0 : SWP_NOMOVE) | (resize ? 0 : SWP_NOSIZE));
        // A move alone presents the frame again; a new size waits for its own frame.
        if (resize && source && (d = s->Find(window)) != nullptr) s->PresentLayered(*d);
        return true;
    }
    // With no move or resize, a new frame is presented here and a call with no source presents
    // nothing.
    if (source) s->PresentLayered(*d);
    return true;
}

int SetWindowRgn(Window window, std::optional<gfx::Region> region, bool redraw) {
    SystemState* s = Current();
    if (!s) return 0;
    std::lock_guard lock(s->mutex);
    WindowData* d = s->Find(window);
    if (!d) return 0;
    // The region is taken over; an empty optional removes it.
    d->region = std::move(region);
    s->SyncNative(*d);
    // A changed shape may change which window lies under the cursor.
    s->NoteCursorMaybeMoved();
    if (redraw && s->IsShown(*d)) {
        // A layered window shows its stored frame again under the new shape; others repaint their
        // whole client area with erase.
        if (d->exStyle & WS_EX_LAYERED) {
            s->PresentLayered(*d);
        } else {
            s->InvalidateLocked(*d, nullptr, true);
        }
    }
    return 1;
}

int GetWindowRgn(Window window, gfx::Region* region) {
    SystemState* s = Current();
    if (!s) return 0;
    std::lock_guard lock(s->mutex);
    const WindowData* d = s->Find(window);
    // Zero both for an unknown window and for one with no region.
    if (!d || !d->region) return 0;
    if (region) *region = *d->region;
    return 1;
}

gfx::Bitmap GetLayeredFrame(Window window) {
    SystemState* s = Current();
    if (!s) return {};
    std::lock_guard lock(s->mutex);
    const WindowData* d = s->Find(window);
    // A copy of the stored frame, empty until one has been presented.
    return d && d->layeredPresented ? d->layered : gfx::Bitmap{};
}

}  // namespace vexlo::win
