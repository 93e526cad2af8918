// icon.cpp: the desktop icon, 64 x 64 with alpha: a display well with a "Q", four
// channel columns of pattern rows with a highlighted current row, and level meters,
// drawn in the default palette so it matches the panel as shipped.
#include "tools/gen_data/gen_data.h"
#include "tools/gen_data/glyphs.h"

#include <algorithm>
#include <cmath>

namespace gen {

namespace {

Rgba Colour(int k) { return Opaque(kPalette[k].r, kPalette[k].g, kPalette[k].b); }

void Glyph(Image& img, int x, int y, char c, Rgba colour, int scale) {
  for (int r = 0; r < kGlyphH; ++r)
    for (int gx = 0; gx < kGlyphW; ++gx)
      if (GlyphPixel(static_cast<unsigned char>(c), gx, r)) img.Fill(x + gx * scale, y + r * scale, scale, scale, colour);
}

}  // namespace

Image AppIcon() {
  const int n = 64;
  Image img(n, n);
  // Rounded square: the panel face with a light top-left and a dark bottom-right edge.
  const int radius = 8;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int cx = x < radius ? radius - x : (x >= n - radius ? x - (n - radius - 1) : 0);
      const int cy = y < radius ? radius - y : (y >= n - radius ? y - (n - radius - 1) : 0);
      if (cx * cx + cy * cy > radius * radius) continue;
      const bool edgeLight = x < 2 || y < 2;
      const bool edgeDark = x >= n - 2 || y >= n - 2;
      img.At(x, y) = edgeDark ? Opaque(10, 12, 18) : (edgeLight ? Opaque(190, 200, 214) : Colour(1));
    }
  // Display well with the pattern rows.
  img.Fill(6, 6, 52, 52, Colour(2));
  Glyph(img, 9, 9, 'Q', Colour(0), 3);
  const int rowLengths[6][4] = {{7, 0, 5, 0}, {0, 7, 0, 3}, {7, 0, 7, 0}, {5, 7, 0, 7}, {0, 0, 7, 0}, {7, 3, 0, 5}};
  for (int row = 0; row < 6; ++row) {
    const int y = 33 + row * 4;
    const bool current = row == 2;
    if (current) img.Fill(7, y - 1, 50, 4, Colour(1));
    for (int ch = 0; ch < 4; ++ch)
      img.Fill(10 + ch * 12, y, rowLengths[row][ch], 2, current ? Colour(3) : Colour(4));
  }
  // Level meters beside the "Q".
  const int levels[4] = {18, 12, 21, 8};
  for (int ch = 0; ch < 4; ++ch) img.Fill(32 + ch * 6, 30 - levels[ch], 4, levels[ch], Colour(7));
  return img;
}

// Each target pixel averages the source area it covers, weighted by coverage and with
// premultiplied alpha so transparent corners do not darken the edge. At whole multiples
// of 64 this repeats pixels, so the pixel art stays sharp at 128 and 256.
Image ScaledIcon(const Image& src, int size) {
  Image out(size, size);
  const double step = double(src.w) / size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      const double x0 = x * step, x1 = (x + 1) * step, y0 = y * step, y1 = (y + 1) * step;
      for (int sy = int(y0); sy < src.h && sy < y1; ++sy)
        for (int sx = int(x0); sx < src.w && sx < x1; ++sx) {
          const double cover = (std::min(x1, sx + 1.0) - std::max(x0, double(sx))) *
                               (std::min(y1, sy + 1.0) - std::max(y0, double(sy)));
          const Rgba& c = src.At(sx, sy);
          const double alpha = cover * c.a;
          r += alpha * c.r;
          g += alpha * c.g;
          b += alpha * c.b;
          a += alpha;
        }
      const double area = step * step;
      auto channel = [a](double v) { return uint8_t(std::lround(a > 0 ? v / a : 0)); };
      out.At(x, y) = Rgba{channel(r), channel(g), channel(b), uint8_t(std::lround(a / area))};
    }
  return out;
}

}  // namespace gen
