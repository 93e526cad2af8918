// Any text as config.ini: the parser always ends with a usable configuration (a scale of at
// least 1 and eight colours of three numbers, which the skin and the screen index without
// checking), and recolouring a bitmap changes nothing but the placeholder triples.
#include <cstdlib>

#include "runtime/error.h"
#include "runtime/gc.h"
#include "tracker/song/my_app.h"

static void Quiet(const char*) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static c_MyApp* app = [] {
        SetConsoleSink(Quiet);
        return new c_MyApp();
    }();
    app->ApplyConfig(String::FromBytes(bytes, size));
    if (app->scale < 1) abort();
    const Array<String>* lists[8] = {&app->configList0, &app->configList1, &app->configList2, &app->configList3,
                                     &app->configList4, &app->configList5, &app->configList6, &app->configList7};
    for (const Array<String>* l : lists)
        if (l->Length() < 3) abort();
    String bitmap = String::FromBytes("BM..OOOxnnn222OO", 16);
    String recoloured = app->RecolourSkin(bitmap);
    if (recoloured.Length() != bitmap.Length()) abort();
    for (int k : {0, 1, 2, 3, 7, 14, 15})
        if (recoloured[k] != bitmap[k]) abort();
    // Each parse makes arrays; as in the program, a collector step after every event reclaims them.
    CollectGarbage(app);
    return 0;
}

// Collected objects outlive the run that made them until a later collection frees them, so the
// per-run leak check would scan the heap after nearly every input and find nothing of ours.
extern "C" int __lsan_is_turned_off() { return 1; }
