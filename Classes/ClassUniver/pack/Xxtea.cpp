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
}  // namespace

void xxteaEncrypt(uint32_t* v, size_t n, const uint32_t key[4]) {
    if (n < 2) return;
    uint32_t rounds = roundsFor(n);
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    do {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n - 1; ++p) {
            const uint32_t y = v[p + 1];
            z = v[p] += mix(sum, y, z, p, e, key);
        }
        const uint32_t y = v[0];
        z = v[n - 1] += mix(sum, y, z, p, e, key);
    } while (--rounds != 0);
}

void xxteaDecrypt(uint32_t* v, size_t n, const uint32_t key[4]) {
    if (n < 2) return;
    uint32_t rounds = roundsFor(n);
    uint32_t sum = rounds * kDelta;  // wraps modulo 2^32, as the cipher intends
    uint32_t y = v[0];
    do {
        const uint32_t e = (sum >> 2) & 3;
        size_t p = n - 1;
        for (; p > 0; --p) {
            const uint32_t z = v[p - 1];
            y = v[p] -= mix(sum, y, z, p, e, key);
        }
        const uint32_t z = v[n - 1];
        y = v[0] -= mix(sum, y, z, p, e, key);
        sum -= kDelta;
    } while (--rounds != 0);
}

}  // namespace packfile
