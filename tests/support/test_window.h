// test_window.h: a real GLFW window with a current OpenGL context, for screen tests under the
// test X server. Pictures are read from the back buffer after drawing and before any swap
// (the front buffer reads black under Xvfb).
#pragma once
#include "tests/support/screen_image.h"

struct GLFWwindow;

class TestWindow {
public:
    // Opens a visible, undecorated, double-buffered window with 8-bit RGBA and makes its context
    // current. Reports a test failure (not a crash) when there is no display.
    TestWindow(int width, int height);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    bool Ok() const { return window != nullptr; }
    GLFWwindow* Handle() const { return window; }
    unsigned long Window() const;  // its X window, for what the screen shows
    // The back buffer as 0xAARRGGBB words, top row first.
    ScreenImage ReadBack() const;

private:
    GLFWwindow* window = nullptr;
    int width, height;
};
