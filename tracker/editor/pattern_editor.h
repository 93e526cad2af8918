// pattern_editor.h: PatternEditor, the editor's operations on the pattern at the cursor, over
// the song, the play state (the cursor's row, recording), the status line, the editor state and
// the undo history through references: typing into the pattern (pattern_edit.cpp) and the keys
// of the selection, the clipboard, whole patterns and transposition (block_ops.cpp). Keys are
// read through the host's input device. c_Editor (tracker/app) hands itself in as each group
// and keeps the old names as one-line forwarders.
//
// Two things it reads lie above the editor: whether the clear dialog is open over the pattern
// view (a view field, read through a reference) and the cell under the pointer, which is the
// pattern view's drawing geometry (PatternPointer, filled in by the application).
#pragma once

#include "host/key_codes.h"
#include "tracker/editor/editor_state.h"
#include "tracker/play/play_state.h"
#include "tracker/play/status_line.h"
#include "tracker/song/history.h"
#include "tracker/song/song.h"

// Where the pointer is over the pattern view, by the rows as they are drawn.
class PatternPointer {
public:
    virtual bool PatternCellAt(int* row, int* column) const = 0;  // false when it is over no cell
    // The cursor's place there: row, cursorX and cursorColumn of the character under it.
    virtual bool PatternCursorAt(int* row, int* cursorX, int* cursorColumn) const = 0;

protected:
    ~PatternPointer() = default;
};

struct PatternEditor {
    Song& song;
    PlayState& play;
    StatusLine& status;
    EditorState& editor;
    SongHistory& history;
    const int& clearDialogOpen;       // the view's clear dialog, which lies over the pattern view
    const PatternPointer& pointer;

    // ---- pattern_edit.cpp -----------------------------------------------------------
    static int NoteKey(int code);          // 1..24 for the keys of the two keyboard rows, by position, else 0
    static int NoteKeyPressed();           // the first note key pressed in this update, 0 for none
    static int NoteKeyCodePressed();       // its program key code, 0 for none
    static int KeyNote(int key, int octaveOffset);  // note 13..48 of key 1..24 at the octave; 0 for key 0
    static int HexDigitValue(int ch);      // 0..15; 0 also for non-digits
    int EnterPatternData(int ch);
    int AdvanceRow(int rows);              // rows down (wrapping) unless recording
    int InsertRows(bool allChannels);      // an empty row at the cursor; row 63 falls off
    int DeleteRowAbove(bool allChannels);  // the row above the cursor out; an empty row 63 in
    int NoteCut();                         // C00 at the cursor, then down by the edit step

    // ---- block_ops.cpp --------------------------------------------------------------
    // The keys of the selection, the clipboard, whole patterns, interpolation and transposition;
    // the operations themselves are pattern_ops.h's.
    int BlockOperations();
    // After the cursor keys: Shift with a move grows the selection from the cursor's place
    // before them (row, cursorX, cursorColumn); Ctrl+A, Escape and a drag in the pattern view.
    int HandleSelection(int fromRow, int fromX, int fromColumn);
    int HandlePatternDrag();
    int PlaceClickedCursor();              // a click in the pattern view: the cursor to the character pressed
    static bool ShortcutHit(int letter, int mods = kModCtrl);  // the key the layout names `letter`, with Ctrl
    int HandleTransposeKeys();             // keypad "+" and "-", with Shift an octave
    int Transpose(int semitones);          // over the scope chosen with Ctrl+T
};
