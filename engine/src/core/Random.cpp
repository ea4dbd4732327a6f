#include "engine/Random.h"

namespace engine {
namespace {
// xoshiro128** seeded through splitmix64: small, fast, and the same sequence on every platform.
struct State {
    uint32_t s[4] = {0x9e3779b9u, 0x243f6a88u, 0xb7e15162u, 0x85a308d3u};
};
State& state() {
    static State st;
    return st;
}
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void seedRandom(uint64_t seed) {
    State& st = state();
    uint64_t a = splitmix(seed), b = splitmix(seed);
    st.s[0] = uint32_t(a);
    st.s[1] = uint32_t(a >> 32);
    st.s[2] = uint32_t(b);
    st.s[3] = uint32_t(b >> 32);
    if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0) st.s[0] = 1;
}

uint32_t random32() {
    uint32_t* s = state().s;
    uint32_t result = rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

float random01() {
    // 24 random bits: every value is exactly representable and strictly below 1.
    return float(random32() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace engine
