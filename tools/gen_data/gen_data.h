// gen_data.h: the pieces of the data-folder generator. Each Make... function returns
// the exact bytes of one or more files; main writes them, the preview composes them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/gen_data/raster.h"
#include "tracker/app/config_defaults.h"

namespace gen {

// (file name, bytes) in the order they are written.
using FileSet = std::vector<std::pair<std::string, std::string>>;

// The skin's recolourable greys: each stands for one configured colour.
constexpr Rgba kPlaceholderO = Opaque(0x4F, 0x4F, 0x4F);  // "OOO": labels, accents
constexpr Rgba kPlaceholderN = Opaque(0x6E, 0x6E, 0x6E);  // "nnn": panel and button faces
constexpr Rgba kPlaceholder2 = Opaque(0x32, 0x32, 0x32);  // "222": display wells

// The default palette written to config.ini, in file order (red, green, blue): the program's
// own fallback values, so the shipped file and the fallbacks cannot drift apart.
using PaletteEntry = ConfigColour;
using ::kDefaultScale;
inline constexpr const PaletteEntry (&kPalette)[8] = kDefaultColours;

// Font strips: 96 cells for codes 32..127.
Image PanelFont();     // 8 x 8 cells, cut unpadded
Image BigFont();       // 8 x 15 cells, cut unpadded
Image AltFont();       // 8 x 8 cells, cut unpadded
Image TesselFont();    // 8 x 10 cells with a blank one-pixel border, cut padded

// Plain images.
Image VuMeter();       // 10 x 47
Image RedCursor();     // 11 x 13, drawn at (30 + column, 188)
Image SpectrumBar();   // 6 x 36

// Skin bitmaps before encoding (placeholder greys still in place).
Image Background();    // 320 x 256
Image SampleDisplay(); // 200 x 55 at (120, 44)
Image MousePointer();  // 12 x 17, with alpha
Image SpectrumBack();  // 200 x 55 at (120, 44)
Image AboutBox();      // 200 x 55 at (120, 44)
Image ClearDialog();   // 112 x 40 at (110, 140)

// Desktop icon, 64 x 64 with alpha (installed with the desktop entry).
Image AppIcon();
// The icon at size x size, resampled from AppIcon (the desktop's hicolor sizes).
Image ScaledIcon(const Image& src, int size);

// Nudges every channel of a non-placeholder pixel off the placeholder byte values, so
// that the loader's byte-triple replacement can only ever hit whole placeholder pixels.
void KeepPlaceholdersUnique(Image& img);

std::string ConfigText();
std::string WavHeader();
std::string DefaultSong();

// Every data file, in a fixed order.
FileSet AllFiles();

// Writes screenshots of the composed panel (scale 2) into dir; returns false on failure.
bool WritePreviews(const std::string& dir);

}  // namespace gen
