// pattern_ops.cpp: blocks, whole patterns, interpolation and transposition over the song.
#include "tracker/editor/pattern_ops.h"

#include <algorithm>

#include "tracker/song/mod_effects.h"

namespace blocks {

namespace {

const int kRows = Song::kRows;
const int kOrderEntries = 128;  // the order table a module holds
// ClonePattern refuses once songLength reaches this, so cloning never makes the song longer than
// 127 positions.
const int kMostPositions = 127;

// Each channel's track holds patterns back to back, so row r of pattern p is cell Base(p) + r.
int Base(int pattern) { return pattern * kRows; }

// Records gathered into one fresh step: the first one seals whatever came before.
struct StepRecorder {
    Song& song;
    SongHistory& history;
    const char* label;
    bool first = true;
    // An empty range is skipped so that it does not use up `first`. Every later record joins the
    // step the first one opened, and one undo reverts the whole operation.
    void Keep(int channel, int index, int count) {
        if (count <= 0) return;
        history.Cells(song, label, channel, index, count, first);
        first = false;
    }
};

// Field f of channel c is column c * kFields + f of an Area or Clipboard: 0 note, 1 sample, 2
// effect, 3 or more param.
int Field(const Cell& c, int f) {
    switch (f) {
        case 0: return c.note;
        case 1: return c.sample;
        case 2: return c.effect;
        default: return c.param;
    }
}

void SetField(Cell& c, const Cell& from, int f) {
    switch (f) {
        case 0:
            c.note = from.note;
            c.period = from.period;  // a kept period belongs to its note
            break;
        case 1: c.sample = from.sample; break;
        case 2: c.effect = from.effect; break;
        default: c.param = from.param; break;
    }
}

// The effect and its parameter are one command: either field is empty only when both are.
bool FieldEmpty(const Cell& c, int f) {
    // A mixing paste therefore fills neither half of a command while the other half is set.
    if (f >= 2) return c.effect == 0 && c.param == 0;
    return Field(c, f) == 0;
}

// A cell that holds only a period still counts as used, so a pattern containing one is not taken
// as free.
bool EmptyCell(const Cell& c) { return c.note == 0 && c.sample == 0 && c.effect == 0 && c.param == 0 && c.period == 0; }

// a .. b in n steps, the value at step i rounded to the nearest whole number.
int Lerp(int a, int b, int i, int n) {
    const int twice = 2 * (a * (n - i) + b * i);
    // Example: a 0, b 10, i 1, n 4 gives twice 20 and (20 + 4) / 8 = 3; the half rounds up.
    // Negative values are rounded as their magnitudes, so halves go away from zero on both sides.
    return twice >= 0 ? (twice + n) / (2 * n) : -((-twice + n) / (2 * n));
}

// Effects whose parameter holds two values, one per hexadecimal digit.
bool TwoDigitValues(int effect) {
    // These are interpolated one hexadecimal digit at a time, so a carry in one digit never spills
    // into the other.
    return effect == kEffectArpeggio || effect == kEffectVibrato || effect == kEffectPortaVolume ||
           effect == kEffectVibratoVolume || effect == kEffectTremolo || effect == kEffectVolumeSlide;
}

}  // namespace

Area WholePattern() { return {0, kRows - 1, 0, kColumns - 1}; }

int FieldOfCursorColumn(int cursorColumn) {
    // Cursor columns 24 and 32 are the sample's digits, 40 is the effect and 48 and 56 are the
    // parameter's digits. Anything at or below 0 counts as the note.
    if (cursorColumn <= 0) return 0;
    if (cursorColumn <= 32) return 1;
    if (cursorColumn <= 40) return 2;
    return 3;
}

int CursorFieldColumn(int cursorX, int cursorColumn) {
    // Example: cursorX 150 is channel 2, and cursorColumn 48 is the param field, giving column 2 *
    // kFields + 3.
    return std::clamp(cursorX / 72, 0, 3) * kFields + FieldOfCursorColumn(cursorColumn);
}

Area SelectionArea(const EditorState& ed) {
    if (ed.selectionShown == 0) return {};
    // The anchor and end may lie in any direction from each other; the area is normalised so top
    // <= bottom and left <= right.
    return {std::min(ed.selectionAnchorRow, ed.selectionEndRow), std::max(ed.selectionAnchorRow, ed.selectionEndRow),
            std::min(ed.selectionAnchorColumn, ed.selectionEndColumn),
            std::max(ed.selectionAnchorColumn, ed.selectionEndColumn)};
}

void SelectArea(EditorState& ed, int anchorRow, int anchorColumn, int endRow, int endColumn) {
    ed.selectionShown = 1;
    ed.selectionAnchorRow = std::clamp(anchorRow, 0, kRows - 1);
    ed.selectionAnchorColumn = std::clamp(anchorColumn, 0, kColumns - 1);
    ed.selectionEndRow = std::clamp(endRow, 0, kRows - 1);
    ed.selectionEndColumn = std::clamp(endColumn, 0, kColumns - 1);
}

void GrowSelection(EditorState& ed, int fromRow, int fromColumn, int row, int column) {
    // If the selection's end is where the cursor stood before the move, the selection keeps its
    // anchor and the end follows the cursor. Otherwise a new selection is anchored at the old
    // place.
    const bool atCorner = ed.selectionShown == 1 && ed.selectionEndRow == fromRow && ed.selectionEndColumn == fromColumn;
    if (atCorner) SelectArea(ed, ed.selectionAnchorRow, ed.selectionAnchorColumn, row, column);
    else SelectArea(ed, fromRow, fromColumn, row, column);
}

void DropSelection(EditorState& ed) { ed.selectionShown = 0; }

void Copy(const Song& song, int pattern, const Area& area, Clipboard& clip) {
    if (area.Empty()) return;
    // Every cell of each channel the area touches is stored whole. Paste later writes only the
    // fields inside firstColumn .. firstColumn + columns - 1.
    clip.rows = area.bottom - area.top + 1;
    clip.firstColumn = area.left;
    clip.columns = area.right - area.left + 1;
    const int channels = clip.Channels();
    clip.cells.assign(size_t(clip.rows) * channels, Cell{0, 0, 0, 0});
    for (int i = 0; i < clip.rows; ++i)
        for (int k = 0; k < channels; ++k)
            clip.cells[size_t(i) * channels + k] = song.GetCell(area.FirstChannel() + k, Base(pattern) + area.top + i);
}

int Paste(Song& song, SongHistory& history, const char* label, int pattern, int row, int channel,
          const Clipboard& clip, bool mix) {
    if (clip.rows <= 0) return 0;
    StepRecorder keep{song, history, label};
    const int channels = clip.Channels();
    const int firstChannel = clip.firstColumn / kFields;
    // Rows past the pattern's end are dropped: a paste of 8 rows at row 60 writes 4 rows when
    // kRows is 64.
    const int rows = std::min(clip.rows, kRows - row);
    int written = 0;
    // Channels that would land past channel 3 are dropped.
    for (int k = 0; k < channels && channel + k < 4; ++k) {
        const int target = channel + k;
        keep.Keep(target, Base(pattern) + row, rows);
        for (int i = 0; i < rows; ++i) {
            const Cell& from = clip.cells[size_t(i) * channels + k];
            Cell cell = song.GetCell(target, Base(pattern) + row + i);
            const Cell before = cell;
            for (int f = 0; f < kFields; ++f) {
                // Columns are counted in the clipboard's own channels, so the copied fields keep
                // their place. For example, sample and effect copied from channel 1 fill the
                // sample and effect of whichever channel they land in.
                const int column = (firstChannel + k) * kFields + f;
                if (column < clip.firstColumn || column >= clip.firstColumn + clip.columns) continue;
                // This tests the cell as it was before this paste. A note written by field 0
                // therefore does not block field 1.
                if (mix && !FieldEmpty(before, f)) continue;
                SetField(cell, from, f);
                written += 1;
            }
            song.SetCell(target, Base(pattern) + row + i, cell);
        }
    }
    return written;
}

int Clear(Song& song, SongHistory& history, const char* label, int pattern, const Area& area) {
    if (area.Empty()) return 0;
    StepRecorder keep{song, history, label};
    const Cell empty{0, 0, 0, 0};
    int cleared = 0;
    for (int c = area.FirstChannel(); c <= area.LastChannel(); ++c) {
        keep.Keep(c, Base(pattern) + area.top, area.bottom - area.top + 1);
        for (int r = area.top; r <= area.bottom; ++r) {
            Cell cell = song.GetCell(c, Base(pattern) + r);
            for (int f = 0; f < kFields; ++f)
                if (area.Holds(r, c * kFields + f)) SetField(cell, empty, f), cleared += 1;
            song.SetCell(c, Base(pattern) + r, cell);
        }
    }
    return cleared;
}

void CopyPattern(const Song& song, int pattern, std::vector<Cell>& copy) {
    // The copy is channel-major: channel c's rows start at c * kRows. PastePattern reads it in the
    // same layout and refuses any other size.
    copy.resize(4 * kRows);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < kRows; ++r) copy[size_t(c) * kRows + r] = song.GetCell(c, Base(pattern) + r);
}

void PastePattern(Song& song, SongHistory& history, const char* label, int pattern, const std::vector<Cell>& copy) {
    if (copy.size() != size_t(4 * kRows)) return;
    StepRecorder keep{song, history, label};
    for (int c = 0; c < 4; ++c) {
        keep.Keep(c, Base(pattern), kRows);
        for (int r = 0; r < kRows; ++r) song.SetCell(c, Base(pattern) + r, copy[size_t(c) * kRows + r]);
    }
}

int LowestUnusedPattern(const Song& song) {
    bool named[kMostPatterns] = {};
    const int entries = std::min(kOrderEntries, song.orderList.Length());
    // Every order entry counts, including entries past songLength, so a pattern still named there
    // is never handed out.
    for (int k = 0; k < entries; ++k)
        if (song.orderList[k] >= 0 && song.orderList[k] < kMostPatterns) named[song.orderList[k]] = true;
    for (int p = 0; p < kMostPatterns; ++p) {
        if (named[p]) continue;
        bool empty = true;
        for (int c = 0; c < 4 && empty; ++c)
            for (int r = 0; r < kRows && empty; ++r) empty = EmptyCell(song.GetCell(c, Base(p) + r));
        if (empty) return p;
    }
    return kNoFreePattern;
}

int ClonePattern(Song& song, SongHistory& history, const char* label) {
    if (song.songLength >= kMostPositions) return kSongFull;
    const int copy = LowestUnusedPattern(song);
    if (copy < 0) return kNoFreePattern;
    const int from = song.CurrentPattern();
    // The new position follows the current one, capped at songLength. Example: position 3 in a
    // 10-long song gives 4.
    const int at = std::min(song.songPosition + 1, song.songLength);
    const int entries = std::min(kOrderEntries, song.orderList.Length());
    StepRecorder keep{song, history, label};
    for (int c = 0; c < 4; ++c) keep.Keep(c, Base(copy), kRows);
    // The undo records for the copy's cells and for the order entries from `at` on are taken
    // before anything changes.
    history.Order(song, label, at, entries - at);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < kRows; ++r) song.SetCell(c, Base(copy) + r, song.GetCell(c, Base(from) + r));
    // Entries shift right from `at`, and the last entry of the table is overwritten.
    for (int k = entries - 1; k > at; --k) song.orderList[k] = song.orderList[k - 1];
    song.orderList[at] = copy;
    song.songLength += 1;
    return at;
}

int Interpolate(Song& song, SongHistory& history, const char* label, int pattern, const Area& area) {
    if (area.Empty()) return 0;
    StepRecorder keep{song, history, label};
    // n is the distance between the end rows. Below 2 there is no row between them, and the loop
    // does nothing.
    const int n = area.bottom - area.top;
    int filled = 0;
    for (int c = area.FirstChannel(); c <= area.LastChannel() && n >= 2; ++c) {
        const Cell a = song.GetCell(c, Base(pattern) + area.top);
        const Cell b = song.GetCell(c, Base(pattern) + area.bottom);
        // Both end rows need a command with the same effect; otherwise the channel is left
        // untouched.
        if (FieldEmpty(a, 2) || FieldEmpty(b, 2) || a.effect != b.effect) continue;
        const bool extended = a.effect == kEffectExtended;
        // The high digit selects the extended command, so only its low digit is interpolated.
        if (extended && (a.param >> 4) != (b.param >> 4)) continue;  // another kind of extended effect
        keep.Keep(c, Base(pattern) + area.top + 1, n - 1);
        for (int i = 1; i < n; ++i) {
            Cell cell = song.GetCell(c, Base(pattern) + area.top + i);
            cell.effect = a.effect;
            if (extended)
                cell.param = (a.param & 0xF0) | Lerp(a.param & 15, b.param & 15, i, n);
            else if (TwoDigitValues(a.effect))
                cell.param = Lerp(a.param >> 4, b.param >> 4, i, n) << 4 | Lerp(a.param & 15, b.param & 15, i, n);
            else
                cell.param = Lerp(a.param, b.param, i, n);
            song.SetCell(c, Base(pattern) + area.top + i, cell);
        }
        filled += 1;
    }
    return filled;
}

TransposeCount Transpose(Song& song, SongHistory& history, const char* label, const std::vector<int>& patterns,
                         const Area& area, int semitones, int sample) {
    TransposeCount count;
    if (area.Empty() || semitones == 0) return count;
    StepRecorder keep{song, history, label};
    for (int p : patterns) {
        for (int c = area.FirstChannel(); c <= area.LastChannel(); ++c) {
            // A channel takes part only if its note column lies in the area's columns.
            if (!area.Holds(area.top, c * kFields)) continue;  // the channel's notes are not in the area
            // Only the rows from the first note that moves to the last are kept for undo.
            int first = -1, last = -1;
            for (int r = area.top; r <= area.bottom; ++r) {
                const Cell cell = song.GetCell(c, Base(p) + r);
                // With sample > 0, only notes played with that sample move.
                if (cell.note <= 0 || (sample > 0 && cell.sample != sample)) continue;
                const int to = cell.note + semitones;
                // Notes whose target would leave the song's note range stay where they are and are
                // counted, not clamped.
                if (to < Song::kLowestNote || to > Song::kHighestNote) {
                    count.stayed += 1;
                    continue;
                }
                if (first < 0) first = r;
                last = r;
            }
            if (first < 0) continue;
            // This first pass found the first and last moving rows, so only that span is recorded.
            // The second pass applies the same tests, so it moves exactly the notes the first pass
            // counted.
            keep.Keep(c, Base(p) + first, last - first + 1);
            for (int r = first; r <= last; ++r) {
                Cell cell = song.GetCell(c, Base(p) + r);
                if (cell.note <= 0 || (sample > 0 && cell.sample != sample)) continue;
                const int to = cell.note + semitones;
                if (to < Song::kLowestNote || to > Song::kHighestNote) continue;
                cell.note = to;
                cell.period = 0;  // from the nearest note: the file's own period goes
                song.SetCell(c, Base(p) + r, cell);
                count.moved += 1;
            }
        }
    }
    return count;
}

std::vector<int> SongPatterns(const Song& song) {
    std::vector<int> patterns;
    // Only positions inside songLength count.
    const int positions = std::min(song.songLength, song.orderList.Length());
    for (int k = 0; k < positions; ++k) {
        const int p = song.orderList[k];
        // Pattern numbers whose rows would lie outside the track are skipped. Each pattern is
        // listed once, in order of its first appearance.
        if (p < 0 || Base(p + 1) > Song::kTrackCells) continue;
        if (std::find(patterns.begin(), patterns.end(), p) == patterns.end()) patterns.push_back(p);
    }
    return patterns;
}

}  // namespace blocks
