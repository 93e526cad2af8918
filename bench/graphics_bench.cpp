// graphics_bench.cpp: one synthetic tracker frame at scale 2 (a 320 x 256 background image,
// 40 lines of 38 characters, 320 one-pixel rectangles, 70 image pieces), measured by the frame
// harness: our drawing calls alone (own_calls, budget 2 ms a frame) and the whole frame.
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/frame_bench.h"
#include "graphics/graphics_context.h"

namespace {

constexpr int kScale = kFrameBenchScale;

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

}  // namespace

int main(int argc, char** argv) {
    return RunFrameBenchmarks(argc, argv, {"graphics_bench", "own_calls", "synthetic frame", 2.0, LoadScene, DrawFrame});
}
