// graphics_context.cpp: the drawing context, images and grid fonts over the device.
#include "graphics/graphics_context.h"

#include <algorithm>

#include "platform/files.h"

// The free drawing functions read this one context without a null check, so it has to exist before
// BeginContextRender or any of them runs.
Ref<c_GraphicsContext> graphicsContext;
Ref<gxtkGraphics> graphicsDevice;
// BeginContextRender copies graphicsDevice here. Every drawing call goes through it unchecked.
Ref<gxtkGraphics> renderDevice;
int defaultImageFlags = 0;
int deviceWidth = 0, deviceHeight = 0;

// >> Objects

void c_Image::Mark() {
    MarkObject(surface);
    MarkObject(frames);
}

// Padding moves each frame origin one pixel inward and takes two pixels off the drawn size. For
// example, a 34-pixel-wide surface with kImageXPadding gives frames starting at x=1 that are 32
// wide. The mid handle is taken from the padded size.
int c_Image::Init(int f) {
    flags = f;
    if (flags & kImageXPadding) {
        for (c_Frame* frame : frames) frame->x += 1;
        width -= 2;
    }
    if (flags & kImageYPadding) {
        for (c_Frame* frame : frames) frame->y += 1;
        height -= 2;
    }
    if (flags & kImageMidHandle) {
        handleX = width * 0.5f;
        handleY = height * 0.5f;
        // The mid-handle flag is dropped once the handle is set, so it no longer appears in flags.
        flags &= ~kImageMidHandle;
    }
    // This test runs after padding. A padded image has lost two pixels of width or height, so it
    // never counts as full frame.
    if (frames.Length() == 1 && frames[0]->x == 0 && frames[0]->y == 0 && width == surface->Width() &&
        height == surface->Height())
        flags |= kImageFullFrame;
    return 0;
}

void c_Font::Mark() {
    MarkObject(images);
    MarkObject(glyphs);
}

c_GraphicsContext::c_GraphicsContext() : matrixStack(192) {}

void c_GraphicsContext::Mark() {
    MarkObject(defaultFont);
    MarkObject(font);
    MarkObject(matrixStack);
}

// >> Frame state

int BeginContextRender() {
    c_GraphicsContext* c = graphicsContext;
    // Every piece of context state returns to its default, and colour, alpha, blend and scissor
    // are also sent to the device, so both sides agree at the start of the frame.
    renderDevice = graphicsDevice;
    c->matrixDepth = 0;
    c->ix = 1, c->iy = 0, c->jx = 0, c->jy = 1, c->tx = 0, c->ty = 0;
    c->transformed = 0;
    // The matrix is only marked dirty here, so the first draw of the frame passes the identity to
    // the device.
    c->matrixDirty = 1;
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(0);
    c->scissorX = 0, c->scissorY = 0, c->scissorW = float(deviceWidth), c->scissorH = float(deviceHeight);
    renderDevice->SetScissor(0, 0, deviceWidth, deviceHeight);
    return 0;
}

int Transform(float ix, float iy, float jx, float jy, float tx, float ty) {
    c_GraphicsContext* c = graphicsContext;
    // The given matrix applies first, then the current one.
    float nix = ix * c->ix + iy * c->jx, niy = ix * c->iy + iy * c->jy;
    float njx = jx * c->ix + jy * c->jx, njy = jx * c->iy + jy * c->jy;
    float ntx = tx * c->ix + ty * c->jx + c->tx, nty = tx * c->iy + ty * c->jy + c->ty;
    c->ix = nix, c->iy = niy, c->jx = njx, c->jy = njy, c->tx = ntx, c->ty = nty;
    // The flag is recomputed from the product itself, so a transform back to identity clears it.
    c->transformed = nix != 1 || niy != 0 || njx != 0 || njy != 1 || ntx != 0 || nty != 0;
    c->matrixDirty = 1;
    return 0;
}

int SyncMatrix() {
    c_GraphicsContext* c = graphicsContext;
    renderDevice->SetMatrix(c->ix, c->iy, c->jx, c->jy, c->tx, c->ty);
    c->matrixDirty = 0;
    return 0;
}

// Passing the matrix only when it changed keeps Transform free of device work.
static void SyncIfDirty() {
    if (graphicsContext->matrixDirty) SyncMatrix();
}

int Clear(float r, float g, float b) { return renderDevice->Clear(r, g, b); }

int SetColor(float r, float g, float b) {
    c_GraphicsContext* c = graphicsContext;
    // The colour is stored as given, on the 0..255 scale, so the context can report it later.
    c->colorR = r, c->colorG = g, c->colorB = b;
    return renderDevice->SetColor(r, g, b);
}

int SetAlpha(float a) {
    graphicsContext->alpha = a;
    return renderDevice->SetAlpha(a);
}

int SetBlend(int mode) {
    graphicsContext->blend = mode;
    return renderDevice->SetBlend(mode);
}

int DrawRect(float x, float y, float w, float h) {
    SyncIfDirty();
    return renderDevice->DrawRect(x, y, w, h);
}

// >> Images

namespace {

c_Image* ImageOfSurface(gxtkSurface* surface, int flags) {
    // The image starts as one frame at (0,0) covering the whole surface. Init then applies the
    // flags to it.
    c_Image* image = new c_Image();
    image->surface = surface;
    image->width = surface->Width();
    image->height = surface->Height();
    Array<c_Frame*> frames(1);
    frames[0] = new c_Frame(0, 0);
    image->frames = frames;
    image->Init(flags);
    return image;
}

}  // namespace

c_Image* LoadImage(const String& path, int flags) {
    gxtkSurface* surface = graphicsDevice->LoadSurface(ResolveDataPath(path));
    // If the device cannot load the surface, the result is null and no image is made.
    return surface ? ImageOfSurface(surface, flags) : nullptr;
}

c_Image* LoadImageFromBytes(const String& bytes, int flags) {
    const std::string file = bytes.ToBytes();
    int w = 0, h = 0, d = 0;
    // The String holds one byte per unit, and ToBytes passes those bytes to the decoder. A null
    // result means they did not decode.
    uint8_t* data = DecodeImageData(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &w, &h, &d);
    if (!data) return nullptr;
    gxtkSurface* surface = new gxtkSurface();
    surface->SetPixelData(data, w, h, d);
    surface->Bind();
    return ImageOfSurface(surface, flags);
}

int DrawImage(c_Image* image, float x, float y, int frame) {
    SyncIfDirty();
    // Full-frame images draw the whole surface, and the frame argument plays no part.
    if (image->flags & kImageFullFrame)
        return renderDevice->DrawSurface(image->surface, x - image->handleX, y - image->handleY);
    c_Frame* f = image->frames[frame];
    // The source rectangle starts at the chosen frame's origin and uses the image's size, which is
    // already reduced by any padding.
    return renderDevice->DrawSurfaceRect(image->surface, x - image->handleX, y - image->handleY, f->x, f->y,
                                         image->width, image->height);
}

int DrawImageRect(c_Image* image, float x, float y, int srcX, int srcY, int srcW, int srcH) {
    SyncIfDirty();
    c_Frame* f = image->frames[0];
    // The source coordinates are relative to frame 0, so that frame's padding offset is added to
    // them.
    return renderDevice->DrawSurfaceRect(image->surface, x - image->handleX, y - image->handleY, srcX + f->x,
                                         srcY + f->y, srcW, srcH);
}

// >> Fonts

// Shrinks a glyph to the box of its visible pixels, moving its offsets so that it still
// lands where the whole cell would: every frame draws text, and the software renderer's
// cost is in the pixels covered, most of which are the cells' clear margins.
static void TrimGlyph(c_Image* page, c_Glyph* g) {
    gxtkSurface* surface = page->surface;
    // Only 2- or 4-byte pixels are handled, with alpha as the last byte. Any other glyph, or one
    // reaching outside the surface, is left untrimmed.
    if (!surface || !surface->pixels || (surface->depth != 2 && surface->depth != 4)) return;
    c_Frame* f = page->frames[0];
    int x0 = g->x + f->x, y0 = g->y + f->y;
    if (x0 < 0 || y0 < 0 || x0 + g->w > surface->width || y0 + g->h > surface->height) return;
    int left = g->w, right = -1, top = g->h, bottom = -1;
    for (int j = 0; j < g->h; ++j) {
        const uint8_t* row = surface->pixels + (size_t(y0 + j) * surface->width + x0) * surface->depth;
        for (int i = 0; i < g->w; ++i) {
            // Take an 8×8 cell whose visible pixels span columns 2..5 and rows 1..6. It becomes
            // x+=2, xOffset+=2, w=4, h=6, while advance stays 8.
            if (row[i * surface->depth + surface->depth - 1] == 0) continue;
            left = std::min(left, i), right = std::max(right, i);
            top = std::min(top, j), bottom = std::max(bottom, j);
        }
    }
    if (right < 0) {  // nothing visible: the pen moves, nothing is drawn
        // Here w=0 marks a blank, and DrawText checks for exactly that.
        g->w = g->h = 0;
        return;
    }
    g->x += left, g->y += top;
    g->xOffset += left, g->yOffset += top;
    g->w = right - left + 1, g->h = bottom - top + 1;
}

c_Font* LoadFont(const String& path, bool padded) {
    const int kCells = 96;  // codes 32..127
    c_Image* image = LoadImage(path, defaultImageFlags);
    if (!image) return nullptr;
    // A 768-pixel strip gives cellW=8. Since width/cellW is at least 96, every cell lies in the
    // first row. With padding, each glyph is 6×6 inside an 8×8 cell.
    int cellW = image->width / kCells;
    if (cellW < 1) return nullptr;  // narrower than one pixel a cell: not a font
    int cellH = image->height;
    int columns = image->width / cellW;
    int inset = padded ? 1 : 0;
    int gw = cellW - 2 * inset, gh = cellH - 2 * inset;

    c_Font* font = new c_Font();
    Array<c_Image*> images(1);
    images[0] = image;
    font->images = images;
    font->firstChar = 32;
    font->lineHeight = float(gh);
    c_IntMap<c_Glyph>* glyphs = new c_IntMap<c_Glyph>();
    for (int i = 0; i < kCells; ++i) {
        c_Glyph* g = new c_Glyph();
        g->charCode = 32 + i;
        g->x = inset + (i % columns) * cellW;
        g->y = inset + (i / columns) * cellH;
        g->w = gw;
        g->h = gh;
        // The advance is the untrimmed glyph width, so trimming never changes the spacing.
        g->advance = gw;
        TrimGlyph(image, g);
        glyphs->Add(32 + i, g);
    }
    font->glyphs = glyphs;
    return font;
}

int SetFont(c_Font* font) {
    c_GraphicsContext* c = graphicsContext;
    if (!font) {
        // The default font is loaded only on the first null SetFont. If that load fails, font
        // stays null and DrawText and TextWidth do nothing.
        if (!c->defaultFont) c->defaultFont = LoadFont("tessel_font.png", true);
        font = c->defaultFont;
    }
    c->font = font;
    return 0;
}

float TextWidth(const String& text) {
    c_Font* font = graphicsContext->font;
    if (!font) return 0;
    int width = 0;
    for (int i = 0; i < text.Length(); ++i)
        if (c_Glyph* g = font->Glyph(text[i])) width += g->advance;
    return float(width);
}

int DrawText(const String& text, int x, int y, float xAlign, float yAlign) {
    c_Font* font = graphicsContext->font;
    if (!font) return 0;
    // xAlign scales the text width. With a width of 48 at x=100, an xAlign of 0.5 puts the pen at
    // 76. yAlign does the same with lineHeight.
    int penX = xAlign != 0 ? int(x - xAlign * TextWidth(text)) : x;
    int penY = int(y - yAlign * font->lineHeight);
    SyncIfDirty();  // drawing glyphs leaves the matrix alone
    gxtkGraphics* device = renderDevice;
    int pageIndex = -1;  // the page of the glyph before: most texts keep to one
    c_Image* page = nullptr;
    c_Frame* f = nullptr;
    const int n = text.Length();
    for (int i = 0; i < n; ++i) {
        c_Glyph* g = font->Glyph(text[i]);
        if (!g) continue;  // no glyph, no gap
        if (g->w == 0) {  // a blank: only the pen moves
            penX += g->advance;
            continue;
        }
        if (g->page != pageIndex) {
            pageIndex = g->page;
            page = font->images[pageIndex];
            f = page->frames[0];
        }
        // The page's handle is subtracted here just as DrawImage subtracts an image's handle. The
        // source rectangle is offset by the page's first frame.
        device->DrawSurfaceRect(page->surface, (penX + g->xOffset) - page->handleX,
                                (penY + g->yOffset) - page->handleY, g->x + f->x, g->y + f->y, g->w, g->h);
        penX += g->advance;
    }
    return 0;
}
