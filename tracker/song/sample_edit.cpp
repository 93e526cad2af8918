// sample_edit.cpp: the sample editor's operations. Each works on a copy of the slot's bytes
// and puts the new string in whole, after the history has kept the old one: the history
// shares the old string rather than copying it, so an operation and its undo cost one pass
// over the bytes at most.
#include "tracker/song/sample_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tracker/song/history.h"
#include "tracker/song/messages.h"
#include "tracker/song/song.h"

namespace sample_edit {

namespace {

using Units = std::vector<uint16_t>;

// The slot's bytes, exactly sampleLength of them: a short string reads zeros past its end.
Units SlotUnits(const Song& song, int slot) {
    const String& data = song.sampleData[slot];
    const int n = std::max(song.sampleLength[slot], 0);
    Units u(n, 0);
    std::copy(data.Data(), data.Data() + std::min(n, data.Length()), u.begin());
    return u;
}

String ToString(const Units& u) { return String::FromUnits(u.data(), static_cast<int>(u.size())); }

int ClampValue(long v) { return static_cast<int>(std::min<long>(127, std::max<long>(-128, v))); }

// A valid slot with bytes in the span.
bool Workable(const Song& song, int slot, const Span& span) {
    return slot >= 1 && slot <= 31 && !span.Empty() && span.from >= 0 && span.to <= song.sampleLength[slot];
}

// The slot's new bytes in place of the old, as one step; the length follows the bytes (an odd
// count gains a zero byte, as the module writer would add), and the loop is moved by `moveLoop`
// (old position -> new) before the slot rules clamp it.
template <class Move>
int Replace(Song& song, SongHistory& history, int slot, const char* label, Units bytes, Move moveLoop, bool fresh = true) {
    if (bytes.size() & 1) bytes.push_back(0);
    if (bytes.size() > size_t(Song::kMaxSampleBytes)) bytes.resize(Song::kMaxSampleBytes);
    String data = ToString(bytes);
    int& S = song.sampleRepeatStart[slot];
    int& R = song.sampleRepeatLength[slot];
    int start = S, length = R;
    if (R > 2) {
        const int end = moveLoop(S + R, true);
        start = moveLoop(S, false);
        length = end - start;
        if (length <= 2) start = 0, length = 2;
    }
    const int newLength = static_cast<int>(bytes.size());
    if (data == song.sampleData[slot] && newLength == song.sampleLength[slot] && start == S && length == R)
        return kUnchanged;
    history.Slot(song, label, slot, fresh);
    song.sampleData[slot] = data;
    song.sampleLength[slot] = newLength;
    S = start;
    R = length;
    song.ClampLoop(slot);
    return kChanged;
}

int SameLoop(int x, bool) { return x; }

// Every byte of the span through f(value, k, n) -> new value, k the byte's place in the span of n.
template <class F>
int MapSpan(Song& song, SongHistory& history, int slot, Span span, const char* label, F f) {
    if (!Workable(song, slot, span)) return kUnchanged;
    Units u = SlotUnits(song, slot);
    const int n = span.Length();
    for (int k = 0; k < n; ++k) u[span.from + k] = static_cast<uint16_t>(Unit(f(Signed(u[span.from + k]), k, n)));
    return Replace(song, history, slot, label, std::move(u), SameLoop);
}

// Nearest integer of a / b (b > 0), halves away from zero.
long RoundDiv(long a, long b) { return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b)); }

// Every byte of the span through f(value) -> new value, looked up in a table of the 256 answers.
template <class F>
int MapValues(Song& song, SongHistory& history, int slot, Span span, const char* label, F f) {
    if (!Workable(song, slot, span)) return kUnchanged;
    uint16_t table[256];
    for (int unit = 0; unit < 256; ++unit) table[unit] = static_cast<uint16_t>(Unit(f(Signed(unit))));
    Units u = SlotUnits(song, slot);
    for (int k = span.from; k < span.to; ++k) u[k] = table[u[k] & 255];
    return Replace(song, history, slot, label, std::move(u), SameLoop);
}

}  // namespace

int EvenDown(int x) { return x > 0 ? x & ~1 : 0; }

int Snap(int position, int length) {
    if (length < 0) length = 0;
    if (position >= length) return length;
    return EvenDown(position);
}

Span Target(const Song& song, int slot, Span selection) {
    const int L = slot >= 1 && slot <= 31 ? std::max(song.sampleLength[slot], 0) : 0;
    Span s{Snap(selection.from, L), Snap(selection.to, L)};
    if (s.Empty()) return Span{0, L};
    return s;
}

String Copy(const Song& song, int slot, Span span) {
    if (!Workable(song, slot, span)) return String();
    Units u = SlotUnits(song, slot);
    return String::FromUnits(u.data() + span.from, span.Length());
}

int Cut(Song& song, SongHistory& history, int slot, Span span, String* clip) {
    if (!Workable(song, slot, span)) return kUnchanged;
    Units u = SlotUnits(song, slot);
    if (clip) *clip = String::FromUnits(u.data() + span.from, span.Length());
    u.erase(u.begin() + span.from, u.begin() + span.to);
    const int a = span.from, b = span.to, n = span.Length();
    // A loop line inside the cut lands where the cut was; one after it moves back with the bytes.
    auto move = [a, b, n](int x, bool) { return x <= a ? x : x <= b ? a : x - n; };
    return Replace(song, history, slot, msg::kStepCut, std::move(u), move);
}

int Paste(Song& song, SongHistory& history, int slot, int at, const String& clip, int* pasted) {
    if (pasted) *pasted = 0;
    if (slot < 1 || slot > 31) return kUnchanged;
    if (clip.IsEmpty()) return kNoClip;
    Units u = SlotUnits(song, slot);
    const int L = static_cast<int>(u.size());
    at = Snap(at, L);
    const int room = EvenDown(Song::kMaxSampleBytes - L - (L & 1));
    if (room <= 0) return kFull;
    const int n = std::min(clip.Length() + (clip.Length() & 1), room);
    Units in(clip.Data(), clip.Data() + std::min(n, clip.Length()));
    in.resize(n, 0);
    u.insert(u.begin() + at, in.begin(), in.end());
    // Pasted at the loop's start, the loop moves on with its bytes; pasted at its end, it stays.
    auto move = [at, n](int x, bool end) { return x > at || (x == at && !end) ? x + n : x; };
    const int result = Replace(song, history, slot, msg::kStepSamplePaste, std::move(u), move);
    if (result != kChanged) return result;
    if (pasted) *pasted = n;
    return n < clip.Length() ? kPasteCut : kChanged;
}

int Crop(Song& song, SongHistory& history, int slot, Span span) {
    if (!Workable(song, slot, span)) return kUnchanged;
    Units u = SlotUnits(song, slot);
    Units kept(u.begin() + span.from, u.begin() + span.to);
    const int a = span.from, b = span.to;
    auto move = [a, b](int x, bool) { return std::min(std::max(x, a), b) - a; };
    return Replace(song, history, slot, msg::kStepCrop, std::move(kept), move);
}

int Silence(Song& song, SongHistory& history, int slot, Span span) {
    return MapValues(song, history, slot, span, msg::kStepSilence, [](int) { return 0; });
}

int Reverse(Song& song, SongHistory& history, int slot, Span span) {
    if (!Workable(song, slot, span)) return kUnchanged;
    Units u = SlotUnits(song, slot);
    std::reverse(u.begin() + span.from, u.begin() + span.to);
    return Replace(song, history, slot, msg::kStepReverse, std::move(u), SameLoop);
}

int Amplify(Song& song, SongHistory& history, int slot, Span span, int percent) {
    if (percent < 0) percent = 0;
    return MapValues(song, history, slot, span, msg::kStepAmplify,
                     [percent](int v) { return ClampValue(RoundDiv(long(v) * percent, 100)); });
}

int Normalise(Song& song, SongHistory& history, int slot, Span span) {
    if (!Workable(song, slot, span)) return kUnchanged;
    const String& data = song.sampleData[slot];
    int high = 0, low = 0;  // the loudest values above and below the centre
    for (int k = span.from; k < span.to && k < data.Length(); ++k) {
        const int v = Signed(data[k]);
        high = std::max(high, v);
        low = std::min(low, v);
    }
    if (high == 0 && low == 0) return kUnchanged;
    // The smaller of the gains that bring either extreme to full scale, as a fraction num/den.
    long num = 128, den = -low;
    if (high > 0 && (low == 0 || 127L * -low < 128L * high)) num = 127, den = high;
    return MapValues(song, history, slot, span, msg::kStepNormalise,
                     [num, den](int v) { return ClampValue(RoundDiv(long(v) * num, den)); });
}

int FadeIn(Song& song, SongHistory& history, int slot, Span span) {
    return MapSpan(song, history, slot, span, msg::kStepFadeIn,
                   [](int v, int k, int n) { return ClampValue(RoundDiv(long(v) * k, n)); });
}

int FadeOut(Song& song, SongHistory& history, int slot, Span span) {
    return MapSpan(song, history, slot, span, msg::kStepFadeOut,
                   [](int v, int k, int n) { return ClampValue(RoundDiv(long(v) * (n - 1 - k), n)); });
}

int Draw(Song& song, SongHistory& history, int slot, int fromByte, int fromValue, int toByte, int toValue) {
    if (slot < 1 || slot > 31 || song.sampleLength[slot] <= 0) return kUnchanged;
    const int L = song.sampleLength[slot];
    if (fromByte > toByte) std::swap(fromByte, toByte), std::swap(fromValue, toValue);
    fromValue = ClampValue(fromValue);
    toValue = ClampValue(toValue);
    Units u = SlotUnits(song, slot);
    const int span = toByte - fromByte;
    for (int x = std::max(fromByte, 0); x <= toByte && x < L; ++x) {
        const long v = span == 0 ? toValue : fromValue + RoundDiv(long(toValue - fromValue) * (x - fromByte), span);
        u[x] = static_cast<uint16_t>(Unit(static_cast<int>(v)));
    }
    return Replace(song, history, slot, msg::kStepDraw, std::move(u), SameLoop, false);
}

namespace {

// The slot's loop set to start and length as they are, or left as it was: one step.
int PutLoop(Song& song, SongHistory& history, int slot, int start, int length, bool fresh) {
    if (length <= 2) start = 0, length = 2;
    if (start == song.sampleRepeatStart[slot] && length == song.sampleRepeatLength[slot]) return kUnchanged;
    history.Slot(song, msg::kStepLoop, slot, fresh);
    song.sampleRepeatStart[slot] = start;
    song.sampleRepeatLength[slot] = length;
    song.ClampLoop(slot);
    return kChanged;
}

}  // namespace

int SetLoop(Song& song, SongHistory& history, int slot, Span span) {
    if (slot < 1 || slot > 31 || song.sampleLength[slot] <= 0) return kUnchanged;
    const int L = song.sampleLength[slot];
    span = Span{Snap(span.from, L), Snap(span.to, L)};
    return PutLoop(song, history, slot, span.from, span.Length(), true);
}

int MoveLoopEdge(Song& song, SongHistory& history, int slot, int edge, int position) {
    if (slot < 1 || slot > 31 || song.sampleLength[slot] <= 0) return kUnchanged;
    const int L = song.sampleLength[slot];
    const int S = song.sampleRepeatStart[slot], E = S + song.sampleRepeatLength[slot];
    position = Snap(position, L);
    if (song.sampleRepeatLength[slot] <= 2) return kUnchanged;  // no loop: no lines to drag
    if (edge == 0) {
        const int start = std::max(0, std::min(position, E - 4));
        return PutLoop(song, history, slot, start, E - start, false);
    }
    const int end = std::max(position, S + 4);
    return PutLoop(song, history, slot, S, end - S, false);
}

}  // namespace sample_edit
