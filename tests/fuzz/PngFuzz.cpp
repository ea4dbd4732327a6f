// libFuzzer entry point over the picture path as the game runs it: the packed-file check, then the
// decoder with the texture cache's size checks.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "PngInvariants.h"
#include "engine/Log.h"

// AddressSanitizer keeps freed blocks in a quarantine (256 MiB by default) that counts in the process's
// memory: with pictures decoded one after another it alone would pass the memory limit the decoder is
// held to. ASAN_OPTIONS still overrides this.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogEcho(false);  // every refused input logs a line; the fuzzer's own output is what counts
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Half the inputs have their chunk checksums made right, so mutations reach past them.
    std::vector<uint8_t> input(data, data + size);
    if (size > 0 && (data[size - 1] & 1) != 0) fuzzpng::fixChunkCrcs(input.data(), input.size());
    const std::string problem = fuzzpng::checkPngInvariants(input.data(), input.size());
    if (!problem.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
