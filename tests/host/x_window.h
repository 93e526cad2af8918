// x_window.h: what a window manager would do to the program's window.
#pragma once

// Sends WM_DELETE_WINDOW, as a click on the close button does.
void SendDeleteWindow(unsigned long window);
// Position on the screen and size of the window's client area.
void WindowGeometry(unsigned long window, int* x, int* y, int* w, int* h);
