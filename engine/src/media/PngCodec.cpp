#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/ImageCodec.h"
#include "engine/Log.h"

namespace engine {
namespace {
// Larger pictures than any renderer can hold are refused before their pixels are allocated, so a
// damaged header cannot ask for gigabytes.
constexpr png_uint_32 kMaxSide = 16384;
constexpr std::size_t kMaxPixels = std::size_t(8192) * 8192;
// Deflate never expands more than 1032:1 (a 258-byte match in two bits).
constexpr uint64_t kMaxInflateRatio = 1032;

struct PngRead {
    const uint8_t* data;
    std::size_t size;
    std::size_t pos;
    char message[200];
    Image* out;
    std::vector<png_bytep>* rows;
    const std::string* name;
    const ImageAdmission* admit;
};

void onError(png_structp png, png_const_charp msg) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", msg);
    png_longjmp(png, 1);
}

// A bad ancillary chunk does not spoil the picture, but what libpng noticed (a size over the limits, a
// damaged chunk it dropped) belongs in the log.
void onWarning(png_structp png, png_const_charp msg) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    log("Decode picture(%s) warning: %s", r->name->c_str(), msg);
}

uint32_t loadBE(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The compressed image data in the file: the IDAT chunks' lengths added up from the chunk list (a
// truncated last chunk counts only what is there).
uint64_t compressedImageBytes(const uint8_t* data, std::size_t size) {
    uint64_t total = 0;
    std::size_t pos = 8;
    while (size - pos >= 8) {
        const uint32_t length = loadBE(data + pos);
        const uint8_t* type = data + pos + 4;
        const std::size_t present = std::min<std::size_t>(length, size - pos - 8);
        if (std::memcmp(type, "IDAT", 4) == 0) total += present;
        if (std::memcmp(type, "IEND", 4) == 0 || present < length || size - pos - 8 - present < 4) break;
        pos += 12 + present;
    }
    return total;
}

void onRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    if (n > r->size - r->pos) png_error(png, "the file is truncated");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

// libpng reports errors by jumping back to the setjmp below, so this function keeps only trivially
// destructible locals; the pixels live in the caller's objects.
bool readPng(PngRead& r) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(r.message, sizeof r.message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &r, onRead);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);

    // The header names the size before any data is read; a few bytes may claim gigabytes. The stored
    // samples cannot be more than deflate can make of the data the file holds.
    {
        const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        const uint64_t stored =
            uint64_t(w) * h * png_get_bit_depth(png, info) * png_get_channels(png, info) / 8;
        const uint64_t compressed = compressedImageBytes(r.data, r.size);
        if (compressed * kMaxInflateRatio < stored) {
            std::snprintf(r.message, sizeof r.message,
                          "the compressed data (%llu bytes) cannot hold a %ux%u picture",
                          static_cast<unsigned long long>(compressed), unsigned(w), unsigned(h));
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
    }

    // Pixels as stored, widened to 8-bit RGBA; no gamma or colour-profile conversion, so a picture
    // shows the values its artist saved.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (std::size_t(w) * h > kMaxPixels || png_get_rowbytes(png, info) != std::size_t(w) * 4) {
        std::snprintf(r.message, sizeof r.message, "size %ux%u is not supported", unsigned(w), unsigned(h));
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (*r.admit && !(*r.admit)(int(w), int(h))) {
        r.message[0] = '\0';  // the caller refused it and has said why
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    r.out->width = int(w);
    r.out->height = int(h);
    r.out->rgba.resize(std::size_t(w) * h * 4);
    r.rows->resize(h);
    for (png_uint_32 y = 0; y < h; ++y) (*r.rows)[y] = r.out->rgba.data() + std::size_t(y) * w * 4;
    png_read_image(png, r.rows->data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

Image decodeImage(const uint8_t* data, std::size_t size, const std::string& name,
                  const ImageAdmission& admit) {
    if (!data || size == 0) {
        log("Decode picture(%s) failed: no data", name.c_str());
        return {};
    }
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        log("Decode picture(%s) failed: not a PNG file", name.c_str());
        return {};
    }
    Image image;
    std::vector<png_bytep> rows;
    PngRead r{data, size, 0, "", &image, &rows, &name, &admit};
    if (!readPng(r)) {
        if (r.message[0] != '\0') log("Decode picture(%s) failed: %s", name.c_str(), r.message);
        return {};
    }
    return image;
}

std::vector<uint8_t> encodePng(const Image& image) {
    if (!image.isValid()) return {};
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    // Screenshots are written often and read rarely: quick compression, and one pass into a buffer of the
    // largest size the encoder can produce.
    png.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        log("Encode picture failed: %s", png.message);
        return {};
    }
    out.resize(size);
    return out;
}

}  // namespace engine
