// The sample editor's operations on a small slot made in code: each one's bytes, length and
// loop afterwards, its undo back to the identical slot and its redo; the length limit; the
// snapping of ranges; and the view's arithmetic from pointer to byte.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/tracker/song/kept_song.h"
#include "tracker/song/history.h"
#include "tracker/song/messages.h"
#include "tracker/song/sample_edit.h"
#include "tracker/view/sample_editor_state.h"
#include "tracker/song/song.h"

namespace se = sample_edit;

namespace {

// Each se operation takes the song and its history as separate arguments. Bundling them lets every
// case call op(a) and then undo and redo through a.history on the same object.
struct SongWithHistory : Song {
    SongHistory history;
};

const int kSlot = 5;

// Signed values -> a slot's bytes.
String Bytes(const std::vector<int>& values) {
    // Only the low eight bits of each value are kept, so -1 is stored as 255 and -128 as 128.
    std::vector<uint16_t> u;
    for (int v : values) u.push_back(static_cast<uint16_t>(v & 255));
    return String::FromUnits(u.data(), static_cast<int>(u.size()));
}

std::vector<int> Values(const String& s) {
    std::vector<int> v;
    // se::Signed reads each stored unit back as a signed value, so expected vectors are written in
    // the same signed terms Bytes was given.
    for (int k = 0; k < s.Length(); ++k) v.push_back(se::Signed(s[k]));
    return v;
}

// 0, 10, 20, ... 150: sixteen bytes, each telling where it came from.
std::vector<int> Ramp() {
    std::vector<int> v;
    // From k = 13 on, k * 10 would pass 127, so the ramp turns to 127 - k: 114, 113, 112. Every
    // byte stays distinct and inside a signed byte.
    for (int k = 0; k < 16; ++k) v.push_back(k * 10 > 127 ? 127 - k : k * 10);
    return v;
}

SongWithHistory& SongWith(const std::vector<int>& values, int loopStart, int loopLength) {
    // The history is cleared so each case starts with no steps. Volume 40 and finetune 3 are set
    // so every case can check that no operation touched them.
    SongWithHistory& a = EmptySong<SongWithHistory>();
    a.history.Clear();
    a.sampleData[kSlot] = Bytes(values);
    a.sampleLength[kSlot] = static_cast<int>(values.size());
    a.sampleRepeatStart[kSlot] = loopStart;
    a.sampleRepeatLength[kSlot] = loopLength;
    a.sampleVolume[kSlot] = 40;
    a.sampleFinetune[kSlot] = 3;
    return a;
}

// A snapshot of everything an operation may change, compared whole so that undo must restore the
// loop, volume and finetune as well as the bytes.
struct Slot {
    std::vector<int> values;
    int length, start, loop, volume, finetune;
    bool operator==(const Slot& o) const {
        return values == o.values && length == o.length && start == o.start && loop == o.loop && volume == o.volume &&
               finetune == o.finetune;
    }
};

// Lets gtest print a Slot when an equality fails; volume and finetune are left out of the text.
std::ostream& operator<<(std::ostream& out, const Slot& s) {
    out << "[";
    for (int v : s.values) out << v << " ";
    return out << "] length " << s.length << " loop " << s.start << "+" << s.loop;
}

Slot SlotOf(const Song& a) {
    return {Values(a.sampleData[kSlot]), a.sampleLength[kSlot], a.sampleRepeatStart[kSlot],
            a.sampleRepeatLength[kSlot], a.sampleVolume[kSlot], a.sampleFinetune[kSlot]};
}

using Op = std::function<int(SongWithHistory&)>;

// A null label marks an operation expected to return kUnchanged and record no step.
struct Case {
    const char* name;
    std::vector<int> values;
    int loopStart, loopLength;
    Op op;
    int outcome;
    std::vector<int> expected;
    int expectedStart, expectedLoop;
    const char* label;  // the undo step's name
};

// Spans are half-open: S(2, 6) covers bytes 2 to 5, as the first cut below removes 20, 30, 40 and
// 50.
se::Span S(int from, int to) { return se::Span{from, to}; }

}  // namespace

TEST(SampleEdit, EachOperationGivesItsBytesAndLoopAndUndoesToTheIdenticalSlot) {
    // In the loop-edge cases, edge 0 is the start and edge 1 the end. The loop from 4 to 12 with
    // its start dragged to 15 keeps its end at 12, and its start stops at 8. An end dragged to 9
    // becomes 8. SetLoop on 3..11 snaps to 2..10, giving 2 + 8.
    const std::vector<int> r = Ramp();  // 0 10 20 30 40 50 60 70 80 90 100 110 120 114 113 112
    // For the level cases: 150 % of 100 is 150, held at 127, and of -100 is -150, held at -128.
    // Normalising {64, -32, 16, 0} scales by 127 / 64, so -32 becomes -63.5, given as -64, and 16
    // becomes 31.75, given as 32. Fades scale by a quarter per byte, and the pencil's endpoints
    // may be given right to left.
    const std::vector<int> wave = {100, -100, 50, -50, 20, -20, 0, 8};
    // In the cut cases, a loop at 4 of length 10 spans bytes 4 to 13; cutting 6 to 10 takes 4 of
    // them, leaving length 6. A loop at 4 of length 8 cut from 2 to 6 has its start pulled to 2
    // and its end moved from 12 to 8, giving 2 + 6. A paste at byte 9 lands before byte 8, and its
    // 3-byte clip is padded to 4.
    const Case cases[] = {
        {"cut before the loop moves it back", r, 8, 4, [](SongWithHistory& a) { return se::Cut(a, a.history, kSlot, S(2, 6), nullptr); },
         se::kChanged, {0, 10, 60, 70, 80, 90, 100, 110, 120, 114, 113, 112}, 4, 4, msg::kStepCut},
        {"cut inside the loop shortens it", r, 4, 10, [](SongWithHistory& a) { return se::Cut(a, a.history, kSlot, S(6, 10), nullptr); },
         se::kChanged, {0, 10, 20, 30, 40, 50, 100, 110, 120, 114, 113, 112}, 4, 6, msg::kStepCut},
        {"cut over the loop's start clamps it to the cut", r, 4, 8, [](SongWithHistory& a) { return se::Cut(a, a.history, kSlot, S(2, 6), nullptr); },
         se::kChanged, {0, 10, 60, 70, 80, 90, 100, 110, 120, 114, 113, 112}, 2, 6, msg::kStepCut},
        {"cut after the loop leaves it", r, 0, 6, [](SongWithHistory& a) { return se::Cut(a, a.history, kSlot, S(8, 16), nullptr); },
         se::kChanged, {0, 10, 20, 30, 40, 50, 60, 70}, 0, 6, msg::kStepCut},
        {"cut of the whole loop ends it", r, 4, 4, [](SongWithHistory& a) { return se::Cut(a, a.history, kSlot, S(2, 10), nullptr); },
         se::kChanged, {0, 10, 100, 110, 120, 114, 113, 112}, 0, 2, msg::kStepCut},
        {"cut of an odd sample's end keeps the length even", {1, 2, 3, 4, 5}, 0, 2,
         [](SongWithHistory& a) { return se::Cut(a, a.history, kSlot, S(0, 2), nullptr); }, se::kChanged, {3, 4, 5, 0}, 0, 2, msg::kStepCut},
        {"paste at the loop's start moves it on", r, 4, 4, [](SongWithHistory& a) { return se::Paste(a, a.history, kSlot, 4, Bytes({-1, -2})); },
         se::kChanged, {0, 10, 20, 30, -1, -2, 40, 50, 60, 70, 80, 90, 100, 110, 120, 114, 113, 112}, 6, 4, msg::kStepSamplePaste},
        {"paste inside the loop lengthens it", r, 4, 4, [](SongWithHistory& a) { return se::Paste(a, a.history, kSlot, 6, Bytes({-1, -2})); },
         se::kChanged, {0, 10, 20, 30, 40, 50, -1, -2, 60, 70, 80, 90, 100, 110, 120, 114, 113, 112}, 4, 6, msg::kStepSamplePaste},
        {"paste at the loop's end leaves it; an odd clip gains a zero", r, 4, 4,
         [](SongWithHistory& a) { return se::Paste(a, a.history, kSlot, 9, Bytes({-1, -2, -3})); }, se::kChanged,
         {0, 10, 20, 30, 40, 50, 60, 70, -1, -2, -3, 0, 80, 90, 100, 110, 120, 114, 113, 112}, 4, 4, msg::kStepSamplePaste},
        {"crop keeps the span and the loop's part in it", r, 2, 8, [](SongWithHistory& a) { return se::Crop(a, a.history, kSlot, S(6, 14)); },
         se::kChanged, {60, 70, 80, 90, 100, 110, 120, 114}, 0, 4, msg::kStepCrop},
        {"crop outside the loop ends it", r, 0, 4, [](SongWithHistory& a) { return se::Crop(a, a.history, kSlot, S(8, 16)); },
         se::kChanged, {80, 90, 100, 110, 120, 114, 113, 112}, 0, 2, msg::kStepCrop},
        {"silence", wave, 0, 8, [](SongWithHistory& a) { return se::Silence(a, a.history, kSlot, S(2, 6)); },
         se::kChanged, {100, -100, 0, 0, 0, 0, 0, 8}, 0, 8, msg::kStepSilence},
        {"reverse", wave, 0, 2, [](SongWithHistory& a) { return se::Reverse(a, a.history, kSlot, S(0, 8)); },
         se::kChanged, {8, 0, -20, 20, -50, 50, -100, 100}, 0, 2, msg::kStepReverse},
        {"amplify 150 % clips at the extremes", wave, 0, 2, [](SongWithHistory& a) { return se::Amplify(a, a.history, kSlot, S(0, 8), 150); },
         se::kChanged, {127, -128, 75, -75, 30, -30, 0, 12}, 0, 2, msg::kStepAmplify},
        {"amplify 50 % rounds halves away from zero", {3, -3, 1, -1}, 0, 2,
         [](SongWithHistory& a) { return se::Amplify(a, a.history, kSlot, S(0, 4), 50); }, se::kChanged, {2, -2, 1, -1}, 0, 2, msg::kStepAmplify},
        {"normalise takes the louder side to full scale", {64, -32, 16, 0}, 0, 2,
         [](SongWithHistory& a) { return se::Normalise(a, a.history, kSlot, S(0, 4)); }, se::kChanged, {127, -64, 32, 0}, 0, 2, msg::kStepNormalise},
        {"normalise lets a negative peak reach -128", {32, -64, 0, 0}, 0, 2,
         [](SongWithHistory& a) { return se::Normalise(a, a.history, kSlot, S(0, 4)); }, se::kChanged, {64, -128, 0, 0}, 0, 2, msg::kStepNormalise},
        {"normalising a normalised sample changes nothing", {127, -128, 3, 0}, 0, 2,
         [](SongWithHistory& a) { return se::Normalise(a, a.history, kSlot, S(0, 4)); }, se::kUnchanged, {127, -128, 3, 0}, 0, 2, nullptr},
        {"fade in from silence", {100, 100, 100, 100}, 0, 2, [](SongWithHistory& a) { return se::FadeIn(a, a.history, kSlot, S(0, 4)); },
         se::kChanged, {0, 25, 50, 75}, 0, 2, msg::kStepFadeIn},
        {"fade out to silence", {-100, -100, -100, -100, 7, 7}, 0, 2, [](SongWithHistory& a) { return se::FadeOut(a, a.history, kSlot, S(0, 4)); },
         se::kChanged, {-75, -50, -25, 0, 7, 7}, 0, 2, msg::kStepFadeOut},
        {"the pencil draws a line between two points", {0, 0, 0, 0, 0, 0, 0, 0}, 0, 2,
         [](SongWithHistory& a) { return se::Draw(a, a.history, kSlot, 6, -60, 2, 60); }, se::kChanged, {0, 0, 60, 30, 0, -30, -60, 0}, 0, 2, msg::kStepDraw},
        {"loop = selection", r, 0, 2, [](SongWithHistory& a) { return se::SetLoop(a, a.history, kSlot, S(3, 11)); },
         se::kChanged, r, 2, 8, msg::kStepLoop},
        {"a loop of 2 bytes is no loop", r, 4, 8, [](SongWithHistory& a) { return se::SetLoop(a, a.history, kSlot, S(6, 8)); },
         se::kChanged, r, 0, 2, msg::kStepLoop},
        {"a loop start dragged past the end stops 4 bytes before it", r, 4, 8,
         [](SongWithHistory& a) { return se::MoveLoopEdge(a, a.history, kSlot, 0, 15); }, se::kChanged, r, 8, 4, msg::kStepLoop},
        {"a loop end dragged to an odd byte snaps to the even one below", r, 4, 8,
         [](SongWithHistory& a) { return se::MoveLoopEdge(a, a.history, kSlot, 1, 9); }, se::kChanged, r, 4, 4, msg::kStepLoop},
        {"an empty range changes nothing", r, 4, 8, [](SongWithHistory& a) { return se::Reverse(a, a.history, kSlot, S(6, 6)); },
         se::kUnchanged, r, 4, 8, nullptr},
    };
    // Each case starts from a fresh song and checks the result. It then undoes to the exact
    // earlier Slot and redoes to the exact later one, so an operation that records too little for
    // undo fails here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SongWithHistory& a = SongWith(c.values, c.loopStart, c.loopLength);
        const Slot before = SlotOf(a);
        EXPECT_EQ(c.op(a), c.outcome);
        const Slot after = SlotOf(a);
        EXPECT_EQ(after.values, c.expected);
        EXPECT_EQ(after.length, static_cast<int>(c.expected.size()));
        EXPECT_EQ(after.start, c.expectedStart);
        EXPECT_EQ(after.loop, c.expectedLoop);
        EXPECT_EQ(after.volume, 40);
        EXPECT_EQ(after.finetune, 3);
        // Unchanged cases stop here: such an operation must also leave the history empty.
        if (!c.label) {
            EXPECT_EQ(a.history.StepCount(), 0u) << "no change, no step";
            continue;
        }
        a.history.Settle(a);
        ASSERT_EQ(a.history.StepCount(), 1u);
        // Undo returns the undone step's name, which must equal the label the operation recorded.
        const char* undone = a.history.Undo(a);
        ASSERT_NE(undone, nullptr);
        EXPECT_STREQ(undone, c.label);
        EXPECT_EQ(SlotOf(a), before) << "undone";
        EXPECT_NE(a.history.Redo(a), nullptr);
        EXPECT_EQ(SlotOf(a), after) << "redone";
    }
}

TEST(SampleEdit, CutGivesTheClipboardItsBytesAndPasteInsertsThemBack) {
    SongWithHistory& a = SongWith(Ramp(), 4, 8);
    const Slot before = SlotOf(a);
    String clip;
    // Cutting bytes 4 to 9 leaves only 2 bytes of the loop from 4 to 12, so the loop becomes none.
    // The clip receives the six cut bytes, 40 to 90.
    ASSERT_EQ(se::Cut(a, a.history, kSlot, S(4, 10), &clip), se::kChanged);
    EXPECT_EQ(Values(clip), (std::vector<int>{40, 50, 60, 70, 80, 90}));
    // Copy takes no history, so it adds no step; the two undos below are the paste's and the
    // cut's.
    EXPECT_EQ(Values(se::Copy(a, kSlot, S(0, 4))), (std::vector<int>{0, 10, 20, 30}));
    int pasted = 0;
    ASSERT_EQ(se::Paste(a, a.history, kSlot, 4, clip, &pasted), se::kChanged);
    EXPECT_EQ(pasted, 6);
    EXPECT_EQ(SlotOf(a).values, before.values);
    // The cut left 2 bytes of the loop, which are no loop: the paste brings the bytes back, not the loop.
    EXPECT_EQ(SlotOf(a).start, 0);
    EXPECT_EQ(SlotOf(a).loop, 2);
    a.history.Undo(a);
    a.history.Undo(a);
    EXPECT_EQ(SlotOf(a), before);
}

TEST(SampleEdit, APasteStopsAtTheLongestSampleAndSaysSo) {
    // The slot starts 100 bytes short of Song::kMaxSampleBytes, so only 100 bytes of the 300-byte
    // clip fit. The paste is at 0, so bytes 0 to 99 become -7 and the first original 5 moves to
    // byte 100.
    SongWithHistory& a = SongWith(std::vector<int>(Song::kMaxSampleBytes - 100, 5), 0, 2);
    int pasted = 0;
    EXPECT_EQ(se::Paste(a, a.history, kSlot, 0, Bytes(std::vector<int>(300, -7)), &pasted), se::kPasteCut);
    EXPECT_EQ(pasted, 100);
    EXPECT_EQ(a.sampleLength[kSlot], Song::kMaxSampleBytes);
    EXPECT_EQ(a.sampleData[kSlot].Length(), Song::kMaxSampleBytes);
    EXPECT_EQ(se::Signed(a.sampleData[kSlot][99]), -7);
    EXPECT_EQ(se::Signed(a.sampleData[kSlot][100]), 5);
    // Once the slot is full, a further paste reports kFull with nothing pasted, and an empty clip
    // reports kNoClip. The length stays at the maximum either way.
    EXPECT_EQ(se::Paste(a, a.history, kSlot, 0, Bytes({1, 2}), &pasted), se::kFull);
    EXPECT_EQ(pasted, 0);
    EXPECT_EQ(se::Paste(a, a.history, kSlot, 0, String(), &pasted), se::kNoClip);
    EXPECT_EQ(a.sampleLength[kSlot], Song::kMaxSampleBytes);
}

TEST(SampleEdit, RangesSnapToEvenBytesInsideTheSampleAndEmptyMeansAll) {
    // On this 11-byte slot, starts and ends snap down to even bytes (3..7 becomes 2..6). Ends past
    // the sample clamp to 11, negative starts clamp to 0, and the odd end 11 is kept as an end. An
    // empty span, even one at an odd byte, means the whole slot.
    SongWithHistory& a = SongWith(std::vector<int>(11, 1), 0, 2);  // odd: its end is a boundary too
    struct { int from, to, wantFrom, wantTo; } cases[] = {
        {3, 7, 2, 6}, {0, 0, 0, 11}, {5, 5, 0, 11}, {4, 50, 4, 11}, {-6, 4, 0, 4}, {10, 11, 10, 11}, {9, 9, 0, 11},
    };
    for (const auto& c : cases) {
        const se::Span t = se::Target(a, kSlot, S(c.from, c.to));
        EXPECT_EQ(t.from, c.wantFrom) << c.from << ".." << c.to;
        EXPECT_EQ(t.to, c.wantTo) << c.from << ".." << c.to;
    }
}

TEST(SampleEdit, APencilStrokeIsOneStepUntilTheHistoryIsSealed) {
    // Seal closes the open step. The two strokes after the first Seal join one step and share byte
    // 1, giving 10, 20, 30, 40; the dot after the second Seal is a step of its own.
    SongWithHistory& a = SongWith(std::vector<int>(8, 0), 0, 2);
    a.history.Seal();
    se::Draw(a, a.history, kSlot, 0, 10, 1, 20);
    se::Draw(a, a.history, kSlot, 1, 20, 3, 40);
    EXPECT_EQ(a.history.StepCount(), 1u);
    a.history.Seal();
    se::Draw(a, a.history, kSlot, 7, -5, 7, -5);
    EXPECT_EQ(a.history.StepCount(), 2u);
    EXPECT_EQ(SlotOf(a).values, (std::vector<int>{10, 20, 30, 40, 0, 0, 0, -5}));
    a.history.Undo(a);
    a.history.Undo(a);
    EXPECT_EQ(SlotOf(a).values, std::vector<int>(8, 0));
}

TEST(SampleEditorView, ZoomKeepsTheByteUnderThePointerAndStopsAtOneBytePerPixel) {
    // At the start the whole sample fits the view, so the scale is L / W, about 414.8 bytes a
    // pixel.
    const int L = 131070, W = 316;
    SampleEditorState v;
    EXPECT_NEAR(v.Scale(L, W), double(L) / W, 1e-9);
    const int under = v.ByteAt(100, L, W);
    // Each notch in keeps the byte under pixel 100 within one pixel's worth of bytes, and thirty
    // notches reach the floor of one byte a pixel.
    for (int k = 0; k < 30; ++k) {
        v.Zoom(1, 100, L, W);
        EXPECT_NEAR(v.ByteAt(100, L, W), under, v.Scale(L, W) + 1) << "notch " << k;
    }
    EXPECT_EQ(v.Scale(L, W), 1.0) << "one byte a pixel at the most";
    v.Scroll(-10000, L, W);  // far past the start: a notch is a tenth of the view
    EXPECT_EQ(v.ByteAt(0, L, W), 0);
    // Scrolling far either way clamps: the left edge stops at byte 0 and the right edge at byte L.
    v.Scroll(10000, L, W);
    EXPECT_EQ(v.ByteAt(W, L, W), L) << "the view stops at the sample's end";
    for (int k = 0; k < 30; ++k) v.Zoom(-1, 50, L, W);
    // bytesPerPixel 0 is the state in which the whole sample is spread across the view.
    EXPECT_EQ(v.bytesPerPixel, 0) << "zoomed out to the whole sample";
    EXPECT_EQ(v.ByteAt(0, L, W), 0);
    // A sample narrower than the view is drawn at one byte a pixel.
    EXPECT_EQ(v.Scale(100, W), 1.0);
}

TEST(SampleEditorView, AnotherSlotStartsAfreshAndAShorterSampleClampsTheSelection) {
    SampleEditorState v;
    // Follow with the same slot and a shorter length clamps selTo from 900 to 500, keeping selFrom
    // and the zoom. A different slot clears the selection and goes back to bytesPerPixel 0.
    v.Follow(3, 1000);
    v.selFrom = 100, v.selTo = 900, v.cursor = 100;
    v.Zoom(3, 10, 1000, 316);
    v.Follow(3, 500);
    EXPECT_EQ(v.selTo, 500);
    EXPECT_EQ(v.selFrom, 100);
    EXPECT_NE(v.bytesPerPixel, 0);
    v.Follow(4, 500);
    EXPECT_FALSE(v.HasSelection());
    EXPECT_EQ(v.bytesPerPixel, 0);
}
