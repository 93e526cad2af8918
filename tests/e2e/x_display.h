// x_display.h: what the harness needs from the X server directly (kept apart from the test
// code: Xlib's macros clash with the test framework's names).
#pragma once

#include "tests/support/screen_image.h"

// The window's client area as it is on the screen now (what xwd would save).
ScreenImage CaptureWindow(unsigned long window);
// Sends WM_DELETE_WINDOW, as a click on the window manager's close button does.
void CloseWindow(unsigned long window);
// Size of the window's client area.
void WindowSize(unsigned long window, int* w, int* h);
