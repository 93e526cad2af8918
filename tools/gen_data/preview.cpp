// preview.cpp: an offline stand-in for the screen, for looking at the skin. It recolours
// the skin bytes the way the loader does, decodes them with stb_image, and draws sample
// values, pattern rows, meters and cursors at the screen's positions, at scale 2.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/gen_data/gen_data.h"
#include "tracker/view/panel_layout.h"

namespace gen {

using namespace panel;

namespace {

// The panel sits 10 pixels in from each canvas edge (320 + 2 × 10 = 340, 256 + 2 × 10 = 276). Draw
// and Rect add this offset, so callers pass panel coordinates, and negatives down to -10 still
// land on the canvas.
constexpr int kOffset = 10;  // panel offset inside the 340 x 276 canvas
// Three octaves of 12 periods. RowText turns index m into note name m % 12 and octave 1 + m / 12.
// For example, 428 is index 12, which gives "C-2".
constexpr int kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                              428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                              214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
const char* const kNoteNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};

// With swapped set, red and blue trade places; only the mute indicator asks for that.
Rgba PaletteColor(int k, bool swapped = false) {
  const PaletteEntry& p = kPalette[k];
  return swapped ? Opaque(p.b, p.g, p.r) : Opaque(p.r, p.g, p.b);
}

// The loader's recolouring: every byte triple "OOO", "nnn", "222" becomes blue, green, red.
std::string Recolour(std::string bytes) {
  // Palette entries 0, 1 and 2 pair with the three keys in order and are written blue, green, red,
  // the byte order of BMP pixels. Each search resumes 3 bytes past the last hit, so a triple that
  // was just inserted is not scanned again.
  const char* keys[3] = {"OOO", "nnn", "222"};
  for (int k = 0; k < 3; ++k) {
    const PaletteEntry& p = kPalette[k];
    const std::string with{char(p.b), char(p.g), char(p.r)};
    for (size_t at = bytes.find(keys[k]); at != std::string::npos; at = bytes.find(keys[k], at + 3))
      bytes.replace(at, 3, with);
  }
  return bytes;
}

// stb is asked for 4 channels whatever the file holds, so the copy of w * h * 4 bytes matches the
// Rgba layout. When decoding returns null, the copy is skipped.
Image Decode(const std::string& bytes) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            int(bytes.size()), &w, &h, &n, 4);
  Image img(w, h);
  if (px) std::memcpy(img.px.data(), px, size_t(w) * h * 4);
  stbi_image_free(px);
  return img;
}

// Linear search by file name. An unknown name gives an empty image, which Draw then paints nothing
// for.
Image SkinImage(const FileSet& files, const char* name) {
  for (const auto& [file, bytes] : files)
    if (file == name) return Decode(Recolour(bytes));
  return Image();
}

struct Canvas {
  // Starts in palette colour 6, which shows around the panel and behind every overlay.
  Image img{340, 276, PaletteColor(6)};

  // Source-over with the tint multiplied in, as the renderer draws a tinted image.
  void Draw(const Image& src, int px, int py, Rgba tint = Opaque(255, 255, 255),
            int sx = 0, int sy = 0, int sw = -1, int sh = -1) {
    // A negative width or height means the whole source.
    if (sw < 0) sw = src.w;
    if (sh < 0) sh = src.h;
    for (int j = 0; j < sh; ++j)
      for (int i = 0; i < sw; ++i) {
        // Only the destination is clipped; the source rectangle (sx, sy, sw, sh) must lie inside
        // src.
        const int x = px + i + kOffset, y = py + j + kOffset;
        if (x < 0 || y < 0 || x >= img.w || y >= img.h) continue;
        const Rgba s = src.At(sx + i, sy + j);
        Rgba& d = img.At(x, y);
        const int a = s.a;
        // The tint is applied first with integer division, then blended by source alpha. For
        // example, s.r 200 with tint.r 64 gives 50, and alpha 255 writes that 50; alpha 0 leaves d
        // as it was. Canvas alpha is never touched.
        d.r = uint8_t((s.r * tint.r / 255 * a + d.r * (255 - a)) / 255);
        d.g = uint8_t((s.g * tint.g / 255 * a + d.g * (255 - a)) / 255);
        d.b = uint8_t((s.b * tint.b / 255 * a + d.b * (255 - a)) / 255);
      }
  }
  void Rect(int x, int y, int w, int h, Rgba c) { img.Fill(x + kOffset, y + kOffset, w, h, c); }
  // Grid font cut unpadded: cell width = strip width / 96.
  void Text(const Image& font, const std::string& text, int x, int y, Rgba c) {
    // A strip of 96 cells; an 8-pixel cell gives a 768-wide strip. Characters outside 32..127 are
    // skipped without advancing x.
    const int cw = font.w / 96;
    for (unsigned char ch : text) {
      if (ch < 32 || ch > 127) continue;
      Draw(font, x, y, c, (ch - 32) * cw, 0, cw, font.h);
      x += cw;
    }
  }
};

// Only the low byte is kept, so the result is always two digits; for example, -1 gives "FF".
std::string Hex2(int v) {
  char b[3];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

// Cells are read at 1084 + 1024 per pattern + 16 per row + 4 per channel. The period is the low
// nibble of b0 followed by b1. The output is the row in hex, then per channel a space, the note,
// two hex digits from the high nibbles of b0 and b2, one from the low nibble of b2, and two from
// b3. For example, bytes 01 AC 0C 20 give period 428 and " C-200C20". A period not in the table
// shows "---".
std::string RowText(const std::string& mod, int pattern, int row) {
  std::string out = Hex2(row);
  for (int ch = 0; ch < 4; ++ch) {
    const size_t at = 1084 + size_t(pattern) * 1024 + size_t(row) * 16 + size_t(ch) * 4;
    const int b0 = uint8_t(mod[at]), b1 = uint8_t(mod[at + 1]), b2 = uint8_t(mod[at + 2]), b3 = uint8_t(mod[at + 3]);
    const int period = (b0 & 0x0F) << 8 | b1;
    std::string note = "---";
    for (int m = 0; m < 36; ++m)
      if (kPeriods[m] == period) note = std::string(kNoteNames[m % 12]) + char('1' + m / 12);
    const char* digits = "0123456789ABCDEF";
    out += " " + note + Hex2((b0 & 0xF0) | b2 >> 4) + digits[b2 & 15] + Hex2(b3);
  }
  return out;
}

// The main screen with typical values, as the screen draws it in edit mode.
Canvas Panel(const FileSet& files, const std::string& mod) {
  Canvas c;
  const Image panelFont = PanelFont(), bigFont = BigFont();
  c.Draw(SkinImage(files, "background2b.bmp"), 0, 0);
  const Rgba text = PaletteColor(3), rows = PaletteColor(4);
  const char* values[9] = {"0003", "0001", "0007", "   0", "0001", "0028", "0800", "0400", "0400"};
  for (int k = 0; k < 9; ++k) c.Text(panelFont, values[k], kValueTexts[k].text->x, kValueTexts[k].text->y, text);
  c.Text(panelFont, "Harbour Lights______", kTitleText.x, kTitleText.y, text);
  c.Text(panelFont, "harbour lead__________", kSampleNameText.x, kSampleNameText.y, text);
  const std::string size = std::to_string(mod.size());
  // Right-aligned: the string starts kGlyphW pixels left of kModuleSizeEndX for each digit.
  c.Text(panelFont, size, kModuleSizeEndX - kGlyphW * int(size.size()), kStatusLineY, text);
  c.Text(panelFont, "QUILLHARBOUR V1.0", kStatusText.x, kStatusText.y, text);
  c.Text(panelFont, "01", kPatternNumberText.x, kPatternNumberText.y, text);
  c.Text(panelFont, "50%", kSeparationText.x, kSeparationText.y, text);
  c.Text(panelFont, "1:15", kPlayTimerText.x, kPlayTimerText.y, text);
  // Channel 3 muted.
  const PanelBox& muted = kMuteIndicators[2];
  // Mute indicator for channel 3: a box in palette 0 with the "3" in palette 2, both with red and
  // blue swapped.
  c.Rect(muted.x, muted.y, muted.w, muted.h, PaletteColor(0, true));
  c.Text(panelFont, "3", muted.x, muted.y, PaletteColor(2, true));
  // Seven rows above and seven below row 20, at 7 pixels per row of distance from the above and
  // below bases; for example, row 13 is drawn at kRowsAboveY - 49. Row 20 itself is drawn next in
  // the tall font.
  const int cur = 20;
  for (int r = cur - 7; r <= cur + 7; ++r) {
    if (r == cur) continue;
    c.Text(panelFont, RowText(mod, 1, r), kPatternTextX, (r < cur ? kRowsAboveY : kRowsBelowY) + 7 * (r - cur), rows);
  }
  c.Text(bigFont, RowText(mod, 1, cur), kPatternTextX, kCurrentRowY, text);
  const Image meter = VuMeter();
  const int levels[4] = {8, 30, 63, 50};
  for (int k = 0; k < 4; ++k) {
    // 0.734375 equals 47/64, so levels 0..64 give offsets 0..47, and the strip is drawn from that
    // row down. Level 8 gives offset 5 and 42 rows; level 63 gives offset 46 and 1 row.
    const int f = int(0.734375 * levels[k]);
    c.Draw(meter, kVuMeters[k].x, kVuMeters[k].y + f, PaletteColor(7), 0, f, 10, 47 - f);
  }
  c.Draw(RedCursor(), kEditCursorX + 72 + 24, kEditCursorY);
  // A still scope trace: a sine on the left, flat on the right.
  for (int x = 0; x < kScopePoints; ++x) {
    // The sine swings 12 pixels either side of the centre and repeats every 2π × 5, about 31
    // points.
    c.Rect(kScopeLeftX + x, kScopeCentreY + int(12 * std::sin(x / 5.0)), 1, 1, PaletteColor(5));
    c.Rect(kScopeRightX + x, kScopeCentreY, 1, 1, PaletteColor(5));
  }
  return c;
}

void Pointer(Canvas& c, const FileSet& files, int x, int y, Rgba tint) {
  c.Draw(SkinImage(files, "mouse_cursor.bmp"), x, y, tint);
}

// Writes the canvas region (x, y, w, h) in canvas pixels, enlarged by scale.
bool Save(const Canvas& c, const std::string& path, int scale = 2, int x0 = 0, int y0 = 0, int w = 340, int h = 276) {
  // Nearest-neighbour enlargement, with alpha forced opaque. The region must lie inside the 340 x
  // 276 canvas; for example, 250 + 90 = 340 for the right-edge zoom.
  Image big(w * scale, h * scale);
  for (int y = 0; y < big.h; ++y)
    for (int x = 0; x < big.w; ++x) {
      big.At(x, y) = c.img.At(x0 + x / scale, y0 + y / scale);
      big.At(x, y).a = 255;
    }
  const std::string png = EncodePng(big);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // The file is closed even when the write fell short, and a failed close also makes the result
  // false.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

// If default.dat is absent, mod stays empty. Each screenshot starts from a fresh Panel, so
// overlays never pile up. Because of ok &=, every file is still attempted after a failure, and the
// result is false if any one failed.
bool WritePreviews(const std::string& dir) {
  const FileSet files = AllFiles();
  std::string mod;
  for (const auto& [name, bytes] : files)
    if (name == "default.dat") mod = bytes;
  bool ok = true;

  Canvas panel = Panel(files, mod);
  Pointer(panel, files, 150, 20, Opaque(64, 64, 255));
  ok &= Save(panel, dir + "/panel.png");
  // The zoom regions are in canvas coordinates, so the 10-pixel border is included; they are
  // enlarged 5 times.
  ok &= Save(panel, dir + "/panel_zoom_values.png", 5, 0, 0, 136, 70);
  ok &= Save(panel, dir + "/panel_zoom_cursor.png", 5, 90, 180, 136, 40);
  ok &= Save(panel, dir + "/panel_zoom_right.png", 5, 250, 0, 90, 70);

  Canvas about = Panel(files, mod);
  about.Draw(SkinImage(files, "about.bmp"), kWindowX, kWindowY);
  Pointer(about, files, 300, 50, Opaque(255, 255, 0));
  ok &= Save(about, dir + "/about.png");

  Canvas clear = Panel(files, mod);
  clear.Draw(SkinImage(files, "clear.bmp"), kClearDialogX, kClearDialogY);
  Pointer(clear, files, 170, 160, Opaque(255, 255, 255));
  ok &= Save(clear, dir + "/clear.png");

  // Sample view of the lead sample (1489 columns of bars, loop markers).
  Canvas view = Panel(files, mod);
  view.Rect(kWindowX, kWindowY, 200, 55, PaletteColor(6));
  view.Draw(SkinImage(files, "samp_display2.bmp"), kWindowX, kWindowY);
  // The sample bytes start after the header and five 1024-byte patterns; 2048 of them are read.
  const size_t sampleStart = 1084 + 5 * 1024;
  const int length = 2048;
  // There are 8 steps per screen column, so 1489 steps cover columns 0..186. The source index at j
  // = 1488 is about 2037, inside the 2048 bytes.
  for (int j = 0; j < 1489; ++j) {
    const int v = uint8_t(mod[sampleStart + size_t(length / 187.0 * 0.125 * j)]);
    // The byte is read as signed: 0..127 gives -v (up), and 128..255 gives 256 - v (down). For
    // example, 200 gives 56.
    const int y = v <= 127 ? -v : 256 - v;
    // Bars hang from row 71. For y = -60: top 61, height 11, rows 61..71. For y = 56: top 80,
    // height -8, so the else branch fills rows 72..81.
    const int top = 71 + y / 6, height = 1 - y / 6;
    if (height > 0) view.Rect(127 + j / 8, top, 1, height, PaletteColor(5));
    else view.Rect(127 + j / 8, top + height, 1, 2 - height, PaletteColor(5));
  }
  // Markers at sample offsets 1024 and 2048 land at x 220 and 314 (offset × 187 / 2048).
  for (int at : {1024, 2048}) view.Rect(127 + at * 187 / length, 50, 1, 43, Opaque(68, 192, 0));
  view.Rect(127 + 60, 50, 1, 43, Opaque(221, 68, 0));
  ok &= Save(view, dir + "/sampleview.png");

  Canvas spectrum = Panel(files, mod);
  spectrum.Draw(SkinImage(files, "spectra_back.bmp"), kWindowX, kWindowY);
  const Image bar = SpectrumBar();
  for (int k = 0; k < 23; ++k) {
    // Heights fall in 0..36; for example, k = 0 gives 11 and k = 4 gives 2. Drawing h rows from
    // source row kSpectrumBarMax - h keeps each bar's bottom on kSpectrumBaseY.
    const int h = (k * 7 + 11) % 37;
    spectrum.Draw(bar, kSpectrumBarX + kSpectrumBarPitch * k, kSpectrumBaseY - h, PaletteColor(7), 0, kSpectrumBarMax - h,
                  kSpectrumBarW, h);
  }
  ok &= Save(spectrum, dir + "/spectrum.png");

  // Every glyph of the four fonts, white on the clear colour.
  Canvas fonts;
  // Two lines of 48 characters per font (codes 32..79, then 80..127), 40 pixels apart per font and
  // 18 per line, with y starting at -6.
  const Image strips[4] = {PanelFont(), BigFont(), AltFont(), TesselFont()};
  for (int s = 0; s < 4; ++s)
    for (int line = 0; line < 2; ++line) {
      std::string text;
      for (int ch = 32 + 48 * line; ch < 80 + 48 * line; ++ch) text += char(ch);
      const int y = -6 + s * 40 + line * 18;
      if (s < 3) fonts.Text(strips[s], text, -6, y, Opaque(255, 255, 255));
      else
        for (size_t k = 0; k < text.size(); ++k)  // padded: 6 x 8 glyph inside each 8 x 10 cell
          fonts.Draw(strips[3], -6 + 6 * int(k), y, Opaque(255, 255, 255), (text[k] - 32) * 8 + 1, 1, 6, 8);
    }
  ok &= Save(fonts, dir + "/fonts.png");
  return ok;
}

}  // namespace gen
