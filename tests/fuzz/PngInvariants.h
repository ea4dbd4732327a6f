#pragma once
// What must hold for any bytes the game reads as a picture: they pass the packed-file check, then the
// decoder with the texture cache's size checks. Shared by the libFuzzer target and the deterministic
// mutation test, so both check the same thing.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzpng {

// The texture cache's budget while fuzzing: smaller than the game's, so that no valid picture the
// decoder accepts can pass the fuzzer's memory limit, while one liar's full claim (256 MiB) would.
inline constexpr std::size_t kBudget = std::size_t(16) << 20;

// Empty when every invariant holds, otherwise what broke.
std::string checkPngInvariants(const uint8_t* data, size_t size);

// Rewrites the CRC of every whole chunk, so that changes inside chunks reach the decoder's later steps
// instead of stopping at the checksum.
void fixChunkCrcs(uint8_t* data, size_t size);

}  // namespace fuzzpng
