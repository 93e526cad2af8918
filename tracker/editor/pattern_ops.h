// pattern_ops.h: the editor's operations on many cells at once, over the song and the editor
// state alone (no drawing, no keys, no window): the selection rectangle, cut, copy, paste and
// mix-paste through the clipboard, clearing, whole patterns (copy, paste, clear, clone),
// interpolation and transposition.
//
// A selection is a rectangle of rows 0..63 and field columns 0..15 (channel * 4 + field: 0 note,
// 1 sample, 2 effect, 3 parameter). Every operation that writes is one undo step: its first
// record seals the step before, the rest join it under the same label, and only the runs of
// cells it is about to write are kept.
#pragma once

#include <vector>

#include "tracker/editor/editor_state.h"
#include "tracker/song/history.h"
#include "tracker/song/song.h"

namespace blocks {

constexpr int kFields = 4;    // note, sample, effect, parameter
constexpr int kColumns = 16;  // field columns of a pattern
constexpr int kMostPatterns = 100;  // pattern numbers the editor gives out: 0..99

struct Area {
    int top = 0, bottom = -1;  // rows, inclusive
    int left = 0, right = -1;  // field columns, inclusive
    bool Empty() const { return bottom < top || right < left; }
    bool Holds(int row, int column) const { return top <= row && row <= bottom && left <= column && column <= right; }
    int FirstChannel() const { return left / kFields; }
    int LastChannel() const { return right / kFields; }
};

Area WholePattern();
int FieldOfCursorColumn(int cursorColumn);  // cursor offsets 0, 24/32, 40, 48/56 -> 0..3
int CursorFieldColumn(int cursorX, int cursorColumn);  // from cursorX, so a move made this update counts

// >> The selection
Area SelectionArea(const EditorState& ed);  // empty when none is shown
// The cursor moved from (fromRow, fromColumn) to (row, column) with the selection key held: the
// rectangle grows to the new place, starting at the old one when the cursor was not at the
// selection's moving corner (or none was shown).
void GrowSelection(EditorState& ed, int fromRow, int fromColumn, int row, int column);
void SelectArea(EditorState& ed, int anchorRow, int anchorColumn, int endRow, int endColumn);
void DropSelection(EditorState& ed);

// >> Blocks. `pattern` is a pattern number; `label` names the undo step.
void Copy(const Song& song, int pattern, const Area& area, Clipboard& clip);
// The clipboard with its top-left cell at `row` of `channel`, every field in a field of its kind;
// rows past 63 and channels past 4 are dropped. Mixing writes only the fields that are empty.
// The number of fields written.
int Paste(Song& song, SongHistory& history, const char* label, int pattern, int row, int channel,
          const Clipboard& clip, bool mix);
int Clear(Song& song, SongHistory& history, const char* label, int pattern, const Area& area);

// >> Whole patterns
void CopyPattern(const Song& song, int pattern, std::vector<Cell>& copy);
void PastePattern(Song& song, SongHistory& history, const char* label, int pattern, const std::vector<Cell>& copy);
// The lowest pattern number no song position names and no cell uses; -1 when all are taken.
int LowestUnusedPattern(const Song& song);
constexpr int kNoFreePattern = -1, kSongFull = -2;
// The pattern at songPosition copied to the lowest unused number, which is inserted at the next
// position: that position, or kNoFreePattern / kSongFull with nothing changed.
int ClonePattern(Song& song, SongHistory& history, const char* label);

// >> Interpolation: in each channel of the area, the parameter of the rows between the first and
// the last filled linearly when both carry the same effect (a parameter that holds two values,
// one per digit, is filled digit by digit; an extended effect keeps its kind). The number of
// channels filled.
int Interpolate(Song& song, SongHistory& history, const char* label, int pattern, const Area& area);

// >> Transposition by `semitones` of the notes in `area` of each listed pattern; with
// `sample` above 0 only the notes played with that sample. Notes that would leave C-1..B-3 stay.
struct TransposeCount {
    int moved = 0;
    int stayed = 0;
};
TransposeCount Transpose(Song& song, SongHistory& history, const char* label, const std::vector<int>& patterns,
                         const Area& area, int semitones, int sample);
std::vector<int> SongPatterns(const Song& song);  // each pattern the song's positions name, once

}  // namespace blocks
