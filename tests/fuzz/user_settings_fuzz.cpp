// Any text as the user's settings file: the properties in fuzz_checks.h.
// A finding's input belongs in tests/regressions/user_settings/, named for what it caught.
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
    const std::string broken = CheckUserSettings(bytes, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "user_settings: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}

// Collected objects outlive the run that made them until a later collection frees them, so the
// per-run leak check would scan the heap after nearly every input and find nothing of ours.
extern "C" int __lsan_is_turned_off() { return 1; }
