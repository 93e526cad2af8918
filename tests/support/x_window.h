// x_window.h: what the tests need from the X server directly: what a window manager or a
// screen grabber would do to a test window.
#pragma once

#include "tests/support/screen_image.h"

// The window's client area as it is on the screen now (what xwd would save).
ScreenImage CaptureWindow(unsigned long window);
// Sends WM_DELETE_WINDOW, as a click on the window manager's close button does.
void SendDeleteWindow(unsigned long window);
// Size of the window's client area.
void WindowSize(unsigned long window, int* w, int* h);
// Position on the screen and size of the window's client area.
void WindowGeometry(unsigned long window, int* x, int* y, int* w, int* h);
