// history_bench.cpp: the undo history on the largest song the editor makes (31 slots of 65,536
// bytes, 100 full patterns): undoing and redoing a 64-row paste and a CLEAR ALL (limit 1 ms
// each), the memory 10,000 single-cell edits keep (limit 1 MB), and the autosave of that song:
// the update's part (limit 20 ms, the worst one counted) and the writer thread's durable write.
// The verdicts are printed last.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/figures.h"
#include "bench/largest_song.h"
#include "platform/background_writer.h"
#include "platform/scratch_folder.h"
#include "tracker/song/messages.h"
#include "tracker/app/my_app.h"

namespace {

c_MyApp* LargestSong() {
    c_MyApp* a = new c_MyApp();
    FillLargestSong(a);
    a->history.Clear();
    return a;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One undo and one redo per iteration; each is timed on its own and the slower one kept.
void UndoRedo(benchmark::State& state, c_MyApp* app) {
    double worst = 0, undo = 0, redo = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        app->history.Undo(*app);
        auto t1 = std::chrono::steady_clock::now();
        app->history.Redo(*app);
        auto t2 = std::chrono::steady_clock::now();
        undo += Ms(t1 - t0);
        redo += Ms(t2 - t1);
        worst = std::max({worst, Ms(t1 - t0), Ms(t2 - t1)});
    }
    state.counters["undo_ms"] = undo / state.iterations();
    state.counters["redo_ms"] = redo / state.iterations();
    state.counters["worst_ms"] = worst;
}

void BM_UndoRedoPaste64Rows(benchmark::State& state) {
    static c_MyApp* app = [] {
        c_MyApp* a = LargestSong();
        a->history.Cells(*a, msg::kStepPaste, 2, 40 * 64, 64, true);
        for (int r = 0; r < 64; ++r) a->SetCell(2, 40 * 64 + r, Cell{25, 3, 12, r});
        return a;
    }();
    UndoRedo(state, app);
}

void BM_UndoRedoClearAll(benchmark::State& state) {
    static c_MyApp* app = [] {
        c_MyApp* a = LargestSong();
        a->history.Samples(*a, msg::kStepClearAll, true);
        a->history.Song(*a, msg::kStepClearAll);
        a->ClearSamples();
        a->ClearPatterns();
        return a;
    }();
    state.counters["history_bytes"] = double(app->history.Bytes());
    UndoRedo(state, app);
}

double worstUpdatePart = 0, worstWriterPart = 0;

// The update's part of an autosave, as the program runs it: the module built in memory and
// handed to the writer thread. Each write is let finish before the next, as one comes every 30 s.
void BM_AutosaveUpdatePart(benchmark::State& state) {
    static c_MyApp* app = LargestSong();
    if (app->recoveryPath.IsEmpty()) app->StartSafekeeping();
    if (app->recoveryPath.IsEmpty()) {
        state.SkipWithError("no recovery folder");
        return;
    }
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        app->Autosave();
        worstUpdatePart = std::max(worstUpdatePart, Ms(std::chrono::steady_clock::now() - t0));
        state.PauseTiming();
        app->recoveryWriter->Finish();
        app->autosaveImage = String();  // as the next update does once the writer is idle
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstUpdatePart;
}

// The writer thread's part: the durable replace of the recovery file (temporary file, sync,
// rename, sync of the folder).
void BM_AutosaveWriterPart(benchmark::State& state) {
    static c_MyApp* app = LargestSong();
    app->BuildModule(String(), 0);
    const String image = app->moduleOut;
    BackgroundWriter writer;
    const std::string path = TempPath("recovery.mod").ToFileName();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        writer.WriteUnits(path, image.Data(), size_t(image.Length()));
        writer.Finish();
        worstWriterPart = std::max(worstWriterPart, Ms(std::chrono::steady_clock::now() - t0));
    }
    state.counters["worst_ms"] = worstWriterPart;
}

BENCHMARK(BM_UndoRedoPaste64Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoClearAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutosaveUpdatePart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutosaveWriterPart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The recovery copies go to the scratch folder, not the user's state folder.
    const std::string state = TempPath("state").ToFileName();
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    FigureRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    auto& ms = recorder.ms;
    // Half an iteration each: one undo and one redo.
    for (const char* name : {"BM_UndoRedoPaste64Rows", "BM_UndoRedoClearAll"})
        if (ms.count(name))
            std::printf("%s: undo + redo %.3f ms, so each about %.3f ms (limit 1): %s\n", name, ms[name] / 1000,
                        ms[name] / 2000, ms[name] / 2000 < 1 ? "ok" : "TOO SLOW");
    if (ms.count("BM_AutosaveUpdatePart"))
        std::printf("autosave of the largest song, the update's part: %.2f ms, worst %.2f ms (limit 20): %s\n",
                    ms["BM_AutosaveUpdatePart"], worstUpdatePart, worstUpdatePart < 20 ? "ok" : "TOO SLOW");
    if (ms.count("BM_AutosaveWriterPart"))
        std::printf("autosave of the largest song, the writer thread's durable write: %.2f ms, worst %.2f ms "
                    "(off the update)\n", ms["BM_AutosaveWriterPart"], worstWriterPart);

    // 10,000 single-cell edits, as typed notes record them: what the history counts, and what
    // the heap grew by (allocator overhead included).
    c_MyApp* app = LargestSong();
    struct mallinfo2 before = mallinfo2();
    for (int k = 0; k < 10000; ++k) {
        const int channel = k % 4, index = (k * 7) % (100 * 64);
        app->history.Cells(*app, msg::kStepNote, channel, index, 1, true);
        app->SetCell(channel, index, Cell{13 + k % 36, 1, 0, 0});
    }
    struct mallinfo2 after = mallinfo2();
    const double counted = app->history.Bytes() / 1048576.0, heap = (after.uordblks - before.uordblks) / 1048576.0;
    std::printf("10,000 single-cell edits: history %.3f MB, heap grew %.3f MB (limit 1 MB): %s\n", counted, heap,
                std::max(counted, heap) < 1 ? "ok" : "TOO BIG");
    return 0;
}
