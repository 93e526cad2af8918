// gen_data.cpp: writes the program's data folder. Every file is computed here from
// source (pixel art, palette, song), so the folder can be rebuilt byte for byte:
//   qh_gen_data OUT_DIR                 write every data file into OUT_DIR
//   qh_gen_data --preview PREVIEW_DIR   write screenshots of the composed panel
//   qh_gen_data --icons ICON_DIR        write the desktop icon at every hicolor size
//                                       (quillharbour_16.png ... quillharbour_256.png)
#include <cstdio>
#include <string>

#include "tools/gen_data/gen_data.h"
#include "tools/gen_data/glyphs.h"

namespace gen {

// Nine items separated by ";": the scale, then eight red,green,blue triples. The loader
// strips line feeds and spaces first, so one item per line is fine.
std::string ConfigText() {
  std::string out = std::to_string(kDefaultScale);
  for (const PaletteEntry& p : kPalette)
    out += ";\n" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
  return out + "\n";
}

// The first 40 bytes of a PCM WAV: 8-bit mono at 8400 samples per second. The RIFF size
// assumes an empty data chunk; the program patches only the data size that follows.
std::string WavHeader() {
  std::string h;
  auto u32 = [&h](uint32_t v) { for (int k = 0; k < 4; ++k) h += char(v >> (8 * k) & 0xFF); };
  auto u16 = [&h](uint32_t v) { for (int k = 0; k < 2; ++k) h += char(v >> (8 * k) & 0xFF); };
  const uint32_t rate = 8400;
  h += "RIFF";
  u32(36);
  h += "WAVE";
  h += "fmt ";
  u32(16);    // chunk size
  u16(1);     // PCM
  u16(1);     // channels
  u32(rate);  // samples per second
  u32(rate);  // bytes per second
  u16(1);     // block align
  u16(8);     // bits per sample
  h += "data";
  return h;
}

FileSet AllFiles() {
  return {
    {"config.ini", ConfigText()},
    {"tessel_font.png", EncodePng(TesselFont())},
    {"panel_font.png", EncodePng(PanelFont())},
    {"panel_font_big.png", EncodePng(BigFont())},
    {"panel_font_alt.png", EncodePng(AltFont())},
    {"vumeter_back.png", EncodePng(VuMeter())},
    {"cursor_red.png", EncodePng(RedCursor())},
    {"spectra.png", EncodePng(SpectrumBar())},
    {"background2b.bmp", EncodeBmp24(Background())},
    {"samp_display2.bmp", EncodeBmp24(SampleDisplay())},
    {"mouse_cursor.bmp", EncodeBmp32(MousePointer())},
    {"spectra_back.bmp", EncodeBmp24(SpectrumBack())},
    {"about.bmp", EncodeBmp24(AboutBox())},
    {"clear.bmp", EncodeBmp24(ClearDialog())},
    {"wavheader.dat", WavHeader()},
    {"default.dat", DefaultSong()},
    {"quillharbour.png", EncodePng(AppIcon())},
  };
}

}  // namespace gen

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gen::GlyphArtWellFormed()) {
    std::fprintf(stderr, "qh_gen_data: glyph art is malformed\n");
    return 1;
  }
  if (argc == 3 && std::string(argv[1]) == "--preview") return gen::WritePreviews(argv[2]) ? 0 : 1;
  if (argc == 3 && std::string(argv[1]) == "--icons") {
    const gen::Image icon = gen::AppIcon();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      const std::string path = std::string(argv[2]) + "/quillharbour_" + std::to_string(size) + ".png";
      if (!WriteFile(path, gen::EncodePng(gen::ScaledIcon(icon, size)))) {
        std::fprintf(stderr, "qh_gen_data: cannot write %s\n", path.c_str());
        return 1;
      }
    }
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: qh_gen_data OUT_DIR | --preview PREVIEW_DIR | --icons ICON_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const auto& [name, bytes] : gen::AllFiles()) {
    if (bytes.empty() || !WriteFile(dir + "/" + name, bytes)) {
      std::fprintf(stderr, "qh_gen_data: cannot write %s/%s\n", dir.c_str(), name.c_str());
      return 1;
    }
  }
  return 0;
}
