#pragma once
// The one random source of the program. Seeded once; every random choice of the game goes through it so a
// seeded run is reproducible.
#include <cstdint>

namespace engine {

void seedRandom(uint64_t seed);
uint32_t random32();
// Uniform float in [0, 1).
float random01();

}  // namespace engine
