/*
 * Unpacks a picture in three steps: base64 text to compressed bytes, those bytes to PNG data, and
 * that data to an Image through decodeImage(). A failure in either of the first two steps is
 * logged with the caller's name and ends in an empty Image. The helpers log nothing themselves and
 * report through their return values.
 */
#include "particles/EmbeddedPicture.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "engine/ImageCodec.h"
#include "engine/Log.h"

namespace engine::particles_detail {
namespace {

// Takes both the standard alphabet and the URL-friendly one, which has '-' and '_' for '+' and
// '/'.
int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

// Whitespace (line breaks of long values) is skipped; any other stray character fails.
bool base64Decode(const std::string& text, std::vector<uint8_t>& out) {
    uint32_t acc = 0;
    int bits = 0;
    for (unsigned char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') break;
        int v = base64Value(c);
        if (v < 0) return false;
        // Only the low `bits` bits of acc are still pending; older ones shift out at the top. For
        // "TW", 19 and 22 make 1238 with 12 bits, so 1238 >> 4 = 77 is written and 4 bits wait.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t((acc >> bits) & 0xff));
        }
    }
    return !out.empty();
}

// gzip or zlib, told apart by zlib itself.
bool inflateAll(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::string& error) {
    z_stream z{};
    if (inflateInit2(&z, 32 + MAX_WBITS) != Z_OK) {
        error = "inflate could not start";
        return false;
    }
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        // Tested after each chunk, so out passes the limit by at most 16384 bytes before it is
        // refused.
        if (out.size() > kMaxEmbeddedBytes) {
            inflateEnd(&z);
            error = "the picture inflates past the size limit";
            return false;
        }
        // Room left in chunk means inflate had nothing more to write. A full chunk may leave
        // output pending even with no input left, so that case goes round again.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            rc = Z_BUF_ERROR;  // the stream ended early
            break;
        }
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        error = "the compressed picture is damaged";
        return false;
    }
    return true;
}
}  // namespace

Image decodeEmbeddedPicture(const std::string& base64Text, const std::string& name) {
    std::vector<uint8_t> packed, png;
    if (!base64Decode(base64Text, packed)) {
        log("Particles %s: the embedded picture is not base64", name.c_str());
        return Image{};
    }
    std::string error;
    if (!inflateAll(packed, png, error)) {
        log("Particles %s: %s", name.c_str(), error.c_str());
        return Image{};
    }
    return decodeImage(png.data(), png.size(), name);
}

}  // namespace engine::particles_detail
