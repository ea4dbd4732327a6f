#pragma once
// What must hold for any bytes handed to the packed-file reader. Shared by the libFuzzer target and the
// deterministic mutation test, so both check the same thing.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzpack {

// Empty when every invariant holds, otherwise what broke.
std::string checkUnpackInvariants(const uint8_t* data, size_t size);

}  // namespace fuzzpack
