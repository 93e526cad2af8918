// Any byte string given to the WAV reader: the properties in fuzz_checks.h. A finding's
// input belongs in tests/regressions/wav_reader/, named for what it caught.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string broken = CheckWavReader(bytes, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "wav_reader: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
