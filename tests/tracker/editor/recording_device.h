// recording_device.h: a drawing device that records what the tracker draws instead of
// drawing it, in panel coordinates (the matrix is applied only by the real batch), and a
// panel font whose glyphs can be read back as text. No window or OpenGL is needed.
#pragma once
#include <string>
#include <vector>

#include "graphics/graphics_context.h"
#include "tracker/app/tracker.h"

struct DrawnRect {
    float x, y, w, h;
    float r, g, b;  // colour at the time
};

struct DrawnPiece {  // one image or glyph piece
    gxtkSurface* surface;
    float x, y;
    int srcX, srcY, srcW, srcH;
    float r, g, b;
};

class RecordingDevice : public gxtkGraphics {
public:
    std::vector<DrawnRect> rects;
    std::vector<DrawnPiece> pieces;

    int SetColor(float r, float g, float b) override {
        colorR = r, colorG = g, colorB = b;
        return 0;
    }
    int Clear(float, float, float) override { return 0; }
    int SetAlpha(float) override { return 0; }
    int SetBlend(int) override { return 0; }
    int SetScissor(int, int, int, int) override { return 0; }
    int DrawRect(float x, float y, float w, float h) override {
        rects.push_back({x, y, w, h, colorR, colorG, colorB});
        return 0;
    }
    int DrawSurface(gxtkSurface* s, float x, float y) override {
        pieces.push_back({s, x, y, 0, 0, s->width, s->height, colorR, colorG, colorB});
        return 0;
    }
    int DrawSurfaceRect(gxtkSurface* s, float x, float y, int sx, int sy, int sw, int sh) override {
        pieces.push_back({s, x, y, sx, sy, sw, sh, colorR, colorG, colorB});
        return 0;
    }
    void Forget() { rects.clear(), pieces.clear(); }
};

// An image of the given size whose pixels are never looked at.
inline c_Image* BlankImage(gxtkGraphics* device, int w, int h) {
    c_Image* image = new c_Image();
    image->surface = device->CreateSurface(w, h);
    image->width = w, image->height = h;
    image->frames = Array<c_Frame*>(1);
    image->frames[0] = new c_Frame(0, 0);
    image->Init(0);
    return image;
}

// A grid font of 96 cells, cellW x cellH, cut as the tracker cuts its fonts (unpadded).
inline c_Font* BlankFont(gxtkGraphics* device, int cellW, int cellH) {
    c_Font* font = new c_Font();
    c_Image* page = BlankImage(device, 96 * cellW, cellH);
    font->images = Array<c_Image*>(1);
    font->images[0] = page;
    font->lineHeight = static_cast<float>(cellH);
    c_IntMap<c_Glyph>* glyphs = new c_IntMap<c_Glyph>();
    for (int i = 0; i < 96; ++i) {
        c_Glyph* g = new c_Glyph();
        g->charCode = 32 + i, g->x = i * cellW, g->w = cellW, g->h = cellH, g->advance = cellW;
        glyphs->Add(32 + i, g);
    }
    font->glyphs = glyphs;
    return font;
}

struct DrawnText {
    std::string text;
    float x, y;
    float r, g, b;
};

// Glyph pieces of one font joined into texts: a piece continues the previous text when it
// follows it on the same line, one advance to the right, in the same colour.
inline std::vector<DrawnText> TextsOf(const RecordingDevice& d, c_Font* font) {
    std::vector<DrawnText> texts;
    gxtkSurface* page = font->images[0]->surface;
    int cellW = font->Glyph(32)->advance;
    for (const DrawnPiece& p : d.pieces) {
        if (p.surface != page) continue;
        char c = static_cast<char>(32 + p.srcX / cellW);
        DrawnText* last = texts.empty() ? nullptr : &texts.back();
        if (last && last->y == p.y && last->x + cellW * last->text.size() == p.x && last->r == p.r &&
            last->g == p.g && last->b == p.b)
            last->text += c;
        else
            texts.push_back({std::string(1, c), p.x, p.y, p.r, p.g, p.b});
    }
    return texts;
}

// The text drawn with its top-left corner at (x, y), or "<none>".
inline std::string TextAt(const std::vector<DrawnText>& texts, float x, float y) {
    for (const DrawnText& t : texts)
        if (t.x == x && t.y == y) return t.text;
    return "<none>";
}

// A tracker set up as start-up leaves it, with blank images and fonts on a recording device,
// so that every drawing step runs. Colours are distinct so each role can be told apart.
// App is the program's c_Tracker, whose frame draws everything, or a lower class for tests
// of one drawing step.
template <class App>
struct BasicScreenFixture {
    RecordingDevice* device;
    App* app;

    BasicScreenFixture() {
        graphicsContext = new c_GraphicsContext();
        device = new RecordingDevice();
        graphicsDevice = device;
        renderDevice = device;
        app = new App();
        app->ApplyConfig("2;1,2,3;4,5,6;7,8,9;10,11,12;13,14,15;16,17,18;19,20,21;22,23,24");
        app->ClearSamples();
        app->ClearPatterns();
        app->songTitle = "____________________";
        app->backgroundImage = BlankImage(device, 320, 256);
        app->sampleDisplayImage = BlankImage(device, 200, 55);
        app->mouseCursorImage = BlankImage(device, 8, 8);
        app->spectraBackImage = BlankImage(device, 200, 55);
        app->aboutImage = BlankImage(device, 200, 55);
        app->clearImage = BlankImage(device, 100, 40);
        app->vuMeterBackImage = BlankImage(device, 10, 47);
        app->redCursorImage = BlankImage(device, 10, 10);
        app->spectraImage = BlankImage(device, 6, 36);
        app->panelFont = BlankFont(device, 8, 8);
        app->bigFont = BlankFont(device, 8, 14);
    }
    ~BasicScreenFixture() {
        renderDevice = nullptr;
        graphicsDevice = nullptr;
    }
    // The frame's drawing state as the delegate starts it, then a drawing call.
    void BeginFrame() {
        device->Forget();
        graphicsDevice = device;  // another fixture may have come and gone
        renderDevice = device;
        BeginContextRender();
    }
    // Pieces of one image, in drawing order.
    std::vector<DrawnPiece> PiecesOf(c_Image* image) const {
        std::vector<DrawnPiece> out;
        for (const DrawnPiece& p : device->pieces)
            if (p.surface == image->surface.get()) out.push_back(p);
        return out;
    }
};
using ScreenFixture = BasicScreenFixture<c_Tracker>;
