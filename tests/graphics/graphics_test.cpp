// graphics_test.cpp: the drawing layer's logic without a display: colour packing, image
// decoding and premultiplication, image flags, font cutting and the vertices the batch receives. Nothing here reaches OpenGL: no window exists (contextSerial 0) and
// no batch is ever flushed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/graphics_context.h"
#include "graphics/context_serial.h"
#include "tests/support/screen_image.h"

namespace {

// A fresh device and context for each test, so no batch ever needs flushing.
class DrawingLayer : public ::testing::Test {
protected:
    // Every test starts with no window (contextSerial 0) and a new context and device;
    // renderDevice points at that device, so free functions such as DrawImage and DrawText put
    // their vertices into it.
    void SetUp() override {
        ASSERT_EQ(contextSerial, 0);
        graphicsContext = new c_GraphicsContext();
        graphicsDevice = new gxtkGraphics();
        renderDevice = graphicsDevice;
    }
    // Only the render device pointer is cleared here; the next SetUp makes a new context and
    // device.
    void TearDown() override { renderDevice = nullptr; }

    // Writes the image as a PNG in the scratch folder and returns its path; a failed write is only
    // an EXPECT, so the test still goes on with that path.
    static std::string Fixture(const std::string& name, const ScreenImage& image) {
        std::string path = ScratchDir() + "/" + name;
        EXPECT_TRUE(WritePng(path, image, true));
        return path;
    }
    gxtkGraphics* device() { return graphicsDevice; }
};

// Red 200, green 100, blue 50 at alpha 0.5 premultiply to 100, 50 and 25, and alpha becomes 127.
TEST_F(DrawingLayer, ColourIsPremultipliedAndPackedRgbaInMemory) {
    device()->SetColor(200, 100, 50);
    device()->SetAlpha(0.5f);
    EXPECT_EQ(device()->packedColor, 127u << 24 | 25u << 16 | 50u << 8 | 100u);
    device()->DrawRect(0, 0, 1, 1);
    // Reads the packed word as it lies in memory, which the test expects to be red, green, blue,
    // alpha.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&device()->vertices[0].color);
    EXPECT_EQ(bytes[0], 100);
    EXPECT_EQ(bytes[1], 50);
    EXPECT_EQ(bytes[2], 25);
    EXPECT_EQ(bytes[3], 127);
}

// The cases show the segment count following size times scale: never below 12 (sizes 2 and 10), at
// most 1024 (size 5000), and size 10 at scale 2 gives the same 20 segments an oval twice that size
// would get.
TEST_F(DrawingLayer, OvalSegmentsFollowTheDrawnSize) {
    struct Case { float size, scale; int segments; } cases[] = {
        {10, 1, 12}, {100, 1, 100}, {30, 1, 28}, {5000, 1, 1024}, {10, 2, 20}, {2, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " at scale " << c.scale);
        // A new device for each case, so its vertex count starts from zero.
        gxtkGraphics* d = new gxtkGraphics();
        d->SetMatrix(c.scale, 0, 0, c.scale, 0, 0);
        d->DrawOval(0, 0, c.size, c.size);
        EXPECT_EQ(d->primitiveKind, c.segments);
        EXPECT_EQ(d->vertexCount, c.segments);
        // Vertex 0 sits at angle 0: the right end of the horizontal axis.
        EXPECT_FLOAT_EQ(d->vertices[0].x, c.size * c.scale);
        // For size 10 at scale 1, vertex 0 is at (10, 5).
        EXPECT_FLOAT_EQ(d->vertices[0].y, c.size * c.scale / 2);
    }
}

TEST_F(DrawingLayer, PolygonsOutsideOneTo1024VerticesDrawNothing) {
    // Counts 0, 1025 and 5000 all lie outside 1..1024.
    for (int n : {0, 1025, 5000}) {
        SCOPED_TRACE(n);
        // DrawPoly takes two floats a vertex; DrawTexturedPoly takes four.
        device()->DrawPoly(Array<float>(n * 2));
        device()->DrawTexturedPoly(Array<float>(n * 4), device()->CreateSurface(4, 4), 0, 0);
        EXPECT_EQ(device()->vertexCount, 0);
    }
    // Seven floats make three whole x,y pairs.
    Array<float> triangle(7);  // an odd float left over is ignored
    device()->DrawPoly(triangle);
    EXPECT_EQ(device()->primitiveKind, 3);
    EXPECT_EQ(device()->vertexCount, 3);
}

TEST_F(DrawingLayer, MissingOrBrokenImageFilesGiveNull) {
    std::string garbage = ScratchDir() + "/garbage.png";
    FILE* f = std::fopen(garbage.c_str(), "wb");
    std::fputs("not an image at all", f);
    std::fclose(f);
    // A real PNG cut short inside its pixel data.
    ScreenImage picture(40, 40, 0xFF336699u);
    // Changes each pixel's colour bits while the mask keeps alpha opaque.
    for (int i = 0; i < 1600; ++i) picture.pixels[i] ^= uint32_t(i * 2654435761u) & 0xFFFFFF;
    std::string whole = Fixture("whole.png", picture);
    std::string cut = ScratchDir() + "/cut.png";
    {
        FILE* in = std::fopen(whole.c_str(), "rb");
        // At most the first 4096 bytes are read, so the cut file is half of that much or less.
        std::vector<char> bytes(4096);
        size_t n = std::fread(bytes.data(), 1, bytes.size(), in);
        std::fclose(in);
        FILE* out = std::fopen(cut.c_str(), "wb");
        std::fwrite(bytes.data(), 1, n / 2, out);
        std::fclose(out);
    }
    // A missing file, plain text, a cut PNG and a folder must each give null from every loader.
    for (const std::string& path : {ScratchDir() + "/nothing-here.png", garbage, cut, std::string(ScratchDir())}) {
        SCOPED_TRACE(path);
        int w = -1, h = -1, d = -1;
        EXPECT_EQ(LoadImageData(String(path.c_str()), &w, &h, &d), nullptr);
        EXPECT_EQ(device()->LoadSurface(String(path.c_str())), nullptr);
        EXPECT_EQ(LoadImage(String(path.c_str())), nullptr);
        EXPECT_EQ(LoadFont(String(path.c_str()), true), nullptr);
    }
    // The uncut file loads, so the nulls above come from the damage and not from the fixture.
    EXPECT_NE(LoadImage(String(whole.c_str())), nullptr);
}

TEST_F(DrawingLayer, LoadedPixelsArePremultipliedByTheirAlpha) {
    ScreenImage rgba(2, 1);
    // Alpha 128 over red 200, green 100, blue 50 gives 100, 50 and 25; the fully transparent white
    // pixel becomes all zeros.
    rgba.At(0, 0) = 128u << 24 | 200u << 16 | 100u << 8 | 50u;
    rgba.At(1, 0) = 0u << 24 | 255u << 16 | 255u << 8 | 255u;
    gxtkSurface* s = device()->LoadSurface(String(Fixture("rgba.png", rgba).c_str()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->depth, 4);
    // A texture serial of -1 means the surface has no texture yet.
    EXPECT_EQ(s->textureSerial, -1);  // no window yet: the texture waits for one
    const uint8_t expected[] = {100, 50, 25, 128, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(s->pixels, expected, 8), 0);

    // Grey with alpha: the grey is premultiplied; plain RGB is kept as it is.
    gxtkSurface* grey = new gxtkSurface();
    uint8_t* la = static_cast<uint8_t*>(std::malloc(2));
    la[0] = 200, la[1] = 64;
    // Depth 2 is grey with alpha: grey 200 at alpha 64 premultiplies to 200 * 64 / 255, which is
    // 50.
    grey->SetPixelData(la, 1, 1, 2);
    EXPECT_EQ(grey->pixels[0], 200 * 64 / 255);
    gxtkSurface* rgb = new gxtkSurface();
    uint8_t* three = static_cast<uint8_t*>(std::malloc(3));
    three[0] = 9, three[1] = 8, three[2] = 7;
    // At depth 3 there is no alpha, so the bytes stay as given.
    rgb->SetPixelData(three, 1, 1, 3);
    EXPECT_EQ(rgb->pixels[0], 9);
    EXPECT_EQ(rgb->pixels[2], 7);
    // Discard frees the pixels and leaves the pointer null.
    grey->Discard();
    EXPECT_EQ(grey->pixels, nullptr);
}

TEST_F(DrawingLayer, ImageFlagsSetSizeHandleAndFullFrame) {
    std::string path = Fixture("img64x32.png", ScreenImage(64, 32, 0xFF102030u));
    // Flag 1 centres the handle; flag 2 takes one pixel off the left and right, flag 4 one pixel
    // off the top and bottom; a frame is full only when nothing was taken off.
    struct Case { int flags; int x, y, w, h; float hx, hy; bool fullFrame; } cases[] = {
        {0, 0, 0, 64, 32, 0, 0, true},
        {1, 0, 0, 64, 32, 32, 16, true},
        {2, 1, 0, 62, 32, 0, 0, false},
        {4, 0, 1, 64, 30, 0, 0, false},
        {7, 1, 1, 62, 30, 31, 15, false},  // padding before the handle: centre of the padded frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        c_Image* image = LoadImage(String(path.c_str()), c.flags);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->frames.Length(), 1);
        EXPECT_EQ(image->frames[0]->x, c.x);
        EXPECT_EQ(image->frames[0]->y, c.y);
        EXPECT_EQ(image->width, c.w);
        EXPECT_EQ(image->height, c.h);
        EXPECT_EQ(image->handleX, c.hx);
        EXPECT_EQ(image->handleY, c.hy);
        EXPECT_EQ((image->flags & kImageFullFrame) != 0, c.fullFrame);
        // The mid-handle bit does not stay in flags once the handle has been set from it.
        EXPECT_EQ(image->flags & kImageMidHandle, 0);
    }
}

TEST_F(DrawingLayer, FullFrameImageDrawsTheWholeSurfaceAtItsHandle) {
    c_Image* image = LoadImage(String(Fixture("img64x32.png", ScreenImage(64, 32)).c_str()));
    ASSERT_NE(image, nullptr);
    // With the handle at 0,0 the quad runs from (5, 5) to (5 + 64, 5 + 32).
    DrawImage(image, 5, 5, 0);
    const gxtkGraphics::Vertex* v = device()->vertices;
    EXPECT_EQ(device()->vertexCount, 4);
    EXPECT_FLOAT_EQ(v[0].x, 5);
    EXPECT_FLOAT_EQ(v[0].y, 5);
    EXPECT_FLOAT_EQ(v[2].x, 69);
    EXPECT_FLOAT_EQ(v[2].y, 37);
}

// A strip of 96 cells, each cellW x cellH.
static ScreenImage FontStrip(int cellW, int cellH) {
    // Opaque white, so no cell is trimmed.
    ScreenImage strip(96 * cellW, cellH, 0xFFFFFFFFu);
    return strip;
}

TEST_F(DrawingLayer, GridFontsAreCutIntoNinetySixCells) {
    std::string path = Fixture("strip768x8.png", FontStrip(8, 8));
    c_Font* plain = LoadFont(String(path.c_str()), false);
    ASSERT_NE(plain, nullptr);
    c_Glyph* a = plain->Glyph('A');
    ASSERT_NE(a, nullptr);
    // The cell for 'A' starts at (65 - 32) * 8, which is 264.
    EXPECT_EQ(a->x, ('A' - 32) * 8);
    EXPECT_EQ(a->y, 0);
    EXPECT_EQ(a->w, 8);
    EXPECT_EQ(a->h, 8);
    EXPECT_EQ(a->advance, 8);
    EXPECT_EQ(plain->lineHeight, 8);
    // Only codes 32 to 127 have glyphs.
    EXPECT_EQ(plain->Glyph(31), nullptr);
    EXPECT_EQ(plain->Glyph(128), nullptr);
    EXPECT_NE(plain->Glyph(127), nullptr);
    SetFont(plain);
    // Two glyphs, each 8 wide.
    EXPECT_EQ(TextWidth("AB"), 16);

    c_Font* padded = LoadFont(String(path.c_str()), true);
    ASSERT_NE(padded, nullptr);
    for (int i : {0, 1, 95}) {
        c_Glyph* g = padded->Glyph(32 + i);
        // Padding takes one pixel off every side of a cell, so cell i starts at 1 + 8i and is 6
        // wide.
        EXPECT_EQ(g->x, 1 + 8 * i);
        EXPECT_EQ(g->y, 1);
        EXPECT_EQ(g->w, 6);
        EXPECT_EQ(g->h, 6);
        EXPECT_EQ(g->advance, 6);
    }
    SetFont(padded);
    // Code 0xE9 and code 7 have no glyphs, so only A and B count: 6 + 6.
    EXPECT_EQ(TextWidth(String::FromChar(0xE9) + "AB" + String::FromChar(7)), 12);  // unknown codes add nothing
}

// Glyphs shrink to their visible pixels but land where their whole cells would; blank cells
// only move the pen.
TEST_F(DrawingLayer, GlyphsAreTrimmedToTheirVisiblePixels) {
    ScreenImage strip(96 * 8, 8, 0x00000000u);
    // A 3 x 4 block at offset (2, 1) inside the cell for 'A', and a fully lit cell for 'B'.
    strip.Fill(('A' - 32) * 8 + 2, 1, 3, 4, 0xFFFFFFFFu);
    strip.Fill(('B' - 32) * 8, 0, 8, 8, 0xFFFFFFFFu);
    c_Font* font = LoadFont(String(Fixture("trim.png", strip).c_str()), false);
    ASSERT_NE(font, nullptr);
    c_Glyph* a = font->Glyph('A');
    EXPECT_EQ(a->x, ('A' - 32) * 8 + 2);
    EXPECT_EQ(a->y, 1);
    EXPECT_EQ(a->w, 3);
    EXPECT_EQ(a->h, 4);
    EXPECT_EQ(a->advance, 8);
    EXPECT_EQ(font->Glyph('B')->w, 8);
    EXPECT_EQ(font->Glyph(' ')->w, 0);
    SetFont(font);
    // Four cells of 8 each, blank or not.
    EXPECT_EQ(TextWidth(" A B"), 32);
    DrawText(" A B", 10, 20);
    // Two visible glyphs of four vertices each.
    ASSERT_EQ(device()->vertexCount, 8);  // the blanks draw nothing
    const gxtkGraphics::Vertex* v = device()->vertices;
    // The space moves the pen 8, then the glyph for 'A' starts 2 pixels into its cell and 1 pixel
    // down.
    EXPECT_FLOAT_EQ(v[0].x, 10 + 8 + 2);
    EXPECT_FLOAT_EQ(v[0].y, 21);
    // The bottom-right corner lies 3 wide and 4 high from the top-left corner: 10 + 8 + 2 + 3, and
    // 20 + 1 + 4.
    EXPECT_FLOAT_EQ(v[2].x, 10 + 8 + 5);
    EXPECT_FLOAT_EQ(v[2].y, 25);
    // The glyph for 'B' starts at pen 10 + 8 + 8 + 8.
    EXPECT_FLOAT_EQ(v[4].x, 10 + 24);
}

TEST_F(DrawingLayer, FontNarrowerThanNinetySixPixelsIsRefused) {
    // Both widths are too narrow to give each of the 96 cells one pixel.
    for (int width : {1, 95}) {
        SCOPED_TRACE(width);
        std::string path = Fixture("narrow" + std::to_string(width) + ".png", ScreenImage(width, 8));
        EXPECT_EQ(LoadFont(String(path.c_str()), false), nullptr);
        EXPECT_EQ(LoadFont(String(path.c_str()), true), nullptr);
    }
}

TEST_F(DrawingLayer, TextPenStartsAtTheAlignmentAndSkipsUnknownCharacters) {
    c_Font* font = LoadFont(String(Fixture("strip768x8.png", FontStrip(8, 8)).c_str()), false);
    ASSERT_NE(font, nullptr);
    SetFont(font);
    // An x alignment of 0.5 moves the pen back by half the text's width.
    DrawText("Hi", 10, 20, 0.5f, 0);
    EXPECT_EQ(device()->vertexCount, 8);
    EXPECT_FLOAT_EQ(device()->vertices[0].x, 2);  // 10 - 0.5 * 16
    EXPECT_FLOAT_EQ(device()->vertices[0].y, 20);

    // Resets the count by hand, because nothing is flushed between draws.
    device()->vertexCount = 0;
    // The euro sign has no glyph; a y alignment of 1 lifts the text by its line height of 8.
    DrawText(String("A") + String::FromChar(0x20AC) + "B", 0, 0, 0, 1);  // bottom-aligned
    ASSERT_EQ(device()->vertexCount, 8);
    const gxtkGraphics::Vertex* v = device()->vertices;
    EXPECT_FLOAT_EQ(v[4].x, 8);  // B follows A directly
    EXPECT_FLOAT_EQ(v[0].y, -8);
    // Texture coordinates pick the glyph's cell out of the strip.
    gxtkSurface* s = font->images[0]->surface;
    // A texture coordinate is the pixel x in the strip times the surface's uScale.
    EXPECT_FLOAT_EQ(v[4].u, ('B' - 32) * 8 * s->uScale);
    EXPECT_FLOAT_EQ(v[6].u, ('B' - 32 + 1) * 8 * s->uScale);
}

TEST_F(DrawingLayer, MissingDefaultFontLeavesNoFontAndDrawsNothing) {
    // When nothing can be loaded the context keeps no font; text then measures 0 and adds no
    // vertices.
    SetFont(nullptr);  // no data folder beside the test binary
    EXPECT_EQ(graphicsContext->font.get(), nullptr);
    DrawText("Hello", 0, 0);
    EXPECT_EQ(TextWidth("Hello"), 0);
    EXPECT_EQ(device()->vertexCount, 0);
}

}  // namespace
