// gxtk_graphics.h: the drawing device and its texture surfaces.
// Every primitive is transformed on the CPU into one vertex batch that reaches fixed-function
// OpenGL as one draw call per run of the same kind and texture (up to 1024 vertices), so the
// GL matrix stays fixed for the whole frame. Coordinates are window pixels, origin top left;
// colours 0..255 per component, alpha 0..1, premultiplied into the vertices.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/ref.h"
#include "runtime/string.h"

// An image kept twice: decoded pixels in memory and a texture made from them on first use
// under each OpenGL context, so that a re-created window gets its textures back.
class gxtkSurface : public Object {
public:
    uint8_t* pixels = nullptr;  // premultiplied, rows top first, `depth` bytes a pixel; malloc'd, owned
    int width = 0, height = 0;  // image size, pixels
    int depth = 0;              // bytes a pixel, 1..4
    unsigned format = 0;        // GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA by depth; 0 otherwise
    int textureSerial = -1;     // contextSerial the texture was made under; -1 none
    unsigned texture = 0;       // GL texture name, 0 until made
    float uScale = 1, vScale = 1;  // 1 / texture width and height (may exceed the image)
    uint32_t id;                // unique among all surfaces ever made: frames compare surfaces by it
    uint32_t version = 0;       // bumped whenever the pixels change
    bool opaque = false;        // every pixel has full alpha: drawn at full alpha it needs no blending

    gxtkSurface();
    ~gxtkSurface() override;
    virtual int Discard();
    virtual int Width();
    virtual int Height();
    virtual int IsReady();
    virtual int Bind();

    // Takes ownership of a malloc'd buffer and premultiplies it (depths 2 and 4).
    void SetPixelData(uint8_t* pixels, int width, int height, int depth);
};

class gxtkGraphics : public Object {
public:
    static constexpr int kMaxVertices = 1024;

    // The batch vertex as OpenGL reads it: interleaved, stride 20.
    struct Vertex {
        float x, y;      // window pixels, already transformed
        float u, v;      // texture coordinates; unused by untextured kinds
        uint32_t color;  // bytes R, G, B, A in memory (premultiplied)
    };

    int width = 0, height = 0;  // window size in screen coordinates, read at every BeginRender
    uint32_t packedColor = 0;   // premultiplied: bits 0-7 red, 8-15 green, 16-23 blue, 24-31 alpha
    float colorR = 0, colorG = 0, colorB = 0;  // last colour set, 0..255
    float alpha = 0;                           // last alpha set, 0..1
    float ix = 1, iy = 0, jx = 0, jy = 1, tx = 0, ty = 0;  // (x, y) -> (ix x + jx y + tx, iy x + jy y + ty)
    bool transformed = false;                              // matrix differs from identity
    Vertex vertices[kMaxVertices] = {};
    uint16_t quadIndices[kMaxVertices / 4 * 6];  // b, b+1, b+2, b, b+2, b+3 for quad q, b = 4q
    int primitiveKind = 0;                       // vertices a primitive: 1 points, 2 lines, 3 triangles,
                                                 // 4 quads, n >= 5 polygons (fans) of n
    int vertexCount = 0;                         // pending in the batch, 0..1024
    Ref<gxtkSurface> batchSurface;               // texture of the pending batch; null untextured
    long drawCalls = 0;  // OpenGL draw calls issued so far: the measure of batching for tests and benchmarks
    // An unchanged frame is neither drawn nor shown again. While set, a frame's OpenGL work is
    // recorded between BeginRender and EndRender and replayed at EndRender only when it differs
    // from the frame before (the window still shows that one). Set by the host for its window;
    // off by default, so every frame draws at once.
    bool skipUnchangedFrames = false;
    bool frameShown = true;  // the last EndRender drew its frame: the host swaps buffers only then
    // With skipUnchangedFrames: a changed frame is drawn only where it differs from the one before,
    // into a back buffer that is never swapped (so it keeps the whole picture), and only those
    // rectangles are copied to the window. Used when the context offers the sub-buffer copy.
    bool copyChangedRegions = false;
    bool presented = false;  // the last EndRender put its frame on the window itself: no swap

    gxtkGraphics();
    void Mark() override;

    virtual int Width();
    virtual int Height();
    virtual int BeginRender();
    virtual int EndRender();
    virtual gxtkSurface* LoadSurface(const String& path);
    virtual gxtkSurface* CreateSurface(int width, int height);
    virtual int LoadSurfaceData(gxtkSurface* surface, const String& path);
    virtual int Clear(float r, float g, float b);
    virtual int SetAlpha(float a);
    virtual int SetColor(float r, float g, float b);
    virtual int SetBlend(int mode);
    virtual int SetScissor(int x, int y, int w, int h);
    virtual int SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty);
    virtual int DrawPoint(float x, float y);
    virtual int DrawRect(float x, float y, float w, float h);
    virtual int DrawLine(float x0, float y0, float x1, float y1);
    virtual int DrawOval(float x, float y, float w, float h);
    virtual int DrawPoly(Array<float> xy);
    virtual int DrawTexturedPoly(Array<float> xyuv, gxtkSurface* surface, int srcX, int srcY);
    virtual int DrawSurface(gxtkSurface* surface, float x, float y);
    virtual int DrawSurfaceRect(gxtkSurface* surface, float x, float y, int srcX, int srcY, int srcW, int srcH);
    virtual int ReadPixels(Array<int> pixels, int x, int y, int w, int h, int offset, int pitch);
    virtual int WritePixels(gxtkSurface* surface, Array<int> pixels, int x, int y, int w, int h, int offset,
                            int pitch);

    // Draws the pending batch. Virtual so a benchmark can take the driver out of the measurement.
    virtual void Flush();
    // The window lost what it showed (uncovered, resized): the next frame draws in any case.
    void RedrawNextFrame() { lastFrame.valid = false; }
    // The window's size changed: the next frame reads it again and draws in any case.
    void WindowResized() {
        sizeStale = true;
        RedrawNextFrame();
    }

private:
    // One recorded step of a frame: a clear, a blend or scissor change, or a batch to draw.
    struct FrameOp {
        enum Kind { kClear, kBlend, kScissor, kDraw } op;
        int kind;                // primitive kind of a batch
        int first, count;        // its vertices in FrameLog::vertices
        gxtkSurface* surface;    // its texture, valid during the frame only; null untextured
        uint32_t surfaceId, surfaceVersion;  // what frames compare instead of the pointer
        float r, g, b;           // clear colour, 0..1
        int x, y, w, h;          // scissor in GL rows; w < 0 switches the test off; x = blend mode
        bool operator==(const FrameOp& o) const;
    };
    // A primitive's extent in window pixels, rows from the top, ends exclusive.
    struct Box {
        int x0, y0, x1, y1;
    };
    struct FrameLog {
        std::vector<FrameOp> ops;
        std::vector<Vertex> vertices;
        std::vector<uint64_t> tiles;  // per tile: what was drawn over it, in order (a hash)
        std::vector<Box> boxes;       // per recorded primitive, in order
        int width = 0, height = 0, serial = 0;  // window size and context the frame was drawn for
        bool valid = false;
    };
    FrameLog frame, lastFrame;
    const void* sizedWindow = nullptr;  // the window `width` and `height` were read from
    int sizedSerial = -1;               // under this context
    bool sizeStale = false;
    int framebufferWidth = 0, framebufferHeight = 0;
    bool recording = false;
    int appliedBlend = 0;  // blend mode OpenGL has now: 0 alpha, 1 additive

    void Record(const FrameOp& op) { frame.ops.push_back(op); }
    // Viewport, projection, client arrays and blending as every frame starts with them.
    void ApplyFrameState();
    // >> Changed regions (changed_regions.cpp)
    static constexpr int kTile = 16;  // pixels a side
    static constexpr size_t kMaxRects = 3;
    static constexpr long kCheapMerge = 4096;  // pixels a merge may add at any count
    int regionSerial = -1;            // context the sub-buffer copy was looked up for
    void (*copySubBuffer)(void* display, unsigned long drawable, int x, int y, int w, int h) = nullptr;
    Box damage{0, 0, 0, 0};           // while replaying a region: the region; else empty
    bool CanCopyRegions();
    void HashTiles(FrameLog& log) const;
    // The tiles that differ from the frame before, merged into rectangles; false when the whole
    // window must be drawn (no usable frame before).
    bool ChangedRects(std::vector<Box>* rects) const;
    void ReplayRegion(const Box& region);
    void CopyToWindow(const std::vector<Box>& rects);
    // Issues the frame recorded so far and stops recording for the rest of it.
    void ReplayRecorded();
    void DrawBatch(int kind, gxtkSurface* surface, const Vertex* batch, int count);
    void ApplyClear(float r, float g, float b);
    void ApplyBlend(int mode);
    void ApplyScissor(int x, int y, int w, int h);

    // Reserves `count` vertices of one primitive, flushing first when the kind or texture changes
    // or the batch would overflow.
    Vertex* BeginPrimitive(int kind, int count, gxtkSurface* surface);
    void UpdatePackedColor();
    void Put(Vertex* v, float x, float y) {
        if (transformed) {
            v->x = ix * x + jx * y + tx;
            v->y = iy * x + jy * y + ty;
        } else {
            v->x = x;
            v->y = y;
        }
        v->u = v->v = 0;  // unused by untextured kinds, but frames are compared byte for byte
        v->color = packedColor;
    }
    void PutUV(Vertex* v, float x, float y, float u, float w) {
        Put(v, x, y);
        v->u = u;
        v->v = w;
    }
};

static_assert(sizeof(gxtkGraphics::Vertex) == 20, "OpenGL reads the batch with a stride of 20 bytes");

// Decodes an image file (PNG, BMP and the other formats stb_image reads) opened with
// OpenFile (platform/files.h), keeping the file's own channel count as `depth` (1..4). Returns a malloc'd
// buffer the caller owns and frees, or null when the file cannot be opened or decoded.
// The host's image-data operation forwards here.
uint8_t* LoadImageData(const String& path, int* width, int* height, int* depth);
// The same from an image file's bytes in memory.
uint8_t* DecodeImageData(const uint8_t* bytes, size_t size, int* width, int* height, int* depth);
