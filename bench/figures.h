// figures.h: a console reporter that also keeps each benchmark's real time per iteration (ms),
// so a benchmark program can print its verdicts last. With repetitions, the median stands for
// the figure; single runs count as they are.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class FigureRecorder : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;  // by function name, e.g. "BM_BuildModuleInMemory"

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (single || median) ms[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    bool Has(const char* name) const { return ms.count(name) > 0; }
};
