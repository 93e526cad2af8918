// screen_bench.cpp: one whole tracker frame in the playing state (pattern rows, meters, four
// scopes, the spectrum analyser on) drawn from the real data folder at scale 2, measured by the
// frame harness: our own code (own_code, budget 1 ms a frame) and the whole frame.
// A new row is reached every sixth frame, as at speed 6.

#include <cstdio>
#include <cstdlib>

#include "bench/frame_bench.h"
#include "graphics/graphics_context.h"
#include "platform/scratch_folder.h"
#include "platform/stream.h"
#include "runtime/error.h"
#include "tracker/app/tracker.h"
#include "tracker/song/messages.h"

namespace {

c_Tracker* app = nullptr;
int frame = 0;

// The create handler's loading, without its window, sound and module player.
void LoadTracker() {
    SetConsoleSink([](const char*) {});
    app = new c_Tracker();
    TempFolder();
    app->LoadConfigAndSkin();
    app->panelFont = LoadFont("panel_font.png", false);
    app->bigFont = LoadFont("panel_font_big.png", false);
    app->moduleText = LoadBytes("zanthrop://data/default.dat");
    int parsed = app->ParseModule();
    app->vuMeterBackImage = LoadImage("vumeter_back.png");
    app->redCursorImage = LoadImage("cursor_red.png");
    app->spectraImage = LoadImage("spectra.png");
    SetConsoleSink(nullptr);
    if (parsed != 0 || !app->backgroundImage || !app->panelFont || !app->spectraImage) {
        std::fprintf(stderr, "screen_bench: the data folder beside the binary is missing or incomplete\n");
        std::exit(1);
    }
    app->statusText = msg::kAllRight;
    app->playing = 1;
    app->spectrumShown = 1;
    app->mouseX = 500, app->mouseY = 320;
}

void DrawFrame() {
    app->rowAdvanced = frame % 6 == 0;
    if (app->rowAdvanced) app->currentRow = (app->currentRow + 1) % 64;
    ++frame;
    BeginContextRender();
    app->OnRender();
}

}  // namespace

int main(int argc, char** argv) {
    return RunFrameBenchmarks(argc, argv, {"screen_bench", "own_code",
                                           "tracker frame, playing with scopes, meters and spectrum", 1.0,
                                           LoadTracker, DrawFrame});
}
