// export_bench.cpp: the default song exported as a WAV file (44100 Hz, 16-bit stereo) through
// the player's silent output, as `--export-wav` and the panel's F3 do. The export must run at
// least 100 times faster than the song plays; the verdict is printed last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/figures.h"
#include "platform/scratch_folder.h"
#include "platform/stream.h"
#include "runtime/error.h"
#include "tracker/app/my_app.h"
#include "tracker/play/song_export.h"

namespace {

double songSeconds = 0;

c_MyApp* DefaultSong() {
    static c_MyApp* app = [] {
        c_MyApp* a = new c_MyApp();
        SetConsoleSink([](const char*) {});
        a->moduleText = LoadBytes(QH_DATA_DIR "/default.dat");
        if (a->ParseModule() != 0) std::printf("default.dat refused\n");
        SetConsoleSink(nullptr);
        return a;
    }();
    return app;
}

void BM_ExportDefaultSong(benchmark::State& state) {
    c_MyApp* app = DefaultSong();
    String path = TempPath("bench.wav");
    for (auto _ : state) {
        SongExport e;
        std::string error;
        if (!e.Begin(*app, path, &error)) state.SkipWithError(error.c_str());
        while (e.Step(10.0)) {
        }
        songSeconds = double(e.Frames()) / SongExport::kRate;
        if (!e.Finish(&error)) state.SkipWithError(error.c_str());
    }
    state.counters["song_seconds"] = songSeconds;
}

BENCHMARK(BM_ExportDefaultSong)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    if (recorder.Has("BM_ExportDefaultSong")) {
        const double ms = recorder.ms["BM_ExportDefaultSong"], speed = songSeconds * 1000 / ms;
        std::printf("default song, %.1f s of audio, exported as WAV in %.1f ms: %.0f times real time (at least 100): %s\n",
                    songSeconds, ms, speed, speed >= 100 ? "ok" : "TOO SLOW");
    }
    return 0;
}
