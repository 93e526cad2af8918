// frame_bench.h: the shared harness of the frame benchmarks. A frame is measured two ways:
//   own:         our drawing code and calls alone, with a device whose flush drops the batch,
//                so the driver's rasterising is left out;
//   whole_frame: the real device on the display's OpenGL (Mesa's software renderer under the
//                test X server), up to glFinish.
// Needs DISPLAY. Prints both figures, with the budget of the own figure, at the end.
#pragma once

struct FrameBenchSetup {
    const char* program;   // name used in messages
    const char* ownName;   // benchmark name of the driver-free run
    const char* summary;   // what one frame is, for the closing line
    double ownBudgetMs;    // the own figure must stay below this
    void (*load)();        // runs once the window, context and devices exist
    void (*drawFrame)();   // one frame's drawing, between BeginRender and EndRender
};

constexpr int kFrameBenchScale = 2;
constexpr int kFrameBenchWidth = 340 * kFrameBenchScale, kFrameBenchHeight = 276 * kFrameBenchScale;

// Opens the window, registers and runs the two benchmarks and prints the summary; returns
// the process status.
int RunFrameBenchmarks(int argc, char** argv, const FrameBenchSetup& setup);
