// skin.cpp: the six skin bitmaps. Recolourable parts use the placeholder greys; the
// bevels, grid dots and pointer use fixed colours that read on any sensible palette.
#include <cstring>

#include "tools/gen_data/gen_data.h"
#include "tools/gen_data/glyphs.h"
#include "tracker/view/panel_layout.h"

namespace gen {

using namespace panel;

namespace {

constexpr Rgba kFace = kPlaceholderN;
constexpr Rgba kWell = kPlaceholder2;
constexpr Rgba kLabel = kPlaceholderO;
constexpr Rgba kBevelLight = Opaque(190, 200, 214);
constexpr Rgba kBevelDark = Opaque(10, 12, 18);
constexpr Rgba kWellShadow = Opaque(4, 5, 8);

// Skin labels use the shared glyphs at a 6-pixel pitch: narrower than the 8-pixel panel
// font, so "LOAD MOD" fits a 62-pixel button.
constexpr int kLabelPitch = 6;

int LabelWidth(const char* text, int scale = 1) {
  const int n = int(std::strlen(text));
  return n ? (n * kLabelPitch - 1) * scale : 0;
}

void Label(Image& img, int x, int y, const char* text, Rgba c, int scale = 1) {
  for (int k = 0; text[k]; ++k)
    for (int r = 0; r < kGlyphH; ++r)
      for (int gx = 0; gx < kGlyphW; ++gx)
        if (GlyphPixel(static_cast<unsigned char>(text[k]), gx, r))
          img.Fill(x + (k * kLabelPitch + gx) * scale, y + r * scale, scale, scale, c);
}

// Raised: light top and left, dark bottom and right.
void Raised(Image& img, int x, int y, int w, int h, Rgba face) {
  img.Fill(x, y, w, h, face);
  img.Fill(x, y, w, 1, kBevelLight);
  img.Fill(x, y, 1, h, kBevelLight);
  img.Fill(x, y + h - 1, w, 1, kBevelDark);
  img.Fill(x + w - 1, y, 1, h, kBevelDark);
}

// Sunken display well.
void Sunken(Image& img, int x, int y, int w, int h) {
  img.Fill(x, y, w, h, kWell);
  img.Fill(x, y, w, 1, kWellShadow);
  img.Fill(x, y, 1, h, kWellShadow);
  img.Fill(x, y + h - 1, w, 1, kBevelLight);
  img.Fill(x + w - 1, y, 1, h, kBevelLight);
}

void Arrow(Image& img, int cx, int top, bool up, Rgba c) {
  for (int i = 0; i < 3; ++i) {
    const int half = up ? i : 2 - i;
    img.Fill(cx - half, top + i, 2 * half + 1, 1, c);
  }
}

// A button drawn over its hit rectangle, offset by (dx, dy) for pictures that are not
// drawn at the panel origin. Capitals sit on rows 2..7 of the 11-pixel button.
void Button(Image& img, const PanelButton& b, int dx = 0, int dy = 0) {
  const int x = b.x - dx, y = b.y - dy;
  Raised(img, x, y, b.w, b.h, kFace);
  const int cx = x + b.w / 2;
  switch (b.face) {
    case ButtonFace::Text: {
      // Only the part inside the panel is visible (load sample runs past the edge).
      const int visible = b.x + b.w > 320 ? 320 - b.x : b.w;
      Label(img, x + (visible - LabelWidth(b.label)) / 2, y + 2, b.label, kLabel);
      break;
    }
    case ButtonFace::ArrowUp: Arrow(img, cx, y + 4, true, kLabel); break;
    case ButtonFace::ArrowDown: Arrow(img, cx, y + 4, false, kLabel); break;
  }
}

// Dotted guide line (every other pixel), for the scope and spectrum wells.
void DottedH(Image& img, int x0, int x1, int y, Rgba c) {
  for (int x = x0; x <= x1; x += 2) img.Set(x, y, c);
}
void DottedV(Image& img, int x, int y0, int y1, Rgba c) {
  for (int y = y0; y <= y1; y += 2) img.Set(x, y, c);
}

// Scope area well, x 120..305 and y 44..98, the region a click toggles the spectrum in.
// Traces are 80 points from x 133 and x 227 around y 71 with a swing of 16 pixels.
void ScopeWell(Image& img) {
  Sunken(img, kScopesArea.x, kScopesArea.y, kScopesArea.w, kScopesArea.h);
  for (int left : {kScopeLeftX, kScopeRightX}) {
    DottedH(img, left, left + kScopePoints - 1, 55, kFace);
    DottedH(img, left, left + kScopePoints - 1, 87, kFace);
    DottedV(img, left - 2, 55, 87, kFace);
    DottedV(img, left + kScopePoints + 1, 55, 87, kFace);
  }
  Label(img, kScopeLeftX + (kScopePoints - LabelWidth("CH 1+4")) / 2, 91, "CH 1+4", kLabel);
  Label(img, kScopeRightX + (kScopePoints - LabelWidth("CH 2+3")) / 2, 91, "CH 2+3", kLabel);
}

}  // namespace

void KeepPlaceholdersUnique(Image& img) {
  for (Rgba& p : img.px) {
    if (p == kPlaceholderO || p == kPlaceholderN || p == kPlaceholder2) continue;
    for (uint8_t* c : {&p.r, &p.g, &p.b, &p.a})
      if (*c == 0x4F || *c == 0x6E || *c == 0x32) ++*c;
  }
}

// The whole 320 x 256 panel.
Image Background() {
  Image img(320, 256, kFace);

  // Value rows: label, sunken field where the screen prints four digits at x 64.
  for (const ValueRow& row : kValueRows) {
    const bool positionRow = row.y == 0;  // insert/delete buttons take x 40..64 here
    Label(img, 3, row.y + 2, row.label, kLabel);
    if (positionRow) {
      img.Fill(65, row.y, 32, 11, kWell);
      img.Fill(65, row.y, 32, 1, kWellShadow);
      img.Fill(65, row.y + 10, 32, 1, kBevelLight);
      img.Fill(96, row.y, 1, 11, kBevelLight);
    } else {
      Sunken(img, 63, row.y, 34, 11);
    }
  }

  // Title line (text at 104, 100; play timer at 279, 100) and sample-name line (104, 111).
  Label(img, 4, 101, "TITLE", kLabel);
  Sunken(img, 102, 99, 172, 11);
  Sunken(img, 276, 99, 44, 11);
  Label(img, 4, 112, "SMP NAME", kLabel);
  Sunken(img, 102, 110, 182, 11);

  // Status line: pattern number at x 8, status text from x 88, module size ending at x 312.
  Sunken(img, 4, 124, 312, 11);
  img.Fill(28, 125, 1, 9, kFace);
  img.Fill(84, 125, 1, 9, kFace);
  Label(img, 29 + (55 - LabelWidth("STATUS")) / 2, 126, "STATUS", kLabel);

  ScopeWell(img);

  // Pattern view: rows at x 8 in 8-pixel cells, current row at y 186 in the tall font.
  // Column rules fall in the blank cell before each channel (x 24, 96, 168, 240 + 4).
  Sunken(img, 4, 136, 312, 118);
  img.Fill(5, 187, 310, 14, kFace);
  for (int x : {28, 100, 172, 244}) {
    DottedV(img, x, 138, 185, kFace);
    img.Fill(x, 187, 1, 14, kWell);
    DottedV(img, x, 202, 252, kFace);
  }

  for (const PanelButton& b : kPanelButtons) Button(img, b);
  KeepPlaceholdersUnique(img);
  return img;
}

// Sample view frame: the waveform spans x 127..313 and y 50..93; markers y 50..93.
Image SampleDisplay() {
  Image img(200, 55, kFace);
  Raised(img, 0, 0, 200, 55, kFace);
  Sunken(img, 5, 4, 191, 47);
  DottedH(img, 7, 193, 27, kFace);  // y 71, the centre row
  KeepPlaceholdersUnique(img);
  return img;
}

// Spectrum background: bars are 6 wide at x 129 + 8k (k 0..22), growing up from y 95,
// so the well reaches x 313 below the about button.
Image SpectrumBack() {
  Image img(200, 55, kFace);
  Sunken(img, 0, 0, 186, 55);
  Sunken(img, 0, 11, 194, 44);
  img.Fill(1, 11, 185, 1, kWell);   // join the two wells into one L shape
  img.Fill(185, 1, 1, 11, kWell);
  for (int k = 0; k < 23; ++k) {
    const int x = kSpectrumBarX - kWindowX + kSpectrumBarPitch * k;
    DottedV(img, x + 2, 15, 50, kFace);
    img.Fill(x, kSpectrumBaseY - kWindowY, kSpectrumBarW, 1, kFace);
  }
  Button(img, kAbout, kWindowX, kWindowY);
  KeepPlaceholdersUnique(img);
  return img;
}

// About picture over the scope area; the about button stays visible so a click closes it.
Image AboutBox() {
  Image img(200, 55, kFace);
  Sunken(img, 0, 0, 186, 55);
  const char* name = "Quillharbour";
  Label(img, (186 - LabelWidth(name, 2)) / 2, 6, name, kLabel, 2);
  const char* version = "v" QH_VERSION;
  Label(img, (186 - LabelWidth(version)) / 2, 24, version, kLabel);
  const char* line = "FOUR CHANNEL MOD TRACKER";
  Label(img, (186 - LabelWidth(line)) / 2, 37, line, kLabel);
  Button(img, kAbout, kWindowX, kWindowY);
  KeepPlaceholdersUnique(img);
  return img;
}

// Clear dialog: four buttons at the panel positions of their hit rectangles.
Image ClearDialog() {
  Image img(112, 40, kFace);
  Raised(img, 0, 0, 112, 40, kFace);
  for (const PanelButton& b : kClearDialogButtons) Button(img, b, kClearDialogX, kClearDialogY);
  const char* title = "CLEAR WHAT?";
  Label(img, (112 - LabelWidth(title)) / 2, 31, title, kLabel);
  KeepPlaceholdersUnique(img);
  return img;
}

// Pointer with its hot spot at the top-left pixel; light fill so that the yellow (playing)
// and blue (edit mode) tints show, dark outline so it reads on light areas too.
Image MousePointer() {
  static const char* const kArt[] = {
    "X...........",
    "XX..........",
    "X#X.........",
    "X##X........",
    "X###X.......",
    "X####X......",
    "X#####X.....",
    "X######X....",
    "X#######X...",
    "X########X..",
    "X#####XXXXX.",
    "X##X##X.....",
    "X#X.X##X....",
    "XX..X##X....",
    "X....X##X...",
    ".....X##X...",
    "......XX....",
  };
  Image img(12, 17);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 12; ++x) {
      const char c = kArt[y][x];
      if (c == 'X') img.At(x, y) = Opaque(20, 20, 24);
      if (c == '#') img.At(x, y) = Opaque(244, 244, 244);
    }
  KeepPlaceholdersUnique(img);
  return img;
}

}  // namespace gen
