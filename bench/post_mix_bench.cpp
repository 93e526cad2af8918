// post_mix_bench.cpp: the post-mix stage every block of the song passes (the output filter and
// the rounding to 16 bits), timed over one second of 48 kHz stereo in the live output's blocks
// of 128 frames. With the earlier boards' model and the song's switchable filter on it must
// cost under 2 % of one core; the verdict is printed last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "audio/output_filter.h"
#include "audio/post_mix.h"
#include "bench/figures.h"

namespace {

const int kRate = 48000, kBlock = 128;

// One second of mixed song through the post-mix stage with `model`, block by block.
void PostMixSecond(benchmark::State& state, int model) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> level(-0.5f, 0.5f);
    std::vector<float> mix(size_t(kRate) * 2), work(size_t(kBlock) * 2);
    for (float& v : mix) v = level(random);
    std::vector<short> out(size_t(kBlock) * 2);
    OutputFilter filter;
    filter.Configure(model, kRate);
    filter.Restart(true);
    long checksum = 0;
    for (auto _ : state) {
        for (int f = 0; f + kBlock <= kRate; f += kBlock) {
            std::copy(mix.begin() + f * 2, mix.begin() + (f + kBlock) * 2, work.begin());
            PostMixFilter(&filter, work.data(), kBlock);
            PostMix(work.data(), out.data(), kBlock);
            checksum += out[0];
        }
    }
    benchmark::DoNotOptimize(checksum);
}

void BM_PostMixOff(benchmark::State& state) { PostMixSecond(state, kFilterOff); }
void BM_PostMixEarlierBoards(benchmark::State& state) { PostMixSecond(state, kFilterEarlyBoards); }
void BM_PostMixLaterBoards(benchmark::State& state) { PostMixSecond(state, kFilterLaterBoards); }

BENCHMARK(BM_PostMixOff)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PostMixEarlierBoards)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PostMixLaterBoards)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    // A second of audio processed in `ms` milliseconds takes ms / 10 percent of one core.
    for (const char* name : {"BM_PostMixOff", "BM_PostMixEarlierBoards", "BM_PostMixLaterBoards"})
        if (recorder.Has(name))
            std::printf("%-24s %.3f ms a second of 48 kHz stereo: %.2f %% of one core\n", name, recorder.ms[name],
                        recorder.ms[name] / 10.0);
    if (recorder.Has("BM_PostMixEarlierBoards")) {
        const double share = recorder.ms["BM_PostMixEarlierBoards"] / 10.0;
        std::printf("post-mix stage with the earlier boards' model: %.2f %% of one core (under 2 %%): %s\n", share,
                    share < 2.0 ? "ok" : "TOO SLOW");
    }
    return 0;
}
