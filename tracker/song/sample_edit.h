// sample_edit.h: the sample editor's operations on one slot's bytes: cut, copy, paste, crop,
// silence, reverse, amplify, normalise, fades, the pencil and the loop.
//
// Each one that changes the slot records it in the song's history first, as one step of its
// own (a pencil stroke or a dragged loop line: one step until the history is sealed), and
// leaves the slot as the song's slot rules want it: an even length of at most Song::kMaxSampleBytes
// bytes, and a loop inside the sample (Song::ClampLoop). Nothing here builds sounds or the
// module image; the application does that after an operation that changed the slot.
//
// Positions and lengths are even: the MOD format stores words, and what the editor shows
// must be what a saved song gives back. A sample of odd length (from a WAV or the length
// arrows) gains one zero byte when an operation changes its length, as the module writer
// would give it anyway.
#pragma once

#include "runtime/string.h"
#include "tracker/song/song.h"

class SongHistory;

namespace sample_edit {

// Bytes [from, to) of a slot; empty when to <= from.
struct Span {
    int from = 0;
    int to = 0;
    int Length() const { return to > from ? to - from : 0; }
    bool Empty() const { return to <= from; }
};

// What an operation did.
enum Outcome {
    kChanged = 0,     // the slot changed: one undo step, sounds to build again
    kUnchanged = 1,   // nothing to do (empty slot or range, a normalised sample, a loop as it was)
    kPasteCut = 2,    // pasted, but only the part that fits under Song::kMaxSampleBytes
    kFull = 3,        // nothing pasted: the sample is already Song::kMaxSampleBytes long
    kNoClip = 4,      // nothing pasted: the clipboard is empty
};

// x rounded down to an even number, never below 0.
int EvenDown(int x);
// A position in a sample of `length` bytes: even, within 0..length (an odd length's end counts).
int Snap(int position, int length);
// The range an operation works on: the selection snapped into the slot, or the whole sample
// when the selection is empty.
Span Target(const Song& song, int slot, Span selection);

// Signed value -128..127 of a sample byte (a unit 0..255, two's complement) and back.
inline int Signed(int unit) { return (unit & 255) < 128 ? (unit & 255) : (unit & 255) - 256; }
inline int Unit(int value) { return value & 255; }

// The operations: slot 1..31, span as Target gives it.
String Copy(const Song& song, int slot, Span span);
int Cut(Song& song, SongHistory& history, int slot, Span span, String* clip);
// Inserts the clip at `at` (snapped); *pasted, when given, says how many bytes went in.
int Paste(Song& song, SongHistory& history, int slot, int at, const String& clip, int* pasted = nullptr);
int Crop(Song& song, SongHistory& history, int slot, Span span);  // keeps only the span
int Silence(Song& song, SongHistory& history, int slot, Span span);
int Reverse(Song& song, SongHistory& history, int slot, Span span);
int Amplify(Song& song, SongHistory& history, int slot, Span span, int percent);  // clipped at the extremes
int Normalise(Song& song, SongHistory& history, int slot, Span span);  // the loudest byte to full scale
int FadeIn(Song& song, SongHistory& history, int slot, Span span);     // from silence up to the span's end
int FadeOut(Song& song, SongHistory& history, int slot, Span span);    // down to silence at the span's end
// The pencil: bytes fromByte..toByte (either order, both included, within the sample) on the
// straight line between the two values (-128..127). A stroke's calls join one step until the
// history is sealed.
int Draw(Song& song, SongHistory& history, int slot, int fromByte, int fromValue, int toByte, int toValue);
// The loop over the span (loop = selection); a span of 2 bytes or fewer means no loop.
int SetLoop(Song& song, SongHistory& history, int slot, Span span);
// One loop line dragged to `position` (snapped): edge 0 the start, 1 the end. The other line
// stays; a line dragged onto or past the other one stops 4 bytes from it (2 bytes are no
// loop). One step until sealed.
int MoveLoopEdge(Song& song, SongHistory& history, int slot, int edge, int position);

}  // namespace sample_edit
