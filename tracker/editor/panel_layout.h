// panel_layout.h: every clickable rectangle of the 320 x 256 panel, in panel pixels
// (origin top left, y down). The program's hit tests read it, the skin generator
// (tools/gen_data) draws a button exactly over each rectangle, and the tests find the
// buttons by it. A rectangle (x, y, w, h) is hit strictly inside its edges after scaling.
#pragma once

namespace panel {

enum class ButtonFace { Text, ArrowUp, ArrowDown };

struct PanelButton {
  const char* action;  // what the click does, for tests and reports
  int x, y, w, h;      // panel pixels
  ButtonFace face;
  const char* label;   // drawn on Text faces
};

constexpr int kWideW = 62, kNarrowW = 33, kSmallW = 11, kButtonH = 11;
constexpr ButtonFace kText = ButtonFace::Text, kUp = ButtonFace::ArrowUp, kDown = ButtonFace::ArrowDown;

// Transport and disk, three columns of 62 x 11.
inline constexpr PanelButton kPlaySong        {"play song",          120,  0, kWideW, kButtonH, kText, "PLAY"};
inline constexpr PanelButton kPlayPattern     {"play pattern",       120, 11, kWideW, kButtonH, kText, "PATTERN"};
inline constexpr PanelButton kEditMode        {"edit mode",          120, 22, kWideW, kButtonH, kText, "EDIT"};
inline constexpr PanelButton kRecord          {"record",             120, 33, kWideW, kButtonH, kText, "RECORD"};
inline constexpr PanelButton kStop            {"stop",               182,  0, kWideW, kButtonH, kText, "STOP"};
inline constexpr PanelButton kStopAndRewind   {"stop and rewind",    182, 11, kWideW, kButtonH, kText, "REWIND"};
inline constexpr PanelButton kClearDialog     {"clear dialog",       182, 22, kWideW, kButtonH, kText, "CLEAR"};
inline constexpr PanelButton kClearSample     {"clear sample",       182, 33, kWideW, kButtonH, kText, "CLR SMP"};
inline constexpr PanelButton kLoadModule      {"load module",        244,  0, kWideW, kButtonH, kText, "LOAD MOD"};
inline constexpr PanelButton kSaveModule      {"save module",        244, 11, kWideW, kButtonH, kText, "SAVE MOD"};
inline constexpr PanelButton kSaveSample      {"save sample",        244, 22, kWideW, kButtonH, kText, "SAVE SMP"};
inline constexpr PanelButton kSampleView      {"sample view",        244, 33, kWideW, kButtonH, kText, "SMP VIEW"};
// Runs past the panel's right edge into the border: only 33 pixels are visible.
inline constexpr PanelButton kLoadSample      {"load sample",        287, 111, kWideW, kButtonH, kText, "LOAD"};
// Channel mutes and the about picture, 11 x 11 on the right edge.
inline constexpr PanelButton kMute1           {"mute channel 1",     306,  0, kSmallW, kButtonH, kText, "1"};
inline constexpr PanelButton kMute2           {"mute channel 2",     306, 11, kSmallW, kButtonH, kText, "2"};
inline constexpr PanelButton kMute3           {"mute channel 3",     306, 22, kSmallW, kButtonH, kText, "3"};
inline constexpr PanelButton kMute4           {"mute channel 4",     306, 33, kSmallW, kButtonH, kText, "4"};
inline constexpr PanelButton kAbout           {"about",              306, 44, kSmallW, kButtonH, kText, "?"};
// Song position row: insert and delete a position.
inline constexpr PanelButton kInsertPosition  {"insert position",     40,  0, kSmallW, kButtonH, kText, "+"};
inline constexpr PanelButton kDeletePosition  {"delete position",     54,  0, kSmallW, kButtonH, kText, "-"};
// Value rows: up at x 98, down at x 109.
inline constexpr PanelButton kPositionUp      {"song position up",    98,  0, kSmallW, kButtonH, kUp, ""};
inline constexpr PanelButton kPositionDown    {"song position down", 109,  0, kSmallW, kButtonH, kDown, ""};
inline constexpr PanelButton kPatternUp       {"pattern up",          98, 11, kSmallW, kButtonH, kUp, ""};
inline constexpr PanelButton kPatternDown     {"pattern down",       109, 11, kSmallW, kButtonH, kDown, ""};
inline constexpr PanelButton kSongLengthUp    {"song length up",      98, 22, kSmallW, kButtonH, kUp, ""};
inline constexpr PanelButton kSongLengthDown  {"song length down",   109, 22, kSmallW, kButtonH, kDown, ""};
inline constexpr PanelButton kFinetuneUp      {"finetune up",         98, 33, kSmallW, kButtonH, kUp, ""};
inline constexpr PanelButton kFinetuneDown    {"finetune down",      109, 33, kSmallW, kButtonH, kDown, ""};
inline constexpr PanelButton kSampleUp        {"sample up",           98, 44, kSmallW, kButtonH, kUp, ""};
inline constexpr PanelButton kSampleDown      {"sample down",        109, 44, kSmallW, kButtonH, kDown, ""};
inline constexpr PanelButton kVolumeUp        {"volume up",           98, 55, kSmallW, kButtonH, kUp, ""};
inline constexpr PanelButton kVolumeDown      {"volume down",        109, 55, kSmallW, kButtonH, kDown, ""};
inline constexpr PanelButton kLengthUp        {"sample length up",    98, 66, kSmallW, kButtonH, kUp, ""};
inline constexpr PanelButton kLengthDown      {"sample length down", 109, 66, kSmallW, kButtonH, kDown, ""};
inline constexpr PanelButton kLoopStartUp     {"loop start up",       98, 77, kSmallW, kButtonH, kUp, ""};
inline constexpr PanelButton kLoopStartDown   {"loop start down",    109, 77, kSmallW, kButtonH, kDown, ""};
inline constexpr PanelButton kLoopLengthUp    {"loop length up",      98, 88, kSmallW, kButtonH, kUp, ""};
inline constexpr PanelButton kLoopLengthDown  {"loop length down",   109, 88, kSmallW, kButtonH, kDown, ""};

// Panel buttons, always active.
inline constexpr PanelButton kPanelButtons[] = {
  kPlaySong, kPlayPattern, kEditMode, kRecord, kStop, kStopAndRewind, kClearDialog, kClearSample,
  kLoadModule, kSaveModule, kSaveSample, kSampleView, kLoadSample,
  kMute1, kMute2, kMute3, kMute4, kAbout, kInsertPosition, kDeletePosition,
  kPositionUp, kPositionDown, kPatternUp, kPatternDown, kSongLengthUp, kSongLengthDown,
  kFinetuneUp, kFinetuneDown, kSampleUp, kSampleDown, kVolumeUp, kVolumeDown,
  kLengthUp, kLengthDown, kLoopStartUp, kLoopStartDown, kLoopLengthUp, kLoopLengthDown,
};
inline constexpr const PanelButton* kMuteButtons[4] = {&kMute1, &kMute2, &kMute3, &kMute4};

// Buttons of the clear dialog, active only while it is shown; the dialog picture is
// drawn with its top-left corner at kClearDialogX, kClearDialogY.
constexpr int kClearDialogX = 110, kClearDialogY = 140;
inline constexpr PanelButton kClearSamples    {"clear samples",      154, 147, kWideW,   kButtonH, kText, "SAMPLES"};
inline constexpr PanelButton kClearCancel     {"cancel",             154, 158, kWideW,   kButtonH, kText, "CANCEL"};
inline constexpr PanelButton kClearSong       {"clear song",         116, 146, kNarrowW, kButtonH, kText, "SONG"};
inline constexpr PanelButton kClearAll        {"clear all",          116, 157, kNarrowW, kButtonH, kText, "ALL"};
inline constexpr PanelButton kClearDialogButtons[] = {kClearSamples, kClearCancel, kClearSong, kClearAll};

// Click areas that are not buttons.
struct PanelArea { const char* action; int x, y, w, h; };
inline constexpr PanelArea kTitleArea         {"edit song title",    0, 100, 320,  7};
inline constexpr PanelArea kSampleNameArea    {"edit sample name",   0, 108, 287,  8};
inline constexpr PanelArea kScopesArea        {"toggle spectrum",  120,  44, 186, 55};

// Value rows on the left: label, and where the screen prints the four-character value.
struct ValueRow { int y; const char* label; };
inline constexpr ValueRow kValueRows[] = {
  {0, "POS"}, {11, "PATTERN"}, {22, "SONGLEN"}, {33, "FINETUNE"}, {44, "SAMPLE"},
  {55, "VOLUME"}, {66, "LENGTH"}, {77, "REPEAT"}, {88, "REPLEN"},
};
constexpr int kValueTextX = 64;  // values are drawn at (64, row y + 1), four 8-pixel cells

}  // namespace panel
