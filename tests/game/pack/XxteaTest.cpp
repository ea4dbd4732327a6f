/*
 * Checks the cipher and the key derivation used for packed files against fixed expected values.
 * Plain bytes go into 32-bit words, are enciphered in place, and return to bytes for comparison
 * with the known answer. The same words are then deciphered, so each case also proves the round
 * trip.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PackTestData.h"

using namespace packtest;

namespace {
// A tail shorter than four bytes is dropped by the division, so inputs are whole words: 16 bytes
// make 4 words, 8 make 2.
std::vector<uint32_t> wordsOf(const Bytes& b) {
    std::vector<uint32_t> w(b.size() / 4);
    for (size_t i = 0; i < w.size(); ++i) w[i] = getU32(b, 4 * i);
    return w;
}
Bytes bytesOf(const std::vector<uint32_t>& w) {
    Bytes b(4 * w.size());
    for (size_t i = 0; i < w.size(); ++i) putU32(b, 4 * i, w[i]);
    return b;
}
}  // namespace

// Expected blocks come from an independent implementation of the published cipher.
TEST(Xxtea, MatchesKnownAnswersAndDecryptUndoesEncrypt) {
    struct Case {
        size_t bytes;
        const char* cipherHex;
    } cases[] = {{16, "a0460f8ebbe8f5f769e58653e4f5fca6"}, {8, "9c7558fec221e115"}};
    const packfile::Key key = packfile::makeKey(kTestKey);
    for (const Case& c : cases) {
        Bytes plain(c.bytes);
        for (size_t i = 0; i < c.bytes; ++i) plain[i] = static_cast<uint8_t>(i);
        std::vector<uint32_t> w = wordsOf(plain);
        packfile::xxteaEncrypt(w.data(), w.size(), key.words);
        EXPECT_EQ(bytesOf(w), fromHex(c.cipherHex)) << c.bytes << " bytes";
        packfile::xxteaDecrypt(w.data(), w.size(), key.words);
        EXPECT_EQ(bytesOf(w), plain) << c.bytes << " bytes";
    }
}

// The long keys differ only from the 17th character on, so their words must match. "abc" fills
// three bytes, low byte first, and the fourth stays zero: 0x00636261.
TEST(Xxtea, KeyIsTheFirstSixteenBytesOfTheTextZeroPadded) {
    const packfile::Key full = packfile::makeKey("0123456789abcdefQ");
    const packfile::Key sameStart = packfile::makeKey("0123456789abcdefZZZ");
    EXPECT_EQ(std::memcmp(full.words, sameStart.words, sizeof full.words), 0);
    EXPECT_EQ(full.words[0], 0x33323130u);  // "0123" read little-endian

    const packfile::Key shortKey = packfile::makeKey("abc");
    EXPECT_EQ(shortKey.words[0], 0x00636261u);
    EXPECT_EQ(shortKey.words[1], 0u);
    EXPECT_EQ(shortKey.words[3], 0u);
}
