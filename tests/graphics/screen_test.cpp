// screen_test.cpp: the renderer drawing into a real window (test X server, software OpenGL),
// checked pixel by pixel from the back buffer. A failing comparison leaves the actual picture
// and a difference picture in the test's artifact folder.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/graphics_context.h"
#include "platform/files.h"
#include "graphics/context_serial.h"
#include "tests/support/screen_image.h"
#include "tests/support/test_window.h"
#include "tests/support/x_window.h"

namespace {

constexpr int W = 160, H = 120;

class Screen : public ::testing::Test {
protected:
    void SetUp() override {
        OpenWindow();
        ASSERT_TRUE(window->Ok());
        graphicsContext = new c_GraphicsContext();
        graphicsDevice = new gxtkGraphics();
        BeginFrame();
    }
    void TearDown() override {
        renderDevice = nullptr;
    }
    // What the host does when it (re-)creates its window.
    void OpenWindow() {
        window.reset();
        window = std::make_unique<TestWindow>(W, H);
        ++contextSerial;
        deviceWidth = W, deviceHeight = H;
    }
    void BeginFrame() {
        device()->BeginRender();
        BeginContextRender();
        Clear(0, 0, 0);
    }
    ScreenImage EndFrame() {
        device()->EndRender();
        return window->ReadBack();
    }
    gxtkGraphics* device() { return graphicsDevice; }

    std::unique_ptr<TestWindow> window;
};

std::string Fixture(const std::string& name, const ScreenImage& image) {
    std::string path = ScratchDir() + "/" + name;
    EXPECT_TRUE(WritePng(path, image, true));
    return path;
}

// Every pixel a different opaque colour, so a shifted or flipped copy shows.
ScreenImage Checkered(int w, int h) {
    ScreenImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.At(x, y) = Rgb(40 + x * 13 % 200, 40 + y * 29 % 200, (x + y) % 2 ? 255 : 90);
    return image;
}

// Copies a block of `from` into `to` at (x, y), each source pixel scale x scale, clipped to `to`.
void Blit(ScreenImage& to, const ScreenImage& from, int x, int y, int sx, int sy, int sw, int sh, int scale = 1) {
    for (int j = 0; j < sh * scale; ++j)
        for (int i = 0; i < sw * scale; ++i)
            if (x + i < to.width && y + j < to.height) to.At(x + i, y + j) = from.At(sx + i / scale, sy + j / scale);
}

TEST_F(Screen, RectsLinesAndPointsCoverExactPixels) {
    SetColor(255, 0, 0);
    DrawRect(10, 10, 20, 5);
    device()->DrawLine(40, 20, 60, 20);   // horizontal: the far end pixel is not drawn
    device()->DrawLine(70, 10, 70, 30);   // vertical
    device()->DrawPoint(100, 50);
    device()->DrawPoint(0, 0);
    device()->DrawPoint(W - 1, H - 1);
    device()->SetMatrix(2, 0, 0, 2, 3, 4);  // the half-pixel offset comes after the matrix
    device()->DrawPoint(10, 20);
    device()->DrawRect(30, 40, 3, 2);
    ScreenImage expected(W, H);
    expected.Fill(10, 10, 20, 5, Rgb(255, 0, 0));
    expected.Fill(40, 20, 20, 1, Rgb(255, 0, 0));
    expected.Fill(70, 10, 1, 20, Rgb(255, 0, 0));
    expected.Fill(100, 50, 1, 1, Rgb(255, 0, 0));
    expected.Fill(0, 0, 1, 1, Rgb(255, 0, 0));
    expected.Fill(W - 1, H - 1, 1, 1, Rgb(255, 0, 0));
    expected.Fill(23, 44, 1, 1, Rgb(255, 0, 0));
    expected.Fill(63, 84, 6, 4, Rgb(255, 0, 0));
    EXPECT_TRUE(ImagesMatch(EndFrame(), expected, "rects_lines_points"));
}

TEST_F(Screen, ScaleThenPanelOffsetMapsUnitsToScaledPixels) {
    Transform(2, 0, 0, 2, 0, 0);
    Transform(1, 0, 0, 1, 10, 10);
    SetColor(0, 255, 0);
    DrawRect(0, 0, 1, 1);
    DrawRect(5, 3, 2, 1);
    DrawRect(60, 45, 1, 1);
    ScreenImage expected(W, H);
    expected.Fill(20, 20, 2, 2, Rgb(0, 255, 0));
    expected.Fill(30, 26, 4, 2, Rgb(0, 255, 0));
    expected.Fill(140, 110, 2, 2, Rgb(0, 255, 0));
    EXPECT_TRUE(ImagesMatch(EndFrame(), expected, "scale_offset"));
}

TEST_F(Screen, PremultipliedColoursUnderBothBlendModes) {
    Clear(0, 0, 100);
    SetColor(200, 100, 50);
    SetAlpha(0.5f);
    DrawRect(0, 0, 40, 40);  // (100, 50, 25) premultiplied over (0, 0, 100) at 128/255 kept
    SetBlend(1);
    SetColor(100, 60, 20);
    SetAlpha(1);
    DrawRect(40, 0, 40, 40);  // added
    SetColor(200, 100, 40);
    SetAlpha(0.5f);
    DrawRect(80, 0, 40, 40);  // half of it added
    SetBlend(0);
    SetAlpha(0);
    DrawRect(120, 0, 40, 40);  // fully transparent: nothing changes
    ScreenImage expected(W, H, Rgb(0, 0, 100));
    expected.Fill(0, 0, 40, 40, Rgb(100, 50, 25 + 50));
    expected.Fill(40, 0, 40, 40, Rgb(100, 60, 120));
    expected.Fill(80, 0, 40, 40, Rgb(100, 50, 120));
    EXPECT_TRUE(ImagesMatch(EndFrame(), expected, "blend_modes", 1));
}

TEST_F(Screen, ScissorClipsAndTheFullWindowSwitchesItOff) {
    device()->SetScissor(10, 20, 30, 40);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    SetColor(255, 255, 0);
    DrawRect(0, 0, W, H);
    ScreenImage expected(W, H);
    expected.Fill(10, 20, 30, 40, Rgb(255, 255, 0));
    EXPECT_TRUE(ImagesMatch(EndFrame(), expected, "scissor"));

    BeginFrame();  // the context resets the scissor to the whole device
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    device()->SetScissor(10, 20, 30, 40);
    device()->SetScissor(0, 0, W, H);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    SetColor(255, 255, 0);
    DrawRect(0, 0, W, H);
    EXPECT_TRUE(ImagesMatch(EndFrame(), ScreenImage(W, H, Rgb(255, 255, 0)), "scissor_off"));
}

TEST_F(Screen, ImagesDrawWholeAndByRectangleAtAnyScale) {
    ScreenImage picture = Checkered(16, 8);
    c_Image* image = LoadImage(Fixture("checkered.png", picture).c_str());
    ASSERT_NE(image, nullptr);
    DrawImage(image, 5, 5, 0);
    DrawImageRect(image, 50, 40, 4, 2, 6, 3);
    Transform(2, 0, 0, 2, 0, 0);
    DrawImage(image, 40, 10, 0);
    DrawImageRect(image, 10, 40, 10, 5, 5, 3);
    ScreenImage expected(W, H);
    Blit(expected, picture, 5, 5, 0, 0, 16, 8);
    Blit(expected, picture, 50, 40, 4, 2, 6, 3);
    Blit(expected, picture, 80, 20, 0, 0, 16, 8, 2);
    Blit(expected, picture, 20, 80, 10, 5, 5, 3, 2);
    EXPECT_TRUE(ImagesMatch(EndFrame(), expected, "images"));
}

TEST_F(Screen, TranslucentImagePixelsBlendPremultiplied) {
    ScreenImage picture(2, 1);
    picture.At(0, 0) = 128u << 24 | 200u << 16 | 100u << 8 | 50u;
    picture.At(1, 0) = 0x00FFFFFFu;  // fully transparent white must not lighten anything
    c_Image* image = LoadImage(Fixture("translucent.png", picture).c_str());
    ASSERT_NE(image, nullptr);
    Clear(0, 0, 100);
    Transform(4, 0, 0, 4, 0, 0);
    DrawImage(image, 0, 0, 0);
    ScreenImage expected(W, H, Rgb(0, 0, 100));
    expected.Fill(0, 0, 4, 4, Rgb(100, 50, 25 + 50));
    EXPECT_TRUE(ImagesMatch(EndFrame(), expected, "translucent_image", 1));
}

// A padded strip of 96 cells of 8 x 10: glyph i is a solid block with its own colour and a
// white top-left pixel, inside a one-pixel magenta border that must never show.
ScreenImage PaddedStrip() {
    ScreenImage strip(96 * 8, 10, Rgb(255, 0, 255));
    for (int i = 0; i < 96; ++i) {
        strip.Fill(i * 8 + 1, 1, 6, 8, Rgb(2 * i, 255 - 2 * i, 60));
        strip.At(i * 8 + 1, 1) = Rgb(255, 255, 255);
    }
    return strip;
}

TEST_F(Screen, TextInAGridFont) {
    ScreenImage strip = PaddedStrip();
    c_Font* font = LoadFont(Fixture("padded_strip.png", strip).c_str(), true);
    ASSERT_NE(font, nullptr);
    SetFont(font);
    DrawText(String("Hi") + String::FromChar(0xE9) + "!", 10, 20);  // é has no glyph: no gap
    Transform(2, 0, 0, 2, 0, 0);
    DrawText("AB", 40, 30, 1, 0.5f);  // right-aligned, vertically centred
    ScreenImage expected(W, H);
    int x = 10;
    for (char c : std::string("Hi!")) {
        Blit(expected, strip, x, 20, (c - 32) * 8 + 1, 1, 6, 8);
        x += 6;
    }
    Blit(expected, strip, 2 * 28, 2 * 26, ('A' - 32) * 8 + 1, 1, 6, 8, 2);
    Blit(expected, strip, 2 * 34, 2 * 26, ('B' - 32) * 8 + 1, 1, 6, 8, 2);
    EXPECT_TRUE(ImagesMatch(EndFrame(), expected, "grid_font_text"));
}

// The program's own default font, from the data folder beside the executable (the build
// copies it beside this test). Every drawn glyph must be its cell less the one-pixel border.
TEST_F(Screen, DefaultFontFromTheDataFolder) {
    SetFont(nullptr);
    c_Font* font = graphicsContext->font;
    ASSERT_NE(font, nullptr) << "data/tessel_font.png beside the test binary";
    int w = 0, h = 0, channels = 0;
    std::string file = std::string(String(AppDirectory()).EncodeUtf8()) + "/data/tessel_font.png";
    unsigned char* rgba = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(rgba, nullptr);
    const int cellW = w / 96, gw = cellW - 2, gh = h - 2;
    EXPECT_EQ(font->lineHeight, gh);
    // The strip as it looks drawn over black: premultiplied.
    ScreenImage strip(w, h);
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = rgba + i * 4;
        strip.pixels[size_t(i)] = Rgb(p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255);
    }
    stbi_image_free(rgba);

    const std::string lines[] = {"Quillharbour v1.0b", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789 !\"#$%&'()*+,-./",
                                 "abcdefghijklm{|}~ :;<=>?@[]^_`"};
    ScreenImage expected(W, H);
    for (int row = 0; row < 4; ++row) {
        DrawText(lines[row].c_str(), 2, 2 + row * (gh + 2));
        int x = 2;
        for (char c : lines[row]) {
            Blit(expected, strip, x, 2 + row * (gh + 2), (c - 32) * cellW + 1, 1, gw, gh);
            x += gw;
        }
    }
    Transform(2, 0, 0, 2, 0, 0);
    DrawText("Pattern 01", 2, 26);
    int x = 4;
    for (char c : std::string("Pattern 01")) {
        Blit(expected, strip, x, 52, (c - 32) * cellW + 1, 1, gw, gh, 2);
        x += gw * 2;
    }
    ScreenImage shot = EndFrame();
    WritePng(ArtifactDir() + "/default_font_text.png", shot);  // kept for a person to look at
    EXPECT_TRUE(ImagesMatch(shot, expected, "default_font_text"));
}

TEST_F(Screen, TexturesAreRebuiltForANewWindow) {
    ScreenImage picture = Checkered(12, 6);
    c_Image* image = LoadImage(Fixture("rebuild.png", picture).c_str());
    ASSERT_NE(image, nullptr);
    ScreenImage expected(W, H);
    Blit(expected, picture, 30, 30, 0, 0, 12, 6, 3);
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        if (pass > 0) {
            OpenWindow();
            ASSERT_TRUE(window->Ok());
            BeginFrame();
        }
        Transform(3, 0, 0, 3, 0, 0);
        DrawImage(image, 10, 10, 0);
        EXPECT_TRUE(ImagesMatch(EndFrame(), expected, "rebuilt_texture"));
        EXPECT_EQ(image->surface->textureSerial, contextSerial);
    }
}

TEST_F(Screen, OvalsPolygonsAndTexturedPolygonsFill) {
    SetColor(255, 255, 255);
    device()->DrawOval(10, 10, 40, 20);
    Array<float> triangle(6);
    float tri[] = {80, 10, 120, 10, 80, 50};
    for (int i = 0; i < 6; ++i) triangle[i] = tri[i];
    device()->DrawPoly(triangle);
    ScreenImage picture = Checkered(8, 8);
    c_Image* image = LoadImage(Fixture("poly_texture.png", picture).c_str());
    ASSERT_NE(image, nullptr);
    Array<float> quad(16);  // an 8 x 8 texture square drawn 32 x 32 as a four-vertex polygon
    float q[] = {10, 60, 0, 0, 42, 60, 8, 0, 42, 92, 8, 8, 10, 92, 0, 8};
    for (int i = 0; i < 16; ++i) quad[i] = q[i];
    device()->DrawTexturedPoly(quad, image->surface, 0, 0);
    Array<float> pentagon(10);
    float p[] = {100, 70, 140, 70, 150, 90, 120, 110, 90, 90};
    for (int i = 0; i < 10; ++i) pentagon[i] = p[i];
    device()->DrawPoly(pentagon);
    ScreenImage shot = EndFrame();

    struct Probe { int x, y; bool lit; const char* why; } probes[] = {
        {30, 20, true, "oval centre"},      {12, 20, true, "oval left inside"},
        {11, 11, false, "oval corner"},     {48, 28, false, "oval other corner"},
        {85, 15, true, "triangle inside"},  {115, 45, false, "beyond the diagonal"},
        {120, 90, true, "pentagon centre"}, {92, 72, false, "pentagon corner cut"},
    };
    for (const Probe& pr : probes) {
        SCOPED_TRACE(pr.why);
        EXPECT_EQ(shot.At(pr.x, pr.y) == Rgb(255, 255, 255), pr.lit);
    }
    ScreenImage textured(32, 32);
    Blit(textured, picture, 0, 0, 0, 0, 8, 8, 4);
    ScreenImage cut(32, 32);
    Blit(cut, shot, 0, 0, 10, 60, 32, 32);
    EXPECT_TRUE(ImagesMatch(cut, textured, "textured_poly"));
}

TEST_F(Screen, BatchesBreakOnlyWhereTheyMust) {
    long before = device()->drawCalls;
    for (int i = 0; i < 300; ++i) DrawRect(float(i % 150), float(i / 150), 1, 1);
    EndFrame();
    EXPECT_EQ(device()->drawCalls - before, 2) << "256 quads fill one batch, 44 the next";

    BeginFrame();
    before = device()->drawCalls;
    SetColor(255, 0, 0);
    DrawRect(0, 0, 10, 10);
    SetColor(0, 0, 255);
    DrawRect(10, 0, 10, 10);  // colour travels in the vertices: same batch
    ScreenImage shot = EndFrame();
    EXPECT_EQ(device()->drawCalls - before, 1);
    EXPECT_EQ(shot.At(5, 5), Rgb(255, 0, 0));
    EXPECT_EQ(shot.At(15, 5), Rgb(0, 0, 255));

    BeginFrame();
    before = device()->drawCalls;
    DrawRect(0, 0, 10, 10);
    device()->DrawPoint(20, 20);  // another kind: the rectangle goes first
    DrawRect(30, 0, 10, 10);
    EndFrame();
    EXPECT_EQ(device()->drawCalls - before, 3);

    BeginFrame();
    before = device()->drawCalls;
    SetColor(255, 0, 0);
    DrawRect(0, 0, W, H);
    Clear(0, 40, 0);  // the pending rectangle is dropped, not drawn
    EXPECT_TRUE(ImagesMatch(EndFrame(), ScreenImage(W, H, Rgb(0, 40, 0)), "clear_drops_batch"));
    EXPECT_EQ(device()->drawCalls - before, 0);
}

TEST_F(Screen, ReadPixelsAndWritePixels) {
    SetColor(255, 128, 0);
    DrawRect(10, 5, 3, 2);
    Array<int> pixels(4 * 3 + 2);
    device()->ReadPixels(pixels, 9, 5, 4, 3, 2, 4);  // flushes the pending rectangle first
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << i);
            bool lit = i > 0 && row < 2;
            EXPECT_EQ(uint32_t(pixels[2 + row * 4 + i]) & 0xFFFFFF, lit ? 0xFF8000u : 0u);
        }
    }
    EXPECT_EQ(pixels[0], 0);  // before the offset: untouched

    gxtkSurface* surface = device()->CreateSurface(4, 2);
    Array<int> source(8);
    for (int i = 0; i < 8; ++i) source[i] = int(0xFF00FF00u);
    source[5] = int(0x80FF0000u);  // half-transparent red, stored premultiplied
    device()->WritePixels(surface, source, 0, 0, 4, 2, 0, 4);
    EXPECT_EQ(surface->pixels[5 * 4 + 0], 255 * 128 / 255);
    EXPECT_EQ(surface->pixels[5 * 4 + 3], 128);
    device()->SetMatrix(1, 0, 0, 1, 0, 0);
    device()->SetColor(255, 255, 255);
    device()->DrawSurface(surface, 50, 50);
    ScreenImage expected(W, H);
    expected.Fill(10, 5, 3, 2, Rgb(255, 128, 0));
    expected.Fill(50, 50, 4, 2, Rgb(0, 255, 0));
    expected.At(51, 51) = Rgb(128, 0, 0);
    EXPECT_TRUE(ImagesMatch(EndFrame(), expected, "write_pixels"));

    // Only RGBA surfaces take written pixels.
    ScreenImage rgb(2, 2, Rgb(1, 2, 3));
    gxtkSurface* loaded = device()->LoadSurface(Fixture("rgb.png", rgb).c_str());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->depth, 4);  // the fixture writer keeps alpha
    gxtkSurface* grey = new gxtkSurface();
    grey->SetPixelData(static_cast<uint8_t*>(std::calloc(4, 1)), 2, 2, 1);
    device()->WritePixels(grey, source, 0, 0, 2, 2, 0, 4);
    EXPECT_EQ(grey->pixels[0], 0);
}

// With unchanged-frame skipping on, a frame is recorded and drawn at its end only when it
// differs from the last one; what it draws must equal the immediate drawing.
TEST_F(Screen, UnchangedFramesAreNotDrawnAgain) {
    ScreenImage picture = Checkered(2, 2);
    c_Image* image = LoadImage(Fixture("tiny.png", picture).c_str());
    ASSERT_NE(image, nullptr);
    device()->skipUnchangedFrames = true;
    auto scene = [&](int blueX) {
        BeginFrame();
        SetColor(255, 0, 0);
        DrawRect(10, 10, 20, 10);
        device()->SetBlend(1);
        SetColor(0, 255, 0);
        DrawRect(20, 12, 20, 4);
        device()->SetBlend(0);
        device()->SetScissor(0, 0, 50, H);
        SetColor(0, 0, 255);
        DrawRect(float(blueX), 30, 20, 5);
        device()->SetScissor(0, 0, W, H);
        SetColor(255, 255, 255);
        DrawImage(image, 100, 60, 0);
        return EndFrame();
    };
    ScreenImage expected(W, H);
    expected.Fill(10, 10, 20, 10, Rgb(255, 0, 0));
    expected.Fill(20, 12, 10, 4, Rgb(255, 255, 0));
    expected.Fill(30, 12, 10, 4, Rgb(0, 255, 0));
    expected.Fill(45, 30, 5, 5, Rgb(0, 0, 255));
    Blit(expected, picture, 100, 60, 0, 0, 2, 2);

    EXPECT_TRUE(ImagesMatch(scene(45), expected, "recorded_frame"));
    EXPECT_TRUE(device()->frameShown);
    long drawn = device()->drawCalls;
    scene(45);
    EXPECT_FALSE(device()->frameShown) << "the same frame again";
    EXPECT_EQ(device()->drawCalls, drawn);

    scene(44);
    EXPECT_TRUE(device()->frameShown) << "one rectangle moved";
    device()->RedrawNextFrame();
    scene(44);
    EXPECT_TRUE(device()->frameShown) << "the window lost its picture";
    Array<int> green(1);
    green[0] = int(0xFF00FF00u);
    device()->WritePixels(image->surface, green, 0, 0, 1, 1, 0, 1);
    scene(44);
    EXPECT_TRUE(device()->frameShown) << "the image's pixels changed";

    // Reading pixels needs them drawn at once, in the middle of a recorded frame.
    BeginFrame();
    SetColor(255, 128, 0);
    DrawRect(10, 5, 3, 2);
    Array<int> pixels(1);
    device()->ReadPixels(pixels, 11, 6, 1, 1, 0, 1);
    EXPECT_EQ(uint32_t(pixels[0]) & 0xFFFFFF, 0xFF8000u);
    EndFrame();
    EXPECT_TRUE(device()->frameShown);
}

// Opaque images at full alpha skip blending; at partial alpha or additive they must still blend.
TEST_F(Screen, OpaqueImagesBlendOnlyWhenTheyMust) {
    ScreenImage grey(4, 4, Rgb(100, 100, 100));
    c_Image* image = LoadImage(Fixture("opaque.png", grey).c_str());
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->surface->opaque);
    SetColor(200, 0, 0);
    DrawRect(0, 0, 40, 10);
    SetColor(255, 255, 255);
    DrawImage(image, 0, 0, 0);  // replaces
    SetAlpha(0.5f);
    DrawImage(image, 10, 0, 0);  // half over red
    SetAlpha(1);
    device()->SetBlend(1);
    DrawImage(image, 20, 0, 0);  // added to red
    device()->SetBlend(0);
    ScreenImage frame = EndFrame();
    auto near = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 1) return false;
        return true;
    };
    EXPECT_PRED2(near, frame.At(1, 1), Rgb(100, 100, 100));
    EXPECT_PRED2(near, frame.At(11, 1), Rgb(150, 50, 50));
    EXPECT_PRED2(near, frame.At(21, 1), Rgb(255, 100, 100));
}

// A white draw may take the texels as they are; a tinted draw of the same image after it must
// still multiply them by its colour.
TEST_F(Screen, TintedImageAfterAnUntintedOneKeepsItsTint) {
    ScreenImage grey(4, 4, Rgb(100, 100, 100));
    c_Image* image = LoadImage(Fixture("grey.png", grey).c_str());
    ASSERT_NE(image, nullptr);
    SetColor(255, 255, 255);
    DrawImage(image, 0, 0, 0);
    DrawRect(10, 0, 4, 4);  // an untextured batch in between
    SetColor(255, 0, 128);
    DrawImage(image, 20, 0, 0);
    ScreenImage expected(W, H);
    expected.Fill(0, 0, 4, 4, Rgb(100, 100, 100));
    expected.Fill(10, 0, 4, 4, Rgb(255, 255, 255));
    expected.Fill(20, 0, 4, 4, Rgb(100, 0, 50));
    EXPECT_TRUE(ImagesMatch(EndFrame(), expected, "tinted_after_white", 1));
}

}  // namespace

// The program's window is drawn again only where a frame differs from the one before, into a
// back buffer that keeps the picture, and only those rectangles reach the window: after every
// frame the window must show exactly what drawing the whole frame shows.
TEST_F(Screen, ChangedRegionsLeaveTheWindowAsAWholeFrameWould) {
    ScreenImage picture = Checkered(4, 4);
    c_Image* image = LoadImage(Fixture("regions.png", picture).c_str());
    ASSERT_NE(image, nullptr);
    auto scene = [&](int step) {
        BeginFrame();
        SetColor(200, 40, 40);
        DrawRect(5, 5, 150, 110);  // covers every tile, like the panel's background
        SetColor(255, 255, 255);
        DrawImage(image, float(10 + step * 7), 20, 0);  // moves across tiles
        SetColor(0, float(step * 40), 255);
        DrawRect(100, 80, 3, 3);  // changes colour only
        device()->SetBlend(1);
        SetColor(0, 90, 0);
        DrawRect(float(60 + step), 50, 30, 6);  // additive, moves by a pixel
        device()->SetBlend(0);
        device()->SetScissor(0, 0, 120, H);
        device()->DrawLine(float(100 + step * 5), 10, 130, 100);  // clipped by the application
        device()->SetScissor(0, 0, W, H);
        device()->EndRender();
    };
    device()->skipUnchangedFrames = true;
    device()->copyChangedRegions = true;
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        scene(step);
        ASSERT_TRUE(device()->presented) << "the context offers no sub-buffer copy";
        ScreenImage shown = CaptureWindow(window->Window());
        ScreenImage kept = window->ReadBack();
        // The same frame drawn whole, as without the changed regions.
        device()->copyChangedRegions = false;
        device()->RedrawNextFrame();
        scene(step);
        ScreenImage whole = window->ReadBack();
        EXPECT_TRUE(ImagesMatch(shown, whole, "regions_window"));
        EXPECT_TRUE(ImagesMatch(kept, whole, "regions_back_buffer"));
        device()->copyChangedRegions = true;
        // The whole frame above left the back buffer as it was; what the window shows is the
        // reference the next frame's regions build on.
        device()->RedrawNextFrame();
        scene(step);
    }
}
