#include "PackedFile.h"

#include <zlib.h>

#include <bit>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>

#include "Xxtea.h"

namespace packfile {
namespace {

uint32_t loadLE(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void storeLE(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Words are kept as bytes in little-endian order, so the buffer is also the byte stream zlib reads. On
// a little-endian machine that is already the words' own layout; the compiler does not always see that
// the loops do nothing, so they are skipped there.
void bytesToWords(uint8_t* bytes, size_t words) {
    if constexpr (std::endian::native == std::endian::little) return;
    for (size_t i = 0; i < words; ++i) {
        const uint32_t w = loadLE(bytes + 4 * i);
        std::memcpy(bytes + 4 * i, &w, 4);
    }
}

void wordsToBytes(uint8_t* bytes, size_t words) {
    if constexpr (std::endian::native == std::endian::little) return;
    for (size_t i = 0; i < words; ++i) {
        uint32_t w;
        std::memcpy(&w, bytes + 4 * i, 4);
        storeLE(bytes + 4 * i, w);
    }
}

// The cipher works on aligned words; the buffer is allocated as words and viewed as bytes.
std::unique_ptr<uint32_t[]> allocWords(size_t count) {
    return std::unique_ptr<uint32_t[]>(new (std::nothrow) uint32_t[count]);
}

}  // namespace

const char* describe(Status status) {
    switch (status) {
        case Status::Unpacked:
            return "packed";
        case Status::Plain:
            return "not packed";
        case Status::BadHeader:
            return "header lengths do not fit the file";
        case Status::BadPayload:
            return "payload does not decipher (wrong key or damaged)";
        case Status::BadData:
            return "compressed data is damaged or has the wrong size";
        case Status::NoMemory:
            return "out of memory";
    }
    return "unknown";
}

Key makeKey(const char* text) {
    uint8_t bytes[16] = {};
    if (text != nullptr) {
        for (size_t i = 0; i < 16 && text[i] != '\0'; ++i) bytes[i] = static_cast<uint8_t>(text[i]);
    }
    Key key;
    for (size_t i = 0; i < 4; ++i) key.words[i] = loadLE(bytes + 4 * i);
    return key;
}

Status readHeader(const uint8_t* data, size_t length, const uint8_t tag[4], Header& header) {
    if (data == nullptr || length < 4 || std::memcmp(data, tag, 4) != 0) return Status::Plain;
    if (length < kHeaderSize) return Status::BadHeader;
    const uint32_t payload = loadLE(data + 4);
    const uint32_t unpacked = loadLE(data + 8);
    // Compared as a difference so a length near 2^32 cannot wrap on a 32-bit build.
    if (length - kHeaderSize != payload) return Status::BadHeader;
    // Whole words, and at least the two the cipher needs (data and the length word).
    if (payload % 4 != 0 || payload < 8) return Status::BadHeader;
    // An empty result is not a packed file; an S beyond deflate's reach would only waste memory.
    if (unpacked == 0 || unpacked > kMaxInflateRatio * (payload - 4)) return Status::BadHeader;
    header.payloadLength = payload;
    header.unpackedSize = unpacked;
    return Status::Unpacked;
}

Status decipherPayload(const uint8_t* data, const Header& header, const Key& key, Deciphered& out) {
    const size_t words = header.payloadLength / 4;
    std::unique_ptr<uint32_t[]> buffer = allocWords(words);
    if (!buffer) return Status::NoMemory;
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.get());
    std::memcpy(bytes, data + kHeaderSize, header.payloadLength);
    bytesToWords(bytes, words);
    xxteaDecrypt(buffer.get(), words, key.words);
    const uint32_t compressed = buffer[words - 1];
    wordsToBytes(bytes, words);
    // The length word must name a count that pads to exactly the data words before it.
    const uint64_t room = 4 * static_cast<uint64_t>(words - 1);
    if (compressed > room || static_cast<uint64_t>(compressed) + 3 < room) return Status::BadPayload;
    out.buffer = std::move(buffer);
    out.streamLength = compressed;
    return Status::Unpacked;
}

Status inflatePayload(const Deciphered& payload, const Header& header, uint8_t* out) {
    uLongf produced = header.unpackedSize;
    const int rc = uncompress(out, &produced, payload.stream(), payload.streamLength);
    if (rc != Z_OK || produced != header.unpackedSize) return Status::BadData;
    return Status::Unpacked;
}

Status unpackInPlace(std::vector<uint8_t>& data, const Key& key) {
    Header header;
    const Status headerStatus = readHeader(data.data(), data.size(), kTag, header);
    if (headerStatus != Status::Unpacked) return headerStatus;
    Deciphered payload;
    const Status decipherStatus = decipherPayload(data.data(), header, key, payload);
    if (decipherStatus != Status::Unpacked) return decipherStatus;
    std::vector<uint8_t> out;
    try {
        out.resize(header.unpackedSize);
    } catch (const std::exception&) {
        return Status::NoMemory;
    }
    const Status status = inflatePayload(payload, header, out.data());
    if (status == Status::Unpacked) data.swap(out);
    return status;
}

bool pack(const uint8_t* data, size_t length, const Key& key, std::vector<uint8_t>& out) {
    if (length == 0) {
        out.clear();
        return true;
    }
    if (data == nullptr || length > std::numeric_limits<uint32_t>::max()) return false;
    const uLong bound = compressBound(static_cast<uLong>(length));
    // Room for the stream, its padding and the length word, all within the u32 payload field.
    const uint64_t maxWords = (static_cast<uint64_t>(bound) + 3) / 4 + 1;
    if (4 * maxWords > std::numeric_limits<uint32_t>::max()) return false;
    std::unique_ptr<uint32_t[]> buffer = allocWords(static_cast<size_t>(maxWords));
    if (!buffer) return false;
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.get());
    std::memset(bytes, 0, static_cast<size_t>(4 * maxWords));

    uLongf compressed = bound;
    if (compress2(bytes, &compressed, data, static_cast<uLong>(length), Z_BEST_COMPRESSION) != Z_OK) {
        return false;
    }
    const size_t words = (compressed + 3) / 4 + 1;
    storeLE(bytes + 4 * (words - 1), static_cast<uint32_t>(compressed));
    bytesToWords(bytes, words);
    xxteaEncrypt(buffer.get(), words, key.words);
    wordsToBytes(bytes, words);

    const uint32_t payload = static_cast<uint32_t>(4 * words);
    std::vector<uint8_t> file;
    try {
        file.resize(kHeaderSize + payload);
    } catch (const std::exception&) {
        return false;
    }
    std::memcpy(file.data(), kTag, 4);
    storeLE(file.data() + 4, payload);
    storeLE(file.data() + 8, static_cast<uint32_t>(length));
    std::memcpy(file.data() + kHeaderSize, bytes, payload);
    // Deflate's output always satisfies the reader's bounds; checked so a packer can never write a file
    // the game would refuse.
    Header header;
    if (readHeader(file.data(), file.size(), kTag, header) != Status::Unpacked) return false;
    out.swap(file);
    return true;
}

uint64_t maxPackableLength() {
    // compressBound grows with its input, so the largest length whose bound fits is found by halving.
    auto fits = [](uint64_t length) {
        const uint64_t bound = compressBound(static_cast<uLong>(length));
        return 4 * ((bound + 3) / 4 + 1) <= std::numeric_limits<uint32_t>::max();
    };
    uint64_t lo = 0;
    uint64_t hi = std::numeric_limits<uint32_t>::max();
    while (lo < hi) {
        const uint64_t mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

}  // namespace packfile
