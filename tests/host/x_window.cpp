// x_window.cpp: talking to test windows directly through Xlib (kept apart:
// Xlib's macros clash with the test framework's names).
#include "tests/host/x_window.h"

#include <X11/Xlib.h>

// What a window manager sends when the user clicks the close button.
void SendDeleteWindow(unsigned long window) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
}

void WindowGeometry(unsigned long window, int* x, int* y, int* w, int* h) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    XWindowAttributes a{};
    XGetWindowAttributes(d, window, &a);
    Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, x, y, &child);
    *w = a.width;
    *h = a.height;
    XCloseDisplay(d);
}

