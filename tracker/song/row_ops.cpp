// row_ops.cpp: rows of one channel pushed down or pulled up inside one pattern.
#include "tracker/song/row_ops.h"

#include "tracker/song/song.h"

// Shifts one channel's cells within a pattern's block of rows starting at pattern * kRows: insert
// blanks the target row after pushing those below down, delete pulls them up and blanks the last
// row.
void InsertPatternRow(Song& song, int pattern, int channel, int row) {
    if (row < 0 || row >= Song::kRows) return;
    const int base = pattern * Song::kRows;
    // Bottom-up, so each row is copied before being overwritten; the last row's old cell is
    // dropped.
    for (int r = Song::kRows - 1; r > row; --r) song.SetCell(channel, base + r, song.GetCell(channel, base + r - 1));
    song.SetCell(channel, base + row, Cell{0, 0, 0, 0});
}

void DeletePatternRow(Song& song, int pattern, int channel, int row) {
    if (row < 0 || row >= Song::kRows) return;
    const int base = pattern * Song::kRows;
    // Top-down for the same reason, mirroring the insert loop.
    for (int r = row; r < Song::kRows - 1; ++r) song.SetCell(channel, base + r, song.GetCell(channel, base + r + 1));
    song.SetCell(channel, base + Song::kRows - 1, Cell{0, 0, 0, 0});
}
