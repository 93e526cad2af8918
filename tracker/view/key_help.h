// key_help.h: every key of the pattern view, by section, as the help page (Ctrl+H) lists them.
// One line per key: add a key here and the page shows it; a line without keys starts a section.
// Keys fit 15 characters and actions 23 (panel::kHelpKeyCells, kHelpActionCells), in capitals:
// the panel font has no others.
#pragma once

struct KeyHelp {
    const char* keys;    // nullptr: a section heading, named by `action`
    const char* action;
};

inline constexpr KeyHelp kKeyHelp[] = {
    {nullptr, "NOTES AND DIGITS"},
    {"LOWER 2 ROWS", "NOTES FROM C, ON UP"},
    {"UPPER 2 ROWS", "NOTES AN OCTAVE UP"},
    {"F1 / F2", "LOW / HIGH OCTAVE"},
    {"0-9 A-F", "DIGIT UNDER THE CURSOR"},
    {"SPACE", "EDIT MODE ON / OFF"},
    {"DELETE", "CLEAR NOTE AND SAMPLE"},
    {"CTRL+K", "NOTE CUT (C00)"},
    {"CTRL+UP / DOWN", "EDIT STEP +1 / -1"},
    {"CTRL+J", "MIDI VELOCITY ON / OFF"},
    {nullptr, "ROWS"},
    {"INSERT", "INSERT ROW IN CHANNEL"},
    {"SHIFT+INSERT", "INSERT ROW IN ALL FOUR"},
    {"BACKSPACE", "DELETE ROW ABOVE"},
    {"SHIFT+BACKSPACE", "DELETE IT IN ALL FOUR"},
    {nullptr, "UNDO"},
    {"CTRL+Z", "UNDO"},
    {"CTRL+Y", "REDO"},
    {"CTRL+SHIFT+Z", "REDO"},
    {nullptr, "BLOCKS"},
    {"SHIFT (HELD)", "MARK ROWS OF A CHANNEL"},
    {"F7 / F8", "COPY / PASTE THEM"},
    {"KEYPAD + / -", "TRANSPOSE THE CHANNEL"},
    {nullptr, "MOVING"},
    {"UP / DOWN", "ROW UP / DOWN"},
    {"PGUP / PGDN", "16 ROWS UP / DOWN"},
    {"HOME / END", "FIRST / LAST ROW"},
    {"LEFT / RIGHT", "COLUMN LEFT / RIGHT"},
    {"TAB", "NEXT CHANNEL"},
    {nullptr, "PLAYING"},
    {"RIGHT CTRL", "PLAY THE SONG"},
    {"F9 - F12", "MUTE CHANNEL 1 - 4"},
    {"F4", "STEREO SEPARATION"},
    {"KEY LEFT OF 1", "SMOOTH / CRISP REPLAY"},
    {nullptr, "FILES AND VIEWS"},
    {"F5", "LOAD A SONG"},
    {"F3", "EXPORT A WAV FILE"},
    {"F6", "SAMPLE VIEW ON / OFF"},
    {"CTRL+PLUS", "DISPLAY SCALE UP"},
    {"CTRL+MINUS", "DISPLAY SCALE DOWN"},
    {"KEYPAD * / /", "DISPLAY SCALE UP / DOWN"},
    {"CTRL+H", "THIS LIST"},
};
