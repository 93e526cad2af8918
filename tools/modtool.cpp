// modtool.cpp: qh_modtool IN [OUT]: reads a module with the tracker's reader and writes it
// back with its writer (to OUT when given), then says how the two byte strings differ.
// Used to check real-world modules against the format code.
#include <cstdio>
#include <string>

#include "platform/stream.h"
#include "runtime/error.h"
#include "tracker/app/my_app.h"

namespace {

// Command-line paths are the user's: relative ones stay relative to the current folder.
String UserPath(const char* arg) {
    std::string p = arg;
    if (!p.empty() && p[0] != '/') p = "./" + p;
    return String::FromFileName(p);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: qh_modtool IN [OUT]\n");
        return 2;
    }
    c_MyApp* app = new c_MyApp();
    String in = app->moduleText = LoadBytes(UserPath(argv[1]));
    if (in.IsEmpty()) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    if (app->ParseModule() != 0) {
        std::fprintf(stderr, "%s: refused (shorter than its header and patterns, or not a 4-channel module)\n", argv[1]);
        return 1;
    }
    try {
        app->BuildModule(argc == 3 ? UserPath(argv[2]) : String(), argc == 3 ? 1 : 0);
    } catch (ThrowableObject*) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    String out = app->moduleOut;
    int common = in.Length() < out.Length() ? in.Length() : out.Length();
    int differing = 0;
    for (int k = 0; k < common; ++k) {
        if (in[k] == out[k]) continue;
        if (++differing <= 8) std::printf("byte %d: %02X -> %02X\n", k, in[k], out[k]);
    }
    std::printf("read %d bytes, wrote %d bytes, %d differ in the first %d\n", in.Length(), out.Length(), differing, common);
    return 0;
}
