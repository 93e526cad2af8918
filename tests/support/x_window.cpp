// x_window.cpp: talking to test windows directly through Xlib (kept apart from the test code:
// Xlib's macros clash with the test framework's names).
#include "tests/support/x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Opens its own connection to the display for the call and closes it before returning; on any
// failure the result is an empty 0x0 image.
ScreenImage CaptureWindow(unsigned long window) {
    ScreenImage out;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return out;
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, window, &a)) {
        XImage* img = XGetImage(d, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (img) {
            out = ScreenImage(a.width, a.height);
            // Keeps the low 24 bits of each pixel as red, green and blue and makes alpha opaque,
            // so the result compares and saves like a read-back picture.
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x) out.At(x, y) = 0xFF000000u | (XGetPixel(img, x, y) & 0xFFFFFFu);
            XDestroyImage(img);
        }
    }
    XCloseDisplay(d);
    return out;
}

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
    // With an empty event mask, XSendEvent delivers the message to the client that created the
    // window, the route a window manager's close request takes.
    XSendEvent(d, window, False, NoEventMask, &e);
    // Pushes the queued request out to the server before the connection is closed.
    XFlush(d);
    XCloseDisplay(d);
}

// Outputs are zeroed first, so a missing display or window reads as 0x0.
void WindowSize(unsigned long window, int* w, int* h) {
    *w = *h = 0;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, window, &a)) {
        *w = a.width;
        *h = a.height;
    }
    XCloseDisplay(d);
}

void WindowGeometry(unsigned long window, int* x, int* y, int* w, int* h) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    XWindowAttributes a{};
    XGetWindowAttributes(d, window, &a);
    Window child = 0;
    // Translating the window's origin (0, 0) into root-window coordinates gives its position on
    // the screen; the child window found there is not used.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, x, y, &child);
    *w = a.width;
    *h = a.height;
    XCloseDisplay(d);
}

