#include "UnpackInvariants.h"

#include <algorithm>
#include <vector>

#include "DataEncryptHelper.h"
#include "PackedFile.h"

namespace fuzzpack {
namespace {
using Bytes = std::vector<uint8_t>;

const packfile::Key& key() {
    static const packfile::Key k = packfile::makeKey(packedFileKey());
    return k;
}

// The input as a file read from disk: whatever it is, a reader either unpacks it to exactly the size
// its header names or leaves it untouched, and the two readers agree.
std::string checkAsFile(const Bytes& input) {
    Bytes data = input;
    const packfile::Status status = packfile::unpackInPlace(data, key());
    unsigned long outLength = 0;
    auto out = DataEncryptHelper::sharedDataEncryptHelper()->decryptDataFile(
        input.data(), input.size(), packedFileKey(), DataEncryptHead{}, "", &outLength);
    if (status != packfile::Status::Unpacked) {
        if (data != input) return "a failed unpack changed the data";
        if (out != nullptr || outLength != 0) return "the two readers disagree on failure";
        return {};
    }
    if (input.size() < packfile::kHeaderSize) return "unpacked a file shorter than its header";
    const uint32_t size = static_cast<uint32_t>(input[8]) | static_cast<uint32_t>(input[9]) << 8 |
                          static_cast<uint32_t>(input[10]) << 16 | static_cast<uint32_t>(input[11]) << 24;
    if (data.size() != size) return "unpacked size differs from the header";
    if (out == nullptr || outLength != size || !std::equal(data.begin(), data.end(), out.get())) {
        return "the two readers disagree on success";
    }
    return {};
}

// The input as a source file: packing it and reading it back gives it back, and damaging the packed
// form at a place the input picks never crashes or yields a wrong-sized result.
std::string checkAsSource(const Bytes& input) {
    Bytes file;
    if (!packfile::pack(input.data(), input.size(), key(), file)) return "could not pack";
    Bytes back = file;
    packfile::unpackInPlace(back, key());
    if (back != input) return "round trip changed the data";
    if (file.empty()) return {};
    uint32_t h = 2166136261u;
    for (uint8_t b : input) h = (h ^ b) * 16777619u;
    Bytes damaged = file;
    damaged[h % damaged.size()] ^= static_cast<uint8_t>(1u << (h >> 29));
    return checkAsFile(damaged);
}
}  // namespace

std::string checkUnpackInvariants(const uint8_t* data, size_t size) {
    const Bytes input(data, data + size);
    std::string problem = checkAsFile(input);
    // Packing is the slow half; large inputs are covered by the file half alone.
    if (problem.empty() && size <= 4096) problem = checkAsSource(input);
    return problem;
}

}  // namespace fuzzpack
