// gxtk_graphics.cpp: the batched OpenGL 1.x device and its surfaces.
// OpenGL state the device relies on between calls: client arrays pointing into `vertices`
// (set by BeginRender), blending on, GL_TEXTURE_2D enabled only while a textured batch draws.
#include "graphics/gxtk_graphics.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <utility>

#include "graphics/context_serial.h"

// The host makes its window's context current as soon as it opens the window, so the
// current context names the window to measure.
static GLFWwindow* HostWindow() { return glfwGetCurrentContext(); }

// >> Surface

static unsigned FormatForDepth(int depth) {
    switch (depth) {
        case 1: return GL_LUMINANCE;
        case 2: return GL_LUMINANCE_ALPHA;
        case 3: return GL_RGB;
        case 4: return GL_RGBA;
        default: return 0;
    }
}

static uint32_t lastSurfaceId = 0;

gxtkSurface::gxtkSurface() : id(++lastSurfaceId) {}

gxtkSurface::~gxtkSurface() { Discard(); }

int gxtkSurface::Discard() {
    ++version;
    // A texture of an earlier context died with it; its name may belong to someone else now.
    if (textureSerial == contextSerial && texture != 0) glDeleteTextures(1, &texture);
    textureSerial = -1;
    texture = 0;
    std::free(pixels);
    pixels = nullptr;
    return 0;
}

int gxtkSurface::Width() { return width; }
int gxtkSurface::Height() { return height; }
int gxtkSurface::IsReady() { return 1; }

void gxtkSurface::SetPixelData(uint8_t* data, int w, int h, int d) {
    ++version;
    std::free(pixels);
    pixels = data;
    width = w;
    height = h;
    depth = d;
    format = FormatForDepth(d);
    // Stored premultiplied so that one blend function, (ONE, ONE_MINUS_SRC_ALPHA), serves
    // textures and coloured vertices alike.
    size_t n = size_t(w) * h;
    opaque = d == 1 || d == 3;
    if (d == 2 || d == 4) {
        opaque = true;
        for (size_t i = 0; i < n && opaque; ++i) opaque = pixels[i * d + d - 1] == 255;
    }
    if (d == 2) {
        for (size_t i = 0; i < n; ++i) pixels[i * 2] = uint8_t(pixels[i * 2] * pixels[i * 2 + 1] / 255);
    } else if (d == 4) {
        for (size_t i = 0; i < n; ++i) {
            uint8_t* p = pixels + i * 4;
            p[0] = uint8_t(p[0] * p[3] / 255);
            p[1] = uint8_t(p[1] * p[3] / 255);
            p[2] = uint8_t(p[2] * p[3] / 255);
        }
    }
}

static int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

int gxtkSurface::Bind() {
    if (contextSerial == 0) return 0;  // no window yet: nothing to bind to
    if (textureSerial == contextSerial) {
        glBindTexture(GL_TEXTURE_2D, texture);
        return 0;
    }
    // First use under this context (the old name, if any, died with the old context).
    textureSerial = contextSerial;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    while (glGetError() != GL_NO_ERROR) {
    }  // so the test below sees only this upload's verdict
    int tw = width, th = height;
    glTexImage2D(GL_TEXTURE_2D, 0, format, tw, th, 0, format, GL_UNSIGNED_BYTE, nullptr);
    if (glGetError() != GL_NO_ERROR) {
        // Drivers without non-power-of-two textures: a larger texture, the image in its corner.
        tw = PowerOfTwoAtLeast(width);
        th = PowerOfTwoAtLeast(height);
        glTexImage2D(GL_TEXTURE_2D, 0, format, tw, th, 0, format, GL_UNSIGNED_BYTE, nullptr);
    }
    uScale = float(1.0 / tw);
    vScale = float(1.0 / th);
    if (pixels) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    }
    return 0;
}

// >> Device: set-up and state

gxtkGraphics::gxtkGraphics() {
    for (int q = 0; q < kMaxVertices / 4; ++q) {
        uint16_t b = uint16_t(q * 4);
        uint16_t* e = quadIndices + q * 6;
        e[0] = b, e[1] = uint16_t(b + 1), e[2] = uint16_t(b + 2);
        e[3] = b, e[4] = uint16_t(b + 2), e[5] = uint16_t(b + 3);
    }
    if (GLFWwindow* window = HostWindow()) glfwGetWindowSize(window, &width, &height);
}

void gxtkGraphics::Mark() { MarkObject(batchSurface); }

int gxtkGraphics::Width() { return width; }
int gxtkGraphics::Height() { return height; }

int gxtkGraphics::BeginRender() {
    // Asking the window system for the sizes is a round trip to the server each time: they are
    // asked again only for another window or context, or after the host saw a size change.
    GLFWwindow* window = HostWindow();
    if (window && (window != sizedWindow || sizedSerial != contextSerial || sizeStale)) {
        glfwGetWindowSize(window, &width, &height);
        glfwGetFramebufferSize(window, &framebufferWidth, &framebufferHeight);
        sizedWindow = window;
        sizedSerial = contextSerial;
        sizeStale = false;
    } else if (!window) {
        framebufferWidth = width, framebufferHeight = height;
    }
    vertexCount = 0;
    recording = skipUnchangedFrames;
    frame.ops.clear();
    frame.vertices.clear();
    // A recorded frame touches OpenGL only if it is drawn: an unchanged one costs no GL call.
    if (!recording) ApplyFrameState();
    return 1;
}

void gxtkGraphics::ApplyFrameState() {
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    const char* base = reinterpret_cast<const char*>(vertices);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), base + offsetof(Vertex, x));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), base + offsetof(Vertex, u));
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), base + offsetof(Vertex, color));

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    appliedBlend = 0;
}

int gxtkGraphics::EndRender() {
    if (vertexCount > 0) Flush();
    frameShown = true;
    presented = false;
    if (!recording) return 0;
    recording = false;
    frame.width = width, frame.height = height, frame.serial = contextSerial;
    frame.valid = true;
    if (lastFrame.valid && frame.width == lastFrame.width && frame.height == lastFrame.height &&
        frame.serial == lastFrame.serial && frame.ops == lastFrame.ops &&
        frame.vertices.size() == lastFrame.vertices.size() &&
        (frame.vertices.empty() ||
         std::memcmp(frame.vertices.data(), lastFrame.vertices.data(), frame.vertices.size() * sizeof(Vertex)) == 0)) {
        // The window shows this very frame already. The frame before stays the one to compare
        // with: its tiles describe what the window shows.
        frameShown = false;
        return 0;
    }
    if (copyChangedRegions && CanCopyRegions()) {
        HashTiles(frame);
        std::vector<Box> rects;
        if (ChangedRects(&rects)) {
            for (const Box& r : rects) ReplayRegion(r);
        } else {
            ReplayRecorded();
            rects.assign(1, Box{0, 0, framebufferWidth, framebufferHeight});
        }
        CopyToWindow(rects);
        presented = true;
    } else {
        frame.tiles.clear();  // the window will show a swapped buffer: no region can build on it
        ReplayRecorded();
    }
    std::swap(frame, lastFrame);
    return 0;
}

gxtkSurface* gxtkGraphics::LoadSurface(const String& path) {
    gxtkSurface* surface = new gxtkSurface();
    if (!LoadSurfaceData(surface, path)) return nullptr;
    surface->Bind();
    return surface;
}

gxtkSurface* gxtkGraphics::CreateSurface(int w, int h) {
    gxtkSurface* surface = new gxtkSurface();
    surface->width = w;
    surface->height = h;
    surface->depth = 4;
    surface->format = GL_RGBA;
    surface->Bind();
    return surface;
}

int gxtkGraphics::LoadSurfaceData(gxtkSurface* surface, const String& path) {
    int w = 0, h = 0, d = 0;
    uint8_t* data = LoadImageData(path, &w, &h, &d);
    if (!data) return 0;
    surface->SetPixelData(data, w, h, d);
    return 1;
}

int gxtkGraphics::Clear(float r, float g, float b) {
    vertexCount = 0;  // whatever was pending would be covered anyway
    if (recording) {
        FrameOp op{};
        op.op = FrameOp::kClear;
        op.r = r / 255.0f, op.g = g / 255.0f, op.b = b / 255.0f;
        Record(op);
    } else {
        ApplyClear(r / 255.0f, g / 255.0f, b / 255.0f);
    }
    return 0;
}

void gxtkGraphics::ApplyClear(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void gxtkGraphics::UpdatePackedColor() {
    packedColor = uint32_t(int(255 * alpha)) << 24 | uint32_t(int(colorB * alpha)) << 16 |
                  uint32_t(int(colorG * alpha)) << 8 | uint32_t(int(colorR * alpha));
}

int gxtkGraphics::SetAlpha(float a) {
    alpha = a;
    UpdatePackedColor();
    return 0;
}

int gxtkGraphics::SetColor(float r, float g, float b) {
    colorR = r;
    colorG = g;
    colorB = b;
    UpdatePackedColor();
    return 0;
}

int gxtkGraphics::SetBlend(int mode) {
    if (vertexCount > 0) Flush();
    if (recording) {
        FrameOp op{};
        op.op = FrameOp::kBlend;
        op.x = mode;
        Record(op);
    } else {
        ApplyBlend(mode);
    }
    return 0;
}

void gxtkGraphics::ApplyBlend(int mode) {
    appliedBlend = mode;
    if (mode == 1)
        glBlendFunc(GL_ONE, GL_ONE);  // additive
    else
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

int gxtkGraphics::SetScissor(int x, int y, int w, int h) {
    if (vertexCount > 0) Flush();
    int glX = x, glY = Height() - y - h, glW = w, glH = h;  // GL counts rows from the bottom
    if (x == 0 && y == 0 && w == Width() && h == Height()) glW = -1;  // the whole window: no test
    if (recording) {
        FrameOp op{};
        op.op = FrameOp::kScissor;
        op.x = glX, op.y = glY, op.w = glW, op.h = glH;
        Record(op);
    } else {
        ApplyScissor(glX, glY, glW, glH);
    }
    return 0;
}

void gxtkGraphics::ApplyScissor(int x, int y, int w, int h) {
    if (damage.x1 > damage.x0) {
        // Drawing one changed region: the application's scissor, if any, within the region.
        int rx = damage.x0, ry = framebufferHeight - damage.y1, rw = damage.x1 - damage.x0, rh = damage.y1 - damage.y0;
        if (w >= 0) {
            int x0 = std::max(x, rx), y0 = std::max(y, ry);
            int x1 = std::min(x + w, rx + rw), y1 = std::min(y + h, ry + rh);
            rx = x0, ry = y0, rw = std::max(0, x1 - x0), rh = std::max(0, y1 - y0);
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(rx, ry, rw, rh);
        return;
    }
    if (w < 0) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
    }
}

int gxtkGraphics::SetMatrix(float ix_, float iy_, float jx_, float jy_, float tx_, float ty_) {
    ix = ix_, iy = iy_, jx = jx_, jy = jy_, tx = tx_, ty = ty_;
    transformed = ix != 1 || iy != 0 || jx != 0 || jy != 1 || tx != 0 || ty != 0;
    return 0;
}

// >> Device: batch

gxtkGraphics::Vertex* gxtkGraphics::BeginPrimitive(int kind, int count, gxtkSurface* surface) {
    if (kind != primitiveKind || surface != batchSurface || vertexCount + count > kMaxVertices) {
        if (vertexCount > 0) Flush();
        primitiveKind = kind;
        if (surface != batchSurface) batchSurface = surface;
    }
    Vertex* v = vertices + vertexCount;
    vertexCount += count;
    return v;
}

void gxtkGraphics::Flush() {
    if (vertexCount == 0) return;
    gxtkSurface* surface = batchSurface;
    if (recording) {
        FrameOp op{};
        op.op = FrameOp::kDraw;
        op.kind = primitiveKind;
        op.first = int(frame.vertices.size());
        op.count = vertexCount;
        op.surface = surface;
        op.surfaceId = surface ? surface->id : 0;
        op.surfaceVersion = surface ? surface->version : 0;
        Record(op);
        frame.vertices.insert(frame.vertices.end(), vertices, vertices + vertexCount);
    } else {
        DrawBatch(primitiveKind, surface, vertices, vertexCount);
    }
    vertexCount = 0;
}

void gxtkGraphics::DrawBatch(int kind, gxtkSurface* surface, const Vertex* batch, int count) {
    if (batch != vertices) {  // a recorded batch: point the client arrays at it for this draw
        const char* base = reinterpret_cast<const char*>(batch);
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), base + offsetof(Vertex, x));
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), base + offsetof(Vertex, u));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), base + offsetof(Vertex, color));
    }
    // An opaque texture drawn at full alpha over alpha blending gives its own colour: skipping
    // the blend reads no destination pixels, which is most of the software renderer's cost for
    // the full-panel background.
    // Texels times white are the texels: replacing skips the per-pixel colour product, a
    // quarter of the software renderer's cost for the background.
    bool fullAlpha = surface != nullptr, replace = surface != nullptr;
    for (int i = 0; i < count && fullAlpha; ++i) {
        fullAlpha = batch[i].color >> 24 == 255;
        replace = replace && batch[i].color == 0xFFFFFFFFu;
    }
    bool blendOff = fullAlpha && surface->opaque && appliedBlend == 0;
    if (blendOff) glDisable(GL_BLEND);
    if (replace) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    if (surface) {
        glEnable(GL_TEXTURE_2D);
        surface->Bind();
    }
    switch (kind) {
        case 1: glDrawArrays(GL_POINTS, 0, count), ++drawCalls; break;
        case 2: glDrawArrays(GL_LINES, 0, count), ++drawCalls; break;
        case 3: glDrawArrays(GL_TRIANGLES, 0, count), ++drawCalls; break;
        case 4:
            glDrawElements(GL_TRIANGLES, count / 4 * 6, GL_UNSIGNED_SHORT, quadIndices);
            ++drawCalls;
            break;
        default:
            for (int first = 0; first < count; first += kind) {
                glDrawArrays(GL_TRIANGLE_FAN, first, kind);
                ++drawCalls;
            }
            break;
    }
    if (surface) glDisable(GL_TEXTURE_2D);
    if (replace) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (blendOff) glEnable(GL_BLEND);
    if (batch != vertices) {
        const char* base = reinterpret_cast<const char*>(vertices);
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), base + offsetof(Vertex, x));
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), base + offsetof(Vertex, u));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), base + offsetof(Vertex, color));
    }
}

// >> Device: unchanged frames

bool gxtkGraphics::FrameOp::operator==(const FrameOp& o) const {
    return op == o.op && kind == o.kind && first == o.first && count == o.count && surfaceId == o.surfaceId &&
           surfaceVersion == o.surfaceVersion && r == o.r && g == o.g && b == o.b && x == o.x && y == o.y &&
           w == o.w && h == o.h;
}

void gxtkGraphics::ReplayRecorded() {
    recording = false;
    ApplyFrameState();
    for (const FrameOp& op : frame.ops) {
        switch (op.op) {
            case FrameOp::kClear: ApplyClear(op.r, op.g, op.b); break;
            case FrameOp::kBlend: ApplyBlend(op.x); break;
            case FrameOp::kScissor: ApplyScissor(op.x, op.y, op.w, op.h); break;
            case FrameOp::kDraw: DrawBatch(op.kind, op.surface, frame.vertices.data() + op.first, op.count); break;
        }
    }
}

// >> Device: primitives

int gxtkGraphics::DrawPoint(float x, float y) {
    Vertex* v = BeginPrimitive(1, 1, nullptr);
    Put(v, x, y);
    // Half a pixel after the transform: GL samples pixel centres, so this lands on pixel (x, y).
    v->x += 0.5f, v->y += 0.5f;
    return 0;
}

int gxtkGraphics::DrawRect(float x, float y, float w, float h) {
    Vertex* v = BeginPrimitive(4, 4, nullptr);
    Put(v + 0, x, y);
    Put(v + 1, x + w, y);
    Put(v + 2, x + w, y + h);
    Put(v + 3, x, y + h);
    return 0;
}

int gxtkGraphics::DrawLine(float x0, float y0, float x1, float y1) {
    Vertex* v = BeginPrimitive(2, 2, nullptr);
    Put(v + 0, x0, y0);
    Put(v + 1, x1, y1);
    v[0].x += 0.5f, v[0].y += 0.5f;
    v[1].x += 0.5f, v[1].y += 0.5f;
    return 0;
}

int gxtkGraphics::DrawOval(float x, float y, float w, float h) {
    float xr = w / 2, yr = h / 2;
    float cx = x + xr, cy = y + yr;
    // Segments follow the drawn size: about one per pixel of the two radii together.
    int s;
    if (transformed) {
        s = int(std::sqrt((ix * xr) * (ix * xr) + (iy * xr) * (iy * xr)) +
                std::sqrt((jx * yr) * (jx * yr) + (jy * yr) * (jy * yr)));
    } else {
        s = int(std::fabs(xr) + std::fabs(yr));
    }
    if (s < 12)
        s = 12;
    else if (s > kMaxVertices)
        s = kMaxVertices;
    else
        s &= ~3;
    Vertex* v = BeginPrimitive(s, s, nullptr);
    for (int i = 0; i < s; ++i) {
        float a = float(i) * 6.2831855f / float(s);
        Put(v + i, cx + std::cos(a) * xr, cy - std::sin(a) * yr);
    }
    return 0;
}

int gxtkGraphics::DrawPoly(Array<float> xy) {
    int n = xy.Length() / 2;
    if (n < 1 || n > kMaxVertices) return 0;
    Vertex* v = BeginPrimitive(n, n, nullptr);
    for (int i = 0; i < n; ++i) Put(v + i, xy[i * 2], xy[i * 2 + 1]);
    return 0;
}

int gxtkGraphics::DrawTexturedPoly(Array<float> xyuv, gxtkSurface* surface, int srcX, int srcY) {
    int n = xyuv.Length() / 4;
    if (n < 1 || n > kMaxVertices) return 0;
    Vertex* v = BeginPrimitive(n, n, surface);
    for (int i = 0; i < n; ++i) {
        const int k = i * 4;
        PutUV(v + i, xyuv[k], xyuv[k + 1], (xyuv[k + 2] + srcX) * surface->uScale,
              (xyuv[k + 3] + srcY) * surface->vScale);
    }
    return 0;
}

int gxtkGraphics::DrawSurface(gxtkSurface* surface, float x, float y) {
    float w = float(surface->Width()), h = float(surface->Height());
    float u1 = w * surface->uScale, v1 = h * surface->vScale;
    Vertex* v = BeginPrimitive(4, 4, surface);
    PutUV(v + 0, x, y, 0, 0);
    PutUV(v + 1, x + w, y, u1, 0);
    PutUV(v + 2, x + w, y + h, u1, v1);
    PutUV(v + 3, x, y + h, 0, v1);
    return 0;
}

int gxtkGraphics::DrawSurfaceRect(gxtkSurface* surface, float x, float y, int srcX, int srcY, int srcW,
                                  int srcH) {
    float u0 = srcX * surface->uScale, v0 = srcY * surface->vScale;
    float u1 = (srcX + srcW) * surface->uScale, v1 = (srcY + srcH) * surface->vScale;
    float w = float(srcW), h = float(srcH);
    Vertex* v = BeginPrimitive(4, 4, surface);
    PutUV(v + 0, x, y, u0, v0);
    PutUV(v + 1, x + w, y, u1, v0);
    PutUV(v + 2, x + w, y + h, u1, v1);
    PutUV(v + 3, x, y + h, u0, v1);
    return 0;
}

// >> Device: pixel transfer

int gxtkGraphics::ReadPixels(Array<int> pixels, int x, int y, int w, int h, int offset, int pitch) {
    if (vertexCount > 0) Flush();
    if (recording) {  // the pixels must exist now: draw what was recorded, compare nothing this frame
        ReplayRecorded();
        lastFrame.valid = false;
    }
    if (w <= 0 || h <= 0) return 0;
    uint32_t* rows = static_cast<uint32_t*>(std::malloc(size_t(w) * h * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA bytes read as a little-endian word are 0xAARRGGBB.
    glReadPixels(x, Height() - y - h, w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows);
    for (int row = 0; row < h; ++row) {  // GL rows come bottom-up
        const uint32_t* src = rows + size_t(h - 1 - row) * w;
        int dst = offset + row * pitch;
        for (int i = 0; i < w; ++i) pixels[dst + i] = int(src[i]);
    }
    std::free(rows);
    return 0;
}

int gxtkGraphics::WritePixels(gxtkSurface* surface, Array<int> pixels, int x, int y, int w, int h, int offset,
                              int pitch) {
    if (surface->format != GL_RGBA) return 0;
    if (vertexCount > 0) Flush();
    if (recording) {  // batches drawn before this call must see the old pixels
        ReplayRecorded();
        lastFrame.valid = false;
    }
    ++surface->version;
    if (!surface->pixels) surface->pixels = static_cast<uint8_t*>(std::calloc(size_t(surface->width) * surface->height, 4));
    for (int row = 0; row < h; ++row) {
        uint8_t* dst = surface->pixels + (size_t(y + row) * surface->width + x) * 4;
        int src = offset + row * pitch;
        for (int i = 0; i < w; ++i, dst += 4) {
            uint32_t p = uint32_t(pixels[src + i]);
            uint32_t a = p >> 24;
            if (a != 255) surface->opaque = false;
            dst[0] = uint8_t((p >> 16 & 0xFF) * a / 255);
            dst[1] = uint8_t((p >> 8 & 0xFF) * a / 255);
            dst[2] = uint8_t((p & 0xFF) * a / 255);
            dst[3] = uint8_t(a);
        }
    }
    if (surface->textureSerial == contextSerial && surface->texture != 0) {
        glBindTexture(GL_TEXTURE_2D, surface->texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const uint8_t* first = surface->pixels + (size_t(y) * surface->width + x) * 4;
        if (w == surface->width) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, first);
        } else {
            for (int row = 0; row < h; ++row)
                glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + row, w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                                first + size_t(row) * surface->width * 4);
        }
    }
    return 0;
}
