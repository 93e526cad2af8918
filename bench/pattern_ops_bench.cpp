// pattern_ops_bench.cpp: the operations on many cells at once, on the largest song the editor
// makes (100 full patterns): each selection operation over a whole 4 x 64 pattern and its undo
// (limit 1 ms each), a transposition of the whole song and its undo (limit 5 ms each), and what
// one whole-pattern step keeps in the history (limit 8 KB, counted by the history and by the
// heap's growth). The verdicts are printed last.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/largest_song.h"
#include "tracker/editor/pattern_ops.h"
#include "tracker/song/messages.h"

namespace {

const int kPattern = 40;  // the pattern every operation works on; 41 is the one copied

c_MyApp* LargestSong() {
    c_MyApp* a = new c_MyApp();
    FillLargestSong(a);
    a->history.Clear();
    return a;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Timing {
    double op = 0, undo = 0;        // mean, ms
    double worstOp = 0, worstUndo = 0;
    double limit = 0;
};
std::map<std::string, Timing> timings;  // by operation, in the order of the verdicts

using Operation = std::function<void(c_MyApp&)>;

// One operation and its undo per iteration, each timed on its own; the song is back as it was
// after every iteration.
void Run(benchmark::State& state, const std::string& name, const Operation& op, double limit) {
    static c_MyApp* app = LargestSong();
    Timing t;
    t.limit = limit;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        op(*app);
        const auto t1 = std::chrono::steady_clock::now();
        app->history.Undo(*app);
        const auto t2 = std::chrono::steady_clock::now();
        t.op += Ms(t1 - t0), t.undo += Ms(t2 - t1);
        t.worstOp = std::max(t.worstOp, Ms(t1 - t0));
        t.worstUndo = std::max(t.worstUndo, Ms(t2 - t1));
    }
    t.op /= double(state.iterations()), t.undo /= double(state.iterations());
    timings[name] = t;
    state.counters["op_ms"] = t.op;
    state.counters["undo_ms"] = t.undo;
}

Clipboard WholePatternCopy(c_MyApp& a) {
    Clipboard clip;
    blocks::Copy(a, kPattern + 1, blocks::WholePattern(), clip);
    return clip;
}

struct Named {
    const char* name;
    Operation op;
    Operation prepare = nullptr;  // before the history is measured, not measured itself
};

// Each selection operation over the whole pattern.
std::vector<Named> SelectionOperations() {
    return {
        {"cut", [](c_MyApp& a) {
             blocks::Copy(a, kPattern, blocks::WholePattern(), a.clipboard);
             blocks::Clear(a, a.history, msg::kStepCut, kPattern, blocks::WholePattern());
         }},
        {"paste", [](c_MyApp& a) {
             static const Clipboard clip = WholePatternCopy(a);
             blocks::Paste(a, a.history, msg::kStepPaste, kPattern, 0, 0, clip, false);
         }},
        {"mix-paste", [](c_MyApp& a) {
             static const Clipboard clip = WholePatternCopy(a);
             blocks::Paste(a, a.history, msg::kStepMixPaste, kPattern, 0, 0, clip, true);
         }},
        {"clear", [](c_MyApp& a) { blocks::Clear(a, a.history, msg::kStepClearBlock, kPattern, blocks::WholePattern()); }},
        {"interpolate", [](c_MyApp& a) {
             for (int c = 0; c < 4; ++c) {  // C volumes from 0 at row 0 to 64 at row 63 in every channel
                 a.SetCell(c, kPattern * 64, Cell{25, 1, 0xC, 0});
                 a.SetCell(c, kPattern * 64 + 63, Cell{25, 1, 0xC, 64});
             }
             blocks::Interpolate(a, a.history, msg::kStepInterpolate, kPattern, blocks::WholePattern());
         }},
        {"transpose", [](c_MyApp& a) {
             blocks::Transpose(a, a.history, msg::kStepTranspose, {kPattern}, blocks::WholePattern(), 1, 0);
         }},
        {"pattern paste", [](c_MyApp& a) {
             static std::vector<Cell> copy;
             if (copy.empty()) blocks::CopyPattern(a, kPattern + 1, copy);
             blocks::PastePattern(a, a.history, msg::kStepPatternPaste, kPattern, copy);
         }},
    };
}

// Whole-pattern steps whose history is measured: each on a fresh history.
std::vector<Named> WholePatternSteps() {
    std::vector<Named> steps = SelectionOperations();
    steps.push_back({"clone",
                     [](c_MyApp& a) {
                         a.songPosition = kPattern;
                         blocks::ClonePattern(a, a.history, msg::kStepClone);
                     },
                     [](c_MyApp& a) {  // pattern 99 emptied and named nowhere: the one number free
                         a.songLength = 99;
                         a.orderList[99] = 0;
                         for (int c = 0; c < 4; ++c)
                             for (int r = 0; r < 64; ++r) a.SetCell(c, 99 * 64 + r, Cell{0, 0, 0, 0});
                     }});
    return steps;
}

void RegisterAll() {
    for (const Named& n : SelectionOperations()) {
        const std::string name = n.name;
        const Operation op = n.op;
        benchmark::RegisterBenchmark(("BM_WholePattern/" + name).c_str(),
                                     [name, op](benchmark::State& s) { Run(s, name, op, 1); })
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BM_TransposeSong100Patterns",
                                 [](benchmark::State& s) {
                                     Run(s, "song-wide transpose (100 patterns)",
                                         [](c_MyApp& a) {
                                             blocks::Transpose(a, a.history, msg::kStepTranspose,
                                                               blocks::SongPatterns(a), blocks::WholePattern(), 1, 0);
                                         },
                                         5);
                                 })
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    FigureRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);

    bool allMet = true;
    for (const auto& [name, t] : timings) {
        const bool ok = t.op < t.limit && t.undo < t.limit;
        allMet = allMet && ok;
        std::printf("%s: %.3f ms, its undo %.3f ms (worst %.3f / %.3f; limit %.0f each): %s\n", name.c_str(), t.op,
                    t.undo, t.worstOp, t.worstUndo, t.limit, ok ? "ok" : "TOO SLOW");
    }

    // What one whole-pattern step keeps: as the history counts it, and the heap's growth
    // (allocator overhead included).
    for (const Named& n : WholePatternSteps()) {
        c_MyApp* app = LargestSong();
        blocks::Copy(*app, kPattern, blocks::WholePattern(), app->clipboard);  // the clipboard's room, not the history's
        if (n.prepare) n.prepare(*app);
        const size_t counted0 = app->history.Bytes();
        const struct mallinfo2 before = mallinfo2();
        n.op(*app);
        const struct mallinfo2 after = mallinfo2();
        const double counted = double(app->history.Bytes() - counted0);
        const double heap = double(after.uordblks) - double(before.uordblks);
        const bool ok = std::max(counted, heap) < 8192;
        allMet = allMet && ok;
        std::printf("whole-pattern %s: history keeps %.0f bytes, heap grew %.0f bytes (limit 8192): %s\n", n.name,
                    counted, heap, ok ? "ok" : "TOO BIG");
    }
    std::printf("pattern operations: %s\n", allMet ? "every verdict met" : "A VERDICT IS NOT MET");
    return 0;
}
