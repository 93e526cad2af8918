// runtime_bench.cpp: the runtime's two hot paths.
//   append:  2,000,000 units through StringBuilder next to std::vector<uint16_t>::push_back
//            (the builder may cost at most 3 times the vector);
//   collect: one full collection over 100,000 small live objects (budget 10 ms).
// Prints the figures and the verdicts at the end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "runtime/gc.h"
#include "runtime/object.h"
#include "runtime/ref.h"
#include "runtime/string.h"

namespace {

constexpr int kUnits = 2000000;
constexpr int kLiveObjects = 100000;

void BM_StringBuilderAppend(benchmark::State& state) {
    for (auto _ : state) {
        StringBuilder b;
        // The units are `i & 0xFF`, so each is 0 to 255, the same values BM_VectorPushBack stores,
        // which keeps the two timings comparable.
        for (int i = 0; i < kUnits; ++i) b.Append(i & 0xFF);
        // ToString runs inside the timed loop, so the builder's figure includes making the String,
        // a step the vector side has no counterpart for.
        String s = b.ToString();
        benchmark::DoNotOptimize(s.Data());
    }
}
BENCHMARK(BM_StringBuilderAppend)->Unit(benchmark::kMillisecond);

void BM_VectorPushBack(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<uint16_t> v;
        for (int i = 0; i < kUnits; ++i) v.push_back(static_cast<uint16_t>(i & 0xFF));
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_VectorPushBack)->Unit(benchmark::kMillisecond);

// Each link's Mark marks only `next`, so marking the head reaches all 100,000 links one by one
// down the chain.
struct Link : Object {
    Ref<Link> next;
    int value;
    Link(Link* next, int value) : next(next), value(value) {}
    void Mark() override { MarkObject(next); }
};

Ref<Link> chain;
void MarkChain() { MarkObject(chain); }

void BM_FullCollection(benchmark::State& state) {
    SetRootMarker(MarkChain);
    Link* head = nullptr;
    // Each new link points at the previous head, so `chain` ends at value 99,999 and the tail,
    // value 0, has a null `next`.
    for (int i = 0; i < kLiveObjects; ++i) head = new Link(head, i);
    chain = head;
    // Two collections settle the start: afterwards each one marks every link.
    for (int i = 0; i < 2; ++i) {
        AddExternalBytes(kGcTriggerBytes + 1);
        CollectGarbage(nullptr);
    }
    // Each timed iteration also includes the AddExternalBytes call, not only the collection.
    for (auto _ : state) {
        AddExternalBytes(kGcTriggerBytes + 1);
        CollectGarbage(nullptr);
    }
    state.counters["liveBytes"] = gcCounters.allocatedBytes;
    // Clearing `chain` and the root marker leaves MarkChain with nothing to reach the links
    // through.
    chain = nullptr;
    SetRootMarker(nullptr);
}
BENCHMARK(BM_FullCollection)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    // Verdicts print only for benchmarks that ran, since a filter can skip some.
    auto has = [&](const char* n) { return recorder.ms.count(n) > 0; };
    if (has("BM_StringBuilderAppend") && has("BM_VectorPushBack")) {
        double builder = recorder.ms["BM_StringBuilderAppend"], vec = recorder.ms["BM_VectorPushBack"];
        std::printf("append %d units: StringBuilder %.2f ms, vector %.2f ms, ratio %.2f (limit 3): %s\n", kUnits,
                    builder, vec, builder / vec, builder <= 3 * vec ? "ok" : "TOO SLOW");
    }
    if (has("BM_FullCollection")) {
        double full = recorder.ms["BM_FullCollection"];
        std::printf("full collection, %d live objects: %.2f ms (limit 10): %s\n", kLiveObjects, full,
                    full < 10 ? "ok" : "TOO SLOW");
    }
    return 0;
}
