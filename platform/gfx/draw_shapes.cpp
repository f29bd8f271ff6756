/*
 * Draws lines, rectangles, ellipses and pies for DrawContext with cairo. Each method first returns
 * early on a transparent color, a bad size or a non-finite or huge coordinate. It then builds a
 * short-lived CairoCanvas over the target bitmap, clipped to the device clip and set to the scale
 * and origin of the state. It sets the source color or pen, builds a path, and strokes or fills
 * it. The canvas's destructor flushes the surface, so its pixels are in the bitmap once the method
 * returns. Strokes are shifted half a pixel so that they fall on pixel centres, while fills use
 * pixel edges.
 */
#include "platform/gfx/draw_context.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace vexlo::gfx {

namespace {

// These deleters let the canvas's unique_ptrs release the cairo surface and context when the
// canvas goes out of scope.
struct CairoSurfaceDestroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDestroy {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// A cairo context on the target with the clip, origin and smoothing of a DrawContext.
class CairoCanvas {
public:
    // If the bitmap or clip is empty, or cairo reports a failure, cr_ stays null and the canvas
    // tests false, so callers return without drawing.
    CairoCanvas(Bitmap& target, const Region& clip, Point origin, Smoothing smoothing) : scale_(target.scale()) {
        if (target.empty() || clip.IsEmpty()) return;
        surface_.reset(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(target.data()),
                                                           CAIRO_FORMAT_ARGB32, target.width(), target.height(),
                                                           target.stride()));
        if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) return;
        cr_.reset(cairo_create(surface_.get()));
        if (cairo_status(cr_.get()) != CAIRO_STATUS_SUCCESS) {
            cr_.reset();
            return;
        }
        // The clip rectangles are in device pixels, so they are applied before cairo_scale; set
        // after it, they would be scaled as well.
        for (const Rect& r : clip.Rects()) cairo_rectangle(cr_.get(), r.left, r.top, r.width(), r.height());
        cairo_clip(cr_.get());
        if (scale_ != 1.0f) cairo_scale(cr_.get(), scale_, scale_);
        // The translation comes after the scale, so the origin is in logical units: at scale 2 an
        // origin x of 10 moves the drawing 20 device pixels.
        cairo_translate(cr_.get(), origin.x, origin.y);
        cairo_set_antialias(cr_.get(), smoothing == Smoothing::kNone ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
        cairo_set_fill_rule(cr_.get(), CAIRO_FILL_RULE_WINDING);
    }
    // The context is released first and the surface is then flushed, so cairo's pending writes
    // reach the bitmap's memory before the surface itself is destroyed.
    ~CairoCanvas() {
        cr_.reset();
        if (surface_) cairo_surface_flush(surface_.get());
    }
    cairo_t* get() const { return cr_.get(); }
    float scale() const { return scale_; }
    explicit operator bool() const { return cr_ != nullptr; }

private:
    float scale_ = 1.0f;
    std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy> surface_;
    std::unique_ptr<cairo_t, CairoDestroy> cr_;
};

void SetColor(cairo_t* cr, Argb c) {
    cairo_set_source_rgba(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0, AlphaOf(c) / 255.0);
}

// Pens never get thinner than one pixel (a zero width draws the thinnest line).
double PenWidth(const Pen& pen) { return std::isfinite(pen.width) ? std::max(1.0, double{pen.width}) : 1.0; }

// Dash patterns are in pen widths, as GDI+'s are. On a scaled target a pen covers a whole
// number of device pixels (a 1-pixel border is 2 pixels at 2 and at 1.5), so borders stay
// sharp and equal on every side.
void SetStroke(const CairoCanvas& canvas, const Pen& pen) {
    cairo_t* cr = canvas.get();
    double w = PenWidth(pen);
    // Example: a pen of width 3 at scale 1.25 gives 3.75, which rounds to 4 device pixels, or 3.2
    // in logical units.
    if (canvas.scale() != 1.0f) w = std::max(1.0, std::round(w * canvas.scale())) / canvas.scale();
    SetColor(cr, pen.color);
    cairo_set_line_width(cr, w);
    // With butt caps a stroke ends exactly where its path ends, and DrawLine lengthens its path to
    // cover the end pixels.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    std::vector<double> pattern;
    switch (pen.dash) {
        case DashStyle::kDash: pattern = {3, 1}; break;
        case DashStyle::kDot: pattern = {1, 1}; break;
        case DashStyle::kDashDot: pattern = {3, 1, 1, 1}; break;
        case DashStyle::kDashDotDot: pattern = {3, 1, 1, 1, 1, 1}; break;
        case DashStyle::kSolid: break;
    }
    // Dash lengths scale with the pen, so kDash with a 2-wide pen is 6 on and 2 off. A solid pen
    // leaves the pattern empty, and a count of 0 turns dashing off.
    for (double& length : pattern) length *= w;
    cairo_set_dash(cr, pattern.data(), static_cast<int>(pattern.size()), 0);
}

// cairo's fixed-point coordinates hold about ±8 million; larger values are refused.
bool Finite(std::initializer_list<float> values) {
    // NaN, infinities and magnitudes of 4e6 or more make the caller draw nothing; at scale 2, 4e6
    // is already 8e6 device units.
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v) && std::fabs(v) < 4e6f; });
}

// Appends an elliptic arc in the ellipse inscribed in (x, y, w, h). Angles are true
// angles (degrees, clockwise on screen); they are turned into the ellipse's parameter.
void EllipseArc(cairo_t* cr, double x, double y, double w, double h, double start, double sweep) {
    // The parameter t is the angle whose point (rx cos t, ry sin t) lies on the ray at the true
    // angle. Example: with rx 100 and ry 50, 45° gives atan2(70.7, 35.4), about 63.4°, and the
    // point (44.7, 44.7).
    const double rx = w / 2, ry = h / 2;
    const double cx = x + rx, cy = y + ry;
    auto parameter = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180.0;
        return std::atan2(std::sin(a) * rx, std::cos(a) * ry);
    };
    double t0, t1;
    // atan2 maps start + 360 back onto start, which would give an empty arc, so a full turn is
    // added to t0 instead.
    if (std::fabs(sweep) >= 360.0) {
        t0 = parameter(start);
        t1 = t0 + (sweep > 0 ? 2 : -2) * std::numbers::pi;
    } else {
        t0 = parameter(start);
        t1 = parameter(start + sweep);
        // The end parameter is unwrapped until t1 - t0 has the sign of the sweep.
        if (sweep > 0) {
            while (t1 < t0) t1 += 2 * std::numbers::pi;
        } else {
            while (t1 > t0) t1 -= 2 * std::numbers::pi;
        }
    }
    // The ellipse scale applies only while the path is built. After the restore the stroke uses
    // the canvas matrix, so the pen width is not squeezed by the ellipse's shape.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The floor of 1e-6 keeps the matrix invertible when a radius rounds to zero.
    cairo_scale(cr, std::max(rx, 1e-6), std::max(ry, 1e-6));
    if (sweep >= 0) {
        cairo_arc(cr, 0, 0, 1, t0, t1);
    } else {
        cairo_arc_negative(cr, 0, 0, 1, t0, t1);
    }
    cairo_restore(cr);
}

}  // namespace

void DrawContext::DrawLine(const Pen& pen, float x1, float y1, float x2, float y2) {
    if (AlphaOf(pen.color) == 0 || !Finite({x1, y1, x2, y2, pen.width})) return;
    CairoCanvas canvas(*target_, DeviceClip(), state_.origin, state_.smoothing);
    if (!canvas) return;
    cairo_t* cr = canvas.get();
    SetStroke(canvas, pen);
    // The end points name pixel centres; the stroke runs from the outer edge of the first
    // pixel to the outer edge of the last one, so that both are covered.
    const double dx = double{x2} - x1, dy = double{y2} - y1;
    const double length = std::hypot(dx, dy);
    // A zero-length line is stretched half a pixel each way horizontally, so it covers one pixel.
    // Example: (0,0) to (10,0) strokes from x 0 to 11 at y 0.5, which covers pixels 0 to 10.
    const double ex = length > 0 ? dx / length * 0.5 : 0.5;
    const double ey = length > 0 ? dy / length * 0.5 : 0.0;
    cairo_move_to(cr, x1 + 0.5 - ex, y1 + 0.5 - ey);
    cairo_line_to(cr, x2 + 0.5 + ex, y2 + 0.5 + ey);
    cairo_stroke(cr);
}

void DrawContext::DrawRectangle(const Pen& pen, float x, float y, float width, float height) {
    // A zero width or height is allowed and draws a straight line; a negative one draws nothing.
    // With a 1-pixel pen, (0,0,10,10) outlines pixels 0 through 10.
    if (AlphaOf(pen.color) == 0 || width < 0 || height < 0 || !Finite({x, y, width, height, pen.width})) return;
    CairoCanvas canvas(*target_, DeviceClip(), state_.origin, state_.smoothing);
    if (!canvas) return;
    cairo_t* cr = canvas.get();
    SetStroke(canvas, pen);
    cairo_rectangle(cr, x + 0.5, y + 0.5, width, height);
    cairo_stroke(cr);
}

void DrawContext::FillRectangle(Argb color, float x, float y, float width, float height) {
    // Fills use pixel edges with no half-pixel shift: (0,0,10,10) fills pixels 0 through 9.
    if (AlphaOf(color) == 0 || width <= 0 || height <= 0 || !Finite({x, y, width, height})) return;
    CairoCanvas canvas(*target_, DeviceClip(), state_.origin, state_.smoothing);
    if (!canvas) return;
    cairo_t* cr = canvas.get();
    SetColor(cr, color);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

void DrawContext::DrawEllipse(const Pen& pen, float x, float y, float width, float height) {
    if (AlphaOf(pen.color) == 0 || width <= 0 || height <= 0 || !Finite({x, y, width, height, pen.width})) return;
    CairoCanvas canvas(*target_, DeviceClip(), state_.origin, state_.smoothing);
    if (!canvas) return;
    cairo_t* cr = canvas.get();
    SetStroke(canvas, pen);
    // cairo_arc joins any current point to the arc's start with a line, so a fresh sub-path is
    // begun first.
    cairo_new_sub_path(cr);
    EllipseArc(cr, x + 0.5, y + 0.5, width, height, 0, 360);
    cairo_close_path(cr);
    cairo_stroke(cr);
}

void DrawContext::FillEllipse(Argb color, float x, float y, float width, float height) {
    if (AlphaOf(color) == 0 || width <= 0 || height <= 0 || !Finite({x, y, width, height})) return;
    CairoCanvas canvas(*target_, DeviceClip(), state_.origin, state_.smoothing);
    if (!canvas) return;
    cairo_t* cr = canvas.get();
    SetColor(cr, color);
    cairo_new_sub_path(cr);
    EllipseArc(cr, x, y, width, height, 0, 360);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void DrawContext::FillPie(Argb color, float x, float y, float width, float height, float startAngle,
                          float sweepAngle) {
    // A sweep of zero draws nothing, and a sweep of 360° or more in either direction fills the
    // whole ellipse.
    if (AlphaOf(color) == 0 || width <= 0 || height <= 0 || sweepAngle == 0 ||
        !Finite({x, y, width, height, startAngle, sweepAngle})) {
        return;
    }
    CairoCanvas canvas(*target_, DeviceClip(), state_.origin, state_.smoothing);
    if (!canvas) return;
    cairo_t* cr = canvas.get();
    SetColor(cr, color);
    // The path starts at the centre. The arc adds the edge from the centre to the arc's start, and
    // close_path closes the wedge back to the centre.
    cairo_move_to(cr, x + width / 2.0, y + height / 2.0);
    EllipseArc(cr, x, y, width, height, startAngle, sweepAngle);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void DrawContext::DrawPie(const Pen& pen, float x, float y, float width, float height, float startAngle,
                          float sweepAngle) {
    if (AlphaOf(pen.color) == 0 || width <= 0 || height <= 0 || sweepAngle == 0 ||
        !Finite({x, y, width, height, startAngle, sweepAngle, pen.width})) {
        return;
    }
    CairoCanvas canvas(*target_, DeviceClip(), state_.origin, state_.smoothing);
    if (!canvas) return;
    cairo_t* cr = canvas.get();
    SetStroke(canvas, pen);
    cairo_move_to(cr, x + 0.5 + width / 2.0, y + 0.5 + height / 2.0);
    EllipseArc(cr, x + 0.5, y + 0.5, width, height, startAngle, sweepAngle);
    cairo_close_path(cr);
    cairo_stroke(cr);
}

}  // namespace vexlo::gfx
