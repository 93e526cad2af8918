// frame_bench.cpp: window, devices, the two measurements and the summary line shared by the
// frame benchmarks.
#include "bench/frame_bench.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/context_serial.h"
#include "graphics/graphics_context.h"

namespace {

// Set by RunFrameBenchmarks before any benchmark or the reporter runs; all three dereference it
// without a check.
const FrameBenchSetup* bench = nullptr;

// Counts batches like the real device but hands nothing to OpenGL.
class NoDriverDevice : public gxtkGraphics {
public:
    // Each batch counts as one draw call when primitiveKind is 4 or less; above that, one call per
    // primitive. For example, 20 vertices of kind 5 count as 4 calls.
    void Flush() override {
        if (vertexCount == 0) return;
        drawCalls += primitiveKind <= 4 ? 1 : vertexCount / primitiveKind;
        vertexCount = 0;
    }
};

// Swaps the global device for the counting one, so each frame's batches are dropped at flush.
// BeginRender is called once, and every iteration's EndRender flushes that frame. The real device
// is put back afterwards for WholeFrame.
void OwnCode(benchmark::State& state) {
    gxtkGraphics* real = graphicsDevice;
    graphicsDevice = new NoDriverDevice();
    graphicsDevice->BeginRender();
    for (auto _ : state) {
        bench->drawFrame();
        graphicsDevice->EndRender();
    }
    // drawCalls accumulates over all iterations, and kAvgIterations divides it by the iteration
    // count to give batches per frame.
    state.counters["batches"] = benchmark::Counter(double(graphicsDevice->drawCalls), benchmark::Counter::kAvgIterations);
    graphicsDevice = real;
    renderDevice = nullptr;
}

void WholeFrame(benchmark::State& state) {
    // The real device's count is never reset, so only the difference from this snapshot is
    // reported.
    long before = graphicsDevice->drawCalls;
    for (auto _ : state) {
        graphicsDevice->BeginRender();
        bench->drawFrame();
        graphicsDevice->EndRender();
        // Waits until OpenGL has finished the frame, so the real time includes the driver's
        // rasterising and not just the queued commands.
        glFinish();
    }
    state.counters["draw_calls"] =
        benchmark::Counter(double(graphicsDevice->drawCalls - before), benchmark::Counter::kAvgIterations);
    renderDevice = nullptr;
}

// Passes everything to the console and keeps the two per-frame figures for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // -1 means no figure arrived, and the summary then prints MISSED for the own figure.
    double ownMs = -1, wholeMs = -1;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the median stands for the figure (mean, spread and cv are skipped).
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            std::string name = run.benchmark_name();
            // rfind(..., 0) == 0 is a prefix test, so names with suffixes such as a median's still
            // match. The own figure is CPU time, the whole frame real time.
            if (name.rfind(bench->ownName, 0) == 0) ownMs = run.GetAdjustedCPUTime();
            if (name.rfind("whole_frame", 0) == 0) wholeMs = run.GetAdjustedRealTime();
        }
    }
};

}  // namespace

int RunFrameBenchmarks(int argc, char** argv, const FrameBenchSetup& setup) {
    bench = &setup;
    benchmark::Initialize(&argc, argv);
    if (!glfwInit()) {
        std::fprintf(stderr, "%s: needs a display (DISPLAY)\n", setup.program);
        return 1;
    }
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(kFrameBenchWidth, kFrameBenchHeight, setup.program, nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "%s: could not open a window\n", setup.program);
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    ++contextSerial;
    deviceWidth = kFrameBenchWidth, deviceHeight = kFrameBenchHeight;
    graphicsContext = new c_GraphicsContext();
    graphicsDevice = new gxtkGraphics();
    setup.load();

    benchmark::RegisterBenchmark(setup.ownName, OwnCode)->Unit(benchmark::kMillisecond);
    // Real time, because the wait in glFinish is not this process's CPU time.
    benchmark::RegisterBenchmark("whole_frame", WholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%s at scale %d (%d x %d): own code %.3f ms CPU a frame (budget %g ms: %s); "
                "whole frame with %s %.3f ms\n",
                setup.summary, kFrameBenchScale, kFrameBenchWidth, kFrameBenchHeight, reporter.ownMs, setup.ownBudgetMs,
                reporter.ownMs >= 0 && reporter.ownMs < setup.ownBudgetMs ? "met" : "MISSED",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), reporter.wholeMs);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
