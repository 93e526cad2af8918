// fonts.cpp: the four font strips and the three plain images (meter, cursor, spectrum bar).
// All are white with alpha so that the screen's colour tints them.
#include <algorithm>

#include "tools/gen_data/gen_data.h"
#include "tools/gen_data/glyphs.h"

namespace gen {

namespace {

constexpr Rgba kWhite = Opaque(255, 255, 255);
constexpr int kCells = 96;

// Panel font: glyph columns 1..5 and rows 1..7 of the 8 x 8 cell. Row 0 stays blank so
// that pattern rows drawn 7 pixels apart keep a one-pixel gap between capitals.
Image PlainStrip(int slantRows) {
  Image img(kCells * 8, 8);
  for (int i = 0; i < kCells; ++i)
    for (int r = 0; r < kGlyphH; ++r)
      for (int x = 0; x < kGlyphW; ++x)
        if (GlyphPixel(32 + i, x, r)) img.Set(i * 8 + 1 + x + (r < slantRows ? 1 : 0), 1 + r, kWhite);
  return img;
}

}  // namespace

Image PanelFont() { return PlainStrip(0); }

// Same letters leaning right: the top three rows move one pixel.
Image AltFont() { return PlainStrip(3); }

// Current pattern row: each capital row doubled (cell rows 2..13) and each stroke widened
// by one pixel to the right; the descender row lands on row 14, the last of the cell.
// Columns 0 and 7 stay blank so the edit cursor's side bars never touch a glyph.
Image BigFont() {
  Image img(kCells * 8, 15);
  for (int i = 0; i < kCells; ++i)
    for (int r = 0; r < kGlyphH; ++r)
      for (int x = 0; x < kGlyphW; ++x) {
        if (!GlyphPixel(32 + i, x, r)) continue;
        const int top = r < 6 ? 2 + 2 * r : 14;
        const int rows = r < 6 ? 2 : 1;
        img.Fill(i * 8 + 1 + x, top, 2, rows, kWhite);
      }
  return img;
}

// Default font, cut padded: an 8 x 10 cell whose outer ring stays empty; the 6 x 8 glyph
// box holds the letter in its columns 0..4 and rows 1..7.
Image TesselFont() {
  Image img(kCells * 8, 10);
  for (int i = 0; i < kCells; ++i)
    for (int r = 0; r < kGlyphH; ++r)
      for (int x = 0; x < kGlyphW; ++x)
        if (GlyphPixel(32 + i, x, r)) img.Set(i * 8 + 1 + x, 2 + r, kWhite);
  return img;
}

// LED-style bar: two lit rows, one dark row; brighter towards the top, so a tint keeps
// its hue at the bottom and turns paler at the peak.
static Image SegmentedBar(int w, int h, int edgeColumns) {
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    if ((h - 1 - y) % 3 == 2) continue;
    const int v = 150 + (105 * (h - 1 - y)) / (h - 1);
    for (int x = 0; x < w; ++x) {
      const bool edge = x < edgeColumns || x >= w - edgeColumns;
      const int c = edge ? v * 3 / 4 : v;
      img.At(x, y) = Rgba{uint8_t(c), uint8_t(c), uint8_t(c), uint8_t(edge ? 200 : 235)};
    }
  }
  return img;
}

Image VuMeter() { return SegmentedBar(10, 47, 1); }
Image SpectrumBar() { return SegmentedBar(6, 36, 0); }

// Edit cursor: drawn at (30 + column, 188) over the current row, whose character cell is
// x 32..39 and y 186..200. Solid bars at x 31 and x 40 (the blank columns of the
// neighbouring cells) and along y 200, corner ticks at y 188, a light red wash inside.
Image RedCursor() {
  Image img(11, 13);
  const Rgba solid = Opaque(236, 48, 40);
  const Rgba wash = Rgba{236, 48, 40, 80};
  img.Fill(2, 1, 8, 11, wash);
  img.Fill(1, 0, 1, 13, solid);
  img.Fill(10, 0, 1, 13, solid);
  img.Fill(1, 12, 10, 1, solid);
  img.Fill(2, 0, 1, 1, solid);
  img.Fill(9, 0, 1, 1, solid);
  return img;
}

}  // namespace gen
