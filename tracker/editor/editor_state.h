// editor_state.h: EditorState, what the editor is doing: the cursor, the modes, the text
// entries, the note of this update, the selection and the clipboard.
//
// The panel's input steps (tracker/editor) write it; frames read it and never write it.
// c_MyApp derives from it, as from Song and PlayState, so its fields keep their names at every
// use.
#pragma once

#include <vector>

#include "runtime/array.h"
#include "tracker/song/song.h"

// A block as it was cut or copied: its rows, and the field columns it spans from the first
// channel it touched, so a paste puts every field back in a field of its own kind.
struct Clipboard {
    int rows = 0;                     // 0 = nothing copied yet
    int firstColumn = 0;              // field column of its left edge, 0..15
    int columns = 0;                  // field columns, 1..16
    std::vector<Cell> cells;          // rows x channels spanned, row by row
    int Channels() const { return (firstColumn % 4 + columns + 3) / 4; }
};

struct EditorState {
    // ---- Cursor, modes and text entry ----------------------------------------------
    int currentSample = 1;            // 1..31
    int editMode = 0;                 // 0/1
    int cursorX = 0;                  // pixels: 0, 72, 144, 216
    int cursorChannel = 0;            // 0..3, cursorX / 56
    int cursorColumn = 0;             // pixels within the channel column; 0 = note
    int octaveOffset = 0;             // 0 or -12, semitones
    int editStep = 1;                 // 0..16: rows a typed note or digit moves the cursor; 0 = stay
    // The note of this update: set once by the input pass, after the octave keys, from the
    // note key pressed and the octave; the preview and the pattern entry play and write it.
    int updateNote = 0;               // 13..48 = C-1..B-3; 0 none
    int titleEdit = 0;                // 0 idle, 1 typing, 2 finishing
    int sampleNameEdit = 0;           // 0 idle, 1 typing, 2 finishing
    int repeatCounter = 0;            // updates a button has been held

    // ---- Selection, clipboard and transposition ------------------------------------
    // A rectangle of the shown pattern: rows 0..63 by field columns 0..15 (channel * 4 + field;
    // fields 0 note, 1 sample, 2 effect, 3 parameter), from its anchor to its moving corner.
    int selectionShown = 0;           // 0/1
    int selectionAnchorRow = 0, selectionAnchorColumn = 0;
    int selectionEndRow = 0, selectionEndColumn = 0;
    int dragRow = -1, dragColumn = 0; // the cell a mouse drag in the pattern view began on; < 0 none
    // Where that press puts the cursor when it is let go without selecting: cursorX and cursorColumn.
    int clickCursorX = 0, clickCursorColumn = 0;
    Clipboard clipboard;              // the last block cut or copied
    std::vector<Cell> patternCopy;    // the last pattern copied, channel * 64 + row; empty = none
    int transposeScope = 1;           // 0 selection, 1 cursor channel, 2 pattern, 3 song
    int transposeAllSamples = 1;      // 0/1: every note, or only the current sample's

    EditorState();
    void Mark();                      // nothing collected is held here
    bool RepeatDue(int delay, int interval);  // one held update; timings in key_repeat.h
};

// The text of a song title or sample name as it is typed: the name without its trailing padding,
// the NULs a file pads with or the "_" that Enter fills with. The entry's cursor stands after it.
String NameText(const String& name);
