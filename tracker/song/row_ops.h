// row_ops.h: rows of one channel of a pattern moved as a whole: an empty row put in, pushing
// the rows below it down (the last one falls off), or a row taken out, pulling the rows below
// it up (an empty one comes in at the bottom). Every field of a cell moves with it, a kept
// period included. The caller keeps the history; these only move cells.
#pragma once

struct Song;

// Pattern 0.., channel 0..3, row 0..63; a row outside 0..63 changes nothing.
void InsertPatternRow(Song& song, int pattern, int channel, int row);
void DeletePatternRow(Song& song, int pattern, int channel, int row);
