// panel_text.cpp: matching panel-font cells against the shared glyph art.
#include "tests/e2e/panel_text.h"

#include "tools/gen_data/glyphs.h"

namespace {

// Ink of one 8 x 8 cell as 64 bits, sampled at the centre of each scaled pixel.
uint64_t CellInk(const ScreenImage& shot, int scale, int px, int py, uint32_t ink, int rows) {
    uint64_t bits = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 8; ++c) {
            // The panel is offset by 10 pixels. Each panel pixel is sampled at its middle, for
            // example scale 2, px 64, c 0 gives x = 74 * 2 + 1 = 149.
            int x = (px + c + 10) * scale + scale / 2, y = (py + r + 10) * scale + scale / 2;
            // Only the RGB parts are compared. Points outside the capture count as no ink.
            if (x < shot.width && y < shot.height && (shot.At(x, y) & 0xFFFFFFu) == (ink & 0xFFFFFFu))
                bits |= uint64_t(1) << (r * 8 + c);
        }
    return bits;
}

uint64_t GlyphBits(int ch, int ox, int oy, int rows) {
    uint64_t bits = 0;
    for (int r = 0; r < gen::kGlyphH; ++r)
        for (int c = 0; c < gen::kGlyphW; ++c)
            if (gen::GlyphPixel(ch, c, r) && r + oy < rows && c + ox < 8) bits |= uint64_t(1) << ((r + oy) * 8 + c + ox);
    return bits;
}

}  // namespace

std::string ReadPanelText(const ScreenImage& shot, int scale, int x, int y, int n, uint32_t ink, int rows) {
    std::string out;
    for (int k = 0; k < n; ++k) {
        uint64_t cell = CellInk(shot, scale, x + 8 * k, y, ink, rows);
        char found = cell ? '?' : ' ';
        // Printable characters 33 to 126 are tried at every offset where the glyph fits in the
        // cell. The first exact match ends all three loops.
        for (int ch = 33; ch < 127 && found == '?'; ++ch)
            for (int oy = 0; oy <= 8 - gen::kGlyphH && found == '?'; ++oy)
                for (int ox = 0; ox <= 8 - gen::kGlyphW && found == '?'; ++ox)
                    if (GlyphBits(ch, ox, oy, rows) == cell) found = static_cast<char>(ch);
        out += found;
    }
    return out;
}
