// Draws the pictures of our skins with cairo and writes them as 32-bit PNG files with
// alpha:
//   skin-art <output folder>             the updater's four pictures
//   skin-art --gallery <output folder>   the control gallery's pictures
//
// The sizes and cells are fixed by the skin descriptions; the look is light and flat with
// a blue accent.
#include "platform/gfx/bitmap.h"
#include "platform/image/png_codec.h"

#include <cairo.h>
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Surface {
    explicit Surface(int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface)) {}
    ~Surface() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    // Through our own encoder, which always writes RGBA: cairo's would drop the alpha
    // channel of a picture that happens to be opaque, and every skin picture carries one.
    bool Write(const std::string& path) {
        cairo_surface_flush(surface);
        const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        vexlo::gfx::Bitmap pixels(w, h);
        if (!data || pixels.empty()) return false;
        for (int y = 0; y < h; ++y) {
            std::memcpy(pixels.row(y), data + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(w) * 4);
        }
        return vexlo::image::WritePngFile(pixels, path);
    }
    cairo_surface_t* surface;
    cairo_t* cr;
};

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// 16 x 16: a blue rounded square with a white downward arrow over a tray line.
bool DrawLogo(const std::string& path) {
    Surface s(16, 16);
    cairo_t* cr = s.cr;
    RoundedRect(cr, 0.5, 0.5, 15, 15, 3.5);
    cairo_set_source_rgb(cr, 14 / 255.0, 151 / 255.0, 230 / 255.0);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 8, 3.5);
    cairo_line_to(cr, 8, 10);
    cairo_move_to(cr, 5, 7.2);
    cairo_line_to(cr, 8, 10.2);
    cairo_line_to(cr, 11, 7.2);
    cairo_stroke(cr);
    cairo_move_to(cr, 4, 12.6);
    cairo_line_to(cr, 12, 12.6);
    cairo_stroke(cr);
    return s.Write(path);
}

// 23 x 11: two 11 x 11 crosses, grey at x 0 (normal) and dark on a soft disc at x 12 (highlighted).
bool DrawClose(const std::string& path) {
    Surface s(23, 11);
    cairo_t* cr = s.cr;
    auto cross = [&](double ox, double r, double g, double b) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_set_line_width(cr, 1.4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, ox + 3, 3);
        cairo_line_to(cr, ox + 8, 8);
        cairo_move_to(cr, ox + 8, 3);
        cairo_line_to(cr, ox + 3, 8);
        cairo_stroke(cr);
    };
    cross(0, 0.55, 0.57, 0.60);
    cairo_arc(cr, 12 + 5.5, 5.5, 5.5, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.85, 0.20, 0.18, 0.95);
    cairo_fill(cr);
    cross(12, 1, 1, 1);
    return s.Write(path);
}

// 21 x 15: the card frame for nine-grid stretching with 6-pixel margins: a faint shadow
// in the outer pixel, a grey hairline border and a white body with rounded corners.
bool DrawBox(const std::string& path) {
    Surface s(21, 15);
    cairo_t* cr = s.cr;
    RoundedRect(cr, 0, 0, 21, 15, 5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.10);
    cairo_fill(cr);
    RoundedRect(cr, 1, 1, 19, 13, 4);
    cairo_set_source_rgb(cr, 0.78, 0.80, 0.83);
    cairo_fill(cr);
    RoundedRect(cr, 2, 2, 17, 11, 3);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // A thin accent line along the top edge of the body.
    cairo_rectangle(cr, 4, 2, 13, 1);
    cairo_set_source_rgba(cr, 14 / 255.0, 151 / 255.0, 230 / 255.0, 0.55);
    cairo_fill(cr);
    return s.Write(path);
}

// 306 x 29: three 102 x 29 cells: normal (white), over (light blue), pressed (blue-grey).
bool DrawMenuItem(const std::string& path) {
    Surface s(306, 29);
    cairo_t* cr = s.cr;
    const double fills[3][3] = {{1, 1, 1}, {0.89, 0.95, 0.99}, {0.80, 0.89, 0.97}};
    for (int cell = 0; cell < 3; ++cell) {
        cairo_rectangle(cr, cell * 102, 0, 102, 29);
        cairo_set_source_rgb(cr, fills[cell][0], fills[cell][1], fills[cell][2]);
        cairo_fill(cr);
        if (cell > 0) {
            RoundedRect(cr, cell * 102 + 2.5, 2.5, 97, 24, 2);
            cairo_set_source_rgba(cr, 14 / 255.0, 151 / 255.0, 230 / 255.0, cell == 1 ? 0.35 : 0.6);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
    return s.Write(path);
}


// ---- The control gallery ----

struct Rgb {
    double r, g, b;
};
constexpr Rgb Hex(unsigned v) { return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }
void Source(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

constexpr Rgb kAccent = Hex(0x2F6FED), kAccentOver = Hex(0x2A63D4), kAccentPress = Hex(0x2457BD);
constexpr Rgb kLine = Hex(0xC9D1DC), kLineOver = Hex(0x9AA8BA), kMuted = Hex(0xB8C4D9);

// 32 x 32, nine-grid with 12-pixel parts: a white card with a hairline border and a soft
// shadow under it.
bool DrawGalleryCard(const std::string& path) {
    Surface s(32, 32);
    cairo_t* cr = s.cr;
    for (int i = 3; i >= 1; --i) {
        RoundedRect(cr, 3 - i + 0.5, 3 - i + 1.5, 26 + 2 * i - 1, 26 + 2 * i - 2, 8 + i);
        cairo_set_source_rgba(cr, 0.06, 0.09, 0.16, 0.035 * (4 - i));
        cairo_fill(cr);
    }
    RoundedRect(cr, 3.5, 3.5, 25, 25, 8);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    Source(cr, Hex(0xDDE3EA));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return s.Write(path);
}

// Five 24 x 30 cells (normal, over, press, disable, focus) of a rounded button, for
// nine-grid stretching with 8-pixel parts. The focus cell is the normal one with a ring
// that shows on any background: white inside a filled button, the accent round a plain one.
bool DrawButtonCells(const std::string& path, bool filled) {
    Surface s(120, 30);
    cairo_t* cr = s.cr;
    const Rgb fills[5] = {kAccent, kAccentOver, kAccentPress, kMuted, kAccent};
    const Rgb plain[5] = {Hex(0xFFFFFF), Hex(0xF3F6FA), Hex(0xE6EBF2), Hex(0xF5F6F8), Hex(0xFFFFFF)};
    const Rgb borders[5] = {kLine, kLineOver, kLineOver, Hex(0xE1E5EA), kAccent};
    for (int cell = 0; cell < 5; ++cell) {
        const double x = cell * 24;
        const bool focus = cell == 4;
        RoundedRect(cr, x + 0.5, 0.5, 23, 29, 6);
        Source(cr, filled ? fills[cell] : plain[cell]);
        if (filled) {
            cairo_fill(cr);
        } else {
            cairo_fill_preserve(cr);
            Source(cr, borders[cell]);
            cairo_set_line_width(cr, focus ? 2 : 1);
            cairo_stroke(cr);
        }
        if (focus && filled) {
            RoundedRect(cr, x + 2.5, 2.5, 19, 25, 4);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    }
    return s.Write(path);
}

// Eight 18 x 18 cells: unchecked normal, over, press, then checked normal, over, press,
// then the focus looks: unchecked with a heavy accent ring, checked with a white ring inside.
bool DrawToggleCells(const std::string& path, bool round) {
    Surface s(144, 18);
    cairo_t* cr = s.cr;
    auto shape = [&](double x, double inset) {
        if (round) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + 9, 9, 8 - inset, 0, 2 * M_PI);
        } else {
            RoundedRect(cr, x + 1 + inset, 1 + inset, 16 - 2 * inset, 16 - 2 * inset, 4);
        }
    };
    auto mark = [&](double x) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        if (round) {
            cairo_arc(cr, x + 9, 9, 3.4, 0, 2 * M_PI);
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, 2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_move_to(cr, x + 5, 9.2);
            cairo_line_to(cr, x + 8, 12);
            cairo_line_to(cr, x + 13, 6);
            cairo_stroke(cr);
        }
    };
    const Rgb ring[3] = {kLine, kAccent, kAccentPress};
    const Rgb body[3] = {Hex(0xFFFFFF), Hex(0xF0F5FF), Hex(0xE3ECFD)};
    const Rgb checked[3] = {kAccent, kAccentOver, kAccentPress};
    for (int cell = 0; cell < 6; ++cell) {
        const double x = cell * 18;
        const int look = cell % 3;
        cairo_set_line_width(cr, 1.2);
        if (cell < 3) {
            shape(x, 0.1);
            Source(cr, body[look]);
            cairo_fill_preserve(cr);
            Source(cr, ring[look]);
            cairo_stroke(cr);
            continue;
        }
        shape(x, 0);
        Source(cr, checked[look]);
        cairo_fill(cr);
        mark(x);
    }
    // Focus, unchecked.
    shape(6 * 18, 0.6);
    Source(cr, Hex(0xFFFFFF));
    cairo_fill_preserve(cr);
    Source(cr, kAccent);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // Focus, checked.
    shape(7 * 18, 0);
    Source(cr, kAccentPress);
    cairo_fill(cr);
    shape(7 * 18, 1.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    mark(7 * 18);
    return s.Write(path);
}

// 16 x 16 icons drawn with a 1.6-pixel pen in the given colour.
bool DrawIcon(const std::string& path, char kind, Rgb colour) {
    Surface s(16, 16);
    cairo_t* cr = s.cr;
    Source(cr, colour);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (kind) {
        case 'd':  // download arrow over a tray
            cairo_move_to(cr, 8, 2.5);
            cairo_line_to(cr, 8, 10);
            cairo_move_to(cr, 4.5, 6.8);
            cairo_line_to(cr, 8, 10.3);
            cairo_line_to(cr, 11.5, 6.8);
            cairo_move_to(cr, 3, 13.2);
            cairo_line_to(cr, 13, 13.2);
            cairo_stroke(cr);
            break;
        case 's':  // five-pointed star
            for (int i = 0; i < 10; ++i) {
                const double r = i % 2 ? 3.2 : 7;
                const double a = -M_PI / 2 + i * M_PI / 5;
                const double px = 8 + r * std::cos(a), py = 8.6 + r * std::sin(a);
                i ? cairo_line_to(cr, px, py) : cairo_move_to(cr, px, py);
            }
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case 'g':  // gear-like settings dot ring
            cairo_arc(cr, 8, 8, 5, 0, 2 * M_PI);
            cairo_stroke(cr);
            cairo_arc(cr, 8, 8, 1.8, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        default:  // 'b': a filled badge dot with a white rim
            cairo_arc(cr, 8, 8, 5, 0, 2 * M_PI);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            break;
    }
    return s.Write(path);
}

// 24 x 24 pointing-hand cursor, hotspot at the fingertip, written as a .cur file whose one
// image is stored as PNG.
bool DrawHandCursor(const std::string& path) {
    Surface s(24, 24);
    cairo_t* cr = s.cr;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 8, 1.5);
    cairo_curve_to(cr, 9.8, 1.5, 10.5, 2.5, 10.5, 4);
    cairo_line_to(cr, 10.5, 10);
    cairo_curve_to(cr, 14, 9.5, 19, 10, 19.5, 13);
    cairo_line_to(cr, 19.5, 17);
    cairo_curve_to(cr, 19.5, 20, 17.5, 22.5, 14.5, 22.5);
    cairo_line_to(cr, 11, 22.5);
    cairo_curve_to(cr, 9, 22.5, 7.5, 21.5, 6.5, 20);
    cairo_line_to(cr, 3, 14.5);
    cairo_curve_to(cr, 2.2, 13.2, 3.5, 11.6, 5, 12.6);
    cairo_line_to(cr, 5.5, 13);
    cairo_line_to(cr, 5.5, 4);
    cairo_curve_to(cr, 5.5, 2.5, 6.3, 1.5, 8, 1.5);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.07, 0.09, 0.15);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    std::string png;
    cairo_surface_flush(s.surface);
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(s.surface, append, &png) != CAIRO_STATUS_SUCCESS) return false;
    auto le16 = [](std::string& out, unsigned v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    std::string cur;
    le16(cur, 0);  // reserved
    le16(cur, 2);  // a cursor
    le16(cur, 1);  // one image
    cur.push_back(24);
    cur.push_back(24);
    cur.push_back(0);  // no palette
    cur.push_back(0);
    le16(cur, 8);  // hotspot x: the fingertip
    le16(cur, 2);  // hotspot y
    le16(cur, static_cast<unsigned>(png.size() & 0xFFFF));
    le16(cur, static_cast<unsigned>(png.size() >> 16));
    le16(cur, 22);  // the image follows the directory
    le16(cur, 0);
    cur += png;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(cur.data(), 1, cur.size(), f) == cur.size();
    return std::fclose(f) == 0 && ok;
}

// Eight 24 x 24 cells of a spinner: a ring of eight dots with the bright one a step further
// round in each cell (the animation control's strip).
bool DrawSpinnerStrip(const std::string& path) {
    constexpr int kCells = 8;
    Surface s(24 * kCells, 24);
    cairo_t* cr = s.cr;
    for (int cell = 0; cell < kCells; ++cell) {
        for (int dot = 0; dot < kCells; ++dot) {
            const double angle = dot * 2 * M_PI / kCells - M_PI / 2;
            const int age = (cell - dot + kCells) % kCells;  // 0: the leading dot
            cairo_arc(cr, cell * 24 + 12 + 8 * std::cos(angle), 12 + 8 * std::sin(angle), age == 0 ? 2.6 : 2.1, 0,
                      2 * M_PI);
            Source(cr, kAccent, age == 0 ? 1.0 : std::max(0.15, 0.8 - age * 0.12));
            cairo_fill(cr);
        }
    }
    return s.Write(path);
}

// Twelve 14 x 22 cells: the glyphs 1 to 9, 0, ":" and "-" as seven-segment figures in
// light teal on transparent, for the LED clock over its dark panel.
bool DrawLedDigits(const std::string& path) {
    // Segments a (top), b (upper right), c (lower right), d (bottom), e (lower left),
    // f (upper left), g (middle) as bits 0 to 6, for "1" to "9", "0", ":" and "-".
    const unsigned kSegments[12] = {0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0x3F, 0, 0x40};
    const double kRects[7][4] = {{4, 2, 6, 2},  {10, 4, 2, 6}, {10, 12, 2, 6}, {4, 18, 6, 2},
                                 {2, 12, 2, 6}, {2, 4, 2, 6},  {4, 10, 6, 2}};
    Surface s(14 * 12, 22);
    cairo_t* cr = s.cr;
    Source(cr, Hex(0x5EEAD4));
    for (int cell = 0; cell < 12; ++cell) {
        const double x = cell * 14;
        for (int seg = 0; seg < 7; ++seg) {
            if (kSegments[cell] & (1u << seg)) {
                cairo_rectangle(cr, x + kRects[seg][0], kRects[seg][1], kRects[seg][2], kRects[seg][3]);
            }
        }
        if (cell == 10) {  // the colon
            cairo_rectangle(cr, x + 6, 6, 2, 2);
            cairo_rectangle(cr, x + 6, 14, 2, 2);
        }
    }
    cairo_fill(cr);
    return s.Write(path);
}

// A 24 x 24 GIF of three frames (an equaliser: three bars at changing heights), with its
// own delays of 150, 300 and 450 ms, for the gif control. Palette: 0 clear, 1 the accent.
bool DrawEqualizerGif(const std::string& path) {
    constexpr int kSize = 24;
    const int heights[3][3] = {{8, 18, 12}, {16, 10, 20}, {12, 22, 6}};
    const int delays[3] = {15, 30, 45};  // hundredths of a second
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) return false;
    const GifColorType colors[2] = {{0, 0, 0}, {0x2F, 0x6F, 0xED}};
    ColorMapObject* map = GifMakeMapObject(2, colors);
    EGifSetGifVersion(gif, true);
    bool ok = map && EGifPutScreenDesc(gif, kSize, kSize, 1, 0, map) == GIF_OK;
    for (int frame = 0; ok && frame < 3; ++frame) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_BACKGROUND;
        gcb.DelayTime = delays[frame];
        gcb.TransparentColor = 0;
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, kSize, kSize, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < kSize; ++y) {
            std::vector<GifPixelType> line(kSize, 0);
            for (int bar = 0; bar < 3; ++bar) {
                if (y < kSize - 1 - heights[frame][bar]) continue;
                for (int x = 3 + bar * 7; x < 3 + bar * 7 + 4; ++x) line[x] = 1;
            }
            ok = EGifPutLine(gif, line.data(), kSize) == GIF_OK;
        }
    }
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    // giflib creates the file for its owner only; the other pictures are readable by all.
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 ignored);
    return ok;
}

// ---- Scroll bars ----

// 14 x 14 cells, columns normal, over, press; rows up, down, left, right: a chevron,
// on a rounded tint when hot.
bool DrawScrollArrows(const std::string& path) {
    Surface s(42, 56);
    cairo_t* cr = s.cr;
    const Rgb tint[3] = {Hex(0xFFFFFF), Hex(0xE2E8F0), Hex(0xCBD5E1)};
    const Rgb pen[3] = {Hex(0x94A3B8), Hex(0x475569), Hex(0x1E293B)};
    // The chevron of each row pointing up, down, left, right, as three points.
    const double chevrons[4][6] = {{4, 8.5, 7, 5.5, 10, 8.5},
                                   {4, 5.5, 7, 8.5, 10, 5.5},
                                   {8.5, 4, 5.5, 7, 8.5, 10},
                                   {5.5, 4, 8.5, 7, 5.5, 10}};
    for (int row = 0; row < 4; ++row) {
        for (int look = 0; look < 3; ++look) {
            const double x = look * 14, y = row * 14;
            if (look > 0) {
                RoundedRect(cr, x + 1, y + 1, 12, 12, 3);
                Source(cr, tint[look]);
                cairo_fill(cr);
            }
            const double* c = chevrons[row];
            Source(cr, pen[look]);
            cairo_set_line_width(cr, 1.6);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_move_to(cr, x + c[0], y + c[1]);
            cairo_line_to(cr, x + c[2], y + c[3]);
            cairo_line_to(cr, x + c[4], y + c[5]);
            cairo_stroke(cr);
        }
    }
    return s.Write(path);
}

// Three 14 x 14 cells (normal, over, press) of a rounded thumb, for nine-grid stretching
// with 6-pixel parts along either axis; and one 14 x 14 cell of the track.
bool DrawScrollThumb(const std::string& path) {
    Surface s(42, 14);
    cairo_t* cr = s.cr;
    const Rgb fills[3] = {Hex(0xCBD5E1), Hex(0x94A3B8), kAccent};
    for (int look = 0; look < 3; ++look) {
        RoundedRect(cr, look * 14 + 3, 3, 8, 8, 4);
        Source(cr, fills[look]);
        cairo_fill(cr);
    }
    return s.Write(path);
}

bool DrawScrollTrack(const std::string& path) {
    Surface s(14, 14);
    RoundedRect(s.cr, 1, 1, 12, 12, 6);
    Source(s.cr, Hex(0xF1F5F9));
    cairo_fill(s.cr);
    return s.Write(path);
}

// 320 x 240: the content of the gallery's scroll view, a board of coloured tiles whose
// gradient shows at once which part is in view.
bool DrawScrollMap(const std::string& path) {
    Surface s(320, 240);
    cairo_t* cr = s.cr;
    cairo_pattern_t* wash = cairo_pattern_create_linear(0, 0, 320, 240);
    cairo_pattern_add_color_stop_rgb(wash, 0, 0.94, 0.96, 1.0);
    cairo_pattern_add_color_stop_rgb(wash, 1, 0.99, 0.95, 0.90);
    cairo_set_source(cr, wash);
    cairo_paint(cr);
    cairo_pattern_destroy(wash);
    const Rgb tiles[5] = {kAccent, Hex(0x14B8A6), Hex(0xF5A524), Hex(0xE5484D), Hex(0x8B5CF6)};
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 8; ++col) {
            RoundedRect(cr, 8 + col * 39, 8 + row * 39, 31, 31, 6);
            Source(cr, tiles[(row + col) % 5], 0.35 + 0.1 * ((row * 8 + col) % 7));
            cairo_fill(cr);
        }
    }
    return s.Write(path);
}

// Three 14 x 14 cells side by side: unchecked, checked, mixed (the data views' check boxes).
bool DrawTriStateChecks(const std::string& path) {
    Surface s(42, 14);
    cairo_t* cr = s.cr;
    for (int cell = 0; cell < 3; ++cell) {
        const double x = cell * 14;
        RoundedRect(cr, x + 1.5, 1.5, 11, 11, 3);
        if (cell == 0) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill_preserve(cr);
            Source(cr, kLineOver);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            continue;
        }
        Source(cr, kAccent);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1.8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        if (cell == 1) {
            cairo_move_to(cr, x + 4, 7.2);
            cairo_line_to(cr, x + 6.2, 9.4);
            cairo_line_to(cr, x + 10, 4.8);
        } else {
            cairo_move_to(cr, x + 4.2, 7);
            cairo_line_to(cr, x + 9.8, 7);
        }
        cairo_stroke(cr);
    }
    return s.Write(path);
}

// Two 10 x 12 frames side by side of a menu item's arrow: slate at rest, the accent on
// the highlighted item.
bool DrawMenuArrow(const std::string& path) {
    Surface s(20, 12);
    cairo_t* cr = s.cr;
    const Rgb pen[2] = {Hex(0x64748B), kAccent};
    for (int frame = 0; frame < 2; ++frame) {
        const double x = frame * 10;
        Source(cr, pen[frame]);
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, x + 3.5, 2.5);
        cairo_line_to(cr, x + 7, 6);
        cairo_line_to(cr, x + 3.5, 9.5);
        cairo_stroke(cr);
    }
    return s.Write(path);
}

// Two 12 x 12 chevrons: pointing down (open) and right (closed), for the expand boxes.
bool DrawExpanders(const std::string& path) {
    Surface s(24, 12);
    cairo_t* cr = s.cr;
    Source(cr, Hex(0x64748B));
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 3, 4.5);
    cairo_line_to(cr, 6, 7.5);
    cairo_line_to(cr, 9, 4.5);
    cairo_move_to(cr, 12 + 4.5, 3);
    cairo_line_to(cr, 12 + 7.5, 6);
    cairo_line_to(cr, 12 + 4.5, 9);
    cairo_stroke(cr);
    return s.Write(path);
}

// Two 8 x 8 sort marks: pointing down (descending) and up (ascending).
bool DrawSortMarks(const std::string& path) {
    Surface s(16, 8);
    cairo_t* cr = s.cr;
    Source(cr, kAccent);
    cairo_move_to(cr, 0.5, 2);
    cairo_line_to(cr, 7.5, 2);
    cairo_line_to(cr, 4, 6.5);
    cairo_close_path(cr);
    cairo_move_to(cr, 8.5, 6);
    cairo_line_to(cr, 15.5, 6);
    cairo_line_to(cr, 12, 1.5);
    cairo_close_path(cr);
    cairo_fill(cr);
    return s.Write(path);
}

// 2 x 24: the hairline between two header columns.
bool DrawHeaderSeparator(const std::string& path) {
    Surface s(2, 24);
    cairo_t* cr = s.cr;
    Source(cr, kLine);
    cairo_rectangle(cr, 0, 5, 1, 14);
    cairo_fill(cr);
    return s.Write(path);
}

// 16 x 16: a folder and a page, for the tree rows.
bool DrawFolderIcon(const std::string& path) {
    Surface s(16, 16);
    cairo_t* cr = s.cr;
    RoundedRect(cr, 1.5, 3.5, 13, 10, 1.5);
    Source(cr, Hex(0xF5B942));
    cairo_fill(cr);
    RoundedRect(cr, 1.5, 2.5, 6, 3, 1);
    cairo_fill(cr);
    RoundedRect(cr, 1.5, 5.5, 13, 8, 1.5);
    Source(cr, Hex(0xFBCF6B));
    cairo_fill(cr);
    return s.Write(path);
}

bool DrawPageIcon(const std::string& path) {
    Surface s(16, 16);
    cairo_t* cr = s.cr;
    cairo_move_to(cr, 3.5, 1.5);
    cairo_line_to(cr, 9.5, 1.5);
    cairo_line_to(cr, 12.5, 4.5);
    cairo_line_to(cr, 12.5, 14.5);
    cairo_line_to(cr, 3.5, 14.5);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    Source(cr, kLineOver);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Source(cr, kMuted);
    for (int i = 0; i < 3; ++i) cairo_rectangle(cr, 5, 6.5 + 2.5 * i, 5.5, 1);
    cairo_fill(cr);
    return s.Write(path);
}

bool DrawGallery(const std::string& dir) {
    return DrawGalleryCard(dir + "/card.png") && DrawButtonCells(dir + "/button_primary.png", true) &&
           DrawButtonCells(dir + "/button_plain.png", false) && DrawToggleCells(dir + "/checkbox.png", false) &&
           DrawToggleCells(dir + "/radio.png", true) && DrawIcon(dir + "/icon_download.png", 'd', Hex(0xFFFFFF)) &&
           DrawIcon(dir + "/icon_download_dark.png", 'd', Hex(0x334155)) &&
           DrawIcon(dir + "/icon_star.png", 's', Hex(0xF5A524)) &&
           DrawIcon(dir + "/icon_settings.png", 'g', Hex(0x475569)) && DrawIcon(dir + "/badge.png", 'b', Hex(0xE5484D)) &&
           DrawHandCursor(dir + "/hand.cur") && DrawSpinnerStrip(dir + "/spinner.png") &&
           DrawLedDigits(dir + "/led_digits.png") && DrawEqualizerGif(dir + "/equalizer.gif") &&
           DrawScrollArrows(dir + "/scroll_arrows.png") && DrawScrollThumb(dir + "/scroll_thumb.png") &&
           DrawScrollTrack(dir + "/scroll_track.png") && DrawScrollMap(dir + "/scroll_map.png") &&
           DrawTriStateChecks(dir + "/tri_checks.png") && DrawExpanders(dir + "/expanders.png") &&
           DrawSortMarks(dir + "/sort_marks.png") && DrawHeaderSeparator(dir + "/header_sep.png") &&
           DrawFolderIcon(dir + "/icon_folder.png") && DrawPageIcon(dir + "/icon_page.png") &&
           DrawMenuArrow(dir + "/menu_arrow.png");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--gallery") {
        const bool ok = DrawGallery(argv[2]);
        if (!ok) std::fprintf(stderr, "skin-art: could not write the gallery pictures into %s\n", argv[2]);
        return ok ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: skin-art [--gallery] <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = DrawLogo(dir + "/logo.png") && DrawClose(dir + "/close.png") && DrawBox(dir + "/box_9.png") &&
              DrawMenuItem(dir + "/menu_item.png");
    if (!ok) std::fprintf(stderr, "skin-art: could not write the pictures into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
