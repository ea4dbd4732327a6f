/*
 * Sends bytes through the packed-file filter and the budgeted decoder, and returns the first
 * broken rule as text. The budget outlives each call, so a valid picture's share is released
 * before the check goes on, and a refused picture must leave nothing reserved. Repairing checksums
 * is a separate step that callers run beforehand on their own buffer.
 */
#include "PngInvariants.h"

#include <zlib.h>

#include "DataEncryptHelper.h"
#include "engine/ImageCodec.h"
#include "media/PictureBudget.h"

namespace fuzzpng {
namespace {

uint32_t loadBE(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void storeBE(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Decoding and encoding again must give the same pixels; only small pictures, the rest is time.
constexpr std::size_t kRoundTripBytes = std::size_t(1) << 20;

}  // namespace

void fixChunkCrcs(uint8_t* data, size_t size) {
    // The first 8 bytes are the PNG signature. Each chunk then has a 4-byte length, a 4-byte type,
    // its data and a 4-byte CRC: 12 bytes around the data.
    size_t pos = 8;
    while (size >= pos + 12) {
        const uint32_t length = loadBE(data + pos);
        // The loop condition keeps this subtraction from wrapping. A chunk that claims more than
        // is left ends the walk.
        if (length > size - pos - 12) return;
        // The CRC covers the type and the data but not the length, hence the + 4 in both places.
        const uLong crc = crc32(0L, data + pos + 4, static_cast<uInt>(length + 4));
        storeBE(data + pos + 8 + length, static_cast<uint32_t>(crc));
        pos += 12 + length;
    }
}

std::string checkPngInvariants(const uint8_t* data, size_t size) {
    static engine::MemoryBudget budget(kBudget);
    engine::Bytes bytes(data, data + size);
    packedFileFilter("fuzz.png", bytes);
    std::size_t reserved = 0;
    const engine::Image image = engine::decodeWithinBudget(bytes, "fuzz.png", budget, reserved);
    if (!image.isValid()) {
        if (!image.rgba.empty() || image.width != 0 || image.height != 0)
            return "a failed decode left pixels";
        if (reserved != 0 || budget.used() != 0) return "a refused picture kept its share of the budget";
        return {};
    }
    if (reserved != engine::pixelBytes(image.width, image.height)) return "the share is not the pixels' size";
    if (budget.used() != reserved) return "the budget counts more than the picture";
    if (reserved > kBudget) return "a picture passed the budget";
    budget.release(reserved);

    if (image.rgba.size() <= kRoundTripBytes) {
        const engine::Image again = engine::decodeImage(engine::encodePng(image), "again.png");
        if (again.width != image.width || again.height != image.height || again.rgba != image.rgba) {
            return "encoding the pixels and decoding them again changed them";
        }
    }
    return {};
}

}  // namespace fuzzpng
