/*
 * Builds a named list of inputs: sources packed under the build's key, short hand-written byte
 * strings, a text packed under another key, and damaged variants of the packed text. Each variant
 * edits its own copy of packedText, so the damage does not add up. The names carry meaning: the
 * mutation test expects every seed whose name begins with "packed-" to unpack.
 */
#include "SeedFiles.h"

#include <random>

#include "DataEncryptHelper.h"
#include "PackedFile.h"

namespace fuzzpack {
namespace {
using Bytes = std::vector<uint8_t>;

Bytes packedSeed(const Bytes& source, const char* key = packedFileKey()) {
    Bytes file;
    packfile::pack(source.data(), source.size(), packfile::makeKey(key), file);
    return file;
}

// The header fields of a packed file; a file too short to hold the field is left as it is.
void put32(Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) return;
    for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reads the field lowest byte first, the reverse of put32, and gives 0 when the file is too short
// to hold it.
uint32_t get32(const Bytes& b, size_t at) {
    if (b.size() < at + 4) return 0;
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
}  // namespace

std::vector<SeedFile> seedFiles() {
    // The fixed seed gives the same noise on every run.
    std::mt19937 rng(5);
    Bytes noise(3000);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    const std::string text = "老师说：今天我们来吹泡泡。";
    const Bytes packedText = packedSeed(Bytes(text.begin(), text.end()));

    std::vector<SeedFile> seeds = {
        {"packed-one-byte", packedSeed({0x7f})},
        {"packed-text", packedText},
        {"packed-noise", packedSeed(noise)},
        {"packed-zeros", packedSeed(Bytes(20000, 0))},
        {"tagged-zero-payload", Bytes{'D', 'A', 'T', '1', 8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"png-signature", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}},
        {"wrong-key", packedSeed(Bytes(text.begin(), text.end()), "Not-The-Build-Key")},
    };
    const auto broken = [&](const char* name, auto edit) {
        Bytes b = packedText;
        edit(b);
        seeds.push_back({name, b});
    };
    broken("length-one-more", [](Bytes& b) { put32(b, 4, get32(b, 4) + 1); });
    broken("length-one-less", [](Bytes& b) { put32(b, 4, get32(b, 4) - 1); });
    broken("size-one-more", [](Bytes& b) { put32(b, 8, get32(b, 8) + 1); });
    broken("size-zero", [](Bytes& b) { put32(b, 8, 0); });
    // The middle byte lies past the 12-byte header in any file of 24 bytes or more.
    broken("payload-flipped", [](Bytes& b) { b[b.size() / 2] ^= 0x10; });
    broken("cut-short", [](Bytes& b) { b.pop_back(); });
    // The size field ends at byte 11, so 11 bytes cut off its last byte.
    broken("header-only", [](Bytes& b) { b.resize(11); });
    return seeds;
}

}  // namespace fuzzpack
