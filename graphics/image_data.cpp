// image_data.cpp: decoding image files into pixel buffers for surfaces.
#include <stb/stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/gxtk_graphics.h"
#include "platform/files.h"
#include "runtime/gc.h"

namespace {

uint8_t* OwnPixels(stbi_uc* decoded, int w, int h, int d, int* width, int* height, int* depth) {
    if (!decoded) return nullptr;
    // stb's buffer goes back through stbi_image_free; callers own a plain malloc'd one.
    size_t bytes = size_t(w) * h * d;
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(bytes));
    if (pixels) std::memcpy(pixels, decoded, bytes);
    stbi_image_free(decoded);
    if (!pixels) return nullptr;
    AddExternalBytes(int(bytes));
    *width = w;
    *height = h;
    *depth = d;
    return pixels;
}

}  // namespace

uint8_t* LoadImageData(const String& path, int* width, int* height, int* depth) {
    FILE* file = OpenFile(path, "rb");  // data paths map to the data folder
    if (!file) return nullptr;
    int w = 0, h = 0, d = 0;
    stbi_uc* decoded = stbi_load_from_file(file, &w, &h, &d, 0);  // 0: keep the file's own channels
    std::fclose(file);
    return OwnPixels(decoded, w, h, d, width, height, depth);
}

uint8_t* DecodeImageData(const uint8_t* bytes, size_t size, int* width, int* height, int* depth) {
    if (size > size_t(INT32_MAX)) return nullptr;
    int w = 0, h = 0, d = 0;
    stbi_uc* decoded = stbi_load_from_memory(bytes, int(size), &w, &h, &d, 0);
    return OwnPixels(decoded, w, h, d, width, height, depth);
}
