// data_files_test.cpp: the committed data folder is exactly the generator's output, and
// every file loads the way the program reads it (byte strings, stb_image, grid fonts).
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tracker/view/panel_layout.h"

namespace {

// Every test here reads the committed data folder at this path; only the first compares it with a
// fresh generator run.
const std::string kData = QH_DATA_DIR;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Names starting with a dot are left out, which drops . and ..; a sorted set makes two folders
// compare regardless of directory order.
std::set<std::string> FileNames(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

// channels is the file's own component count, while px holds RGBA because Decode asks stb_image
// for four; callers keep x and y inside the picture.
struct Picture {
  int w = 0, h = 0, channels = 0;
  std::vector<uint8_t> px;  // always 4 bytes per pixel
  const uint8_t* At(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
};

// stb_image converts every picture to RGBA and reports the original count in channels; when
// decoding fails, px stays empty.
Picture Decode(const std::string& bytes) {
  Picture p;
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              int(bytes.size()), &p.w, &p.h, &p.channels, 4);
  if (data) p.px.assign(data, data + size_t(p.w) * p.h * 4);
  stbi_image_free(data);
  return p;
}

const char* const kSkin[] = {"background2b.bmp", "samp_display2.bmp", "mouse_cursor.bmp",
                             "spectra_back.bmp", "about.bmp", "clear.bmp"};

// The loader's recolouring: each placeholder triple becomes the colour's blue, green, red.
std::string Recolour(std::string bytes, const uint8_t colours[3][3]) {
  // Each search resumes three bytes past the last match, so a replaced triple is never matched
  // again; a run of six key bytes becomes two colours, and a run of four changes only its first
  // three.
  const char* keys[3] = {"OOO", "nnn", "222"};
  for (int k = 0; k < 3; ++k) {
    const std::string with{char(colours[k][2]), char(colours[k][1]), char(colours[k][0])};
    for (size_t at = bytes.find(keys[k]); at != std::string::npos; at = bytes.find(keys[k], at + 3))
      bytes.replace(at, 3, with);
  }
  return bytes;
}

// Byte strings are read through UTF-8 detection; only pure ASCII or text that fails to
// decode as UTF-8 (1- to 3-byte sequences) comes back one code unit per byte.
bool ReadsAsBytes(const std::string& s) {
  auto b = [&s](size_t k) { return k < s.size() ? uint8_t(s[k]) : 0; };
  // A UTF-16 byte order mark in either order, or a UTF-8 one, makes the loader decode the data as
  // text, so such data does not read as bytes.
  if ((b(0) == 0xFE && b(1) == 0xFF) || (b(0) == 0xFF && b(1) == 0xFE) ||
      (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF))
    return false;
  bool ascii = true;
  for (size_t k = 0; k < s.size();) {
    const uint8_t c = b(k);
    // more is the count of continuation bytes a lead announces: 0 below 0x80, 1 for 110xxxxx and 2
    // for 1110xxxx; any other byte, such as a stray continuation or a four-byte lead, gets -1.
    int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : -1;
    if (c >= 0x80) ascii = false;
    // A lead needing more bytes than remain is invalid: in a 5-byte string, 0xC3 at index 4 needs
    // index 5, and 4 + 1 >= 5 returns true; for ASCII the bound is never reached.
    if (more < 0 || k + more >= s.size() + (more ? 0 : 1)) return true;  // invalid: byte fallback
    for (int j = 1; j <= more; ++j)
      if ((b(k + j) & 0xC0) != 0x80) return true;
    k += 1 + more;
  }
  // Well-formed UTF-8 that holds any byte of 0x80 or more would be decoded as text, so only
  // all-ASCII input returns true here.
  return ascii;
}

TEST(DataFolder, EqualsTheGeneratorsOutput) {
  char tmpl[] = "/tmp/qh_gen_dataXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string out = tmpl;
  ASSERT_EQ(std::system((std::string(QH_GEN_DATA) + " " + out).c_str()), 0);

  std::set<std::string> generated = FileNames(out);
  std::set<std::string> committed = FileNames(kData);
  committed.erase("README.md");
  EXPECT_EQ(generated, committed);
  EXPECT_EQ(generated.size(), 17u);
  for (const std::string& name : generated) {
    SCOPED_TRACE(name);
    // Comparing inside EXPECT_TRUE reports only the message, not the bytes of both files.
    EXPECT_TRUE(ReadFile(out + "/" + name) == ReadFile(kData + "/" + name)) << "differs; regenerate data/";
    // Each file is deleted once it is checked, so that std::remove can then take away the empty
    // directory.
    std::remove((out + "/" + name).c_str());
  }
  std::remove(out.c_str());
}

// The desktop icon at every hicolor size the package installs: the 64-pixel one is the
// data folder's, the larger ones repeat its pixels, the smaller ones keep its transparent
// corners and opaque face.
TEST(DataFolder, IconsAtEverySizeComeFromTheDataFoldersIcon) {
  char tmpl[] = "/tmp/qh_gen_iconsXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string out = tmpl;
  ASSERT_EQ(std::system((std::string(QH_GEN_DATA) + " --icons " + out).c_str()), 0);
  const Picture base = Decode(ReadFile(kData + "/quillharbour.png"));
  ASSERT_EQ(base.w, 64);
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::string path = out + "/quillharbour_" + std::to_string(size) + ".png";
    const std::string bytes = ReadFile(path);
    std::remove(path.c_str());
    const Picture p = Decode(bytes);
    ASSERT_EQ(p.w, size);
    ASSERT_EQ(p.h, size);
    EXPECT_EQ(p.channels, 4);
    if (size == 64) {
      EXPECT_TRUE(bytes == ReadFile(kData + "/quillharbour.png"));
    }
    // Smaller icons are checked only for alpha: below half at two opposite corners and full at the
    // centre.
    EXPECT_LT(p.At(0, 0)[3], 128) << "rounded corner";
    EXPECT_LT(p.At(size - 1, size - 1)[3], 128) << "rounded corner";
    EXPECT_EQ(p.At(size / 2, size / 2)[3], 255) << "opaque face";
    // Sizes 64, 128 and 256 are exact multiples, so each pixel must equal base pixel (x / k, y /
    // k); at 128, pixel (5, 7) repeats base (2, 3).
    if (size % 64 == 0) {
      const int k = size / 64;
      int differing = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          differing += !std::equal(p.At(x, y), p.At(x, y) + 4, base.At(x / k, y / k));
      EXPECT_EQ(differing, 0) << "pixels repeated, not blurred";
    }
  }
  // Every listed size was deleted after it was read, so any file left over is an extra size the
  // generator made.
  EXPECT_EQ(FileNames(out).size(), 0u) << "only the listed sizes";
  std::remove(out.c_str());
}

TEST(DataFolder, ImagesDecodeWithTheirSizesAndChannels) {
  struct Case { const char* name; int w, h, channels; };
  const Case cases[] = {
    {"tessel_font.png", 768, 10, 4},  {"panel_font.png", 768, 8, 4},
    {"panel_font_big.png", 768, 15, 4}, {"panel_font_alt.png", 768, 8, 4},
    {"vumeter_back.png", 10, 47, 4},  {"cursor_red.png", 11, 13, 4},
    {"spectra.png", 6, 36, 4},        {"background2b.bmp", 320, 256, 3},
    {"samp_display2.bmp", 200, 55, 3}, {"mouse_cursor.bmp", 12, 17, 4},
    {"spectra_back.bmp", 200, 55, 3}, {"about.bmp", 200, 55, 3},
    {"clear.bmp", 112, 40, 3},
  };
  // channels is what the file stores: 3 for the BMPs without alpha, 4 for the PNGs and the cursor
  // BMP.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture p = Decode(ReadFile(kData + "/" + c.name));
    EXPECT_EQ(p.w, c.w);
    EXPECT_EQ(p.h, c.h);
    EXPECT_EQ(p.channels, c.channels);
  }
  // The pointer needs real transparency around an opaque arrow.
  const Picture pointer = Decode(ReadFile(kData + "/mouse_cursor.bmp"));
  int clear = 0, solid = 0;
  for (int y = 0; y < pointer.h; ++y)
    for (int x = 0; x < pointer.w; ++x) {
      clear += pointer.At(x, y)[3] == 0;
      solid += pointer.At(x, y)[3] == 255;
    }
  EXPECT_GT(clear, 50);
  EXPECT_GT(solid, 50);
  EXPECT_EQ(pointer.At(0, 0)[3], 255) << "hot spot is the top-left pixel";
}

TEST(DataFolder, FontsHoldNinetySixDistinctCells) {
  struct Case { const char* name; bool padded; };
  for (const Case c : {Case{"tessel_font.png", true}, Case{"panel_font.png", false},
                       Case{"panel_font_big.png", false}, Case{"panel_font_alt.png", false}}) {
    SCOPED_TRACE(c.name);
    const Picture p = Decode(ReadFile(kData + "/" + c.name));
    ASSERT_EQ(p.w % 96, 0);
    // The 96 cells cover character codes 32 to 127 side by side, so an 8-pixel cell makes a sheet
    // 768 pixels wide.
    const int cw = p.w / 96;
    EXPECT_EQ(cw, 8) << "the screen lays text out in 8-pixel steps";
    std::set<std::string> seen;
    for (int i = 0; i < 96; ++i) {
      // ink spells the cell's pixels row by row as # and ., so two cells with the same shape give
      // the same string and the set catches the repeat.
      std::string ink;
      int inkCount = 0, borderInk = 0;
      for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < cw; ++x) {
          const bool on = p.At(i * cw + x, y)[3] != 0;
          ink += on ? '#' : '.';
          inkCount += on;
          // Counts ink on the outermost row or column of the cell; padded fonts must keep that
          // frame empty.
          if (on && (x == 0 || y == 0 || x == cw - 1 || y == p.h - 1)) ++borderInk;
        }
      const int code = 32 + i;
      if (code == 32) {
        EXPECT_EQ(inkCount, 0) << "space";
      } else {
        EXPECT_GT(inkCount, 0) << "code " << code;
      }
      if (c.padded) {
        EXPECT_EQ(borderInk, 0) << "code " << code << " touches the cell border";
      }
      EXPECT_TRUE(seen.insert(ink).second) << "code " << code << " repeats an earlier glyph";
    }
  }
}

TEST(DataFolder, RecolouringChangesExactlyThePlaceholderPixels) {
  // The grey level of the pixels whose bytes each of Recolour's keys matches, in the same order as
  // the keys.
  const uint8_t greys[3] = {0x4F, 0x6E, 0x32};
  // Three colours far apart, so a pixel given another key's colour shows up as wrong.
  const uint8_t distinct[3][3] = {{250, 10, 20}, {30, 240, 40}, {60, 70, 230}};
  for (const char* name : kSkin) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadFile(kData + "/" + name);
    EXPECT_TRUE(ReadsAsBytes(bytes)) << "would be decoded as UTF-8 text by the loader";
    const Picture before = Decode(bytes);
    const Picture after = Decode(Recolour(bytes, distinct));
    ASSERT_EQ(after.w, before.w);
    ASSERT_EQ(after.h, before.h);
    ASSERT_EQ(after.channels, before.channels);
    int placeholders = 0, wrong = 0;
    for (int y = 0; y < before.h; ++y)
      for (int x = 0; x < before.w; ++x) {
        const uint8_t* b = before.At(x, y);
        const uint8_t* a = after.At(x, y);
        int k = -1;
        for (int j = 0; j < 3; ++j)
          if (b[0] == greys[j] && b[1] == greys[j] && b[2] == greys[j]) k = j;
        const uint8_t* want = k >= 0 ? distinct[k] : b;
        placeholders += k >= 0;
        // Placeholders must take their key's colour, every other pixel must keep its colour, and
        // alpha must stay as it was.
        wrong += a[0] != want[0] || a[1] != want[1] || a[2] != want[2] || a[3] != b[3];
      }
    EXPECT_EQ(wrong, 0);
    if (std::string(name) == "mouse_cursor.bmp") {
      EXPECT_EQ(placeholders, 0);
    } else {
      EXPECT_GT(placeholders, before.w * before.h / 4) << "most of a skin picture follows the palette";
    }
  }
}

// Every button is drawn as a bevel exactly over its hit rectangle: a uniform light top
// and left edge and a uniform dark bottom and right edge.
TEST(DataFolder, ButtonsAreDrawnOverTheirHitRectangles) {
  // dx and dy give where the sheet sits on screen: the clear dialog's buttons are in screen
  // coordinates, so the dialog's position is taken off them to reach the picture's.
  struct Sheet { const char* file; const panel::PanelButton* begin; const panel::PanelButton* end; int dx, dy; };
  const Sheet sheets[] = {
    {"background2b.bmp", std::begin(panel::kPanelButtons), std::end(panel::kPanelButtons), 0, 0},
    {"clear.bmp", std::begin(panel::kClearDialogButtons), std::end(panel::kClearDialogButtons),
     panel::kClearDialogX, panel::kClearDialogY},
  };
  for (const Sheet& s : sheets) {
    const Picture p = Decode(ReadFile(kData + "/" + s.file));
    for (const panel::PanelButton* b = s.begin; b != s.end; ++b) {
      SCOPED_TRACE(b->action);
      const int x0 = b->x - s.dx, y0 = b->y - s.dy;
      // A button that reaches past the picture's right edge is cut at its last column; the bottom
      // edge is not cut but asserted to lie inside.
      const int x1 = std::min(x0 + b->w, p.w) - 1, y1 = y0 + b->h - 1;
      ASSERT_GE(x0, 0);
      ASSERT_LT(y1, p.h);
      const uint8_t* light = p.At(x0, y0);
      const uint8_t* dark = p.At(x1, y1);
      EXPECT_GT(light[0] + light[1] + light[2], dark[0] + dark[1] + dark[2] + 200);
      auto same = [](const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; };
      int bad = 0;
      // Top edge x0..x1-1 must match the light corner and bottom edge x0+1..x1 the dark one; with
      // the left and right loops this leaves (x1, y0) and (x0, y1) unchecked, where light meets
      // dark.
      for (int x = x0; x < x1; ++x) bad += !same(p.At(x, y0), light) + !same(p.At(x + 1, y1), dark);
      for (int y = y0; y < y1; ++y) bad += !same(p.At(x0, y), light);
      // The right edge is checked only when the button fits, since for a cut button x1 is the
      // picture's edge, not the button's.
      if (x0 + b->w <= p.w)
        for (int y = y0 + 1; y <= y1; ++y) bad += !same(p.At(x1, y), dark);
      EXPECT_EQ(bad, 0);
    }
  }
}

TEST(DataFolder, ConfigHoldsAScaleAndEightColours) {
  std::string text = ReadFile(kData + "/config.ini");
  EXPECT_TRUE(ReadsAsBytes(text));
  std::string flat;
  // Line breaks and spaces are removed before splitting, so items may be spread over lines and
  // padded.
  for (char c : text)
    if (c != '\n' && c != '\r' && c != ' ') flat += c;
  std::vector<std::string> items;
  std::stringstream s(flat);
  // A trailing ';' adds no empty item, so a file that ends in one still gives nine.
  for (std::string item; std::getline(s, item, ';');) items.push_back(item);
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[0], "2");
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(items[k]);
    int r = -1, g = -1, b = -1;
    char tail = 0;
    // sscanf returns 3 only if nothing follows the third number: "1,2,3x" fills tail and returns
    // 4.
    ASSERT_EQ(std::sscanf(items[k].c_str(), "%d,%d,%d%c", &r, &g, &b, &tail), 3);
    for (int v : {r, g, b}) EXPECT_TRUE(v >= 0 && v <= 255);
  }
}

TEST(DataFolder, WavHeaderIsEightBitMonoAt8400) {
  const std::string h = ReadFile(kData + "/wavheader.dat");
  // The 40 bytes are the 12-byte RIFF header, the 24-byte fmt chunk and the data chunk's id,
  // ending before its size field.
  ASSERT_EQ(h.size(), 40u);
  EXPECT_TRUE(ReadsAsBytes(h));
  auto u16 = [&h](int k) { return uint8_t(h[k]) | uint8_t(h[k + 1]) << 8; };
  auto u32 = [&](int k) { return uint32_t(u16(k)) | uint32_t(u16(k + 2)) << 16; };
  EXPECT_EQ(h.substr(0, 4), "RIFF");
  EXPECT_EQ(h.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(16), 16u);    // fmt chunk size
  EXPECT_EQ(u16(20), 1);      // PCM
  EXPECT_EQ(u16(22), 1);      // mono
  EXPECT_EQ(u32(24), 8400u);  // samples per second
  EXPECT_EQ(u32(28), 8400u);  // bytes per second
  EXPECT_EQ(u16(32), 1);      // block align
  EXPECT_EQ(u16(34), 8);      // bits
  EXPECT_EQ(h.substr(36, 4), "data");
}

TEST(DataFolder, DefaultSongIsAWellFormedModule) {
  const std::string m = ReadFile(kData + "/default.dat");
  EXPECT_TRUE(ReadsAsBytes(m));
  ASSERT_GT(m.size(), 1084u);
  auto b = [&m](size_t k) { return int(uint8_t(m[k])); };
  EXPECT_EQ(m.substr(1080, 4), "M.K.");

  int highest = 0, sampleBytes = 0, looping = 0, oneShot = 0;
  std::vector<int> volumeOf(32, 0);
  for (int i = 1; i <= 31; ++i) {
    // Sample headers start at byte 20 and take 30 bytes each; length, loop start and loop length
    // are big-endian word counts at offsets 22, 26 and 28, doubled here to bytes.
    const int h = 20 + 30 * (i - 1);
    const int length = (b(h + 22) * 256 + b(h + 23)) * 2;
    const int start = (b(h + 26) * 256 + b(h + 27)) * 2;
    const int repeat = (b(h + 28) * 256 + b(h + 29)) * 2;
    SCOPED_TRACE(i);
    EXPECT_LE(b(h + 25), 64);
    // Even a slot without a loop stores a loop of 1 word (2 bytes); more than 2 bytes marks a
    // looping sample, exactly 2 a one-shot.
    EXPECT_GE(repeat, 2);
    if (length > 0) {
      EXPECT_LE(start + repeat, length);
    }
    sampleBytes += length;
    looping += length > 0 && repeat > 2;
    oneShot += length > 0 && repeat == 2;
    // Empty slots keep volume 0, so a note that names one fails the check on notes below.
    volumeOf[i] = length > 0 ? b(h + 25) : 0;
  }
  EXPECT_GE(looping, 2);
  EXPECT_GE(oneShot, 2);

  const int songLength = b(950);
  ASSERT_TRUE(songLength >= 1 && songLength <= 128);
  std::set<int> played;
  for (int k = 0; k < 128; ++k) {
    // highest runs over all 128 entries, not just the played ones, to match the size check below,
    // which counts every pattern up to the highest entry.
    highest = std::max(highest, b(952 + k));
    if (k < songLength) played.insert(b(952 + k));
  }
  EXPECT_LT(int(played.size()), songLength) << "the order list repeats patterns";
  // For highest 3 and 20000 sample bytes, the file must be 1084 + 4096 + 20000 = 25180 bytes.
  EXPECT_EQ(m.size(), size_t(1084 + 1024 * (highest + 1) + sampleBytes)) << "sample data fills the file exactly";

  static const int kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                   428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                   214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
  std::set<int> effects;
  int notes = 0;
  for (int p = 0; p <= highest; ++p)
    for (int cell = 0; cell < 256; ++cell) {
      const size_t at = 1084 + size_t(p) * 1024 + size_t(cell) * 4;
      // The period is byte 0's low nibble then byte 1, and the sample is byte 0's high nibble then
      // byte 2's: bytes 11 AC 1F 03 give period 428, sample 17, effect F and parameter 3.
      const int period = (b(at) & 15) * 256 + b(at + 1);
      const int sample = (b(at) & 0xF0) | b(at + 2) >> 4;
      const int effect = b(at + 2) & 15, param = b(at + 3);
      SCOPED_TRACE(testing::Message() << "pattern " << p << " cell " << cell);
      if (period) {
        ++notes;
        EXPECT_NE(std::find(std::begin(kPeriods), std::end(kPeriods), period), std::end(kPeriods));
        EXPECT_GT(volumeOf[sample], 0) << "a note plays an empty or silent slot";
      }
      // An effect 0 with a nonzero parameter puts 0 into the set, which the comparison at the end
      // rejects.
      if (effect || param) effects.insert(effect);
      if (effect == 0xF) {
        EXPECT_TRUE(param >= 1 && param < 32) << "speed, not tempo";
      }
      if (effect == 0xD) {
        EXPECT_EQ(param, 0) << "breaks read the same as raw and decimal rows";
      }
      if (effect == 0xC) {
        EXPECT_LE(param, 64);
      }
      EXPECT_TRUE(effect == 0 || effect == 0xA || effect == 0xC || effect == 0xD || effect == 0xF);
    }
  EXPECT_GT(notes, 200);
  EXPECT_EQ(effects, (std::set<int>{0xA, 0xC, 0xD, 0xF}));
}

TEST(DataFolder, ButtonTableFitsThePanelWithoutOverlaps) {
  std::vector<panel::PanelButton> all(std::begin(panel::kPanelButtons), std::end(panel::kPanelButtons));
  for (size_t i = 0; i < all.size(); ++i) {
    const auto& a = all[i];
    SCOPED_TRACE(a.action);
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x < 320 && a.y + a.h <= 256);
    for (size_t j = i + 1; j < all.size(); ++j) {
      const auto& b = all[j];
      const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
      EXPECT_FALSE(overlap) << b.action;
    }
  }
}

// Every text the screen draws keeps to the panel and to its own place: a value between its
// label and its row's arrows, a mute box in its button's row, no text under a button's click
// area (its edges are bevel) and no two texts over each other. A mistyped coordinate moves a
// text onto a neighbour or a button.
TEST(PanelLayout, TextsStayInTheirPlacesClearOfButtonsAndEachOther) {
  using panel::PanelText;
  struct Box { const char* what; int x, y, w, h; };
  auto boxOf = [](const PanelText& t) { return Box{t.shows, t.x, t.y, t.cells * panel::kGlyphW, panel::kGlyphH}; };
  auto overlap = [](const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  auto inside = [](const Box& a, const Box& b) {
    return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
  };
  const Box panelBox{"panel", 0, 0, 320, 256};

  std::vector<Box> texts;
  ASSERT_EQ(std::size(panel::kValueTexts), std::size(panel::kValueRows));
  for (size_t i = 0; i < std::size(panel::kValueTexts); ++i) {
    const panel::ValueText& v = panel::kValueTexts[i];
    SCOPED_TRACE(v.text->shows);
    const Box t = boxOf(*v.text);
    EXPECT_EQ(v.up->y, panel::kValueRows[i].y) << "the row's own arrows";
    EXPECT_EQ(v.down->y, v.up->y);
    // The row box runs from kValueTextX to the up arrow's left edge, at the arrow's height.
    EXPECT_TRUE(inside(t, Box{"row", panel::kValueTextX, v.up->y, v.up->x - panel::kValueTextX, v.up->h}))
        << "between the label and the up arrow, within the row";
    texts.push_back(t);
  }
  for (const PanelText* t : {&panel::kTitleText, &panel::kSampleNameText, &panel::kPlayTimerText,
                             &panel::kPatternNumberText, &panel::kStatusText, &panel::kSeparationText,
                             &panel::kSpeedTempoText, &panel::kEditStepText,
                             &panel::kFindingCountText, &panel::kFilterText})
    texts.push_back(boxOf(*t));
  // The module size: six digits ending at its right edge.
  texts.push_back(Box{"module size", panel::kModuleSizeEndX - 6 * panel::kGlyphW, panel::kStatusLineY,
                      6 * panel::kGlyphW, panel::kGlyphH});
  for (int n = 0; n < 4; ++n) {
    const panel::PanelBox& m = panel::kMuteIndicators[n];
    const panel::PanelButton& b = *panel::kMuteButtons[n];
    SCOPED_TRACE(b.action);
    // From inside the button to the panel's right edge, within the button's height.
    const Box box{"mute box", m.x, m.y, m.w, m.h};
    // The mute box may start one pixel inside the button and reach the panel's right edge, within
    // the button's rows.
    EXPECT_TRUE(inside(box, Box{b.action, b.x + 1, b.y, panelBox.w - b.x - 1, b.h}));
    EXPECT_TRUE(inside(box, panelBox));
  }

  for (size_t i = 0; i < texts.size(); ++i) {
    const Box& a = texts[i];
    SCOPED_TRACE(a.what);
    EXPECT_TRUE(inside(a, panelBox));
    for (size_t j = i + 1; j < texts.size(); ++j) EXPECT_FALSE(overlap(a, texts[j])) << texts[j].what;
    // Each button is shrunk by one pixel on every side: one at x 10 with width 20 is tested over x
    // 11 to 28, so a text may touch its bevel.
    for (const panel::PanelButton& b : panel::kPanelButtons)
      EXPECT_FALSE(overlap(a, Box{b.action, b.x + 1, b.y + 1, b.w - 2, b.h - 2})) << b.action;
  }
}

}  // namespace
