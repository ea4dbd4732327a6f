/*
 * Converts between PNG bytes and 8-bit RGBA pixels with libpng. The bytes pass through call-backs:
 * onRead takes them from a Reader, onWrite appends them to a vector. On an error libpng calls
 * onError, which jumps back to the setjmp of the running readInto or encodePng, where the libpng
 * structures are freed. Objects with destructors are therefore built before the setjmp or owned by
 * the caller.
 */
#include "render/PngInterim.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "engine/Log.h"

namespace engine::render_detail {
namespace {
constexpr png_uint_32 kMaxSide = 16384;

struct Reader {
    const uint8_t* data;
    std::size_t size;
    std::size_t pos;
    std::string error;
};

// Must not return to libpng, hence the jump. encodePng passes a null error pointer, so the message
// is kept only when reading.
void onError(png_structp png, png_const_charp msg) {
    if (auto* r = static_cast<Reader*>(png_get_error_ptr(png))) r->error = msg;
    png_longjmp(png, 1);
}
// An empty handler keeps libpng from printing its warnings to stderr.
void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    // Written as a subtraction because pos never passes size, while pos + n could overflow.
    // png_error does not return, so the copy below is not reached.
    if (n > r->size - r->pos) png_error(png, "the data is truncated");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

// Kept free of objects with destructors: libpng leaves it by longjmp on errors.
bool readInto(Reader& r, Image& out, std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is null whichever of the two creations failed, so one test covers both.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        r.error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &r, onRead);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
    // These requests bring each PNG format to four bytes a pixel, the layout the row pointers
    // below assume. They must come before png_read_update_info, which puts them into effect.
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Pictures without alpha get an opaque 255 after each RGB triple.
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.width = int(w);
    out.height = int(h);
    out.rgba.resize(std::size_t(w) * h * 4);
    rows.resize(h);
    // The rows point straight into out.rgba, so it must not be resized between here and the end of
    // the read.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.rgba.data() + std::size_t(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void onWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void onFlush(png_structp) {}
}  // namespace

Image decodePng(const uint8_t* data, std::size_t size, const std::string& name) {
    Image img;
    // The signature is only peeked at: the Reader starts at 0, so libpng reads those eight bytes
    // again itself.
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        log("Image %s: not a PNG picture", name.c_str());
        return img;
    }
    Reader r{data, size, 0, {}};
    std::vector<png_bytep> rows;
    if (!readInto(r, img, rows) || !img.isValid()) {
        log("Image %s: cannot decode (%s)", name.c_str(), r.error.empty() ? "bad size" : r.error.c_str());
        // img may already have its size and some rows when the decoding fails, so a fresh image
        // goes back instead.
        return Image{};
    }
    return img;
}

std::vector<uint8_t> encodePng(const Image& image) {
    std::vector<uint8_t> out;
    if (!image.isValid()) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    std::vector<png_bytep> rows(std::size_t(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[std::size_t(y)] = const_cast<png_bytep>(image.rgba.data() + std::size_t(y) * image.width * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // Drops the bytes written so far, so a failure gives an empty result and not half a file.
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, onWrite, onFlush);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace engine::render_detail
