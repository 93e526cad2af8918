// The entry of every fuzz target that runs one check of fuzz_checks.h over the tracker's code:
// the build names the check (QH_FUZZ_CHECK) and the target (QH_FUZZ_NAME). What each target feeds
// its reader is said beside its check in fuzz_checks.h. A finding's input belongs in
// tests/regressions/<target>/, named for what it caught.
#include <cstdio>
#include <cstdlib>

#include "runtime/error.h"
#include "tests/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const bool quiet = [] {
        SetConsoleSink([](const char*) {});
        return true;
    }();
    (void)quiet;
    const std::string broken = QH_FUZZ_CHECK(bytes, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "%s: %s\n", QH_FUZZ_NAME, broken.c_str());
        std::abort();
    }
    return 0;
}

// Collected objects outlive the run that made them until a later collection frees them, so the
// per-run leak check would scan the heap after nearly every input and find nothing of ours.
extern "C" int __lsan_is_turned_off() { return 1; }
