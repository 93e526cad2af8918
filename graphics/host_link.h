// host_link.h: what the drawing layer takes from the host above it. The host sets both when it
// opens a window; tests set them for their own window.
#pragma once

struct GLFWwindow;

// +1 for every window (and so every OpenGL context) the host creates; 0 before the first.
// A texture is only valid while the serial it was made under is current.
extern int contextSerial;
// The host's current window, or null before it opens one.
extern GLFWwindow* hostWindow;
