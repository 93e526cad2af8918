// panel_layout.h: the layout of the 320 x 256 panel, in panel pixels (origin top left,
// y down): every clickable rectangle, and beside it where the screen draws the text or
// picture that belongs to it. The program's hit tests and drawing read it, the skin
// generator (tools/gen_data) draws a button exactly over each rectangle and a well under
// each text, and the tests find the buttons by it. A rectangle (x, y, w, h) is hit strictly
// inside its edges after scaling; a text is drawn with its top-left corner at (x, y).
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

// ---- Drawn positions ----------------------------------------------------------------
// The panel font has 8 x 8 cells; texts are placed in steps of 8.
constexpr int kGlyphW = 8, kGlyphH = 8;
struct PanelText { const char* shows; int x, y; int cells; };  // cells: widest text, in glyphs

// Each value sits in its row's well, left of that row's up and down arrows (x 98 and 109).
inline constexpr PanelText kPositionText   {"song position",  kValueTextX,  1, 4};  // kPositionUp
inline constexpr PanelText kPatternText    {"pattern",        kValueTextX, 12, 4};  // kPatternUp
inline constexpr PanelText kSongLengthText {"song length",    kValueTextX, 23, 4};  // kSongLengthUp
inline constexpr PanelText kFinetuneText   {"finetune",       kValueTextX, 34, 4};  // kFinetuneUp
inline constexpr PanelText kSampleText     {"sample",         kValueTextX, 45, 4};  // kSampleUp
inline constexpr PanelText kVolumeText     {"volume",         kValueTextX, 56, 4};  // kVolumeUp
inline constexpr PanelText kLengthText     {"sample length",  kValueTextX, 67, 4};  // kLengthUp
inline constexpr PanelText kLoopStartText  {"loop start",     kValueTextX, 78, 4};  // kLoopStartUp
inline constexpr PanelText kLoopLengthText {"loop length",    kValueTextX, 89, 4};  // kLoopLengthUp
// In kValueRows' order, each with its row's arrows.
struct ValueText { const PanelText* text; const PanelButton* up; const PanelButton* down; };
inline constexpr ValueText kValueTexts[] = {
  {&kPositionText, &kPositionUp, &kPositionDown},       {&kPatternText, &kPatternUp, &kPatternDown},
  {&kSongLengthText, &kSongLengthUp, &kSongLengthDown}, {&kFinetuneText, &kFinetuneUp, &kFinetuneDown},
  {&kSampleText, &kSampleUp, &kSampleDown},             {&kVolumeText, &kVolumeUp, &kVolumeDown},
  {&kLengthText, &kLengthUp, &kLengthDown},             {&kLoopStartText, &kLoopStartUp, &kLoopStartDown},
  {&kLoopLengthText, &kLoopLengthUp, &kLoopLengthDown},
};

// Title and sample-name lines (click areas kTitleArea, kSampleNameArea). While a line is
// typed into, an entry bar of 8 x 2 stands kEntryBarDy below it, one cell after the text.
inline constexpr PanelText kTitleText      {"song title",     104, 100, 20};
inline constexpr PanelText kSampleNameText {"sample name",    104, 111, 22};
constexpr int kEntryBarDy = 7, kEntryBarW = 8, kEntryBarH = 2;
inline constexpr PanelText kPlayTimerText  {"play timer",     279, 100, 5};
// Status line: pattern number, status text, and the module size right-aligned to end at
// kModuleSizeEndX.
inline constexpr PanelText kPatternNumberText {"pattern number", 8, 125, 3};
inline constexpr PanelText kStatusText     {"status line",     88, 125, 17};
constexpr int kModuleSizeEndX = 312, kStatusLineY = 125;
// Stereo separation, inside the scope area over the channel 1+4 trace.
inline constexpr PanelText kSeparationText {"stereo separation", 124, 45, 4};
// Speed and tempo ("06/125"): the player's while playing, the song's starting ones while stopped.
inline constexpr PanelText kSpeedTempoText {"speed and tempo",  204, 45, 6};
// The edit step beside it on the scope window's top line: "ST" and two digits.
inline constexpr PanelText kEditStepText   {"edit step",         164, 45, 4};
// The compatibility check's count of findings, on the same line at the window's right.
inline constexpr PanelText kFindingCountText {"compatibility findings", 260, 45, 5};
// The output filter model on the window's bottom line ("F4.4K", "F34K"; nothing when off), a
// "+" after it while the song's switchable filter is heard on.
inline constexpr PanelText kFilterText       {"output filter",    124, 90, 6};

// A muted channel's box and digit, over its mute button (kMuteButtons) from 3 pixels in to the
// panel's right edge.
struct PanelBox { int x, y, w, h; };
inline constexpr PanelBox kMuteIndicators[4] = {
  {309, 1, 10, 9}, {309, 12, 10, 9}, {309, 23, 10, 9}, {309, 34, 10, 9},
};

// Signature dots: 17 x 5 one-pixel cells in the canvas border below the panel.
constexpr int kSignatureX = 0, kSignatureY = 256, kSignatureColumns = 17, kSignatureRows = 5;

// Pattern view: rows of 38 characters from x 8, 7 pixels apart; the current row in the big
// font at y 186, the rows above it counted from y 187 and the rows below from y 194 (one
// row pitch further). A channel is 9 cells (72 pixels) wide, its note 3 cells in.
constexpr int kPatternTextX = 8, kCurrentRowY = 186, kRowsAboveY = 187, kRowsBelowY = 194;
constexpr int kNoteColumn = 3, kChannelColumns = 9;
// The selection: grey bars behind the selected fields, from channel 1's note at x 32.
constexpr int kBlockMarkX = 32, kBlockMarkW = 64, kBlockMarkH = 8, kChannelW = kChannelColumns * kGlyphW;
// The played row's marker while the view does not follow: a bar left of the row numbers.
constexpr int kPlayMarkerX = 1, kPlayMarkerW = 5, kPlayMarkerH = 5, kPlayMarkerDy = 1;
// Edit cursor over the current row: x 30 + the cursor's pixel offset.
constexpr int kEditCursorX = 30, kEditCursorY = 188;

// Level meters: 10 x 47 under the four pattern columns.
inline constexpr PanelBox kVuMeters[4] = {
  {55, 142, 10, 47}, {127, 142, 10, 47}, {199, 142, 10, 47}, {271, 142, 10, 47},
};

// Scopes, spectrum, sample view and about picture share the window at kScopesArea's corner.
// The sample view (sample_view.cpp) keeps its waveform's positions inside this window itself.
constexpr int kWindowX = kScopesArea.x, kWindowY = kScopesArea.y;  // 120, 44
// Traces: 80 one-pixel columns about y 71; channels 1 and 4 on the left, 2 and 3 on the right.
constexpr int kScopeLeftX = 133, kScopeRightX = 227, kScopePoints = 80, kScopeCentreY = 71;
// Spectrum bars: slot s at x 129 + 8 s, 6 wide, standing on y 95, up to 36 high.
constexpr int kSpectrumBarX = 129, kSpectrumBarPitch = 8, kSpectrumBarW = 6, kSpectrumBaseY = 95, kSpectrumBarMax = 36;

// The key list (Ctrl+H) over the pattern area, below the status line: a filled box, its first
// line saying how to scroll and close it and which lines are shown (right-aligned to end at
// kHelpRightX), then lines of keys and what they do, 8 pixels apart.
inline constexpr PanelBox kHelpBox{0, 134, 320, 122};
constexpr int kHelpTextX = 4, kHelpHintY = 136, kHelpLinePitch = 8, kHelpLines = 14, kHelpRightX = 316;
constexpr int kHelpFirstY = kHelpHintY + kHelpLinePitch;
constexpr int kHelpKeyCells = 15, kHelpActionCells = 23;  // key column, one blank, action column

// The large sample editor (F6, SMP VIEW) covers the pattern area below the status line: an
// info line (selection start and length in bytes, or the amplify entry), the waveform (its centre
// line halfway down kSampleWave, full scale at its edges), and a scroll bar showing the part in view.
inline constexpr PanelArea kSampleEditorArea  {"sample editor",      0, 135, 320, 121};
inline constexpr PanelArea kSampleWave        {"sample waveform",    2, 147, 316,  95};
inline constexpr PanelText kSampleInfoText    {"sample selection",   8, 137, 38};
inline constexpr PanelBox kSampleScrollBar    {2, 245, 316, 4};
constexpr int kLoopGrabPixels = 2;  // a press this close to a loop line drags the line

}  // namespace panel
