// raster.h: a small RGBA picture with the drawing the skin and font generators need,
// and the byte encoders for PNG and BMP (both through stb_image_write, in memory).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Rgba& o) const { return !(*this == o); }
};

constexpr Rgba Opaque(int r, int g, int b) {
  return Rgba{uint8_t(r), uint8_t(g), uint8_t(b), 255};
}

struct Image {
  int w = 0, h = 0;
  std::vector<Rgba> px;  // row-major, top row first

  Image() = default;
  Image(int width, int height, Rgba fill = Rgba{}) : w(width), h(height), px(size_t(width) * height, fill) {}

  Rgba& At(int x, int y) { return px[size_t(y) * w + x]; }
  const Rgba& At(int x, int y) const { return px[size_t(y) * w + x]; }
  void Set(int x, int y, Rgba c) {
    if (x >= 0 && y >= 0 && x < w && y < h) At(x, y) = c;
  }
  void Fill(int x, int y, int fw, int fh, Rgba c) {
    for (int j = y; j < y + fh; ++j)
      for (int i = x; i < x + fw; ++i) Set(i, j, c);
  }
  // Draws src over this picture at (x, y); src alpha 0 leaves the pixel, anything else replaces it.
  void Paste(const Image& src, int x, int y) {
    for (int j = 0; j < src.h; ++j)
      for (int i = 0; i < src.w; ++i)
        if (src.At(i, j).a) Set(x + i, y + j, src.At(i, j));
  }
};

// Encoders; both are deterministic (no time stamps, fixed compression settings).
std::string EncodePng(const Image& img);
std::string EncodeBmp24(const Image& img);  // alpha ignored
std::string EncodeBmp32(const Image& img);  // BGRA with an alpha mask

}  // namespace gen
