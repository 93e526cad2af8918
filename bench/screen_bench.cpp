// screen_bench.cpp: one whole tracker frame in the playing state (pattern rows, meters, four
// scopes, the spectrum analyser on) drawn from the real data folder at scale 2, two ways:
//   own_code:    our drawing code and drawing calls alone, with a device whose flush drops the
//                batch, so the driver's rasterising is left out (budget 1 ms a frame);
//   whole_frame: the real device on the display's OpenGL (Mesa's software renderer under the
//                test X server), up to glFinish.
// A new row is reached every sixth frame, as at speed 6. Needs DISPLAY. Prints both figures.
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "graphics/context_serial.h"
#include "graphics/graphics_context.h"
#include "platform/stream.h"
#include "runtime/error.h"
#include "tracker/editor/screen.h"
#include "tracker/song/my_app.h"
#include "tracker/song/temp_files.h"

namespace {

constexpr int kScale = 2;
constexpr int kWidth = 340 * kScale, kHeight = 276 * kScale;

class NoDriverDevice : public gxtkGraphics {
public:
    void Flush() override {
        if (vertexCount == 0) return;
        drawCalls += primitiveKind <= 4 ? 1 : vertexCount / primitiveKind;
        vertexCount = 0;
    }
};

c_MyApp* app = nullptr;
int frame = 0;

// The create handler's loading, without its window, sound and module player.
void LoadTracker() {
    SetConsoleSink([](const char*) {});
    app = new c_MyApp();
    TempFolder();
    app->LoadConfigAndSkin();
    app->panelFont = LoadFont("panel_font.png", false);
    app->bigFont = LoadFont("panel_font_big.png", false);
    app->moduleText = LoadBytes("zanthrop://data/default.dat");
    int parsed = app->ParseModule();
    app->vuMeterBackImage = LoadImage("vumeter_back.png");
    app->redCursorImage = LoadImage("cursor_red.png");
    app->spectraImage = LoadImage("spectra.png");
    SetConsoleSink(nullptr);
    if (parsed != 0 || !app->backgroundImage || !app->panelFont || !app->spectraImage) {
        std::fprintf(stderr, "screen_bench: the data folder beside the binary is missing or incomplete\n");
        std::exit(1);
    }
    app->statusText = "ALL RIGHT";
    app->playing = 1;
    app->spectrumShown = 1;
    app->mouseX = 500, app->mouseY = 320;
    InstallScreen();
}

void DrawFrame() {
    app->rowAdvanced = frame % 6 == 0;
    if (app->rowAdvanced) app->currentRow = (app->currentRow + 1) % 64;
    ++frame;
    BeginContextRender();
    app->OnRender();
}

void OwnCode(benchmark::State& state) {
    gxtkGraphics* real = graphicsDevice;
    graphicsDevice = new NoDriverDevice();
    graphicsDevice->BeginRender();
    for (auto _ : state) {
        DrawFrame();
        graphicsDevice->EndRender();
    }
    state.counters["batches"] = benchmark::Counter(double(graphicsDevice->drawCalls), benchmark::Counter::kAvgIterations);
    graphicsDevice = real;
    renderDevice = nullptr;
}

void WholeFrame(benchmark::State& state) {
    long before = graphicsDevice->drawCalls;
    for (auto _ : state) {
        graphicsDevice->BeginRender();
        DrawFrame();
        graphicsDevice->EndRender();
        glFinish();
    }
    state.counters["draw_calls"] =
        benchmark::Counter(double(graphicsDevice->drawCalls - before), benchmark::Counter::kAvgIterations);
    renderDevice = nullptr;
}

BENCHMARK(OwnCode)->Name("own_code")->Unit(benchmark::kMillisecond);
BENCHMARK(WholeFrame)->Name("whole_frame")->Unit(benchmark::kMillisecond)->UseRealTime();

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    double ownMs = -1, wholeMs = -1;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            std::string name = run.benchmark_name();
            if (name.rfind("own_code", 0) == 0) ownMs = run.GetAdjustedCPUTime();
            if (name.rfind("whole_frame", 0) == 0) wholeMs = run.GetAdjustedRealTime();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!glfwInit()) {
        std::fprintf(stderr, "screen_bench: needs a display (DISPLAY)\n");
        return 1;
    }
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(kWidth, kHeight, "screen bench", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "screen_bench: could not open a window\n");
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    ++contextSerial;
    deviceWidth = kWidth, deviceHeight = kHeight;
    graphicsContext = new c_GraphicsContext();
    graphicsDevice = new gxtkGraphics();
    LoadTracker();

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\ntracker frame, playing with scopes, meters and spectrum, scale %d (%d x %d): own code %.3f ms CPU "
                "a frame (budget 1 ms: %s); whole frame with %s %.3f ms\n",
                kScale, kWidth, kHeight, reporter.ownMs, reporter.ownMs >= 0 && reporter.ownMs < 1 ? "met" : "MISSED",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), reporter.wholeMs);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
