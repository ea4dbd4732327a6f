#pragma once
// The starting inputs of the packed-file fuzzer and of its deterministic stand-in: packed files of
// several kinds under the build's key, and broken ones of the kinds the reader must refuse.
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzpack {

struct SeedFile {
    std::string name;  // a file name for the fuzzer's seed folder
    std::vector<uint8_t> bytes;
};

std::vector<SeedFile> seedFiles();

}  // namespace fuzzpack
