// Disk operations on the largest module the editor can make (100 patterns full of notes, 127
// positions, 31 samples of 65534 bytes: about 2 MB): starting playback (build the module in
// memory and hand it to the player; for comparison, through the scratch file as it once went) and loading it (copy, read, clear, parse), the
// steps the tracker runs without the file chooser. Prints the medians and the verdicts last.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "audio/mod_player.h"
#include "platform/files.h"
#include "platform/scratch_folder.h"
#include "platform/stream.h"
#include "runtime/error.h"
#include "tracker/app/my_app.h"

namespace {

c_MyApp* LargestSong() {
    static c_MyApp* app = [] {
        c_MyApp* a = new c_MyApp();
        a->ClearSamples();
        a->ClearPatterns();
        a->songTitle = "largest song________";
        a->songLength = 127;
        for (int p = 0; p < 127; ++p) a->orderList[p] = p % 100;
        for (int i = 1; i <= 31; ++i) {
            StringBuilder b(65534);
            for (int k = 0; k < 65534; ++k) b.Append((k * (i + 3)) & 255);
            a->sampleData[i] = b.ToString();
            a->sampleLength[i] = 65534;
            a->sampleRepeatLength[i] = 2;
        }
        Array<int>* notes[4] = {&a->chan1Note, &a->chan2Note, &a->chan3Note, &a->chan4Note};
        Array<int>* samples[4] = {&a->chan1Sample, &a->chan2Sample, &a->chan3Sample, &a->chan4Sample};
        for (int c = 0; c < 100 * 64; ++c)
            for (int ch = 0; ch < 4; ++ch) {
                (*notes[ch])[c] = 13 + (c + ch) % 36;
                (*samples[ch])[c] = 1 + (c + ch) % 31;
            }
        return a;
    }();
    return app;
}

String ModuleFile() {
    static String path = [] {
        String p = TempPath("largest.mod");
        LargestSong()->BuildModule(p, 1);
        return p;
    }();
    return path;
}

// As the program starts playback: the module built in memory and handed to the player.
void BM_PlayStartLargest(benchmark::State& state) {
    c_MyApp* app = LargestSong();
    for (auto _ : state) {
        app->BuildModule(String(), 0);
        if (!PlayModuleImage(app->moduleOut.ToBytes())) state.SkipWithError("the player refused the module");
        StopModule();
    }
}
BENCHMARK(BM_PlayStartLargest)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly();

// The start as it was before: the module written to the scratch file and loaded from there.
void BM_PlayStartThroughFile(benchmark::State& state) {
    c_MyApp* app = LargestSong();
    String scratch = TempPath("modfiletemp.tmp");
    for (auto _ : state) {
        app->BuildModule(scratch, 1);
        if (!PlayModule(scratch)) state.SkipWithError("the player refused the module");
        StopModule();
    }
}
BENCHMARK(BM_PlayStartThroughFile)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly();

// The parts of a start: building the module, its bytes for the player, the player's load.
void BM_BuildModuleInMemory(benchmark::State& state) {
    c_MyApp* app = LargestSong();
    for (auto _ : state) app->BuildModule(String(), 0);
}
BENCHMARK(BM_BuildModuleInMemory)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly();

void BM_ModuleBytes(benchmark::State& state) {
    c_MyApp* app = LargestSong();
    app->BuildModule(String(), 0);
    for (auto _ : state) benchmark::DoNotOptimize(app->moduleOut.ToBytes());
}
BENCHMARK(BM_ModuleBytes)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly();

void BM_PlayerLoadFromMemory(benchmark::State& state) {
    c_MyApp* app = LargestSong();
    app->BuildModule(String(), 0);
    const std::string image = app->moduleOut.ToBytes();
    for (auto _ : state) {
        if (!PlayModuleImage(image)) state.SkipWithError("the player refused the module");
        StopModule();
    }
}
BENCHMARK(BM_PlayerLoadFromMemory)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly();

// The player's own share of a play start: loading and starting the module file already written.
void BM_PlayerLoadAlone(benchmark::State& state) {
    String file = ModuleFile();
    for (auto _ : state) {
        if (!PlayModule(file)) state.SkipWithError("the player refused the module");
        StopModule();
    }
}
BENCHMARK(BM_PlayerLoadAlone)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly();

void BM_LoadModule2MB(benchmark::State& state) {
    c_MyApp* app = new c_MyApp();
    String source = ModuleFile(), copy = TempPath("file.tmp");
    for (auto _ : state) {
        CopyFile(source, copy);
        app->moduleText = LoadBytes(copy);
        app->ClearPatterns();
        if (app->ParseModule() != 0) state.SkipWithError("the reader refused the module");
    }
    state.counters["bytes"] = app->moduleText.Length();
}
BENCHMARK(BM_LoadModule2MB)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    // No OpenAL device here: the song's output mixes in real time and drops the frames.
    SetConsoleSink([](const char*) {});
    InitSoundSystem();
    benchmark::Initialize(&argc, argv);
    FigureRecorder medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    auto& ms = medians.ms;
    if (ms.count("BM_PlayStartLargest") && ms.count("BM_PlayerLoadAlone"))
        std::printf("play start of the largest module: %.2f ms (limit one update, 20 ms): %s; the player's own load "
                    "and start of the same file: %.2f ms\n",
                    ms["BM_PlayStartLargest"], ms["BM_PlayStartLargest"] < 20 ? "ok" : "TOO SLOW", ms["BM_PlayerLoadAlone"]);
    if (ms.count("BM_PlayStartThroughFile"))
        std::printf("the same start through the scratch file, as before: %.2f ms\n", ms["BM_PlayStartThroughFile"]);
    if (ms.count("BM_LoadModule2MB"))
        std::printf("loading the 2 MB module without the dialog: %.2f ms (limit 100 ms): %s\n", ms["BM_LoadModule2MB"],
                    ms["BM_LoadModule2MB"] < 100 ? "ok" : "TOO SLOW");
    return 0;
}
