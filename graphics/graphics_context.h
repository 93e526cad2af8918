// graphics_context.h: the drawing API the application draws through: one context holding the
// matrix, colour, alpha, blend, scissor and font; images cut into frames; bitmap fonts cut from
// a strip of 96 cells. Drawing is valid only between BeginContextRender and the end of the
// application's render handler, when renderDevice is set.
// Plain relative names given to LoadImage and LoadFont are data paths (ResolveDataPath, platform/files.h).
#pragma once
#include "graphics/gxtk_graphics.h"
#include "runtime/map.h"

class c_Frame : public Object {
public:
    int x = 0, y = 0;  // top-left corner of the frame in the surface, pixels
    c_Frame(int x_, int y_) : x(x_), y(y_) {}
};

// Image flags.
constexpr int kImageMidHandle = 1;     // handle at the centre (cleared once applied)
constexpr int kImageXPadding = 2;      // frames have a one-pixel border left and right
constexpr int kImageYPadding = 4;      // frames have a one-pixel border top and bottom
constexpr int kImageFullFrame = 65536; // one frame covering the whole surface: drawn as a whole surface

class c_Image : public Object {
public:
    Ref<gxtkSurface> surface;
    int width = 0, height = 0;     // drawn size of one frame, pixels
    Array<c_Frame*> frames;        // frame origins in the surface
    int flags = 0;                 // image flags above
    float handleX = 0, handleY = 0;  // point of the image that lands on the drawing position

    void Mark() override;
    // Applies the flags: padding, handle, then the full-frame test.
    int Init(int flags);
};

class c_Glyph : public Object {
public:
    int page = 0;                  // index into the font's images
    int charCode = 0;
    int x = 0, y = 0, w = 0, h = 0;  // source rectangle in the page's first frame
    int advance = 0;               // pen movement to the next character, pixels
    int xOffset = 0, yOffset = 0;  // added to the pen position when drawn
};

class c_Font : public Object {
public:
    Array<c_Image*> images;   // glyph pages; grid fonts have one
    int firstChar = 32;
    float lineHeight = 0;     // glyph height, pixels; used for vertical alignment
    Ref<c_IntMap<c_Glyph>> glyphs;  // by character code: the characters the font can draw

    void Mark() override;
    // The glyph for a UTF-16 unit, or null.
    c_Glyph* Glyph(int code) const { return glyphs ? glyphs->Get(code) : nullptr; }
};

class c_GraphicsContext : public Object {
public:
    Ref<c_Font> defaultFont;  // loaded on the first SetFont(null)
    Ref<c_Font> font;         // current font of DrawText and TextWidth
    int matrixDepth = 0;
    float ix = 1, iy = 0, jx = 0, jy = 1, tx = 0, ty = 0;  // as the device's matrix
    int transformed = 0;      // matrix differs from identity
    int matrixDirty = 0;      // changed since last passed to the device
    float colorR = 0, colorG = 0, colorB = 0;  // 0..255
    float alpha = 0;                           // 0..1
    int blend = 0;                             // 0 alpha, 1 additive
    float scissorX = 0, scissorY = 0, scissorW = 0, scissorH = 0;  // device pixels
    Array<float> matrixStack;  // 32 saved matrices of six floats

    c_GraphicsContext();
    void Mark() override;
};

// Globals of the drawing layer; the collected ones are among the host's roots.
extern Ref<c_GraphicsContext> graphicsContext;  // the one context
extern Ref<gxtkGraphics> graphicsDevice;        // set when the application starts
extern Ref<gxtkGraphics> renderDevice;          // graphicsDevice while a frame renders, else null
extern int defaultImageFlags;                   // LoadImage's flags when the caller gives none
extern int deviceWidth, deviceHeight;           // window size as last reported by the host

int BeginContextRender();
int Transform(float ix, float iy, float jx, float jy, float tx, float ty);
int SyncMatrix();
int Clear(float r, float g, float b);
int SetColor(float r, float g, float b);
int SetAlpha(float a);
int SetBlend(int mode);
int DrawRect(float x, float y, float w, float h);
c_Image* LoadImage(const String& path, int flags = defaultImageFlags);
// The same from an image file's bytes (one byte per unit) held in memory; null when they do not decode.
c_Image* LoadImageFromBytes(const String& bytes, int flags = defaultImageFlags);
int DrawImage(c_Image* image, float x, float y, int frame = 0);
int DrawImageRect(c_Image* image, float x, float y, int srcX, int srcY, int srcW, int srcH);
c_Font* LoadFont(const String& path, bool padded);
int SetFont(c_Font* font);
float TextWidth(const String& text);
int DrawText(const String& text, int x, int y, float xAlign = 0, float yAlign = 0);
