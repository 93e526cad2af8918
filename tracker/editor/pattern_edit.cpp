// pattern_edit.cpp: typed characters into the pattern at the cursor, in edit mode: a note
// key writes a note with the current sample, a hexadecimal digit writes one digit of the
// sample, effect or parameter, and Delete clears a cell's note and sample.
//
// The cell is row currentRow of the current position's pattern in channel cursorChannel.
// Each write moves one row down, except while recording, when the row belongs to playback.
#include "host/app.h"
#include "host/key_codes.h"
#include "tracker/editor/key_repeat.h"
#include "tracker/song/my_app.h"

namespace {

// Two keyboard rows of a German layout, two overlapping octaves; the lower runs on into the
// upper. Index + 1 is the key number. Compared exactly: "Y" is no note.
const int kLowerRow[16] = {'y', 's', 'x', 'd', 'c', 'v', 'g', 'b', 'h', 'n', 'j', 'm', ',', 'l', '.', 246 /* ö */};
const int kUpperRow[12] = {'q', '2', 'w', '3', 'e', 'r', '5', 't', '6', 'z', '7', 'u'};

}  // namespace

int c_MyApp::NoteKey(int ch) {
    for (int k = 0; k < 16; ++k)
        if (ch == kLowerRow[k]) return k + 1;
    for (int k = 0; k < 12; ++k)
        if (ch == kUpperRow[k]) return k + 13;
    return 0;
}

int c_MyApp::HexDigitValue(int ch) {
    if (ch >= '1' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return 0;
}

int c_MyApp::AdvanceRow() {
    if (recording == 0) currentRow = (currentRow + 1) % 64;
    return 0;
}

int c_MyApp::EnterPatternData(int ch) {
    // The cell under the cursor, looked up again after every row move.
    auto here = [this] { return orderList[songPosition] * kRows + currentRow; };
    auto clearNote = [&] {
        Cell cell = GetCell(cursorChannel, here());
        cell.note = 0;
        cell.sample = 0;
        SetCell(cursorChannel, here(), cell);
        AdvanceRow();
    };

    if (NoteKey(ch) > 0 && cursorColumn == 0) {
        Cell cell = GetCell(cursorChannel, here());
        cell.note = NoteKey(ch) + 24 + octaveOffset;
        cell.sample = currentSample;
        SetCell(cursorChannel, here(), cell);
        AdvanceRow();
    }

    // Delete clears on the press and again while held.
    if (cursorColumn == 0) {
        if (inputDevice->KeyHit(kKeyDelete) > 0) {
            repeatCounter = 0;
            clearNote();
        }
        if (inputDevice->KeyDown(kKeyDelete) && RepeatDue(kKeyRepeatDelay, kKeyRepeatInterval)) clearNote();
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
    SetCell(cursorChannel, here(), cell);
    AdvanceRow();
    return 0;
}
