#pragma once
// The packed asset file format, shared by the game's file check and the packer.
//
//   offset 0  "DAT1"
//   offset 4  payload length L (u32 little-endian), the file size minus 12
//   offset 8  unpacked size S (u32 little-endian)
//   offset 12 payload: XXTEA over the zlib stream padded with zeros to whole words, followed by one
//             word holding the stream's byte count C, so L = 4 * (ceil(C / 4) + 1).
//
// Nothing here logs or throws: every result is a Status, and on any failure the caller's data is
// left as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace packfile {

inline constexpr uint8_t kTag[4] = {'D', 'A', 'T', '1'};
inline constexpr size_t kHeaderSize = 12;
// Deflate never expands more than 1032:1 (a 258-byte match in two bits), so a larger S is a lie.
inline constexpr uint64_t kMaxInflateRatio = 1032;

enum class Status {
    Unpacked,    // a valid packed file; the result is the file before packing
    Plain,       // no packed tag: the bytes are used as they are
    BadHeader,   // tagged, but truncated or with lengths no packed file can have
    BadPayload,  // the deciphered length word is out of range (wrong key or damaged payload)
    BadData,     // the zlib stream is damaged or does not yield exactly S bytes
    NoMemory,    // the buffers could not be allocated
    TooLarge,    // S is over the ceiling of one file
};
const char* describe(Status status);

struct Header {
    uint32_t payloadLength = 0;
    uint32_t unpackedSize = 0;
};

// The cipher key: the first 16 bytes of a key text, zero-padded, as little-endian words.
struct Key {
    uint32_t words[4] = {0, 0, 0, 0};
};
Key makeKey(const char* text);

// The ceiling of one file: the largest S the readers accept (the AFTERBELL_PACK_MAX_FILE_MB setting).
uint64_t maxUnpackedSize();

// Checks the tag and bounds the header fields, without allocating. Plain when the tag is absent;
// BadHeader when the lengths do not fit the file; TooLarge when S is over maxUnpacked; Unpacked (with
// header filled) when they do.
Status readHeader(const uint8_t* data, size_t length, const uint8_t tag[4], Header& header,
                  uint64_t maxUnpacked = maxUnpackedSize());

// The deciphered payload of a file whose header readHeader accepted: the zlib stream and its length.
struct Deciphered {
    std::unique_ptr<uint32_t[]> buffer;
    uint32_t streamLength = 0;
    const uint8_t* stream() const { return reinterpret_cast<const uint8_t*>(buffer.get()); }
};

// Step one, before the output is allocated, so a wrongly keyed file never costs its unpacked size.
// Holds one payload-sized buffer.
Status decipherPayload(const uint8_t* data, const Header& header, const Key& key, Deciphered& out);

// Step two: inflates a deciphered stream into out, in pieces, into a buffer that grows as output
// arrives (never past header.unpackedSize), so a size that lies costs a few times the stream rather
// than what it claims. Anything but exactly that many bytes is BadData; out is set only on Unpacked.
Status inflatePayload(const uint8_t* stream, size_t streamLength, const Header& header,
                      std::vector<uint8_t>& out);
Status inflatePayload(const uint8_t* stream, size_t streamLength, const Header& header,
                      std::unique_ptr<unsigned char[]>& out);

// The whole check as the file utility applies it, on the buffer the file was read into: the payload is
// deciphered in place (no copy of the file), and on Unpacked data is replaced by the unpacked file. On
// every other status data is left exactly as it was.
Status unpackInPlace(std::vector<uint8_t>& data, const Key& key, uint64_t maxUnpacked = maxUnpackedSize());

// Packs length bytes into out. An empty input packs to an empty output, because a packed empty file
// would not read back as empty. Returns false (out untouched) when the input is too large for the
// format or memory runs out.
bool pack(const uint8_t* data, size_t length, const Key& key, std::vector<uint8_t>& out);

// The largest input pack() accepts: the unpacked size and the payload (the compressed stream at its
// worst, padded, with its length word) must both fit the header's 32-bit fields.
uint64_t maxPackableLength();

}  // namespace packfile
