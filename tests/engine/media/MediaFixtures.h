#pragma once
// Small helpers for the media tests: a temporary asset folder, a log recorder and a PNG writer that
// does not share code with the engine's decoder (stored zlib blocks, hand-made chunks).
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace mediatest {

namespace fs = std::filesystem;

using TempDir = testing_support::TempDir;

using LogCapture = testing_support::LogCapture;

inline uint32_t crc32(const uint8_t* p, std::size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

inline void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    put32(png, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(body.data(), body.size()));
}

// A PNG of one colour type and bit depth from unfiltered scanlines (`rows` holds the packed samples of
// each row without the filter byte). Extra chunks (e.g. PLTE, tRNS) go between IHDR and IDAT.
inline std::vector<uint8_t> handMadePng(
    int width, int height, int bitDepth, int colorType, const std::vector<std::vector<uint8_t>>& rows,
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& extra = {}) {
    std::vector<uint8_t> raw;
    for (const auto& row : rows) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // zlib stream of stored blocks
    std::vector<uint8_t> z = {0x78, 0x01};
    std::size_t pos = 0;
    do {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(pos), raw.begin() + std::ptrdiff_t(pos + n));
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, uint32_t(width));
    put32(ihdr, uint32_t(height));
    ihdr.insert(ihdr.end(), {uint8_t(bitDepth), uint8_t(colorType), 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    for (const auto& [type, data] : extra) chunk(png, type.c_str(), data);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

// An RGBA picture whose pixels encode their position and a seed, so mix-ups between pictures show.
inline engine::Image patternImage(int width, int height, uint8_t seed) {
    engine::Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &img.rgba[(std::size_t(y) * width + x) * 4];
            p[0] = uint8_t(x * 7 + seed);
            p[1] = uint8_t(y * 13 + seed);
            p[2] = seed;
            p[3] = uint8_t(255 - (x + y) % 200);
        }
    return img;
}

// A plain RGBA PNG of the given size, hand-written.
inline std::vector<uint8_t> rgbaPng(const engine::Image& img) {
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < img.height; ++y)
        rows.emplace_back(img.rgba.begin() + std::ptrdiff_t(std::size_t(y) * img.width * 4),
                          img.rgba.begin() + std::ptrdiff_t(std::size_t(y + 1) * img.width * 4));
    return handMadePng(img.width, img.height, 8, 6, rows);
}

}  // namespace mediatest
