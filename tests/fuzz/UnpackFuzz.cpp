// libFuzzer entry point over the packed-file reader.
#include <cstdio>
#include <cstdlib>

#include "UnpackInvariants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string problem = fuzzpack::checkUnpackInvariants(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", problem.c_str());
        // libFuzzer takes the abort as a crash and reports the input that broke the invariant; a
        // plain return would hide it.
        std::abort();
    }
    return 0;
}
