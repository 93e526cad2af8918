// Playback control against the real module player on libmikmod's silent driver, and the
// follower against the song's timing.
#include <gtest/gtest.h>
#include <mikmod.h>

#include "audio/mod_player.h"
#include "platform/files.h"
#include "platform/stream.h"
#include "tests/support/silent_player.h"
#include "tracker/song/mod_effects.h"
#include "tracker/song/my_app.h"
#include "tracker/song/temp_files.h"

namespace {

c_MyApp& NewSong(int length) {
    StartSilentPlayer();
    c_MyApp& app = *new c_MyApp();
    app.ClearSamples();
    app.ClearPatterns();
    app.songTitle = "follow______________";
    app.songLength = length;
    app.moduleName = "default.dat";
    return app;
}

void Put(c_MyApp& app, int channel, int pattern, int row, Cell c) { app.SetCell(channel, pattern * 64 + row, c); }

// Runs the follower for `updates` updates or until it stops, and returns the updates (0-based) that processed a row.
std::vector<int> Follow(c_MyApp& app, int updates) {
    std::vector<int> rows;
    for (int u = 0; u < updates && app.playing; ++u) {
        app.rowAdvanced = 0;
        app.FollowPlayback();
        if (app.rowAdvanced) rows.push_back(u);
    }
    return rows;
}

TEST(Follower, OneRowEverySixUpdatesAtSpeed6AndFxxChangesIt) {
    c_MyApp& app = NewSong(2);
    app.playing = 1;
    EXPECT_EQ(Follow(app, 25), (std::vector<int>{6, 12, 18, 24}));
    EXPECT_EQ(app.currentRow, 4);

    c_MyApp& fast = NewSong(2);
    fast.playing = 1;
    Put(fast, 0, 0, 0, {0, 0, kEffectSetSpeed, 3});
    Put(fast, 2, 0, 0, {0, 0, kEffectSetSpeed, 4});  // a later channel wins
    Put(fast, 1, 0, 2, {0, 0, kEffectSetSpeed, 0x20});  // a tempo: the follower keeps its speed
    EXPECT_EQ(Follow(fast, 19), (std::vector<int>{6, 10, 14, 18}));
    EXPECT_EQ(fast.speed, 4);
}

TEST(Follower, SpeedZeroHoldsTheFollowerOnItsRow) {
    c_MyApp& app = NewSong(1);
    app.playing = 1;
    Put(app, 3, 0, 0, {0, 0, kEffectSetSpeed, 0});
    EXPECT_EQ(Follow(app, 500), (std::vector<int>{6}));
    EXPECT_EQ(app.currentRow, 1);
    EXPECT_EQ(app.playing, 1);
}

struct JumpCase {
    const char* why;
    int songLength;
    Cell cell;      // on channel 2, row 5 of position 0
    int position, row;
};

TEST(Follower, JumpsAndBreaks) {
    const JumpCase cases[] = {
        {"B02 jumps to position 2, row 0", 4, {0, 0, kEffectPositionJump, 2}, 2, 0},
        {"D10 breaks to row 16 of the next position", 4, {0, 0, kEffectPatternBreak, 0x10}, 1, 16},
        {"D00 breaks to row 0", 4, {0, 0, kEffectPatternBreak, 0}, 1, 0},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.why);
        c_MyApp& app = NewSong(c.songLength);
        app.playing = 1;
        app.orderList[1] = 1;
        Put(app, 1, 0, 5, c.cell);
        EXPECT_EQ(Follow(app, 37).back(), 36);  // rows 0..5, the last in the last update
        EXPECT_EQ(app.songPosition, c.position);
        EXPECT_EQ(app.currentRow, c.row);
        EXPECT_EQ(app.tick, 1);
    }
}

struct VolumeCase {
    const char* why;
    Cell cell;             // channel 1, row 0; sample 1 has volume 40
    float volume, trigger, slide;
};

TEST(Follower, VolumesAndSlidesOfOneRow) {
    const VolumeCase cases[] = {
        {"a sample sets both volumes", {25, 1, 0, 0}, 40, 40, 0},
        {"A01 at speed 6 lowers by 3.84", {25, 1, kEffectVolumeSlide, 0x01}, 36.16f, 40, 0},
        {"A10 raises by 3.84", {25, 1, kEffectVolumeSlide, 0x10}, 43.84f, 40, 0},
        {"602 lowers by 7.68", {25, 1, kEffectVibratoVolume, 0x02}, 32.32f, 40, 0},
        {"C20 sets both to 32", {25, 1, kEffectSetVolume, 0x20}, 32, 32, 0},
        {"C50 is clamped to 64", {25, 1, kEffectSetVolume, 0x50}, 64, 64, 0},
        {"AF0 past 64 is clamped", {25, 1, kEffectVolumeSlide, 0xF0}, 64, 40, 0},
        {"10F slides up by 15 / 8", {0, 0, kEffectSlideUp, 0x0F}, 64, 64, 1},
        {"218 slides down by 3", {0, 0, kEffectSlideDown, 0x18}, 64, 64, -3},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.why);
        c_MyApp& app = NewSong(1);
        app.playing = 1;
        app.sampleVolume[1] = 40;
        Put(app, 0, 0, 0, c.cell);
        Follow(app, 7);
        EXPECT_FLOAT_EQ(app.chanVolume1, c.volume);
        EXPECT_FLOAT_EQ(app.chanTriggerVolume1, c.trigger);
        EXPECT_FLOAT_EQ(app.chanPitchSlide1, c.slide);
        EXPECT_FLOAT_EQ(app.chanVolume2, 64) << "other channels untouched";
    }
}

TEST(Follower, ANewNoteEndsTheSlide) {
    c_MyApp& app = NewSong(1);
    app.playing = 1;
    Put(app, 0, 0, 0, {0, 0, kEffectSlideUp, 0x10});
    Put(app, 0, 0, 1, {30, 0, 0, 0});
    Follow(app, 7);
    EXPECT_FLOAT_EQ(app.chanPitchSlide1, 2);
    Follow(app, 6);
    EXPECT_FLOAT_EQ(app.chanPitchSlide1, 0);
}

TEST(Follower, StopsAtTheEndOfTheSongAndTheNextStepFreesTheModule) {
    c_MyApp& app = NewSong(1);
    app.Play();
    ASSERT_EQ(app.playing, 1);
    ASSERT_NE(Player_GetModule(), nullptr);
    for (int u = 0; u < 385; ++u) app.PlaybackStep();  // 64 rows: updates 7, 13, ..., 385
    EXPECT_EQ(app.playing, 1);
    EXPECT_EQ(app.songPosition, 1);
    app.PlaybackStep();
    EXPECT_EQ(app.playing, 0);
    EXPECT_EQ(app.songPosition, 0);
    EXPECT_EQ(app.currentRow, 0);
    EXPECT_EQ(Player_GetModule(), nullptr);
}

TEST(Follower, AJumpOrBreakPastTheLastPositionEndsTheSong) {
    const Cell cells[] = {{0, 0, kEffectPositionJump, 0x40}, {0, 0, kEffectPatternBreak, 0}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.effect);
        c_MyApp& app = NewSong(2);
        app.playing = 1;
        Put(app, 0, 0, 0, c);
        app.orderList[1] = 1;
        Put(app, 0, 1, 0, c);
        Follow(app, 7 + 6);
        Follow(app, 1);
        EXPECT_EQ(app.playing, 0);
        EXPECT_EQ(app.songPosition, 0);
    }
}

// >> Controls

TEST(Controls, PlayWritesThePrivateModuleStartsAtThePositionAndReappliesMutes) {
    c_MyApp& app = NewSong(3);
    app.orderList[2] = 1;
    app.songPosition = 2;
    app.speed = 5;
    app.currentRow = 9;
    app.editMode = 1;
    app.previewPending = 1;
    app.ToggleMute(2);
    app.Play();
    EXPECT_EQ(app.playing, 1);
    EXPECT_EQ(app.editMode, 0);
    EXPECT_EQ(app.currentRow, 0);
    EXPECT_EQ(app.tick, 0);
    EXPECT_EQ(app.previewPending, 0);
    EXPECT_EQ(app.statusText.EncodeUtf8(), "ALL RIGHT");
    EXPECT_TRUE(LoadBytes(TempPath("modfiletemp.tmp")) == app.moduleOut);
    EXPECT_EQ(LoadBytes(CurrentDir() + "/data/modfiletemp.tmp").Length(), 0) << "nothing in a shared folder";
    MODULE* m = Player_GetModule();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->sngpos, 2);
    EXPECT_EQ(m->sngspd, 5);
    EXPECT_FALSE(Player_Muted(0));
    EXPECT_TRUE(Player_Muted(1));

    app.ToggleMute(2);
    EXPECT_EQ(app.chanMuted2, 0);
    EXPECT_FALSE(Player_Muted(1));
    app.Stop();
    app.PlaybackStep();
    EXPECT_EQ(Player_GetModule(), nullptr);
}

TEST(Controls, RecordStopAndRewind) {
    c_MyApp& app = NewSong(3);
    app.statusText = "BLOCK COPIED...";
    app.songPosition = 1;
    app.Record();
    EXPECT_EQ(app.playing + app.recording + app.editMode, 3);
    EXPECT_EQ(app.statusText.EncodeUtf8(), "BLOCK COPIED...") << "record leaves the status";
    app.currentRow = 12;
    app.StopAndRewind();
    EXPECT_EQ(app.playing, 0);
    EXPECT_EQ(app.songPosition, 0);
    EXPECT_EQ(app.currentRow, 0);
    EXPECT_EQ(app.recording + app.editMode, 2) << "edit and record modes stay";
    EXPECT_EQ(app.statusText.EncodeUtf8(), "ALL RIGHT");
    app.Record();
    app.Stop();
    EXPECT_EQ(app.playing + app.recording + app.editMode, 0);
}

}  // namespace
