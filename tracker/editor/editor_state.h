// editor_state.h: EditorState, what the editor is doing: the cursor, the modes, the text
// entries, the note of this update and the block marks with their copy buffer.
//
// The panel's input steps (tracker/editor) write it; frames read it and never write it.
// c_MyApp derives from it, as from Song and PlayState, so its fields keep their names at every
// use.
#pragma once

#include "runtime/array.h"

struct EditorState {
    // ---- Cursor, modes and text entry ----------------------------------------------
    int currentSample = 1;            // 1..31
    int editMode = 0;                 // 0/1
    int cursorX = 0;                  // pixels: 0, 72, 144, 216
    int cursorChannel = 0;            // 0..3, cursorX / 56
    int cursorColumn = 0;             // pixels within the channel column; 0 = note
    int octaveOffset = 0;             // 0 or -12, semitones
    // The note of this update: set once by the input pass, after the octave keys, from the
    // note key pressed and the octave; the preview and the pattern entry play and write it.
    int updateNote = 0;               // 13..48 = C-1..B-3; 0 none
    int titleEdit = 0;                // 0 idle, 1 typing, 2 finishing
    int sampleNameEdit = 0;           // 0 idle, 1 typing, 2 finishing
    int repeatCounter = 0;            // updates a button has been held

    // ---- Block marks and copy buffer -----------------------------------------------
    int blockMarking = 0;             // 0/1: a block is marked and not yet copied
    int blockStartRow = 0;            // 0..63
    int blockEndRow = 0;              // 0..63
    int blockLastOffset = 0;          // rows in the copy buffer minus 1; negative = nothing
    int blockCopyStart = 0;           // 0..63, start row of the last copy
    Array<int> copyNotes, copySamples, copyEffects, copyParams;  // [64] index = row within the block
    Array<int> copyPeriods;           // [64] the copied cells' kept periods (Cell::period)

    EditorState();                    // the copy buffer's 64 empty cells
    void Mark();                      // the collected fields, in the order above
};
