#pragma once
// The monkey's own random source, apart from the game's: what the monkey chooses must not shift the game's
// draws, and the same seed must choose the same on any machine and standard library (splitmix64, with
// no library distribution in between).
#include <cstdint>

namespace monkey {

class Dice {
  public:
    explicit Dice(uint64_t seed) : state_(seed ^ 0x6d6f6e6b6579ull) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (0 for n = 0).
    uint64_t below(uint64_t n) { return n == 0 ? 0 : next() % n; }
    // lo .. hi, both included.
    int between(int lo, int hi) { return lo + int(below(uint64_t(hi - lo) + 1)); }
    // A uniform value in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }

  private:
    uint64_t state_;
};

}  // namespace monkey
