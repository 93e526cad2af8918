// test_window.cpp: GLFW start-up once per process, window creation and back-buffer read-back.
#include "tests/support/test_window.h"

#define GL_GLEXT_PROTOTYPES
#include <GLFW/glfw3.h>

#include <cstdio>

// The first call's result is kept, so glfwInit runs at most once per process and a failure is not
// retried; the error callback is set first so that init's own errors are printed.
static bool GlfwReady() {
    static bool ready = [] {
        glfwSetErrorCallback([](int code, const char* text) { std::fprintf(stderr, "GLFW %d: %s\n", code, text); });
        return glfwInit() == GLFW_TRUE;
    }();
    return ready;
}

TestWindow::TestWindow(int w, int h) : width(w), height(h) {
    // ADD_FAILURE does not end the test; the window stays null, Ok() returns false and ReadBack
    // gives a blank opaque black image.
    if (!GlfwReady()) {
        ADD_FAILURE() << "glfwInit failed (is DISPLAY set to the test X server?)";
        return;
    }
    // Clears hints an earlier window may have left before these are set.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    window = glfwCreateWindow(w, h, "test", nullptr, nullptr);
    if (!window) {
        ADD_FAILURE() << "glfwCreateWindow failed";
        return;
    }
    glfwMakeContextCurrent(window);
    // Applies to the context just made current, so it has to follow glfwMakeContextCurrent.
    glfwSwapInterval(0);
}

TestWindow::~TestWindow() {
    if (window) glfwDestroyWindow(window);
}

ScreenImage TestWindow::ReadBack() const {
    ScreenImage image(width, height);
    if (!window) return image;
    std::vector<uint32_t> rows(size_t(width) * height);
    // Waits for all queued drawing to finish before the pixels are read.
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA with the reversed packed type gives each pixel as one 0xAARRGGBB word whatever the
    // machine's byte order.
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    // With height 4, image row 0 is copied from GL row 3 and row 3 from GL row 0.
    for (int y = 0; y < height; ++y)  // GL rows come bottom-up
        std::copy(rows.begin() + size_t(height - 1 - y) * width, rows.begin() + size_t(height - y) * width,
                  image.pixels.begin() + size_t(y) * width);
    return image;
}

// Xlib's macros would clash with names above: last.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

unsigned long TestWindow::Window() const { return window ? glfwGetX11Window(window) : 0; }
