// compat_bench.cpp: the compatibility check on a busy song of 128 positions, each its own
// pattern (32,768 cells: notes, slides, volumes, speeds, a few findings): the whole check
// (limit 2 ms) and bringing it up to date after one cell was edited, as the program does after
// every update (limit 0.1 ms): an effect in the middle of the song, and the worst kind, a speed
// at the first position that every later pattern's slides depend on. The verdicts are printed last.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "bench/figures.h"
#include "tracker/song/compat_check.h"
#include "tracker/song/song.h"

namespace {

Song& BusySong() {
    static Song* song = [] {
        Song* s = new Song();
        s->ClearSamples();
        s->ClearPatterns();
        for (int i = 1; i <= 8; ++i) s->sampleLength[i] = 4000;
        s->songLength = 128;
        for (int p = 0; p < 128; ++p) s->orderList[p] = p;
        uint32_t seed = 27;
        auto next = [&](int n) {
            seed = seed * 1664525u + 1013904223u;
            return int(seed >> 8) % n;
        };
        const int effects[] = {0x0, 0x1, 0x2, 0x3, 0x4, 0xA, 0xC, 0xC, 0xE, 0xA, 0x0, 0x0};
        for (int k = 0; k < 128 * 64; ++k)
            for (int ch = 0; ch < 4; ++ch) {
                const bool note = next(2) == 0;
                const int e = effects[next(12)];
                int x = next(256);
                if (e == 0x1 || e == 0x2) x = 1 + next(4);  // gentle slides, mostly inside the octaves
                if (e == 0xE) x = 0x10 + next(3) * 0x10 + next(16);
                s->SetCell(ch, k, {note ? 13 + next(36) : 0, note ? 1 + next(8) : 0, e, x});
            }
        s->SetCell(0, 0, {0, 0, 0xF, 0x06});
        return s;
    }();
    return *song;
}

void BM_WholeCheck128Positions(benchmark::State& state) {
    Song& song = BusySong();
    CompatCheck check;
    for (auto _ : state) {
        check.Run(song);
        benchmark::DoNotOptimize(check.Count());
    }
    state.counters["findings"] = check.Count();
}

// The cell flips between two contents each iteration; the check is told which cell changed.
void EditAndRefresh(benchmark::State& state, int channel, int index, Cell a, Cell b) {
    Song& song = BusySong();
    CompatCheck check;
    check.Run(song);
    const Cell kept = song.GetCell(channel, index);
    bool flip = false;
    for (auto _ : state) {
        song.SetCell(channel, index, flip ? a : b);
        flip = !flip;
        check.Refresh(song, index, index);
        benchmark::DoNotOptimize(check.Count());
    }
    song.SetCell(channel, index, kept);
    state.counters["findings"] = check.Count();
}

void BM_UpdateAfterAnEffectEdit(benchmark::State& state) {
    EditAndRefresh(state, 2, 64 * 64 + 20, Cell{0, 0, 0x1, 0x00}, Cell{0, 0, 0xC, 0x20});
}

void BM_UpdateAfterASpeedEdit(benchmark::State& state) {
    EditAndRefresh(state, 0, 0, Cell{0, 0, 0xF, 0x03}, Cell{0, 0, 0xF, 0x06});
}

BENCHMARK(BM_WholeCheck128Positions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateAfterAnEffectEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateAfterASpeedEdit)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    auto& ms = recorder.ms;
    if (ms.count("BM_WholeCheck128Positions"))
        std::printf("whole check of 128 positions (32,768 cells): %.3f ms (limit 2): %s\n",
                    ms["BM_WholeCheck128Positions"] / 1000, ms["BM_WholeCheck128Positions"] / 1000 < 2 ? "ok" : "TOO SLOW");
    for (const char* name : {"BM_UpdateAfterAnEffectEdit", "BM_UpdateAfterASpeedEdit"})
        if (ms.count(name))
            std::printf("%s: %.4f ms (limit 0.1): %s\n", name, ms[name] / 1000, ms[name] / 1000 < 0.1 ? "ok" : "TOO SLOW");
    return 0;
}
