/*
 * Decodes JPEG data from memory with libjpeg into an opaque ARGB bitmap. libjpeg errors and
 * warnings longjmp back to setjmp points in ReadHeader and Decode, so the decoder state lives on
 * the heap in JpegState, and its destructor releases the libjpeg object however the decode ended.
 * NewState wires the error handlers before any libjpeg call. ReadHeader must succeed before Decode
 * sets the output colour space and reads rows one at a time into rowBuffer, and StoreRow converts
 * each row from BGRA or CMYK into the bitmap.
 */
#include "platform/image/image_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vexlo::image {

namespace {

// Everything the decoder changes after setjmp lives here, on the heap, so that its values
// are well defined after a longjmp back from libjpeg's error handler.
struct JpegState {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    bool created = false;
    std::vector<uint8_t> rowBuffer;
    gfx::Bitmap bitmap;

    ~JpegState() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

[[noreturn]] void FailDecode(j_common_ptr cinfo) {
    // client_data is set by NewState to the JpegState that owns cinfo.
    auto* state = static_cast<JpegState*>(cinfo->client_data);
    std::longjmp(state->jump, 1);
}

// Warnings mean corrupt or truncated data (libjpeg would fill the rest with grey): refuse.
void OnMessage(j_common_ptr cinfo, int level) {
    // In libjpeg a negative level is a warning. Trace messages (level 0 and up) are ignored.
    if (level < 0) FailDecode(cinfo);
}

void StoreRow(JpegState& s, int y) {
    const jpeg_decompress_struct& c = s.cinfo;
    uint32_t* out = s.bitmap.row(y);
    const uint8_t* in = s.rowBuffer.data();
    const int width = static_cast<int>(c.output_width);
    if (c.out_color_space == JCS_CMYK) {
        // Adobe's files store CMYK inverted; the others plainly.
        const bool inverted = c.saw_Adobe_marker;
        for (int x = 0; x < width; ++x, in += 4) {
            unsigned cc = in[0], m = in[1], yy = in[2], k = in[3];
            // Plain CMYK is flipped into the Adobe form, where 255 means no ink. Then C=255 and
            // K=255 both give a red of 255.
            if (!inverted) cc = 255 - cc, m = 255 - m, yy = 255 - yy, k = 255 - k;
            const uint32_t r = (cc * k + 127) / 255, g = (m * k + 127) / 255, b = (yy * k + 127) / 255;
            out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
        return;
    }
    for (int x = 0; x < width; ++x, in += 4) {
        // Reads BGRA from the row. The fourth byte is skipped and the pixel is made opaque.
        out[x] = 0xFF000000u | (uint32_t{in[2]} << 16) | (uint32_t{in[1]} << 8) | in[0];
    }
}

bool ReadHeader(JpegState& s, std::string_view bytes, long maxMemory) {
    jpeg_decompress_struct& c = s.cinfo;
    // Catches errors raised while creating the object or reading the header. created tells the
    // destructor whether the object exists.
    if (setjmp(s.jump)) return false;
    jpeg_create_decompress(&c);
    s.created = true;
    // Caps libjpeg's own working memory.
    c.mem->max_memory_to_use = maxMemory;
    jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    // TRUE requires an image, so data that holds only tables fails.
    return jpeg_read_header(&c, TRUE) == JPEG_HEADER_OK;
}

std::unique_ptr<JpegState> NewState() {
    auto state = std::make_unique<JpegState>();
    state->cinfo.err = jpeg_std_error(&state->errors);
    state->errors.error_exit = FailDecode;
    state->errors.emit_message = OnMessage;
    state->cinfo.client_data = state.get();
    return state;
}

bool Decode(JpegState& s, std::string_view bytes, const DecodeLimits& limits) {
    jpeg_decompress_struct& c = s.cinfo;
    // libjpeg's own working memory (progressive files keep all coefficients) is capped too.
    if (!ReadHeader(s, bytes, static_cast<long>(limits.maxTotalBytes))) return false;
    // A new jump target is needed because ReadHeader's frame has returned, and a longjmp must land
    // in a live frame.
    if (setjmp(s.jump)) return false;
    if (!limits.AllowsFrame(c.image_width, c.image_height)) return false;
    // CMYK and YCCK are decoded to CMYK, and everything else to BGRA. Both give 4 bytes per pixel,
    // which the next check requires.
    c.out_color_space = (c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK) ? JCS_CMYK : JCS_EXT_BGRA;
    if (!jpeg_start_decompress(&c)) return false;
    // The output size is checked again after start, since it is what the bitmap is allocated with.
    if (c.output_components != 4 || !limits.AllowsFrame(c.output_width, c.output_height)) return false;
    if (!s.bitmap.Reset(static_cast<int>(c.output_width), static_cast<int>(c.output_height))) return false;
    s.rowBuffer.resize(static_cast<size_t>(c.output_width) * 4);
    while (c.output_scanline < c.output_height) {
        JSAMPROW row = s.rowBuffer.data();
        // Read before jpeg_read_scanlines, which advances output_scanline.
        const int y = static_cast<int>(c.output_scanline);
        if (jpeg_read_scanlines(&c, &row, 1) != 1) return false;
        StoreRow(s, y);
    }
    // Any error here still longjmps to the jump target set above in this frame.
    jpeg_finish_decompress(&c);
    return true;
}

}  // namespace

bool DecodeJpeg(std::string_view bytes, gfx::Bitmap& out, const DecodeLimits& limits) {
    out = gfx::Bitmap();
    // Fewer than 4 bytes are refused before libjpeg is involved.
    if (bytes.size() < 4) return false;
    auto state = NewState();
    if (!Decode(*state, bytes, limits)) return false;
    // Moved out before state, and with it the libjpeg object, is destroyed.
    out = std::move(state->bitmap);
    return true;
}

bool ReadJpegSize(std::string_view bytes, int& width, int& height) {
    if (bytes.size() < 4) return false;
    auto state = NewState();
    // Only the header is read, under the default memory cap.
    if (!ReadHeader(*state, bytes, static_cast<long>(kDefaultDecodeLimits.maxTotalBytes))) return false;
    // The dimensions are refused if they do not fit in an int.
    if (state->cinfo.image_width > INT32_MAX || state->cinfo.image_height > INT32_MAX) return false;
    width = static_cast<int>(state->cinfo.image_width);
    height = static_cast<int>(state->cinfo.image_height);
    return true;
}

}  // namespace vexlo::image
