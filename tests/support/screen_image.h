// screen_image.h: pixel images for screen tests, PNG output and a comparison that
// leaves the actual picture and a difference picture beside the test's log on failure.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Pixels as 0xAARRGGBB words, top row first (the layout the renderer's ReadPixels gives).
struct ScreenImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    ScreenImage() = default;
    ScreenImage(int w, int h, uint32_t fill = 0xFF000000u) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
    uint32_t& At(int x, int y) { return pixels[size_t(y) * width + x]; }
    // Fills the rectangle clipped to the image.
    void Fill(int x, int y, int w, int h, uint32_t color);
};

// An opaque colour from 0..255 components.
constexpr uint32_t Rgb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Folder for pictures a failing test leaves behind: $QH_TEST_ARTIFACTS, else "test-artifacts" in the
// working directory (CTest runs a test in its build folder, where its log is).
std::string ArtifactDir();
// A scratch folder for files a test makes: $QH_TEST_TMP, else a new folder under /tmp.
std::string ScratchDir();
// Saved opaque unless keepAlpha (fixtures for image loaders need their alpha).
bool WritePng(const std::string& path, const ScreenImage& image, bool keepAlpha = false);

// Compares red, green and blue of every pixel (the window's alpha channel is not shown on screen).
// Components may differ by up to `tolerance`. On a mismatch writes <name>.actual.png,
// <name>.expected.png and <name>.diff.png (mismatches red on a dimmed copy) and names them.
::testing::AssertionResult ImagesMatch(const ScreenImage& actual, const ScreenImage& expected,
                                       const std::string& name, int tolerance = 0);
