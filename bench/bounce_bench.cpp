// bounce_bench.cpp: from the bounce key to a playable sample, for a full pattern (64 rows at
// speed 6 and tempo 125: 7.68 s of song) at the end of the default song and of the largest song
// the editor makes: the song built, its run up to the pattern, the render, the conversion to 8,363 frames a
// second and the slot's sounds made on a real OpenAL device (its null output). Limit 100 ms; the
// verdicts are printed last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "audio/audio_device.h"
#include "audio/mod_player.h"
#include "bench/figures.h"
#include "bench/largest_song.h"
#include "platform/dialogs.h"
#include "platform/stream.h"
#include "runtime/error.h"
#include "tracker/app/my_app.h"

namespace {

// The question about a slot that holds data is answered at once.
const DialogBackend kAnswerOk{[](const FileRequest&) { return std::string(); },
                              [](const std::string&, const std::string&, int) { return kMessageResultOk; }};

// A full pattern at speed 6 and tempo 125 on the song's last position: notes on every channel
// every fourth row, no effect that ends it early.
void FullLastPattern(c_MyApp* a) {
    const int p = a->orderList[a->songLength - 1];
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 4; ++c) a->SetCell(c, p * 64 + r, r % 4 == 0 ? Cell{25 + c * 3 + r % 12, 1 + c, 0, 0} : Cell{0, 0, 0, 0});
    a->SetCell(0, p * 64, Cell{25, 1, 0xF, 6});
    a->SetCell(1, p * 64, Cell{28, 2, 0xF, 125});
}

c_MyApp* DefaultSong() {
    static c_MyApp* app = [] {
        c_MyApp* a = new c_MyApp();
        a->moduleText = LoadBytes(QH_DATA_DIR "/default.dat");
        if (a->ParseModule() != 0) std::printf("default.dat refused\n");
        FullLastPattern(a);
        return a;
    }();
    return app;
}

c_MyApp* LargestSong() {
    static c_MyApp* app = [] {
        c_MyApp* a = new c_MyApp();
        FillLargestSong(a);
        FullLastPattern(a);
        return a;
    }();
    return app;
}

// The pattern of the song's last position: the longest run up to it.
void Bounce(benchmark::State& state, c_MyApp* app) {
    BounceArea area;
    area.position = app->songLength - 1;
    app->currentSample = 31;
    int bytes = 0;
    for (auto _ : state) {
        app->Bounce(area);
        bytes = app->sampleLength[31];
    }
    state.counters["bytes"] = bytes;
}

void BM_BounceDefaultSong(benchmark::State& state) { Bounce(state, DefaultSong()); }
void BM_BounceLargestSong(benchmark::State& state) { Bounce(state, LargestSong()); }

BENCHMARK(BM_BounceDefaultSong)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_BounceLargestSong)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setenv("ALSOFT_DRIVERS", "null", 0);
    SetConsoleSink([](const char*) {});
    SetDialogBackend(&kAnswerOk);
    new gxtkAudio();  // the device the slot's sounds are made on, and the song's output
    if (!audioDevice || !audioDevice->alDevice) std::printf("no OpenAL device: sounds are not made\n");
    InitSoundSystem();
    FigureRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    const struct {
        const char* name;
        const char* what;
    } runs[] = {{"BM_BounceDefaultSong", "default song"}, {"BM_BounceLargestSong", "largest song"}};
    for (const auto& r : runs) {
        if (!recorder.Has(r.name)) continue;
        const double ms = recorder.ms[r.name];
        std::printf("bounce of a full pattern (%d bytes) of the %s, key to a playable sample: %.1f ms (limit 100): %s\n",
                    r.name == runs[0].name ? DefaultSong()->sampleLength[31] : LargestSong()->sampleLength[31], r.what, ms,
                    ms < 100 ? "ok" : "TOO SLOW");
    }
    return 0;
}
