// Deterministic stand-in for the picture fuzzer in every build: the placeholder pictures, damaged by a
// seeded stream of mutations, each checked against the picture path's invariants.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "PngInvariants.h"
#include "engine/Log.h"

namespace {
using Bytes = std::vector<uint8_t>;

// Writes v highest byte first, the order PNG uses: 256 becomes 00 00 01 00. The caller must make
// sure that b holds at least at + 4 bytes.
void putBE(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Every few placeholder pictures, in a fixed order.
std::vector<Bytes> placeholderPictures(size_t every) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(AFTERBELL_PLACEHOLDER_ASSETS))
        if (entry.is_regular_file() && entry.path().extension() == ".png") paths.push_back(entry.path());
    // Directory iteration has no promised order; without the sort, the pictures picked below could
    // differ from one machine to the next.
    std::sort(paths.begin(), paths.end());
    std::vector<Bytes> pictures;
    // With every at 20 this takes the pictures at 0, 20, 40 and so on. A step of 0 would never
    // end.
    for (size_t i = 0; i < paths.size(); i += every) {
        std::ifstream in(paths[i], std::ios::binary);
        pictures.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return pictures;
}

// One mutation of the kinds a fuzzer tries first: bits, bytes, lengths, and the size in the header.
void mutate(Bytes& b, std::mt19937& rng) {
    auto pick = [&](size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng() % n); };
    switch (rng() % 6) {
        case 0:
            if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1:
            if (!b.empty()) b[pick(b.size())] = static_cast<uint8_t>(rng());
            break;
        case 2:
            b.resize(pick(b.size() + 1));
            break;
        case 3:
            if (!b.empty()) b.erase(b.begin() + static_cast<long>(pick(b.size())));
            break;
        case 4:
        case 5:
            // The width sits at bytes 16 to 19 and the height at 20 to 23, after the signature and
            // the first chunk's length and type. So 24 bytes are needed before either can be
            // overwritten.
            if (b.size() >= 24) {
                // Several values come as a power of two and its neighbour, such as 8192 and 8193,
                // to land on both sides of a limit. 0x7fffffff is the largest dimension PNG allows
                // and 0x80000000 is one past it.
                const uint32_t interesting[] = {
                    0,     1,           2,           255,         256,
                    4096,  8192,        8193,        16384,       16385,
                    65536, 0x7fffffffu, 0x80000000u, 0xffffffffu, static_cast<uint32_t>(rng())};
                putBE(b, rng() % 2 == 0 ? 16 : 20, interesting[rng() % std::size(interesting)]);
            }
            break;
    }
}
}  // namespace

TEST(PngMutation, NoMutationOfAPlaceholderPictureBreaksThePicturePathsInvariants) {
    constexpr int kRounds = 20000;
    engine::setLogEcho(false);
    const std::vector<Bytes> base = placeholderPictures(20);
    // At one picture in 20, this needs at least 381 PNG files in the folder. It also keeps the
    // modulo below from dividing by zero.
    ASSERT_GE(base.size(), 20u);
    for (const Bytes& picture : base)
        ASSERT_EQ(fuzzpng::checkPngInvariants(picture.data(), picture.size()), "");
    std::mt19937 rng(20260102);
    for (int round = 0; round < kRounds; ++round) {
        Bytes input = base[size_t(round) % base.size()];
        for (uint32_t n = 1 + rng() % 3; n > 0; --n) mutate(input, rng);
        // About half the inputs get matching checksums, so damage inside a chunk reaches the later
        // decoding steps; the others still exercise the checksum refusal.
        if (rng() % 2 == 0) fuzzpng::fixChunkCrcs(input.data(), input.size());
        const std::string problem = fuzzpng::checkPngInvariants(input.data(), input.size());
        ASSERT_EQ(problem, "") << "round " << round << ", " << input.size() << " bytes";
    }
    engine::setLogEcho(true);
}
