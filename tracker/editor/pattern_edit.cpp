// pattern_edit.cpp: keys into the pattern at the cursor, in edit mode: the note of this update
// (updateNote: a note key, by its position on the keyboard, at the octave) writes a note with
// the current sample, a typed hexadecimal digit (by its character) writes one digit of the
// sample, effect or parameter, and Delete clears a cell's note and sample. Rows of a channel, or
// of all four, are put in and taken out, and a note cut (C00) is written at the cursor.
//
// The cell is row currentRow of the current position's pattern in channel cursorChannel.
// A typed note or digit moves the cursor down by the edit step, Delete one row, except while
// recording, when the row belongs to playback.
#include "host/app.h"
#include "host/key_codes.h"
#include "tracker/editor/key_repeat.h"
#include "tracker/editor/pattern_editor.h"
#include "tracker/song/messages.h"
#include "tracker/song/mod_effects.h"
#include "tracker/song/row_ops.h"

namespace {

// The two rows of note keys, by where the keys sit: program key codes, which name the US
// layout's key at each position (90 is the key right of the left Shift, whatever it types).
// They are laid out as a German keyboard labels them, two overlapping octaves, the lower one
// running on into the upper; index + 1 is the key number.
const int kLowerRow[16] = {
    90 /* Y on a German keyboard */, 83 /* S */, 88 /* X */, 68 /* D */, 67 /* C */, 86 /* V */, 71 /* G */,
    66 /* B */, 72 /* H */, 78 /* N */, 74 /* J */, 77 /* M */, 188 /* , */, 76 /* L */, 190 /* . */, 186 /* Ö */};
const int kUpperRow[12] = {81 /* Q */, 50 /* 2 */, 87 /* W */, 51 /* 3 */, 69 /* E */, 82 /* R */,
                           53 /* 5 */, 84 /* T */, 54 /* 6 */, 89 /* Z */, 55 /* 7 */, 85 /* U */};

}  // namespace

// Key k is the semitone k - 1 above C-2 (25), or above C-1 (13) after F1.
int PatternEditor::KeyNote(int key, int octaveOffset) { return key > 0 ? key + 24 + octaveOffset : 0; }

int PatternEditor::NoteKey(int code) {
    for (int k = 0; k < 16; ++k)
        if (code == kLowerRow[k]) return k + 1;
    for (int k = 0; k < 12; ++k)
        if (code == kUpperRow[k]) return k + 13;
    return 0;
}

// With Shift or either Ctrl held when it went down a key means something else (a block mark, a
// shortcut): what counts is what was held at its press, not at this update, which may come after
// the modifier was let go.
int PatternEditor::NoteKeyPressed() { return NoteKey(NoteKeyCodePressed()); }

int PatternEditor::NoteKeyCodePressed() {
    if (!inputDevice) return 0;
    for (int k = 0; k < inputDevice->hitQueueCount; ++k)
        if (NoteKey(inputDevice->hitQueue[k]) && inputDevice->hitMods[k] == 0) return inputDevice->hitQueue[k];
    return 0;
}

int PatternEditor::HexDigitValue(int ch) {
    if (ch >= '1' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return 0;
}

int PatternEditor::AdvanceRow(int rows) {
    if (play.recording == 0) play.currentRow = (play.currentRow + rows) % 64;
    return 0;
}

// >> Rows, note cut

// Rows from the cursor's down move one further; row 63 falls off.
int PatternEditor::InsertRows(bool allChannels) {
    const int p = song.CurrentPattern(), row = play.currentRow;
    const char* label = allChannels ? msg::kStepInsertRows : msg::kStepInsertRow;
    for (int c = allChannels ? 0 : editor.cursorChannel; c <= (allChannels ? 3 : editor.cursorChannel); ++c) {
        history.Cells(song, label, c, p * Song::kRows + row, Song::kRows - row, c == 0 || !allChannels);
        InsertPatternRow(song, p, c, row);
    }
    return 0;
}

// The row above the cursor goes and the rows from the cursor's down move up, so the cursor keeps
// its row's cells and moves up with them; nothing happens on row 0.
int PatternEditor::DeleteRowAbove(bool allChannels) {
    if (play.currentRow == 0) return 0;
    const int p = song.CurrentPattern(), row = play.currentRow - 1;
    const char* label = allChannels ? msg::kStepDeleteRows : msg::kStepDeleteRow;
    for (int c = allChannels ? 0 : editor.cursorChannel; c <= (allChannels ? 3 : editor.cursorChannel); ++c) {
        history.Cells(song, label, c, p * Song::kRows + row, Song::kRows - row, c == 0 || !allChannels);
        DeletePatternRow(song, p, c, row);
    }
    if (play.recording == 0) play.currentRow = row;
    return 0;
}

// Volume 0 from this row on: the note and sample stay as they are.
int PatternEditor::NoteCut() {
    const int index = song.CurrentPattern() * Song::kRows + play.currentRow;
    history.Cells(song, msg::kStepNoteCut, editor.cursorChannel, index, 1, true);
    Cell cell = song.GetCell(editor.cursorChannel, index);
    cell.effect = kEffectSetVolume;
    cell.param = 0;
    song.SetCell(editor.cursorChannel, index, cell);
    AdvanceRow(editor.editStep);
    return 0;
}

int PatternEditor::EnterPatternData(int ch) {
    // The cell under the cursor, looked up again after every row move.
    auto here = [this] { return song.CurrentPattern() * Song::kRows + play.currentRow; };
    auto clearNote = [&](bool fresh) {
        history.Cells(song, msg::kStepDelete, editor.cursorChannel, here(), 1, fresh);
        Cell cell = song.GetCell(editor.cursorChannel, here());
        cell.note = 0;
        cell.sample = 0;
        cell.period = 0;
        song.SetCell(editor.cursorChannel, here(), cell);
        AdvanceRow(1);
    };

    if (editor.updateNote > 0 && editor.cursorColumn == 0) {
        history.Cells(song, msg::kStepNote, editor.cursorChannel, here(), 1, true);
        Cell cell = song.GetCell(editor.cursorChannel, here());
        cell.note = editor.updateNote;
        cell.sample = editor.currentSample;
        cell.period = 0;  // a file's own period belonged to the note replaced
        song.SetCell(editor.cursorChannel, here(), cell);
        AdvanceRow(editor.editStep);
    }

    // Delete clears on the press and again while held; a selection, or Ctrl held at its press,
    // takes it for the block.
    const int deleteMods =
        inputDevice->KeyHit(kKeyDelete) > 0 ? inputDevice->HitMods(kKeyDelete) : inputDevice->HeldMods(kKeyDelete);
    if (editor.cursorColumn == 0 && editor.selectionShown == 0 && !(deleteMods & (kModCtrl | kModRightCtrl))) {
        if (inputDevice->KeyHit(kKeyDelete) > 0) {
            editor.repeatCounter = 0;
            clearNote(true);
        }
        if (inputDevice->KeyDown(kKeyDelete) && editor.RepeatDue(kKeyRepeatDelay, kKeyRepeatInterval))
            clearNote(false);
    }

    const int d = HexDigitValue(ch);
    if (d == 0 && ch != '0') return 0;
    Cell cell = song.GetCell(editor.cursorChannel, here());
    switch (editor.cursorColumn) {
        case 24:
            if (ch != '0' && ch != '1') return 0;
            cell.sample = d * 16 + cell.sample % 16;
            break;
        case 32: cell.sample = cell.sample / 16 * 16 + d; break;
        case 40: cell.effect = d; break;
        case 48: cell.param = d * 16 + cell.param % 16; break;
        case 56: cell.param = cell.param / 16 * 16 + d; break;
        default: return 0;
    }
    history.Cells(song, msg::kStepDigit, editor.cursorChannel, here(), 1, true);
    song.SetCell(editor.cursorChannel, here(), cell);
    AdvanceRow(editor.editStep);
    return 0;
}
