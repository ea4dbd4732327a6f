#include "PackedFile.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>

#include "PackLimits.h"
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

// The length word must name a count that pads to exactly the data words before it.
bool lengthWordFits(uint32_t compressed, size_t words) {
    const uint64_t room = 4 * static_cast<uint64_t>(words - 1);
    return compressed <= room && static_cast<uint64_t>(compressed) + 3 >= room;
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
        case Status::TooLarge:
            return "unpacked size is over the limit of one file";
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

uint64_t maxUnpackedSize() {
    return kBuildPackMaxFileBytes;
}

Status readHeader(const uint8_t* data, size_t length, const uint8_t tag[4], Header& header,
                  uint64_t maxUnpacked) {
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
    if (unpacked > maxUnpacked) return Status::TooLarge;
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
    if (!lengthWordFits(compressed, words)) return Status::BadPayload;
    out.buffer = std::move(buffer);
    out.streamLength = compressed;
    return Status::Unpacked;
}

namespace {

// The room the output gets before any of it has arrived: enough for data that deflate shrank to a
// quarter, so most files take one buffer of exactly S; data that shrinks more grows it as it arrives.
// A header that lies about S therefore costs a few times the file, not what it claims.
size_t firstRoom(uint32_t unpackedSize, size_t streamLength) {
    constexpr uint64_t kSlack = 64 << 10;
    return static_cast<size_t>(
        std::min<uint64_t>(unpackedSize, 4 * static_cast<uint64_t>(streamLength) + kSlack));
}

// Inflates the stream into a buffer that grow(n) enlarges to n bytes (keeping what it holds, or
// returning null when memory runs out), doubling it up to S as output arrives. Exactly S bytes and the
// stream's end make Unpacked.
template <class Grow>
Status inflateGrowing(const uint8_t* stream, size_t streamLength, uint32_t unpackedSize, Grow&& grow) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return Status::NoMemory;
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&zs};
    zs.next_in = const_cast<Bytef*>(stream);  // zlib reads it only
    zs.avail_in = static_cast<uInt>(streamLength);

    const size_t total = unpackedSize;
    size_t room = firstRoom(unpackedSize, streamLength);
    uint8_t* out = grow(room);
    if (out == nullptr) return Status::NoMemory;
    size_t produced = 0;
    for (;;) {
        if (produced == room && room < total) {
            room = std::min(total, 2 * room);
            out = grow(room);
            if (out == nullptr) return Status::NoMemory;
        }
        // With all S bytes in, one spare byte shows whether the stream would go on past them.
        uint8_t spare;
        const bool full = produced == room;
        zs.next_out = full ? &spare : out + produced;
        zs.avail_out = full ? 1u : static_cast<uInt>(std::min<size_t>(room - produced, UINT32_MAX));
        const uInt offered = zs.avail_out;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const size_t wrote = offered - zs.avail_out;
        if (full && wrote != 0) return Status::BadData;
        produced += wrote;
        if (rc == Z_STREAM_END) break;
        if (rc == Z_MEM_ERROR) return Status::NoMemory;
        // Z_BUF_ERROR: no progress with room to write, so the stream stops short.
        if (rc != Z_OK) return Status::BadData;
    }
    return produced == total ? Status::Unpacked : Status::BadData;
}

}  // namespace

Status inflatePayload(const uint8_t* stream, size_t streamLength, const Header& header,
                      std::vector<uint8_t>& out) {
    std::vector<uint8_t> buffer;
    const Status status = inflateGrowing(stream, streamLength, header.unpackedSize, [&buffer](size_t n) {
        try {
            buffer.resize(n);
        } catch (const std::exception&) {
            return static_cast<uint8_t*>(nullptr);
        }
        return buffer.data();
    });
    if (status == Status::Unpacked) out.swap(buffer);
    return status;
}

Status inflatePayload(const uint8_t* stream, size_t streamLength, const Header& header,
                      std::unique_ptr<unsigned char[]>& out) {
    std::unique_ptr<unsigned char[]> buffer;
    size_t held = 0;
    const Status status = inflateGrowing(stream, streamLength, header.unpackedSize, [&](size_t n) {
        std::unique_ptr<unsigned char[]> larger(new (std::nothrow) unsigned char[n]);
        if (!larger) return static_cast<uint8_t*>(nullptr);
        if (held != 0) std::memcpy(larger.get(), buffer.get(), held);
        buffer = std::move(larger);
        held = n;
        return static_cast<uint8_t*>(buffer.get());
    });
    if (status == Status::Unpacked) out = std::move(buffer);
    return status;
}

Status unpackInPlace(std::vector<uint8_t>& data, const Key& key, uint64_t maxUnpacked) {
    Header header;
    const Status headerStatus = readHeader(data.data(), data.size(), kTag, header, maxUnpacked);
    if (headerStatus != Status::Unpacked) return headerStatus;
    // The read buffer is the caller's to give, so the payload is deciphered where it lies rather than in
    // a copy, and enciphered again when it does not unpack: a failure leaves the bytes as they were read.
    uint8_t* payload = data.data() + kHeaderSize;
    const size_t words = header.payloadLength / 4;
    xxteaDecryptBytes(payload, words, key.words);
    const uint32_t compressed = loadLE(payload + 4 * (words - 1));
    std::vector<uint8_t> out;
    Status status = lengthWordFits(compressed, words) ? Status::Unpacked : Status::BadPayload;
    if (status == Status::Unpacked) status = inflatePayload(payload, compressed, header, out);
    if (status != Status::Unpacked) {
        xxteaEncryptBytes(payload, words, key.words);
        return status;
    }
    data.swap(out);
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
