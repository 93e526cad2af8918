// pattern_edit.cpp: keys into the pattern at the cursor, in edit mode: the note of this update
// (updateNote: a note key, by its position on the keyboard, at the octave) writes a note with
// the current sample, a typed hexadecimal digit (by its character) writes one digit of the
// sample, effect or parameter, and Delete clears a cell's note and sample.
//
// The cell is row currentRow of the current position's pattern in channel cursorChannel.
// Each write moves one row down, except while recording, when the row belongs to playback.
#include "host/app.h"
#include "host/key_codes.h"
#include "tracker/app/editor.h"
#include "tracker/editor/key_repeat.h"
#include "tracker/song/messages.h"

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
int c_Editor::KeyNote(int key, int octaveOffset) { return key > 0 ? key + 24 + octaveOffset : 0; }

int c_Editor::NoteKey(int code) {
    for (int k = 0; k < 16; ++k)
        if (code == kLowerRow[k]) return k + 1;
    for (int k = 0; k < 12; ++k)
        if (code == kUpperRow[k]) return k + 13;
    return 0;
}

// With Shift or Ctrl held the keys mean something else (a block mark, a shortcut).
int c_Editor::NoteKeyPressed() {
    if (!inputDevice || inputDevice->KeyDown(kKeyShift) || inputDevice->KeyDown(kKeyCtrl)) return 0;
    for (int k = 0; k < inputDevice->hitQueueCount; ++k)
        if (int n = NoteKey(inputDevice->hitQueue[k])) return n;
    return 0;
}

int c_Editor::HexDigitValue(int ch) {
    if (ch >= '1' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return 0;
}

int c_Editor::AdvanceRow() {
    if (recording == 0) currentRow = (currentRow + 1) % 64;
    return 0;
}

int c_Editor::EnterPatternData(int ch) {
    // The cell under the cursor, looked up again after every row move.
    auto here = [this] { return CurrentPattern() * kRows + currentRow; };
    auto clearNote = [&](bool fresh) {
        history.Cells(*this, msg::kStepDelete, cursorChannel, here(), 1, fresh);
        Cell cell = GetCell(cursorChannel, here());
        cell.note = 0;
        cell.sample = 0;
        cell.period = 0;
        SetCell(cursorChannel, here(), cell);
        AdvanceRow();
    };

    if (updateNote > 0 && cursorColumn == 0) {
        history.Cells(*this, msg::kStepNote, cursorChannel, here(), 1, true);
        Cell cell = GetCell(cursorChannel, here());
        cell.note = updateNote;
        cell.sample = currentSample;
        cell.period = 0;  // a file's own period belonged to the note replaced
        SetCell(cursorChannel, here(), cell);
        AdvanceRow();
    }

    // Delete clears on the press and again while held.
    if (cursorColumn == 0) {
        if (inputDevice->KeyHit(kKeyDelete) > 0) {
            repeatCounter = 0;
            clearNote(true);
        }
        if (inputDevice->KeyDown(kKeyDelete) && RepeatDue(kKeyRepeatDelay, kKeyRepeatInterval)) clearNote(false);
    }

    const int d = HexDigitValue(ch);
    if (d == 0 && ch != '0') return 0;
    Cell cell = GetCell(cursorChannel, here());
    switch (cursorColumn) {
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
    history.Cells(*this, msg::kStepDigit, cursorChannel, here(), 1, true);
    SetCell(cursorChannel, here(), cell);
    AdvanceRow();
    return 0;
}
