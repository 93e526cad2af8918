// panel_layout.h: every clickable rectangle of the 320 x 256 panel, in panel pixels
// (origin top left, y down). The skin generator draws a button exactly over each
// rectangle; the tracker's hit tests and screen tests can read the same table.
// A rectangle (x, y, w, h) is hit strictly inside its edges after scaling.
#pragma once

namespace gen {

enum class ButtonFace { Text, ArrowUp, ArrowDown };

struct PanelButton {
  const char* action;  // what the click does, for tests and reports
  int x, y, w, h;      // panel pixels
  ButtonFace face;
  const char* label;   // drawn on Text faces
};

constexpr int kWideW = 62, kNarrowW = 33, kSmallW = 11, kButtonH = 11;

// Panel buttons, always active.
inline constexpr PanelButton kPanelButtons[] = {
  // Transport and disk, three columns of 62 x 11.
  {"play song",          120,  0, kWideW, kButtonH, ButtonFace::Text, "PLAY"},
  {"play pattern",       120, 11, kWideW, kButtonH, ButtonFace::Text, "PATTERN"},
  {"edit mode",          120, 22, kWideW, kButtonH, ButtonFace::Text, "EDIT"},
  {"record",             120, 33, kWideW, kButtonH, ButtonFace::Text, "RECORD"},
  {"stop",               182,  0, kWideW, kButtonH, ButtonFace::Text, "STOP"},
  {"stop and rewind",    182, 11, kWideW, kButtonH, ButtonFace::Text, "REWIND"},
  {"clear dialog",       182, 22, kWideW, kButtonH, ButtonFace::Text, "CLEAR"},
  {"clear sample",       182, 33, kWideW, kButtonH, ButtonFace::Text, "CLR SMP"},
  {"load module",        244,  0, kWideW, kButtonH, ButtonFace::Text, "LOAD MOD"},
  {"save module",        244, 11, kWideW, kButtonH, ButtonFace::Text, "SAVE MOD"},
  {"save sample",        244, 22, kWideW, kButtonH, ButtonFace::Text, "SAVE SMP"},
  {"sample view",        244, 33, kWideW, kButtonH, ButtonFace::Text, "SMP VIEW"},
  // Runs past the panel's right edge into the border: only 33 pixels are visible.
  {"load sample",        287, 111, kWideW, kButtonH, ButtonFace::Text, "LOAD"},
  // Channel mutes and the about picture, 11 x 11 on the right edge.
  {"mute channel 1",     306,  0, kSmallW, kButtonH, ButtonFace::Text, "1"},
  {"mute channel 2",     306, 11, kSmallW, kButtonH, ButtonFace::Text, "2"},
  {"mute channel 3",     306, 22, kSmallW, kButtonH, ButtonFace::Text, "3"},
  {"mute channel 4",     306, 33, kSmallW, kButtonH, ButtonFace::Text, "4"},
  {"about",              306, 44, kSmallW, kButtonH, ButtonFace::Text, "?"},
  // Song position row: insert and delete a position.
  {"insert position",     40,  0, kSmallW, kButtonH, ButtonFace::Text, "+"},
  {"delete position",     54,  0, kSmallW, kButtonH, ButtonFace::Text, "-"},
  // Value rows: up at x 98, down at x 109.
  {"song position up",    98,  0, kSmallW, kButtonH, ButtonFace::ArrowUp, ""},
  {"song position down", 109,  0, kSmallW, kButtonH, ButtonFace::ArrowDown, ""},
  {"pattern up",          98, 11, kSmallW, kButtonH, ButtonFace::ArrowUp, ""},
  {"pattern down",       109, 11, kSmallW, kButtonH, ButtonFace::ArrowDown, ""},
  {"song length up",      98, 22, kSmallW, kButtonH, ButtonFace::ArrowUp, ""},
  {"song length down",   109, 22, kSmallW, kButtonH, ButtonFace::ArrowDown, ""},
  {"finetune up",         98, 33, kSmallW, kButtonH, ButtonFace::ArrowUp, ""},
  {"finetune down",      109, 33, kSmallW, kButtonH, ButtonFace::ArrowDown, ""},
  {"sample up",           98, 44, kSmallW, kButtonH, ButtonFace::ArrowUp, ""},
  {"sample down",        109, 44, kSmallW, kButtonH, ButtonFace::ArrowDown, ""},
  {"volume up",           98, 55, kSmallW, kButtonH, ButtonFace::ArrowUp, ""},
  {"volume down",        109, 55, kSmallW, kButtonH, ButtonFace::ArrowDown, ""},
  {"sample length up",    98, 66, kSmallW, kButtonH, ButtonFace::ArrowUp, ""},
  {"sample length down", 109, 66, kSmallW, kButtonH, ButtonFace::ArrowDown, ""},
  {"loop start up",       98, 77, kSmallW, kButtonH, ButtonFace::ArrowUp, ""},
  {"loop start down",    109, 77, kSmallW, kButtonH, ButtonFace::ArrowDown, ""},
  {"loop length up",      98, 88, kSmallW, kButtonH, ButtonFace::ArrowUp, ""},
  {"loop length down",   109, 88, kSmallW, kButtonH, ButtonFace::ArrowDown, ""},
};

// Buttons of the clear dialog, active only while it is shown; the dialog picture is
// drawn with its top-left corner at kClearDialogX, kClearDialogY.
constexpr int kClearDialogX = 110, kClearDialogY = 140;
inline constexpr PanelButton kClearDialogButtons[] = {
  {"clear samples",      154, 147, kWideW,   kButtonH, ButtonFace::Text, "SAMPLES"},
  {"cancel",             154, 158, kWideW,   kButtonH, ButtonFace::Text, "CANCEL"},
  {"clear song",         116, 146, kNarrowW, kButtonH, ButtonFace::Text, "SONG"},
  {"clear all",          116, 157, kNarrowW, kButtonH, ButtonFace::Text, "ALL"},
};

// Click areas that are not buttons.
struct PanelArea { const char* action; int x, y, w, h; };
inline constexpr PanelArea kPanelAreas[] = {
  {"edit song title",    0, 100, 320,  7},
  {"edit sample name",   0, 108, 287,  8},
  {"toggle spectrum",  120,  44, 186, 55},
};

// Value rows on the left: label, and where the screen prints the four-character value.
struct ValueRow { int y; const char* label; };
inline constexpr ValueRow kValueRows[] = {
  {0, "POS"}, {11, "PATTERN"}, {22, "SONGLEN"}, {33, "FINETUNE"}, {44, "SAMPLE"},
  {55, "VOLUME"}, {66, "LENGTH"}, {77, "REPEAT"}, {88, "REPLEN"},
};
constexpr int kValueTextX = 64;  // values are drawn at (64, row y + 1), four 8-pixel cells

}  // namespace gen
