// Deterministic stand-in for the fuzzer in every build: packed files of several kinds, damaged by a
// seeded stream of mutations, each checked against the reader's invariants.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

#include "DataEncryptHelper.h"
#include "PackedFile.h"
#include "SeedFiles.h"
#include "UnpackInvariants.h"

namespace {
using Bytes = std::vector<uint8_t>;

// Writes v at offset at, lowest byte first: 0x00000102 becomes 02 01 00 00. The size is not
// checked, so the caller must make sure that b holds at least at + 4 bytes.
void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// One mutation of the kinds a fuzzer tries first: bits, bytes, lengths and header fields.
void mutate(Bytes& b, std::mt19937& rng) {
    // A random index below n; 0 stands in for an empty range, where the modulo would divide by
    // zero.
    auto pick = [&](size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng() % n); };
    switch (rng() % 7) {
        case 0:
            if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1:
            if (!b.empty()) b[pick(b.size())] = static_cast<uint8_t>(rng());
            break;
        case 2:
            // The + 1 lets the new length be anything from 0 to the present size, so this cuts the
            // file, empties it or leaves it alone, but never grows it.
            b.resize(pick(b.size() + 1));
            break;
        case 3:
            for (uint32_t n = rng() % 9; n > 0; --n) b.push_back(static_cast<uint8_t>(rng()));
            break;
        case 4:
            if (!b.empty()) b.erase(b.begin() + static_cast<long>(pick(b.size())));
            break;
        // Two of the seven values lead here, so header fields are hit more often than a random
        // byte position would hit them.
        case 5:
        case 6:
            if (b.size() >= 12) {
                // The header takes the first 12 bytes. A 20-byte file has a payload of 8, so the
                // list offers 7, 9, 12 and 8 itself. With no payload, payload - 1 wraps to
                // 0xffffffff, which is just another value to try.
                const uint32_t payload = static_cast<uint32_t>(b.size() - 12);
                const uint32_t interesting[] = {0,
                                                1,
                                                4,
                                                7,
                                                8,
                                                payload - 1,
                                                payload + 1,
                                                payload + 4,
                                                payload,
                                                0x7fffffffu,
                                                0x80000000u,
                                                0xffffffffu,
                                                1032u * payload,
                                                static_cast<uint32_t>(rng())};
                put32(b, rng() % 2 == 0 ? 4 : 8, interesting[rng() % std::size(interesting)]);
            }
            break;
    }
}
}  // namespace

TEST(UnpackMutation, NoMutationOfAPackedFileBreaksTheReadersInvariants) {
    constexpr int kRounds = 6000;
    // One generator with a fixed seed serves all rounds, so the input of a given round can only be
    // rebuilt by running the rounds before it.
    std::mt19937 rng(20260101);
    std::vector<Bytes> base;
    for (const fuzzpack::SeedFile& seed : fuzzpack::seedFiles()) {
        ASSERT_FALSE(seed.bytes.empty()) << seed.name;
        // The untouched seed has to pass first; otherwise a failure further down would say nothing
        // about the mutations.
        ASSERT_EQ(fuzzpack::checkUnpackInvariants(seed.bytes.data(), seed.bytes.size()), "") << seed.name;
        // The fuzzer starts from these too, and only valid files lead it past the cipher into zlib.
        if (seed.name.rfind("packed-", 0) == 0) {
            Bytes data = seed.bytes;
            EXPECT_EQ(packfile::unpackInPlace(data, packfile::makeKey(packedFileKey())),
                      packfile::Status::Unpacked)
                << seed.name;
        }
        base.push_back(seed.bytes);
    }
    for (int round = 0; round < kRounds; ++round) {
        Bytes input = base[round % base.size()];
        // One to three mutations are stacked on the same copy. An earlier one may leave the input
        // empty or shorter than the header, which is why mutate checks the size in each case that
        // needs bytes.
        for (uint32_t n = 1 + rng() % 3; n > 0; --n) mutate(input, rng);
        const std::string problem = fuzzpack::checkUnpackInvariants(input.data(), input.size());
        ASSERT_EQ(problem, "") << "round " << round << ", " << input.size() << " bytes";
    }
}
