// mod_format_bench.cpp: writing the largest module the editor makes (31 slots of 65,536 bytes,
// 100 patterns, about 2.1 MB): BuildModule in memory and to a file, next to one fwrite of the
// same bytes. Building may cost at most 3 times the plain fwrite; the verdict is printed last,
// with the time of building and saving through the platform's SaveBytes beside it. Reading the
// same module back, with the preview sounds of all 31 slots made on a real OpenAL device
// (OpenAL Soft's null output unless ALSOFT_DRIVERS says otherwise), must take under 150 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/largest_song.h"
#include "audio/audio_device.h"
#include "platform/scratch_folder.h"
#include "runtime/error.h"
#include "tracker/app/my_app.h"

namespace {

c_MyApp* LargestSong() {
    static c_MyApp* app = [] {
        c_MyApp* a = new c_MyApp();
        FillLargestSong(a);
        return a;
    }();
    return app;
}

void BM_BuildModuleInMemory(benchmark::State& state) {
    c_MyApp* app = LargestSong();
    for (auto _ : state) app->BuildModule(String(), 0);
    state.SetBytesProcessed(state.iterations() * app->moduleOut.Length());
    state.counters["bytes"] = app->moduleOut.Length();
}

void BM_BuildModuleToFile(benchmark::State& state) {
    c_MyApp* app = LargestSong();
    String path = TempPath("bench.mod");
    for (auto _ : state) app->BuildModule(path, 1);
    state.SetBytesProcessed(state.iterations() * app->moduleOut.Length());
}

void BM_OneFwriteOfTheSameBytes(benchmark::State& state) {
    c_MyApp* app = LargestSong();
    app->BuildModule(String(), 0);
    std::string bytes = app->moduleOut.ToBytes();
    std::string path = TempPath("fwrite.mod").ToBytes();
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// The 40-byte template of every sample WAV: 8-bit mono PCM at 8400 samples a second.
String WavTemplate() {
    const unsigned char bytes[40] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                     16, 0, 0, 0, 1, 0, 1, 0, 0xD0, 0x20, 0, 0, 0xD0, 0x20, 0, 0,
                                     1, 0, 8, 0, 'd', 'a', 't', 'a'};
    return String::FromBytes(bytes, sizeof bytes);
}

void BM_ParseModuleWithSounds(benchmark::State& state) {
    c_MyApp* source = LargestSong();
    source->BuildModule(String(), 0);
    c_MyApp* app = new c_MyApp();
    app->wavHeaderTemplate = WavTemplate();
    SetConsoleSink([](const char*) {});  // the reader's two lines a parse
    for (auto _ : state) {
        app->moduleText = source->moduleOut;
        if (app->ParseModule() != 0) state.SkipWithError("module refused");
    }
    SetConsoleSink(nullptr);
    int sounds = 0;
    for (int i = 1; i <= 31; ++i) sounds += app->previewSounds[i] != nullptr;
    state.counters["slots_with_sound"] = sounds;
}

BENCHMARK(BM_BuildModuleInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildModuleToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneFwriteOfTheSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseModuleWithSounds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setenv("ALSOFT_DRIVERS", "null", 0);
    new gxtkAudio();  // the sample device the sounds are made on
    if (!audioDevice || !audioDevice->alDevice) std::printf("no OpenAL device: sounds are not made\n");
    FigureRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    auto& ms = recorder.ms;
    if (ms.count("BM_BuildModuleInMemory") && ms.count("BM_OneFwriteOfTheSameBytes")) {
        double build = ms["BM_BuildModuleInMemory"], plain = ms["BM_OneFwriteOfTheSameBytes"];
        std::printf("largest module, %d bytes: BuildModule %.2f ms, one fwrite %.2f ms, ratio %.2f (limit 3): %s\n",
                    LargestSong()->moduleOut.Length(), build, plain, build / plain, build <= 3 * plain ? "ok" : "TOO SLOW");
        if (ms.count("BM_ParseModuleWithSounds"))
            std::printf("reading it back with the sounds of 31 slots: %.2f ms (limit 150): %s\n",
                        ms["BM_ParseModuleWithSounds"], ms["BM_ParseModuleWithSounds"] < 150 ? "ok" : "TOO SLOW");
        if (ms.count("BM_BuildModuleToFile"))
            std::printf("building and saving it through SaveBytes: %.2f ms (%.2f x the fwrite)\n", ms["BM_BuildModuleToFile"],
                        ms["BM_BuildModuleToFile"] / plain);
    }
    return 0;
}
