// sample_arrow_bench.cpp: holding a sample length or loop arrow on the largest song the editor
// makes (31 slots of 65,536 bytes, 100 patterns, about 2.1 MB), update pass by update pass as
// the host runs them, with the sounds made on a real OpenAL device (OpenAL Soft's null output
// unless ALSOFT_DRIVERS says otherwise). No pass may take over 20 ms of CPU time; the clock time
// is printed beside it. Then the whole rebuild every repeat once ran (the module image, then all
// 31 slots cut with their 62 sounds; through the scratch folder before they were made in memory).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/audio_device.h"
#include "bench/figures.h"
#include "bench/largest_song.h"
#include "host/app.h"
#include "host/game.h"
#include "host/input.h"
#include "runtime/error.h"
#include "tracker/app/tracker.h"
#include "tracker/view/panel_layout.h"
#include "tracker/app/my_app.h"

namespace {

const int kPasses = 350;  // seven seconds held at 50 updates a second: fifty repeats

struct Song {
    c_MyApp* app;
    c_InputDevice* input;
};

Song& LargestSong() {
    static Song song = [] {
        c_MyApp* a = new c_Tracker("");
        FillLargestSong(a);
        a->moduleName = "bench";
        a->BuildModule(String(), 0);
        a->CutSampleData();
        c_InputDevice* input = new c_InputDevice();
        inputDevice = input;
        return Song{a, input};
    }();
    return song;
}

// CPU time of this thread: what a pass costs apart from waiting for a core on a loaded machine.
double ThreadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Holds the arrow for kPasses update passes; each pass is timed on its own.
void HoldArrow(benchmark::State& state, const panel::PanelButton& arrow, int slot, int start, int repeatStart,
               int repeatLength) {
    Song& s = LargestSong();
    c_MyApp& app = *s.app;
    app.currentSample = slot;
    app.sampleLength[slot] = start;
    app.sampleRepeatStart[slot] = repeatStart;
    app.sampleRepeatLength[slot] = repeatLength;
    app.RefreshSampleData(slot);
    const float wx = (arrow.x + app.panelOffset + arrow.w / 2.0f) * app.scale;
    const float wy = (arrow.y + app.panelOffset + arrow.h / 2.0f) * app.scale;
    s.input->MouseEvent(kEventMouseMove, -1, wx, wy, 0);
    s.input->MouseEvent(kEventMouseDown, 0, wx, wy, 0);
    double longest = 0, longestCpu = 0, repeatTotal = 0;
    int repeats = 0;
    for (auto _ : state) {
        const int before = app.sampleLength[slot] + 7 * app.sampleRepeatStart[slot] + 13 * app.sampleRepeatLength[slot];
        const double cpu0 = ThreadCpuMs();
        auto t0 = std::chrono::steady_clock::now();
        app.OnUpdate();
        s.input->EndUpdate();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(ms / 1000);
        longest = std::max(longest, ms);
        longestCpu = std::max(longestCpu, ThreadCpuMs() - cpu0);
        if (app.sampleLength[slot] + 7 * app.sampleRepeatStart[slot] + 13 * app.sampleRepeatLength[slot] != before) {
            ++repeats;
            repeatTotal += ms;
        }
    }
    s.input->MouseEvent(kEventMouseUp, 0, wx, wy, 0);
    app.OnUpdate();
    s.input->EndUpdate();
    state.counters["longest_pass_ms"] = longest;
    state.counters["longest_pass_cpu_ms"] = longestCpu;
    state.counters["repeats"] = repeats;
    state.counters["ms_per_repeat"] = repeats ? repeatTotal / repeats : 0;
}

void BM_HoldSampleLengthDown(benchmark::State& state) { HoldArrow(state, panel::kLengthDown, 5, 65536, 0, 2); }
void BM_HoldLoopStartUp(benchmark::State& state) { HoldArrow(state, panel::kLoopStartUp, 17, 65536, 1000, 30000); }
void BM_HoldLoopLengthDown(benchmark::State& state) { HoldArrow(state, panel::kLoopLengthDown, 31, 65536, 0, 65536); }

// What every repeat rebuilt before: the module image and every slot cut again with its sounds.
void BM_WholeRebuild(benchmark::State& state) {
    c_MyApp& app = *LargestSong().app;
    for (auto _ : state) {
        app.BuildModule(String(), 0);
        app.CutSampleData();
    }
}

BENCHMARK(BM_HoldSampleLengthDown)->Iterations(kPasses)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoldLoopStartUp)->Iterations(kPasses)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoldLoopLengthDown)->Iterations(kPasses)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRebuild)->Unit(benchmark::kMillisecond);

// Keeps the counters the verdicts are printed from.
class ArrowRecorder : public FigureRecorder {
public:
    std::map<std::string, benchmark::UserCounters> counters;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) counters[r.run_name.function_name] = r.counters;
        FigureRecorder::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setenv("ALSOFT_DRIVERS", "null", 0);
    SetConsoleSink([](const char*) {});
    new gxtkAudio();  // the sample device the sounds are made on
    if (!audioDevice || !audioDevice->alDevice) std::printf("no OpenAL device: sounds are not made\n");
    ArrowRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    for (const char* name : {"BM_HoldSampleLengthDown", "BM_HoldLoopStartUp", "BM_HoldLoopLengthDown"}) {
        if (!recorder.counters.count(name)) continue;
        auto& c = recorder.counters[name];
        const double longest = c["longest_pass_ms"], longestCpu = c["longest_pass_cpu_ms"];
        std::printf("%s: %d passes, %.0f repeats, %.2f ms a repeating pass; longest pass %.2f ms of CPU (limit 20): %s, "
                    "%.2f ms on the clock\n",
                    name, kPasses, double(c["repeats"]), double(c["ms_per_repeat"]), longestCpu,
                    longestCpu <= 20 ? "ok" : "TOO SLOW", longest);
    }
    // On a shared machine a pass also waits for a core; the load says how much of the clock time that is.
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0) std::printf("load average %.2f on %ld cores\n", load[0], sysconf(_SC_NPROCESSORS_ONLN));
    if (recorder.Has("BM_WholeRebuild"))
        std::printf("whole rebuild (module image, 31 slots, 62 sounds): %.2f ms\n", recorder.ms["BM_WholeRebuild"]);
    return 0;
}
