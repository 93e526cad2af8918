// sample_editor_bench.cpp: the sample editor on the longest sample a slot holds (131,070 bytes):
// a cut of 128 KB and its undo (limit 1 ms each), normalise and reverse of the whole sample
// (limit 1 ms each), the worst update pass while editing through the keys on the largest song,
// sounds built again on a real OpenAL device (limit 20 ms of CPU), drawing the editor's view
// at scale 3 whole and zoomed in (limit 0.3 ms of CPU a frame, our own code: the batch is
// dropped, not drawn), and 100 edits undone back to the original bytes within the history's
// 64 MB. The verdicts are printed last.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "audio/audio_device.h"
#include "bench/figures.h"
#include "bench/largest_song.h"
#include "graphics/graphics_context.h"
#include "host/app.h"
#include "host/game.h"
#include "host/input.h"
#include "host/key_codes.h"
#include "runtime/error.h"
#include "tracker/app/tracker.h"
#include "tracker/song/history.h"
#include "tracker/song/sample_edit.h"
#include "tracker/song/song.h"

namespace se = sample_edit;

namespace {

const int kLongest = Song::kMaxSampleBytes;

double ThreadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

String LongestBytes() {
    std::string data(kLongest, '\0');
    for (int k = 0; k < kLongest; ++k) data[k] = static_cast<char>((k * 7 + k / 300) % 200 - 100);
    return String::FromBytes(data.data(), data.size());
}

struct SongWithHistory : Song {
    SongHistory history;
};

SongWithHistory* LongestSlot(int slot) {
    SongWithHistory* a = new SongWithHistory();
    a->ClearSamples();
    a->ClearPatterns();
    a->sampleData[slot] = LongestBytes();
    a->sampleLength[slot] = kLongest;
    a->sampleRepeatStart[slot] = 20000;
    a->sampleRepeatLength[slot] = 60000;
    a->history.Clear();
    return a;
}

// CPU times of one thread's runs of an operation: on a machine shared with other work the clock
// also counts the waits for a core, so the verdicts take the CPU time; the clock is printed too.
struct Times {
    std::vector<double> cpu;
    double clock = 0;
    void Add(double cpuMs, double clockMs) { cpu.push_back(cpuMs), clock += clockMs; }
    double Median() {
        if (cpu.empty()) return -1;
        std::sort(cpu.begin(), cpu.end());
        return cpu[cpu.size() / 2];
    }
    double Worst() const { return cpu.empty() ? -1 : *std::max_element(cpu.begin(), cpu.end()); }
    double ClockMean() const { return cpu.empty() ? -1 : clock / cpu.size(); }
};

Times cutTimes, undoTimes, normaliseTimes, reverseTimes;

template <class F>
int Time(Times& times, F f) {
    const double cpu0 = ThreadCpuMs();
    auto t0 = std::chrono::steady_clock::now();
    const int result = f();
    times.Add(ThreadCpuMs() - cpu0, Ms(std::chrono::steady_clock::now() - t0));
    return result;
}

void BM_Cut128KAndUndo(benchmark::State& state) {
    static SongWithHistory* a = LongestSlot(3);
    for (auto _ : state) {
        // 128 KB less 4 bytes: all but the first 2 bytes.
        Time(cutTimes, [] { return se::Cut(*a, a->history, 3, se::Span{2, 2 + 131068}, nullptr); });
        Time(undoTimes, [] { return a->history.Undo(*a) ? 0 : 1; });
    }
}

// Each run changes the bytes; the undo between runs is not counted.
template <class Op>
void Timed(benchmark::State& state, Op op, Times& times) {
    static SongWithHistory* a = LongestSlot(4);
    for (auto _ : state) {
        if (Time(times, [&] { return op(*a); }) != se::kChanged) state.SkipWithError("the operation changed nothing");
        state.PauseTiming();
        a->history.Undo(*a);
        state.ResumeTiming();
    }
}

void BM_Normalise128K(benchmark::State& state) {
    Timed(state, [](SongWithHistory& a) { return se::Normalise(a, a.history, 4, se::Span{0, kLongest}); }, normaliseTimes);
}

void BM_Reverse128K(benchmark::State& state) {
    Timed(state, [](SongWithHistory& a) { return se::Reverse(a, a.history, 4, se::Span{0, kLongest}); }, reverseTimes);
}

// ---- Update passes of the program while editing ---------------------------------------

struct Program {
    c_Tracker* app;
    c_InputDevice* input;
};

Program& LargestSongInTheEditor() {
    static Program p = [] {
        c_Tracker* a = new c_Tracker("");
        FillLargestSong(a);
        a->sampleData[9] = LongestBytes();
        a->sampleLength[9] = kLongest;
        a->sampleRepeatStart[9] = 1000;
        a->sampleRepeatLength[9] = 100000;
        a->moduleName = "bench";
        a->BuildModule(String(), 0);
        a->CutSampleData();
        a->history.Clear();
        a->currentSample = 9;
        a->sampleViewShown = a->sampleEditor.shown = 1;
        c_InputDevice* input = new c_InputDevice();
        inputDevice = input;
        return Program{a, input};
    }();
    return p;
}

double worstPassCpu = 0, worstPassClock = 0;
int passes = 0, changingPasses = 0;

// One editing key a pass, in turn: Ctrl and X, V, R, N, U, L, and Delete; a selection of half
// the sample first. Every pass changes the slot, so every pass builds its two sounds again; the
// changes are undone between passes, untimed.
void BM_EditingPasses(benchmark::State& state) {
    Program& p = LargestSongInTheEditor();
    c_Tracker& app = *p.app;
    const int keys[] = {'X', 'V', 'R', 'N', 'U', 'L', kKeyDelete};
    int k = 0;
    for (auto _ : state) {
        app.sampleEditor.selFrom = 20000, app.sampleEditor.selTo = 20000 + 65536, app.sampleEditor.cursor = 20000;
        const int key = keys[k++ % 7];
        const bool ctrl = key != kKeyDelete;
        if (ctrl) p.input->KeyEvent(kEventKeyDown, kKeyCtrl);
        p.input->KeyEvent(kEventKeyDown, key);
        p.input->KeyEvent(kEventKeyUp, key);
        const String before = app.sampleData[9];
        const int loopBefore = app.sampleRepeatStart[9] * 131072 + app.sampleRepeatLength[9];
        const double cpu0 = ThreadCpuMs();
        auto t0 = std::chrono::steady_clock::now();
        app.OnUpdate();
        const double ms = Ms(std::chrono::steady_clock::now() - t0), cpu = ThreadCpuMs() - cpu0;
        p.input->EndUpdate();
        if (ctrl) p.input->KeyEvent(kEventKeyUp, kKeyCtrl);
        state.SetIterationTime(ms / 1000);
        worstPassCpu = std::max(worstPassCpu, cpu);
        ++passes;
        if (!before.SharesWith(app.sampleData[9]) || loopBefore != app.sampleRepeatStart[9] * 131072 + app.sampleRepeatLength[9])
            ++changingPasses;
        // Untimed: every pass but the cut's starts from the same slot, so each one changes it; the
        // paste after the cut fills the room the cut made, and both are undone after it.
        if (key != 'X') app.UndoStep();
        if (key == 'V') app.UndoStep();
        worstPassClock = std::max(worstPassClock, ms);
    }
    state.counters["worst_cpu_ms"] = worstPassCpu;
}

// ---- Drawing the view ------------------------------------------------------------------

// Counts batches like the real device but hands nothing to OpenGL.
class NoDriverDevice : public gxtkGraphics {
public:
    void Flush() override { vertexCount = 0; }
};

double drawWholeCpu = -1, drawZoomedCpu = -1;

void DrawView(benchmark::State& state, int zoomNotches, double* figure) {
    Program& p = LargestSongInTheEditor();
    c_Tracker& app = *p.app;
    app.scale = 3;
    app.sampleEditor.ShowAll();
    app.sampleEditor.selFrom = 30000, app.sampleEditor.selTo = 70000;
    app.sampleEditor.Zoom(zoomNotches, 158, app.sampleLength[9], 316);
    if (!graphicsContext) graphicsContext = new c_GraphicsContext();
    gxtkGraphics* device = new NoDriverDevice();
    graphicsDevice = device;
    double cpu = 0;
    for (auto _ : state) {
        device->BeginRender();
        BeginContextRender();
        const double cpu0 = ThreadCpuMs();
        app.DrawSampleEditor();
        cpu += ThreadCpuMs() - cpu0;
        device->EndRender();
    }
    *figure = cpu / state.iterations();
    state.counters["cpu_ms"] = *figure;
    graphicsDevice = nullptr;
}

void BM_DrawWholeView(benchmark::State& state) { DrawView(state, 0, &drawWholeCpu); }
void BM_DrawZoomedView(benchmark::State& state) { DrawView(state, 4, &drawZoomedCpu); }

// ---- 100 edits undone ------------------------------------------------------------------

size_t hundredBytes = 0;
bool hundredBack = false, hundredAll = false;

void BM_HundredEditsUndone(benchmark::State& state) {
    for (auto _ : state) {
        SongWithHistory* a = LongestSlot(6);
        const String original = a->sampleData[6];
        String clip;
        for (int k = 0; k < 100; ++k) {
            const int from = (k * 1234) % 60000 & ~1;
            const se::Span span{from, from + 40000};
            switch (k % 6) {
            case 0: se::Reverse(*a, a->history, 6, span); break;
            case 1: se::Amplify(*a, a->history, 6, span, 80 + k); break;
            case 2: se::FadeIn(*a, a->history, 6, span); break;
            case 3: se::Cut(*a, a->history, 6, span, &clip); break;
            case 4: se::Paste(*a, a->history, 6, from, clip); break;
            case 5: se::Draw(*a, a->history, 6, from, 100, from + 500, -100), a->history.Seal(); break;
            }
        }
        hundredBytes = a->history.Bytes();
        hundredAll = a->history.UndoCount() == 100;
        while (a->history.Undo(*a)) {
        }
        hundredBack = a->sampleData[6] == original && a->sampleLength[6] == kLongest &&
                      a->sampleRepeatStart[6] == 20000 && a->sampleRepeatLength[6] == 60000;
    }
    state.counters["history_mb"] = hundredBytes / 1048576.0;
}

BENCHMARK(BM_Cut128KAndUndo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Normalise128K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reverse128K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditingPasses)->Iterations(140)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawWholeView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawZoomedView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HundredEditsUndone)->Iterations(1)->Unit(benchmark::kMillisecond);

const char* Verdict(bool ok) { return ok ? "ok" : "TOO SLOW"; }

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setenv("ALSOFT_DRIVERS", "null", 0);
    SetConsoleSink([](const char*) {});
    new gxtkAudio();  // the sample device the sounds are made on
    if (!audioDevice || !audioDevice->alDevice) std::printf("no OpenAL device: sounds are not made\n");
    FigureRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    struct {
        const char* what;
        Times* times;
    } ops[] = {{"cut of 128 KB", &cutTimes}, {"its undo", &undoTimes}, {"normalise of 131,070 bytes", &normaliseTimes},
               {"reverse of 131,070 bytes", &reverseTimes}};
    for (auto& op : ops) {
        if (op.times->cpu.empty()) continue;
        const double median = op.times->Median();
        std::printf("%s: %.3f ms of CPU (median of %zu; worst %.3f), %.3f ms on the clock (mean) (limit 1): %s\n", op.what,
                    median, op.times->cpu.size(), op.times->Worst(), op.times->ClockMean(), Verdict(median < 1));
    }
    if (recorder.Has("BM_EditingPasses"))
        std::printf("update passes editing a 131,070-byte slot of the largest song, sounds built again (%d of %d passes "
                    "changed the slot): worst %.2f ms of CPU (limit 20): %s, %.2f ms on the clock\n",
                    changingPasses, passes, worstPassCpu, Verdict(worstPassCpu < 20), worstPassClock);
    if (drawWholeCpu >= 0 && drawZoomedCpu >= 0)
        std::printf("drawing the editor's view of 131,070 bytes at scale 3: whole %.3f ms, zoomed %.3f ms of CPU a frame "
                    "(limit 0.3): %s\n",
                    drawWholeCpu, drawZoomedCpu, Verdict(drawWholeCpu < 0.3 && drawZoomedCpu < 0.3));
    if (recorder.Has("BM_HundredEditsUndone"))
        std::printf("100 edits of a 131,070-byte slot: history %.1f MB (limit 64), all 100 kept: %s, undone to the "
                    "original bytes and loop: %s\n",
                    hundredBytes / 1048576.0, hundredAll ? "yes" : "NO", hundredBack ? "ok" : "DIFFERENT");
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0) std::printf("load average %.2f\n", load[0]);
    return 0;
}
