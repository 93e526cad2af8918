// The operations on many cells at once, over a song, its history and the editor state alone:
// where a paste is clipped, what a mix-paste fills, interpolation, transposition's limits and
// counts, whole patterns and clones, and each operation undone and redone to the same bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/tracker/song/kept_song.h"
#include "tracker/editor/pattern_ops.h"
#include "tracker/song/messages.h"
#include "tracker/song/mod_effects.h"

namespace {

using blocks::Area;

struct Ops {
    Song& song = EmptySong();
    SongHistory history;
    EditorState ed;

    Cell At(int pattern, int channel, int row) const { return song.GetCell(channel, pattern * 64 + row); }
    void Set(int pattern, int channel, int row, const Cell& c) { song.SetCell(channel, pattern * 64 + row, c); }
    // Pattern 0: every cell filled and told apart by its row and channel.
    void FillSource() {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 64; ++r) Set(0, c, r, {13 + (r + 5 * c) % 36, c + 1, 1 + r % 15, r + 16 * c});
    }
    // The module as saved, and every cell of the first patterns, so nothing an operation touched
    // outside the saved patterns goes unseen.
    std::string Bytes() {
        song.BuildModule();
        std::string s = song.moduleOut.ToNarrow();
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 8 * 64; ++i) {
                const Cell x = song.GetCell(c, i);
                s += std::to_string(x.note) + "." + std::to_string(x.sample) + "." + std::to_string(x.effect) + "." +
                     std::to_string(x.param) + "." + std::to_string(x.period) + ";";
            }
        return s;
    }
};

std::string Text(const Cell& c) {
    return std::to_string(c.note) + "/" + std::to_string(c.sample) + "/" + std::to_string(c.effect) + "/" +
           std::to_string(c.param);
}

std::string Text(const Area& a) {
    return "rows " + std::to_string(a.top) + ".." + std::to_string(a.bottom) + ", columns " + std::to_string(a.left) +
           ".." + std::to_string(a.right);
}

int FieldOf(const Cell& c, int f) { return f == 0 ? c.note : f == 1 ? c.sample : f == 2 ? c.effect : c.param; }

// A block copied from pattern 0 and pasted into empty pattern 1: each field lands in a field of
// its own kind, `channel` over from the block's first channel; rows past 63 and channels past 4
// are dropped, and nothing else changes.
TEST(Paste, KeepsTheShapeAndIsClippedAtRow63AndChannel4) {
    struct Case {
        const char* why;
        Area area;
        int row, channel;
        int written;  // fields
    } const cases[] = {
        {"10 rows of channel 1 at row 60", {0, 9, 0, 3}, 60, 0, 4 * 4},
        {"two channels at channel 4", {0, 3, 0, 7}, 0, 3, 4 * 4},
        {"two channels at channel 3", {0, 3, 0, 7}, 5, 2, 4 * 8},
        {"sample and effect only, at channel 2", {10, 13, 1, 2}, 0, 1, 4 * 2},
        {"parameter and the next channel's note, at channel 3", {0, 1, 3, 4}, 0, 2, 2 * 2},
        {"parameter and the next channel's note, at channel 4", {0, 1, 3, 4}, 0, 3, 2 * 1},
        {"the whole pattern at row 63", {0, 63, 0, 15}, 63, 0, 16},
        {"one field at the last cell", {7, 7, 6, 6}, 63, 3, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        Ops o;
        o.FillSource();
        o.song.songLength = 2;
        o.song.orderList[1] = 1;
        o.Set(2, 0, 0, {25, 1, 0, 0});  // the next pattern: must stay as it is
        Clipboard clip;
        blocks::Copy(o.song, 0, k.area, clip);
        EXPECT_EQ(blocks::Paste(o.song, o.history, msg::kStepPaste, 1, k.row, k.channel, clip, false), k.written);
        int seen = 0;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 64; ++r)
                for (int f = 0; f < 4; ++f) {
                    const int sourceRow = k.area.top + r - k.row;
                    const int sourceColumn = (k.area.FirstChannel() + c - k.channel) * 4 + f;
                    const bool copied = r >= k.row && sourceRow <= k.area.bottom && c >= k.channel &&
                                        k.area.Holds(sourceRow, sourceColumn);
                    const int want = copied ? FieldOf(o.At(0, sourceColumn / 4, sourceRow), f) : 0;
                    ASSERT_EQ(FieldOf(o.At(1, c, r), f), want) << "channel " << c << " row " << r << " field " << f;
                    seen += copied;
                }
        EXPECT_EQ(seen, k.written);
        EXPECT_EQ(Text(o.At(2, 0, 0)), "25/1/0/0") << "nothing spills into the next pattern";
    }
}

// A mix-paste writes a field only where the target's is empty; an effect and its parameter are
// one command, empty only when both are 0 (C00 and a bare arpeggio parameter are not).
TEST(Paste, MixFillsOnlyEmptyFields) {
    Ops o;
    const Cell block{37, 2, kEffectVolumeSlide, 0x10};
    for (int r = 0; r < 5; ++r) o.Set(0, 1, r, block);
    const Cell before[] = {{0, 0, 0, 0}, {25, 0, 0, 0}, {0, 0, kEffectSetVolume, 0}, {0, 0, 0, 0x37}, {0, 5, 0, 0}};
    const char* after[] = {"37/2/10/16", "25/2/10/16", "37/2/12/0", "37/2/0/55", "37/5/10/16"};
    for (int r = 0; r < 5; ++r) o.Set(1, 2, r, before[r]);
    Clipboard clip;
    blocks::Copy(o.song, 0, {0, 4, 4, 7}, clip);
    blocks::Paste(o.song, o.history, msg::kStepMixPaste, 1, 0, 2, clip, true);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(Text(o.At(1, 2, r)), after[r]) << "row " << r;
}

TEST(Clear, EmptiesTheSelectedFieldsOnlyAndAChangeOfNothingIsNoStep) {
    Ops o;
    o.FillSource();
    o.song.keptPeriods[0 * Song::kTrackCells + 3] = 500;  // channel 1, row 3: a kept period
    blocks::Clear(o.song, o.history, msg::kStepClearBlock, 0, {2, 4, 0, 1});  // channel 1's notes and samples
    EXPECT_EQ(Text(o.At(0, 0, 3)), "0/0/4/3");
    EXPECT_EQ(o.At(0, 0, 3).period, 0) << "a kept period goes with its note";
    EXPECT_EQ(o.At(0, 0, 5).note, 13 + 5);
    EXPECT_EQ(o.At(0, 1, 3).note, 13 + 8);

    Ops empty;
    blocks::Clear(empty.song, empty.history, msg::kStepClearBlock, 0, blocks::WholePattern());
    empty.history.Settle(empty.song);
    EXPECT_EQ(empty.history.UndoCount(), 0u);
}

// The parameters between the first and the last row, per channel, when both rows carry the same
// effect: one value linearly, or each digit of a two-value parameter, or an extended effect's
// value under its kind.
TEST(Interpolate, FillsBetweenTwoRowsOfTheSameEffect) {
    struct Case {
        const char* why;
        Cell first, last;
        int rows;  // from row 0
        std::vector<int> params;  // rows 1 .. rows - 2; empty: nothing filled
    } const cases[] = {
        {"C volumes up", {25, 1, 0xC, 0x00}, {0, 0, 0xC, 0x40}, 5, {0x10, 0x20, 0x30}},
        {"C volumes down, rounded", {0, 0, 0xC, 0x40}, {0, 0, 0xC, 0x00}, 4, {0x2B, 0x15}},
        {"halves round up", {0, 0, 0x1, 0x00}, {0, 0, 0x1, 0x05}, 5, {0x01, 0x03, 0x04}},
        {"a volume slide digit by digit", {0, 0, 0xA, 0x0F}, {0, 0, 0xA, 0xF0}, 4, {0x5A, 0xA5}},
        {"a retrigger keeps its kind", {0, 0, 0xE, 0x91}, {0, 0, 0xE, 0x97}, 4, {0x93, 0x95}},
        {"two kinds of extended effect", {0, 0, 0xE, 0x91}, {0, 0, 0xE, 0xA7}, 4, {}},
        {"different effects", {0, 0, 0xC, 0x00}, {0, 0, 0xA, 0x40}, 4, {}},
        {"the first row without effect", {25, 1, 0, 0}, {0, 0, 0xC, 0x40}, 4, {}},
        {"no row between", {0, 0, 0xC, 0x00}, {0, 0, 0xC, 0x40}, 2, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        Ops o;
        o.Set(0, 1, 0, k.first);
        o.Set(0, 1, k.rows - 1, k.last);
        for (int r = 1; r < k.rows - 1; ++r) o.Set(0, 1, r, {30, 2, 0xF, 6});  // a note and another effect between
        const int filled = blocks::Interpolate(o.song, o.history, msg::kStepInterpolate, 0, {0, k.rows - 1, 4, 7});
        EXPECT_EQ(filled, k.params.empty() ? 0 : 1);
        for (int r = 1; r < k.rows - 1; ++r) {
            const Cell c = o.At(0, 1, r);
            EXPECT_EQ(c.note, 30) << "notes stay";
            if (k.params.empty()) {
                EXPECT_EQ(Text(c), "30/2/15/6") << "row " << r;
            } else {
                EXPECT_EQ(c.effect, k.first.effect) << "row " << r;
                EXPECT_EQ(c.param, k.params[size_t(r - 1)]) << "row " << r;
            }
        }
    }
}

TEST(Interpolate, EachSelectedChannelOnItsOwn) {
    Ops o;
    o.Set(0, 0, 0, {0, 0, 0xC, 0x00});
    o.Set(0, 0, 2, {0, 0, 0xC, 0x20});
    o.Set(0, 2, 0, {0, 0, 0xC, 0x40});
    o.Set(0, 2, 2, {0, 0, 0xC, 0x00});
    o.Set(0, 3, 0, {0, 0, 0xC, 0x40});
    o.Set(0, 3, 2, {0, 0, 0xC, 0x00});
    EXPECT_EQ(blocks::Interpolate(o.song, o.history, msg::kStepInterpolate, 0, {0, 2, 0, 11}), 2);
    EXPECT_EQ(o.At(0, 0, 1).param, 0x10);
    EXPECT_EQ(o.At(0, 2, 1).param, 0x20);
    EXPECT_EQ(Text(o.At(0, 3, 1)), "0/0/0/0") << "channel 4 is not selected";
}

// Notes that would leave C-1..B-3 stay where they are and are counted; with a sample given only
// its notes move (and only they count).
TEST(Transpose, LimitsAndCounts) {
    struct Case {
        const char* why;
        int semitones, sample;
        std::vector<int> notes;  // rows 0..3 after, from C-1, C-2, B-3, A#3 (samples 1, 2, 2, 1)
        int moved, stayed;
    } const cases[] = {
        {"a semitone up", 1, 0, {14, 26, 48, 48}, 3, 1},
        {"an octave up", 12, 0, {25, 37, 48, 47}, 2, 2},
        {"an octave down", -12, 0, {13, 13, 36, 35}, 3, 1},
        {"a semitone down", -1, 0, {13, 24, 47, 46}, 3, 1},
        {"sample 2 only, up", 1, 2, {13, 26, 48, 47}, 1, 1},
        {"sample 1 only, down", -1, 1, {13, 25, 48, 46}, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        Ops o;
        const int notes[] = {13, 25, 48, 47}, samples[] = {1, 2, 2, 1};
        for (int r = 0; r < 4; ++r) o.Set(0, 2, r, {notes[r], samples[r], 0xC, 0x20});
        o.Set(0, 2, 4, {0, 2, 0xC, 0x10});  // no note: nothing to move
        const blocks::TransposeCount n =
            blocks::Transpose(o.song, o.history, msg::kStepTranspose, {0}, blocks::WholePattern(), k.semitones, k.sample);
        EXPECT_EQ(n.moved, k.moved);
        EXPECT_EQ(n.stayed, k.stayed);
        for (int r = 0; r < 4; ++r) EXPECT_EQ(o.At(0, 2, r).note, k.notes[size_t(r)]) << "row " << r;
        EXPECT_EQ(Text(o.At(0, 2, 4)), "0/2/12/16");
        EXPECT_EQ(o.At(0, 2, 0).param, 0x20) << "samples, effects and parameters stay";
    }
}

TEST(Transpose, OverTheSongEachPatternOnceAndOnlyWhereNotesAreSelected) {
    Ops o;
    o.song.songLength = 3;
    o.song.orderList[0] = 0, o.song.orderList[1] = 4, o.song.orderList[2] = 0;
    o.song.orderList[3] = 6;  // past the song's length
    for (int p : {0, 4, 6}) o.Set(p, 0, 10, {25, 1, 0, 0});
    o.song.keptPeriods[0 * Song::kTrackCells + 10] = 430;
    EXPECT_EQ(blocks::SongPatterns(o.song), (std::vector<int>{0, 4}));
    blocks::Transpose(o.song, o.history, msg::kStepTranspose, blocks::SongPatterns(o.song), blocks::WholePattern(), 1, 0);
    EXPECT_EQ(o.At(0, 0, 10).note, 26) << "named twice, moved once";
    EXPECT_EQ(o.At(0, 0, 10).period, 0) << "the file's own period goes with the old note";
    EXPECT_EQ(o.At(4, 0, 10).note, 26);
    EXPECT_EQ(o.At(6, 0, 10).note, 25);

    // A selection of effects and parameters holds no note to move.
    const blocks::TransposeCount n = blocks::Transpose(o.song, o.history, msg::kStepTranspose, {0}, {0, 63, 2, 3}, 1, 0);
    EXPECT_EQ(n.moved + n.stayed, 0);
    EXPECT_EQ(o.At(0, 0, 10).note, 26);
}

TEST(Clone, TakesTheLowestUnusedPatternAndTheNextPosition) {
    Ops o;
    o.FillSource();
    o.song.songLength = 2;
    o.song.orderList[0] = 0, o.song.orderList[1] = 1;
    o.song.orderList[5] = 3;                // named past the song's length: in use
    o.Set(2, 3, 63, {0, 0, 0, 1});          // named nowhere, but it holds something
    o.song.songPosition = 0;
    EXPECT_EQ(blocks::LowestUnusedPattern(o.song), 4);
    EXPECT_EQ(blocks::ClonePattern(o.song, o.history, msg::kStepClone), 1);
    EXPECT_EQ(o.song.songLength, 3);
    EXPECT_EQ(o.song.orderList[0], 0);
    EXPECT_EQ(o.song.orderList[1], 4);
    EXPECT_EQ(o.song.orderList[2], 1);
    EXPECT_EQ(o.song.orderList[6], 3) << "later entries move one place on";
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 64; ++r) ASSERT_EQ(Text(o.At(4, c, r)), Text(o.At(0, c, r)));

    Ops full;
    full.song.songLength = 127;
    EXPECT_EQ(blocks::ClonePattern(full.song, full.history, msg::kStepClone), blocks::kSongFull);
    Ops taken;
    for (int p = 0; p < 100; ++p) taken.song.orderList[p] = p;
    taken.song.songLength = 100;
    EXPECT_EQ(blocks::ClonePattern(taken.song, taken.history, msg::kStepClone), blocks::kNoFreePattern);
    EXPECT_EQ(taken.song.songLength, 100);
    EXPECT_EQ(taken.history.UndoCount(), 0u);
}

// Every operation is one step: undone, the song is byte for byte what it was; redone, what the
// operation made.
TEST(PatternOpsUndo, EachOperationIsOneStepBackToTheSameBytes) {
    struct Case {
        const char* label;
        std::function<void(Ops&)> run;
    } const cases[] = {
        {msg::kStepPaste,
         [](Ops& o) {
             Clipboard clip;
             blocks::Copy(o.song, 0, {0, 9, 2, 9}, clip);
             blocks::Paste(o.song, o.history, msg::kStepPaste, 1, 58, 1, clip, false);
         }},
        {msg::kStepMixPaste,
         [](Ops& o) {
             Clipboard clip;
             blocks::Copy(o.song, 0, {0, 63, 0, 15}, clip);
             blocks::Paste(o.song, o.history, msg::kStepMixPaste, 1, 0, 0, clip, true);
         }},
        {msg::kStepCut, [](Ops& o) { blocks::Clear(o.song, o.history, msg::kStepCut, 0, {3, 40, 1, 14}); }},
        {msg::kStepPatternPaste,
         [](Ops& o) {
             std::vector<Cell> copy;
             blocks::CopyPattern(o.song, 0, copy);
             blocks::PastePattern(o.song, o.history, msg::kStepPatternPaste, 1, copy);
         }},
        {msg::kStepPatternClear,
         [](Ops& o) { blocks::Clear(o.song, o.history, msg::kStepPatternClear, 0, blocks::WholePattern()); }},
        {msg::kStepClone, [](Ops& o) { blocks::ClonePattern(o.song, o.history, msg::kStepClone); }},
        {msg::kStepInterpolate,
         [](Ops& o) { blocks::Interpolate(o.song, o.history, msg::kStepInterpolate, 0, {0, 30, 0, 15}); }},
        {msg::kStepTranspose,
         [](Ops& o) {
             blocks::Transpose(o.song, o.history, msg::kStepTranspose, blocks::SongPatterns(o.song),
                               blocks::WholePattern(), 12, 0);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        Ops o;
        o.FillSource();
        o.song.songLength = 2;
        o.song.orderList[1] = 1;
        o.Set(1, 1, 5, {30, 3, 0, 0});
        o.song.keptPeriods[2 * Song::kTrackCells + 7] = 431;
        o.history.Clear();
        const std::string before = o.Bytes();
        k.run(o);
        o.history.Settle(o.song);
        const std::string after = o.Bytes();
        ASSERT_NE(after, before) << "the operation changed the song";
        ASSERT_EQ(o.history.UndoCount(), 1u);
        EXPECT_STREQ(o.history.Undo(o.song), k.label);
        EXPECT_EQ(o.Bytes(), before);
        EXPECT_STREQ(o.history.Redo(o.song), k.label);
        EXPECT_EQ(o.Bytes(), after);
    }
}

TEST(Selection, GrowsFromTheCursorAndStartsAgainAwayFromItsCorner) {
    EditorState ed;
    blocks::GrowSelection(ed, 4, 0, 5, 0);
    blocks::GrowSelection(ed, 5, 0, 6, 1);
    EXPECT_EQ(Text(blocks::SelectionArea(ed)), "rows 4..6, columns 0..1");
    blocks::GrowSelection(ed, 6, 1, 2, 1);  // back up past the anchor
    EXPECT_EQ(Text(blocks::SelectionArea(ed)), "rows 2..4, columns 0..1");
    blocks::GrowSelection(ed, 20, 8, 21, 8);  // the cursor went elsewhere first
    EXPECT_EQ(Text(blocks::SelectionArea(ed)), "rows 20..21, columns 8..8");
    blocks::DropSelection(ed);
    EXPECT_TRUE(blocks::SelectionArea(ed).Empty());
}

}  // namespace
