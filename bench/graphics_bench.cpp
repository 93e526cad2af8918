// graphics_bench.cpp: one synthetic tracker frame at scale 2 (a 320 x 256 background image,
// 40 lines of 38 characters, 320 one-pixel rectangles, 70 image pieces) drawn two ways:
//   own_calls:   our drawing calls alone, with a device whose flush drops the batch, so the
//                driver's work is left out (the budget is 2 ms a frame);
//   whole_frame: the real device on the display's OpenGL (Mesa's software renderer under the
//                test X server), up to glFinish.
// Needs DISPLAY. Prints both figures at the end.
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/graphics_context.h"
#include "graphics/context_serial.h"

namespace {

constexpr int kScale = 2;
constexpr int kWidth = 340 * kScale, kHeight = 276 * kScale;

// Counts batches like the real device but hands nothing to OpenGL.
class NoDriverDevice : public gxtkGraphics {
public:
    void Flush() override {
        if (vertexCount == 0) return;
        drawCalls += primitiveKind <= 4 ? 1 : vertexCount / primitiveKind;
        vertexCount = 0;
    }
};

std::string WriteImage(const char* name, int w, int h, unsigned seed) {
    std::vector<unsigned char> rgba(size_t(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = (unsigned char)((i * 2654435761u + seed) >> 13);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    std::string path = std::string("/tmp/qh_bench_") + name + ".png";
    stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4);
    return path;
}

struct Scene {
    c_Image* background = nullptr;  // 320 x 256
    c_Image* skin = nullptr;        // source of the pieces
    c_Font* font = nullptr;         // 8 x 8 cells, padded
    std::vector<String> lines;      // 40 lines of 38 characters
};

Scene* scene = nullptr;

void LoadScene() {
    scene = new Scene();
    scene->background = LoadImage(WriteImage("background", 320, 256, 1).c_str());
    scene->skin = LoadImage(WriteImage("skin", 128, 64, 2).c_str());
    scene->font = LoadFont(WriteImage("font", 96 * 8, 8, 3).c_str(), true);
    if (!scene->background || !scene->skin || !scene->font) {
        std::fprintf(stderr, "graphics_bench: could not load the generated images\n");
        std::exit(1);
    }
    for (int i = 0; i < 40; ++i) {
        std::string text;
        for (int k = 0; k < 38; ++k) text += char(33 + (i * 7 + k * 3) % 90);
        scene->lines.push_back(String(text.c_str()));
    }
}

// The frame as the tracker draws it: matrix, clear, skin, text rows with their markers, pieces.
void DrawFrame() {
    BeginContextRender();
    Transform(kScale, 0, 0, kScale, 0, 0);
    Transform(1, 0, 0, 1, 10, 10);
    Clear(20, 20, 30);
    DrawImage(scene->background, 0, 0, 0);
    SetFont(scene->font);
    for (int i = 0; i < 40; ++i) {
        SetColor(255, 255, 255);
        DrawText(scene->lines[size_t(i)], 4, 4 + i * 6);
        SetColor(255, 80, 40);
        for (int k = 0; k < 8; ++k) DrawRect(float(240 + k * 9), float(4 + i * 6), 1, 1);
    }
    SetColor(255, 255, 255);
    for (int p = 0; p < 70; ++p) DrawImageRect(scene->skin, float(p % 10 * 30), float(200 + p / 10 * 7), p % 16 * 8, p / 16 * 8, 8, 6);
}

void OwnCalls(benchmark::State& state) {
    gxtkGraphics* real = graphicsDevice;
    graphicsDevice = new NoDriverDevice();
    graphicsDevice->BeginRender();
    for (auto _ : state) {
        graphicsDevice->vertexCount = 0;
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

BENCHMARK(OwnCalls)->Name("own_calls")->Unit(benchmark::kMillisecond);
BENCHMARK(WholeFrame)->Name("whole_frame")->Unit(benchmark::kMillisecond)->UseRealTime();

// Passes everything to the console and keeps the two per-frame figures for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    double ownMs = -1, wholeMs = -1;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the median stands for the figure (mean, spread and cv are skipped).
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            std::string name = run.benchmark_name();
            if (name.rfind("own_calls", 0) == 0) ownMs = run.GetAdjustedCPUTime();
            if (name.rfind("whole_frame", 0) == 0) wholeMs = run.GetAdjustedRealTime();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!glfwInit()) {
        std::fprintf(stderr, "graphics_bench: needs a display (DISPLAY)\n");
        return 1;
    }
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(kWidth, kHeight, "graphics bench", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "graphics_bench: could not open a window\n");
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    ++contextSerial;
    deviceWidth = kWidth, deviceHeight = kHeight;
    graphicsContext = new c_GraphicsContext();
    graphicsDevice = new gxtkGraphics();
    LoadScene();

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nsynthetic frame at scale %d (%d x %d): own drawing calls %.3f ms CPU a frame (budget 2 ms: %s); "
                "whole frame with %s %.3f ms\n",
                kScale, kWidth, kHeight, reporter.ownMs, reporter.ownMs >= 0 && reporter.ownMs < 2 ? "met" : "MISSED",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), reporter.wholeMs);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
