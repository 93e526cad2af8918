// screen_image.cpp: image fill, PNG writing and the comparison with failure pictures.
#include "tests/support/screen_image.h"

#include <stb/stb_image_write.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

// Clips the rectangle to the image before writing, so negative or overhanging coordinates are
// allowed: Fill(-2, 0, 5, 1, c) on a 10-wide image colours x 0..2 of row 0, and a zero or negative
// width or height writes nothing.
void ScreenImage::Fill(int x, int y, int w, int h, uint32_t color) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) At(px, py) = color;
}

// Called again for each failing comparison; mkdir's error on an existing folder is ignored, and
// when realpath fails the name is returned as it was given.
std::string ArtifactDir() {
    const char* env = std::getenv("QH_TEST_ARTIFACTS");
    std::string dir = env && *env ? env : "test-artifacts";
    mkdir(dir.c_str(), 0755);
    char* absolute = realpath(dir.c_str(), nullptr);  // so the failure message names it in full
    if (absolute) {
        dir = absolute;
        std::free(absolute);
    }
    return dir;
}

std::string ScratchDir() {
    // The lambda runs once per process, so every call returns the same folder; mkdtemp replaces
    // the X's of the pattern in place, its result is copied before the pattern goes out of scope,
    // and /tmp is used when it fails.
    static std::string dir = [] {
        const char* env = std::getenv("QH_TEST_TMP");
        if (env && *env) return std::string(env);
        char pattern[] = "/tmp/qh-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

bool WritePng(const std::string& path, const ScreenImage& image, bool keepAlpha) {
    // Reorders each 0xAARRGGBB word into the R, G, B, A bytes the PNG writer takes: 0xFF123456
    // becomes 12 34 56 FF, and a row is width*4 bytes long.
    std::vector<uint8_t> rgba(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint32_t p = image.pixels[i];
        rgba[i * 4 + 0] = uint8_t(p >> 16);
        rgba[i * 4 + 1] = uint8_t(p >> 8);
        rgba[i * 4 + 2] = uint8_t(p);
        rgba[i * 4 + 3] = keepAlpha ? uint8_t(p >> 24) : 255;  // a screen picture has no alpha to show
    }
    return stbi_write_png(path.c_str(), image.width, image.height, 4, rgba.data(), image.width * 4) != 0;
}

static int Channel(uint32_t p, int shift) { return int(p >> shift & 0xFF); }

// Alpha (shift 24) is never compared; with tolerance 2, blue 0x10 against 0x13 differs by 3 and
// the pixels count as different.
static bool Close(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
    return true;
}

::testing::AssertionResult ImagesMatch(const ScreenImage& actual, const ScreenImage& expected,
                                       const std::string& name, int tolerance) {
    // A size mismatch fails at once, before any picture is written.
    if (actual.width != expected.width || actual.height != expected.height) {
        return ::testing::AssertionFailure() << name << ": size " << actual.width << "x" << actual.height
                                             << ", expected " << expected.width << "x" << expected.height;
    }
    ScreenImage diff(actual.width, actual.height);
    int mismatches = 0;
    std::ostringstream first;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            uint32_t a = actual.At(x, y), e = expected.At(x, y);
            // A matching pixel shows at a quarter of the expected colour, e.g. 0xFFFF8040 as
            // Rgb(63, 32, 16), so the full red of a mismatch stands out.
            if (Close(a, e, tolerance)) {
                // Dimmed copy of the expected picture, so the mismatches stand out in place.
                diff.At(x, y) = Rgb(Channel(e, 16) / 4, Channel(e, 8) / 4, Channel(e, 0) / 4);
                continue;
            }
            diff.At(x, y) = Rgb(255, 0, 0);
            // Every mismatch is counted, but only the first five in row order are listed; std::dec
            // keeps the coordinates of the next line decimal, and the mask drops alpha from the
            // printed colours.
            if (++mismatches <= 5) {
                first << "\n  (" << x << ", " << y << ") actual 0x" << std::hex << (a & 0xFFFFFF) << " expected 0x"
                      << (e & 0xFFFFFF) << std::dec;
            }
        }
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    // The name is the file stem inside the artifact folder, so two comparisons with the same name
    // overwrite each other's pictures.
    std::string base = ArtifactDir() + "/" + name;
    WritePng(base + ".actual.png", actual);
    WritePng(base + ".expected.png", expected);
    WritePng(base + ".diff.png", diff);
    return ::testing::AssertionFailure() << name << ": " << mismatches << " pixels differ" << first.str()
                                         << "\n  pictures: " << base << ".{actual,expected,diff}.png";
}
