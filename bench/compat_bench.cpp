// compat_bench.cpp: the compatibility check on a busy song of 128 positions, each its own
// pattern (32,768 cells: notes, slides, volumes, speeds, a few findings): the whole check
// (limit 2 ms) and bringing it up to date after one cell was edited, as the program does after
// every update (limit 0.1 ms): an effect in the middle of the song, and the worst kind, a speed
// at the first position that every later pattern's slides depend on. The verdicts, on CPU time
// with the clock time and the machine's load beside them, are printed last.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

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

// The figures' CPU time beside their clock time: on a machine shared with other work the clock
// also counts the waits for a core, so the verdicts go by what the check itself costs.
class CpuFigures : public FigureRecorder {
public:
    std::map<std::string, double> cpuMs;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (single || median) cpuMs[r.run_name.function_name] = r.GetAdjustedCPUTime() / 1000;  // us -> ms
        }
        FigureRecorder::ReportRuns(runs);
    }
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CpuFigures recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    const struct {
        const char* name;
        const char* what;
        double limit;
    } figures[] = {{"BM_WholeCheck128Positions", "whole check of 128 positions (32,768 cells)", 2},
                   {"BM_UpdateAfterAnEffectEdit", "update after an effect edited mid-song", 0.1},
                   {"BM_UpdateAfterASpeedEdit", "update after the first position's speed edited", 0.1}};
    for (const auto& f : figures) {
        if (!recorder.cpuMs.count(f.name)) continue;
        const double cpu = recorder.cpuMs[f.name], clock = recorder.ms[f.name] / 1000;
        std::printf("%s: %.4f ms of CPU (limit %g), %.4f ms of clock: %s\n", f.what, cpu, f.limit, clock,
                    cpu < f.limit ? "ok" : "TOO SLOW");
    }
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0) std::printf("load average %.2f on %ld cores\n", load[0], sysconf(_SC_NPROCESSORS_ONLN));
    return 0;
}
