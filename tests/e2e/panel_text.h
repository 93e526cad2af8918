// panel_text.h: reads panel-font text back from a window capture.
#pragma once

#include <string>

#include "tests/support/screen_image.h"

// The n characters drawn in the panel font at panel position (x, y) in colour `ink`, at
// `scale` with the panel's 10-pixel offset. Each 8 x 8 cell becomes the character whose
// glyph matches its ink pixels exactly, "?" when none does (a cell without ink is a space).
// Only the top `rows` rows of each cell are read (pattern rows are 7 pixels apart).
std::string ReadPanelText(const ScreenImage& shot, int scale, int x, int y, int n, uint32_t ink, int rows = 8);
