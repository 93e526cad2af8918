// Any byte string given to the module reader: no read outside the text or the song's arrays,
// and whatever it accepts writes out to a module that reads back and writes out byte for byte.
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/error.h"
#include "tracker/song/my_app.h"

static void Quiet(const char*) {}

// Random bytes almost never carry a signature at 1080, so most inputs are laid over a one-pattern
// module whose signature the first byte picks (or leaves as the input has it, which is how old
// 15-sample modules, with no signature, reach the detection); the rest go in raw.
static String ModuleText(const uint8_t* bytes, size_t size) {
    if (size == 0 || bytes[0] >= 0xF0) return String::FromBytes(bytes, size);
    static const char* const signatures[] = {"M.K.", "M!K!", "4CHN", "FLT4"};
    std::string text(size > 2108 ? size : 2108, '\0');
    std::memcpy(&text[0], bytes, size);
    if (bytes[0] % 5 < 4) std::memcpy(&text[1080], signatures[bytes[0] % 5], 4);
    return String::FromBytes(text.data(), text.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static c_MyApp* app = [] {
        SetConsoleSink(Quiet);
        return new c_MyApp();
    }();
    app->moduleText = ModuleText(bytes, size);
    if (app->ParseModule() == 0) {
        if (app->highestPattern > 255) abort();
        int announced = 0;
        for (int i = 1; i <= 31; ++i) {
            if (app->sampleData[i].Length() > app->sampleLength[i]) abort();
            announced += app->sampleLength[i];
        }
        // Headers may announce 4 MB of samples that are not there; writing those zeros twice
        // per input would starve the search, and short inputs show the same paths.
        if (announced <= 8192) {
            app->BuildModule(String(), 0);
            String first = app->moduleOut;
            if (app->ParseModule() != 0) abort();
            app->BuildModule(String(), 0);
            if (!(app->moduleOut == first)) abort();
        }
    }
    CollectGarbage(app);
    return 0;
}

// Collected objects outlive the run that made them until a later collection frees them, so the
// per-run leak check would scan the heap after nearly every input and find nothing of ours.
extern "C" int __lsan_is_turned_off() { return 1; }
