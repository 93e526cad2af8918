// changed_regions.cpp: drawing only what changed. Mesa's software renderer spends most of a
// playing frame filling the whole panel again; from one frame to the next only the pattern rows,
// meters, scopes and a few values change. The window is divided into tiles; each tile keeps a hash
// of everything drawn over it, in order (primitives with their vertices, texture and the state
// they were drawn in). Tiles whose hash differs from the frame before are merged into rectangles,
// each rectangle is drawn again with only the primitives that reach into it, clipped to it, into a
// back buffer that is never swapped, and only those rectangles are copied to the window.
// A pixel's colour depends only on what was drawn over it and in which order, so every pixel ends
// as a full redraw would leave it.
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/context_serial.h"
#include "graphics/gxtk_graphics.h"

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

uint64_t HashWords(const void* data, size_t bytes, uint64_t h) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        uint32_t w;
        std::memcpy(&w, p + i, 4);
        h = Mix(h, w);
    }
    return h;
}

}  // namespace

bool gxtkGraphics::CanCopyRegions() {
    if (regionSerial != contextSerial) {
        regionSerial = contextSerial;
        copySubBuffer = nullptr;
        if (glfwGetCurrentContext() && glfwExtensionSupported("GLX_MESA_copy_sub_buffer"))
            copySubBuffer = reinterpret_cast<void (*)(void*, unsigned long, int, int, int, int)>(
                glfwGetProcAddress("glXCopySubBufferMESA"));
    }
    return copySubBuffer != nullptr;
}

void gxtkGraphics::HashTiles(FrameLog& log) const {
    const int cols = (framebufferWidth + kTile - 1) / kTile, rows = (framebufferHeight + kTile - 1) / kTile;
    log.tiles.assign(size_t(cols) * rows, 0);
    log.boxes.clear();
    uint64_t state = 0;  // clears, blend and scissor changes so far
    for (const FrameOp& op : log.ops) {
        if (op.op != FrameOp::kDraw) {
            state = HashWords(&op.op, sizeof(int), state);
            float words[] = {float(op.x), float(op.y), float(op.w), float(op.h), op.r, op.g, op.b};
            state = HashWords(words, sizeof words, state);
            // A clear reaches every pixel: every tile takes it.
            if (op.op == FrameOp::kClear)
                for (uint64_t& t : log.tiles) t = Mix(t, state);
            continue;
        }
        const int size = op.kind;
        for (int first = 0; first + size <= op.count; first += size) {
            const Vertex* v = log.vertices.data() + op.first + first;
            float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
            for (int k = 1; k < size; ++k) {
                minX = std::min(minX, v[k].x), maxX = std::max(maxX, v[k].x);
                minY = std::min(minY, v[k].y), maxY = std::max(maxY, v[k].y);
            }
            // Two pixels of margin: lines and points reach past their vertices.
            Box b{int(std::floor(minX)) - 2, int(std::floor(minY)) - 2, int(std::ceil(maxX)) + 2,
                  int(std::ceil(maxY)) + 2};
            log.boxes.push_back(b);
            uint64_t h = Mix(state, uint64_t(op.kind) << 32 | op.surfaceId);
            h = Mix(h, op.surfaceVersion);
            h = HashWords(v, sizeof(Vertex) * size, h);
            int c0 = std::max(0, b.x0 / kTile), c1 = std::min(cols - 1, (b.x1 - 1) / kTile);
            int r0 = std::max(0, b.y0 / kTile), r1 = std::min(rows - 1, (b.y1 - 1) / kTile);
            if (b.x1 <= 0 || b.y1 <= 0) continue;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) log.tiles[size_t(r) * cols + c] = Mix(log.tiles[size_t(r) * cols + c], h);
        }
    }
}

bool gxtkGraphics::ChangedRects(std::vector<Box>* rects) const {
    if (!lastFrame.valid || lastFrame.tiles.size() != frame.tiles.size() || lastFrame.width != frame.width ||
        lastFrame.height != frame.height || lastFrame.serial != frame.serial)
        return false;
    const int cols = (framebufferWidth + kTile - 1) / kTile, rows = (framebufferHeight + kTile - 1) / kTile;
    std::vector<Box> open;  // rectangles that may still grow downwards
    for (int r = 0; r < rows; ++r) {
        std::vector<Box> runs;
        for (int c = 0; c < cols;) {
            if (frame.tiles[size_t(r) * cols + c] == lastFrame.tiles[size_t(r) * cols + c]) {
                ++c;
                continue;
            }
            int start = c;
            while (c < cols && frame.tiles[size_t(r) * cols + c] != lastFrame.tiles[size_t(r) * cols + c]) ++c;
            runs.push_back(Box{start * kTile, r * kTile, std::min(c * kTile, framebufferWidth),
                               std::min((r + 1) * kTile, framebufferHeight)});
        }
        // A run under a rectangle of the same width extends it; the others end or start here.
        std::vector<Box> next;
        for (Box run : runs) {
            for (auto it = open.begin(); it != open.end(); ++it) {
                if (it->x0 == run.x0 && it->x1 == run.x1 && it->y1 == run.y0) {
                    run.y0 = it->y0;
                    open.erase(it);
                    break;
                }
            }
            next.push_back(run);
        }
        for (const Box& b : open) rects->push_back(b);
        open.swap(next);
    }
    for (const Box& b : open) rects->push_back(b);
    // Each rectangle costs a pass over the frame's batches and a copy to the window, which cost
    // more than filling a little more: rectangles are merged while that adds little area, and
    // then until only a few are left, always the pair whose union adds the least.
    auto area = [](const Box& b) { return long(b.x1 - b.x0) * (b.y1 - b.y0); };
    auto unite = [](const Box& a, const Box& b) {
        return Box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    };
    while (rects->size() > 1) {
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < rects->size(); ++i)
            for (size_t j = i + 1; j < rects->size(); ++j) {
                long added = area(unite((*rects)[i], (*rects)[j])) - area((*rects)[i]) - area((*rects)[j]);
                if (best < 0 || added < best) best = added, bi = i, bj = j;
            }
        if (rects->size() <= kMaxRects && best > kCheapMerge) break;
        (*rects)[bi] = unite((*rects)[bi], (*rects)[bj]);
        rects->erase(rects->begin() + long(bj));
    }
    return true;
}

void gxtkGraphics::ReplayRegion(const Box& region) {
    ApplyFrameState();  // each region starts from the state the whole frame starts from
    damage = region;
    ApplyScissor(0, 0, -1, -1);
    std::vector<Vertex> subset;
    size_t box = 0;
    for (const FrameOp& op : frame.ops) {
        switch (op.op) {
            case FrameOp::kClear: ApplyClear(op.r, op.g, op.b); break;
            case FrameOp::kBlend: ApplyBlend(op.x); break;
            case FrameOp::kScissor: ApplyScissor(op.x, op.y, op.w, op.h); break;
            case FrameOp::kDraw: {
                subset.clear();
                for (int first = 0; first + op.kind <= op.count; first += op.kind, ++box) {
                    const Box& b = frame.boxes[box];
                    if (b.x1 <= region.x0 || b.x0 >= region.x1 || b.y1 <= region.y0 || b.y0 >= region.y1) continue;
                    const Vertex* v = frame.vertices.data() + op.first + first;
                    subset.insert(subset.end(), v, v + op.kind);
                }
                if (!subset.empty()) DrawBatch(op.kind, op.surface, subset.data(), int(subset.size()));
                break;
            }
        }
    }
    damage = Box{0, 0, 0, 0};
    // The scissor as a whole replay would leave it.
    const FrameOp* lastScissor = nullptr;
    for (const FrameOp& op : frame.ops)
        if (op.op == FrameOp::kScissor) lastScissor = &op;
    if (lastScissor)
        ApplyScissor(lastScissor->x, lastScissor->y, lastScissor->w, lastScissor->h);
    else
        glDisable(GL_SCISSOR_TEST);
}

void gxtkGraphics::CopyToWindow(const std::vector<Box>& rects) {
    GLFWwindow* window = glfwGetCurrentContext();
    if (!window) return;
    Display* display = glfwGetX11Display();
    GLXWindow drawable = glfwGetGLXWindow(window);
    for (const Box& r : rects)
        copySubBuffer(display, drawable, r.x0, framebufferHeight - r.y1, r.x1 - r.x0, r.y1 - r.y0);
    // Without shared memory the copies are requests still in the client's buffer: sent now, not
    // at the next poll (a dialog opened by the next update would keep them there).
    XFlush(display);
}
