#include "Xxtea.h"

namespace packfile {
namespace {
constexpr uint32_t kDelta = 0x9e3779b9u;

inline uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const uint32_t key[4]) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

// Six full passes at least, more for short blocks, so every word influences every other.
inline uint32_t roundsFor(size_t count) {
    return static_cast<uint32_t>(6 + 52 / count);
}

// The block as the cipher sees it: native words, or words stored as little-endian bytes at any
// alignment (a file's payload, deciphered where it was read).
struct NativeWords {
    uint32_t* v;
    uint32_t get(size_t i) const { return v[i]; }
    void set(size_t i, uint32_t w) const { v[i] = w; }
};

// Assembled byte by byte, which compilers turn into one load or store where the machine is
// little-endian.
struct LittleEndianBytes {
    uint8_t* b;
    uint32_t get(size_t i) const {
        const uint8_t* p = b + 4 * i;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    void set(size_t i, uint32_t w) const {
        uint8_t* p = b + 4 * i;
        p[0] = uint8_t(w);
        p[1] = uint8_t(w >> 8);
        p[2] = uint8_t(w >> 16);
        p[3] = uint8_t(w >> 24);
    }
};

template <class Block>
void encrypt(Block v, size_t n, const uint32_t key[4]) {
    if (n < 2) return;
    uint32_t rounds = roundsFor(n);
    uint32_t sum = 0;
    uint32_t z = v.get(n - 1);
    do {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n - 1; ++p) {
            const uint32_t y = v.get(p + 1);
            z = v.get(p) + mix(sum, y, z, p, e, key);
            v.set(p, z);
        }
        const uint32_t y = v.get(0);
        z = v.get(n - 1) + mix(sum, y, z, p, e, key);
        v.set(n - 1, z);
    } while (--rounds != 0);
}

template <class Block>
void decrypt(Block v, size_t n, const uint32_t key[4]) {
    if (n < 2) return;
    uint32_t rounds = roundsFor(n);
    uint32_t sum = rounds * kDelta;  // wraps modulo 2^32, as the cipher intends
    uint32_t y = v.get(0);
    do {
        const uint32_t e = (sum >> 2) & 3;
        size_t p = n - 1;
        for (; p > 0; --p) {
            const uint32_t z = v.get(p - 1);
            y = v.get(p) - mix(sum, y, z, p, e, key);
            v.set(p, y);
        }
        const uint32_t z = v.get(n - 1);
        y = v.get(0) - mix(sum, y, z, p, e, key);
        v.set(0, y);
        sum -= kDelta;
    } while (--rounds != 0);
}
}  // namespace

void xxteaEncrypt(uint32_t* words, size_t count, const uint32_t key[4]) {
    encrypt(NativeWords{words}, count, key);
}

void xxteaDecrypt(uint32_t* words, size_t count, const uint32_t key[4]) {
    decrypt(NativeWords{words}, count, key);
}

void xxteaEncryptBytes(uint8_t* bytes, size_t words, const uint32_t key[4]) {
    encrypt(LittleEndianBytes{bytes}, words, key);
}

void xxteaDecryptBytes(uint8_t* bytes, size_t words, const uint32_t key[4]) {
    decrypt(LittleEndianBytes{bytes}, words, key);
}

}  // namespace packfile
