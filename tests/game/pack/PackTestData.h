/*
 * Builds the inputs of the packed-file tests, both good and deliberately inconsistent. Source
 * bytes come from text or a seeded generator, and packed() sends them through the real packer. The
 * hand-built path runs from zlibOf() to craft(), which lays out and encrypts a file itself, so a
 * test can pick lengths that contradict the stream. getU32() and putU32() give header fields and
 * cipher words the same little-endian order on any host.
 */
#pragma once
// Inputs shared by the packed-file tests: deterministic data and hand-built packed files.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "PackedFile.h"
#include "Xxtea.h"

namespace packtest {

using Bytes = std::vector<uint8_t>;

// Seventeen characters, one more than the 16 bytes that count towards a key.
inline constexpr const char* kTestKey = "Key-For-Tests-017";

inline Bytes randomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

inline Bytes textBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

inline uint32_t getU32(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

inline void putU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// An empty result can mean a refused pack or an empty source; the caller cannot tell which.
inline Bytes packed(const Bytes& source, const char* key = kTestKey) {
    Bytes out;
    if (!packfile::pack(source.data(), source.size(), packfile::makeKey(key), out)) out.clear();
    return out;
}

// compressBound() sizes the buffer for the worst case; compress() then overwrites size with the
// length really used.
inline Bytes zlibOf(const Bytes& source) {
    uLongf size = compressBound(static_cast<uLong>(source.size()));
    Bytes out(size);
    compress(out.data(), &size, source.data(), static_cast<uLong>(source.size()));
    out.resize(size);
    return out;
}

// A packed file built by hand from a zlib stream, with the length word and S chosen by the test.
inline Bytes craft(const Bytes& stream, uint32_t lengthWord, uint32_t unpackedSize,
                   const char* key = kTestKey) {
    // Data words rounded up, plus one for the length: a 5-byte stream takes 2 + 1 words, so 12
    // bytes.
    const size_t words = (stream.size() + 3) / 4 + 1;
    Bytes payload(4 * words, 0);
    std::memcpy(payload.data(), stream.data(), stream.size());
    putU32(payload, payload.size() - 4, lengthWord);
    std::vector<uint32_t> w(words);
    for (size_t i = 0; i < words; ++i) w[i] = getU32(payload, 4 * i);
    packfile::xxteaEncrypt(w.data(), words, packfile::makeKey(key).words);
    Bytes file(packfile::kHeaderSize + payload.size());
    std::memcpy(file.data(), "DAT1", 4);
    putU32(file, 4, static_cast<uint32_t>(payload.size()));
    putU32(file, 8, unpackedSize);
    for (size_t i = 0; i < words; ++i) putU32(file, packfile::kHeaderSize + 4 * i, w[i]);
    return file;
}

inline Bytes fromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

}  // namespace packtest
