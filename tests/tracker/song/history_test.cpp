// The undo history on a real song object: every kind of record undone and redone in order,
// records that overlap within one step, the saved state, and the memory budget.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/gc.h"
#include "tracker/song/history.h"
#include "tracker/app/my_app.h"
#include "tests/tracker/song/kept_song.h"
#include "tracker/song/song.h"

namespace {

// Everything the records can touch, as one comparable text.
std::string State(Song& a) {
    std::string s = a.songTitle.EncodeUtf8() + "|" + std::to_string(a.songLength) + "|" +
                    std::to_string(a.restartPosition) + "|";
    for (int k = 0; k < 8; ++k) s += std::to_string(a.orderList[k]) + ",";
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < 3 * 64; ++i) {
            Cell c = a.GetCell(ch, i);
            if (c.note || c.sample || c.effect || c.param)
                s += "|" + std::to_string(ch) + ":" + std::to_string(i) + "=" + std::to_string(c.note) + "." +
                     std::to_string(c.sample) + "." + std::to_string(c.effect) + "." + std::to_string(c.param);
        }
    for (int i = 1; i <= 31; ++i)
        s += "|" + a.sampleNames[i].EncodeUtf8() + "/" + std::to_string(a.sampleLength[i]) + "/" +
             std::to_string(a.sampleFinetune[i]) + "/" + std::to_string(a.sampleVolume[i]) + "/" +
             std::to_string(a.sampleRepeatStart[i]) + "/" + std::to_string(a.sampleRepeatLength[i]) + "/" +
             a.sampleData[i].EncodeUtf8();
    return s;
}

// A song with its history beside it, as the application holds them; slot records keep no sounds.
struct SongWithHistory : Song {
    SongHistory history;
};

SongWithHistory& NewSong() {
    SongWithHistory& a = EmptySong<SongWithHistory>();
    a.history.Clear();
    return a;
}

// The application, whose slot records keep the slots' sounds.
c_MyApp& NewApp() {
    c_MyApp& a = *new c_MyApp();
    a.ClearSamples();
    a.ClearPatterns();
    a.songTitle = "____________________";
    a.history.Clear();
    return a;
}

TEST(History, EveryKindOfChangeUndoesAndRedoesInOrder) {
    SongWithHistory& a = NewSong();
    a.restartPosition = 1;  // a loaded song's; clearing the song forgets it
    SongHistory& h = a.history;
    // Each action records, then writes, as the operations do.
    const std::vector<std::function<void()>> actions = {
        [&] { h.Cells(a, "NOTE", 1, 5, 1, true); a.SetCell(1, 5, {25, 1, 0, 0}); },
        [&] { h.Cells(a, "PASTE", 1, 3, 4, true); for (int r = 3; r < 7; ++r) a.SetCell(1, r, {30 + r, 2, 12, r}); },
        [&] { h.Cells(a, "NOTE", 0, 64 + 63, 1, true); a.SetCell(0, 64 + 63, {-1, 255, 15, 255}); },  // extremes
        [&] { h.Order(a, "INSERT POS", 1, a.orderList.Length() - 1, true);
              for (int k = a.orderList.Length() - 1; k > 1; --k) a.orderList[k] = a.orderList[k - 1];
              a.orderList[1] = 2; a.songLength += 1; },
        [&] { h.Slot(a, "VOLUME", 4, true); a.sampleVolume[4] = 10; },
        [&] { h.Slot(a, "LOAD SAMPLE", 4, true); a.sampleData[4] = "abc"; a.sampleLength[4] = 3; },
        [&] { h.Title(a, "TITLE", true); a.songTitle = "A NEW TITLE_________"; },
        [&] { h.Samples(a, "CLEAR ALL", true); h.Song(a, "CLEAR ALL");
              a.ClearSamples(); a.ClearPatterns(); a.songTitle = "____________________"; },
    };
    std::vector<std::string> states = {State(a)};
    for (auto& act : actions) {
        act();
        states.push_back(State(a));
        ASSERT_NE(states.back(), states[states.size() - 2]) << "an action that changes nothing proves nothing";
    }
    ASSERT_EQ(h.UndoCount(), actions.size());
    for (size_t k = actions.size(); k > 0; --k) {
        ASSERT_NE(h.Undo(a), nullptr);
        EXPECT_EQ(State(a), states[k - 1]) << "after undoing action " << k;
    }
    EXPECT_EQ(h.Undo(a), nullptr);
    for (size_t k = 1; k <= actions.size(); ++k) {
        ASSERT_NE(h.Redo(a), nullptr);
        EXPECT_EQ(State(a), states[k]) << "after redoing action " << k;
    }
    EXPECT_EQ(h.Redo(a), nullptr);
    EXPECT_STREQ(h.Undo(a), "CLEAR ALL");
}

TEST(History, RepeatsAndOverlapsInOneStepUndoAsOne) {
    SongWithHistory& a = NewSong();
    SongHistory& h = a.history;
    a.sampleVolume[1] = 40;
    const std::string start = State(a);
    // A held arrow: the step stays open while its label repeats; only the oldest value counts.
    for (int k = 0; k < 5; ++k) {
        h.Slot(a, "VOLUME", 1);
        a.sampleVolume[1] += 1;
    }
    // Overlapping cell runs under one label (a held Delete walking over a pasted block).
    h.Cells(a, "DELETE", 2, 0, 4, true);
    for (int r = 0; r < 4; ++r) a.SetCell(2, r, {13 + r, 1, 0, 0});
    h.Cells(a, "DELETE", 2, 2, 4);
    for (int r = 2; r < 6; ++r) a.SetCell(2, r, {40, 3, 0, 0});
    const std::string end = State(a);
    EXPECT_EQ(h.UndoCount(), 2u);
    h.Undo(a);
    h.Undo(a);
    EXPECT_EQ(State(a), start);
    h.Redo(a);
    h.Redo(a);
    EXPECT_EQ(State(a), end);
}

TEST(History, UndoingBackToTheSaveCountsAsSaved) {
    SongWithHistory& a = NewSong();
    SongHistory& h = a.history;
    auto edit = [&](int row) { h.Cells(a, "NOTE", 0, row, 1, true); a.SetCell(0, row, {25, 1, 0, 0}); };
    EXPECT_TRUE(h.Saved());
    edit(0);
    EXPECT_FALSE(h.Saved());
    edit(1);
    h.MarkSaved();
    EXPECT_TRUE(h.Saved());
    h.Title(a, "TITLE");  // a record after the save never joins the saved step
    a.songTitle = "X";
    EXPECT_FALSE(h.Saved());
    h.Undo(a);
    EXPECT_TRUE(h.Saved());
    h.Undo(a);
    EXPECT_FALSE(h.Saved());
    h.Redo(a);
    EXPECT_TRUE(h.Saved());
    // Undone past the save, then a new action: the saved state can no longer be reached.
    h.Undo(a);
    edit(5);
    EXPECT_FALSE(h.Saved());
    h.Undo(a);
    EXPECT_FALSE(h.Saved());
    // A restored copy is unsaved although nothing was recorded.
    h.Clear();
    EXPECT_TRUE(h.Saved());
    h.MarkUnsaved();
    EXPECT_FALSE(h.Saved());
}

TEST(History, TheBudgetDropsTheOldestStepsAndKeepsTheSavedMark) {
    SongWithHistory& a = NewSong();
    SongHistory& h = a.history;
    h.SetBudget(2048);
    for (int row = 0; row < 20; ++row) {
        h.Cells(a, "PASTE", 0, 0, 16, true);  // 16 cells: a few hundred bytes a step
        for (int r = 0; r < 16; ++r) a.SetCell(0, r, {13 + row, 1, 0, r});
        if (row == 17) h.MarkSaved();
    }
    EXPECT_LE(h.Bytes(), 2048u);
    EXPECT_LT(h.StepCount(), 20u);
    EXPECT_GT(h.StepCount(), 1u);
    const size_t kept = h.UndoCount();
    int undone = 0;
    while (h.Undo(a)) ++undone;
    EXPECT_EQ(size_t(undone), kept);
    // The oldest state kept is the one after the last dropped step.
    EXPECT_EQ(a.GetCell(0, 0).note, 13 + int(20 - kept) - 1);
    while (h.Redo(a)) {}
    h.Undo(a);
    h.Undo(a);
    EXPECT_TRUE(h.Saved()) << "saved after step 18 of 20";
}

// A step whose places all hold what it kept is taken back, and the redo steps it cut off come
// back with their saved mark; while the step is pending, the sounds those steps hold live on
// through the collector's cycles.
TEST(History, AStepThatChangesNothingGivesBackTheRedoStepsItCutOff) {
    c_MyApp& a = NewApp();
    SongHistory& h = a.history;
    c_Sound* loaded = new c_Sound(nullptr);
    h.Slot(a, "LOAD SAMPLE", 4, true);
    a.sampleData[4] = "abc";
    a.sampleLength[4] = 3;
    a.previewSounds[4] = loaded;
    h.MarkSaved();
    ASSERT_STREQ(h.Undo(a), "LOAD SAMPLE");  // the sound is held by the history alone

    h.Cells(a, "DELETE", 0, 0, 1, true);  // Delete on an empty cell
    a.SetCell(0, 0, {0, 0, 0, 0});
    for (int k = 0; k < 3; ++k) {
        AddExternalBytes(kGcTriggerBytes + 1);
        CollectGarbage(&a);
    }
    EXPECT_FALSE(IsOnList(loaded, GcList::Garbage));
    h.Settle(a);
    EXPECT_EQ(h.UndoCount(), 0u);
    EXPECT_FALSE(h.Saved());
    EXPECT_STREQ(h.Redo(a), "LOAD SAMPLE");
    EXPECT_EQ(a.previewSounds[4], loaded);
    EXPECT_EQ(a.sampleData[4].EncodeUtf8(), "abc");
    EXPECT_TRUE(h.Saved()) << "the saved state came back with the step";

    // A step that changed something keeps its place, and what it cut off is gone.
    h.Undo(a);
    h.Cells(a, "NOTE", 0, 0, 1, true);
    a.SetCell(0, 0, {25, 1, 0, 0});
    h.Settle(a);
    EXPECT_EQ(h.UndoCount(), 1u);
    EXPECT_EQ(h.Redo(a), nullptr);
}

}  // namespace
