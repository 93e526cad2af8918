// block_ops.cpp: copying a run of rows of one channel and pasting it elsewhere, and
// transposing one channel of the current pattern by a semitone.
//
// Shift marks (the start where it went down, the end following the cursor while held),
// F7 copies the marked rows of the cursor channel into a 64-cell buffer, F8 pastes the
// buffer at the cursor. Copy and paste use the channel and pattern under the cursor at
// that moment, so blocks move between channels and patterns.
#include "host/app.h"
#include "host/key_codes.h"
#include "tracker/app/editor.h"
#include "tracker/song/messages.h"

int c_Editor::BlockOperations() {
    const int base = CurrentPattern() * kRows;
    if (inputDevice->KeyHit(kKeyShift) > 0) {
        blockMarking = 1;
        blockStartRow = currentRow;
    }
    // The row keys run after this step, so the end catches up one update later.
    if (inputDevice->KeyDown(kKeyShift)) blockEndRow = currentRow;

    // Marked upwards (end above start), the copy is empty and blockLastOffset negative.
    if (inputDevice->KeyHit(kKeyF7) > 0) {
        blockCopyStart = blockStartRow;
        blockLastOffset = blockEndRow - blockStartRow;
        for (int i = 0; i <= blockLastOffset; ++i) {
            const Cell cell = GetCell(cursorChannel, base + blockStartRow + i);
            copyNotes[i] = cell.note;
            copySamples[i] = cell.sample;
            copyEffects[i] = cell.effect;
            copyParams[i] = cell.param;
            copyPeriods[i] = cell.period;
        }
        blockMarking = 0;
        statusText = msg::kBlockCopied;
    }

    // Rows that would lie past row 63 are dropped.
    if (inputDevice->KeyHit(kKeyF8) > 0) {
        const int rows = blockLastOffset + 1 < kRows - currentRow ? blockLastOffset + 1 : kRows - currentRow;
        history.Cells(*this, msg::kStepPaste, cursorChannel, base + currentRow, rows, true);
        for (int i = 0; i <= blockLastOffset && currentRow + i <= 63; ++i)
            SetCell(cursorChannel, base + currentRow + i,
                    {copyNotes[i], copySamples[i], copyEffects[i], copyParams[i], copyPeriods[i]});
        statusText = msg::kBlockPasted;
    }
    return 0;
}

// A note that would leave C-1..B-3 stays where it is: the period table has no entry for it.
int c_Editor::Transpose(int ch) {
    const int step = ch == '+' ? 1 : ch == '-' ? -1 : 0;
    const int base = CurrentPattern() * kRows;
    bool kept = false;
    for (int r = 0; r < kRows; ++r) {
        Cell cell = GetCell(cursorChannel, base + r);
        if (cell.note > 0 && cell.note + step >= 13 && cell.note + step <= 48) {
            if (!kept) history.Cells(*this, msg::kStepTranspose, cursorChannel, base, kRows, true);
            kept = true;
            cell.note += step;
            cell.period = 0;  // from the nearest note: the file's own period goes
            SetCell(cursorChannel, base + r, cell);
        }
    }
    return 0;
}
