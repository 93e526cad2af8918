// host_link.h: what the drawing layer takes from the host above it. The host sets these when it
// opens a window and when it starts; tests set them for their own window and files.
#pragma once
#include <cstdio>

struct GLFWwindow;
class String;

// +1 for every window (and so every OpenGL context) the host creates; 0 before the first.
// A texture is only valid while the serial it was made under is current.
extern int contextSerial;
// The host's current window, or null before it opens one.
extern GLFWwindow* hostWindow;
// Opens a file for the image loader. The host installs its own, which maps data paths to the
// data folder; the default opens the path as it stands (UTF-8).
extern FILE* (*hostOpenFile)(const String& path, const char* mode);
