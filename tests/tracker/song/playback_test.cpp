// Playback control and the follower against the real module player on libmikmod's silent
// output: songs built here play through it, and what the program shows must be what it plays.
#include <gtest/gtest.h>
#include <mikmod.h>
#include <signal.h>
#include <sys/resource.h>

#include "audio/mod_player.h"
#include "platform/files.h"
#include "platform/scratch_folder.h"
#include "platform/stream.h"
#include "tests/support/silent_player.h"
#include "tracker/song/mod_effects.h"
#include "tracker/app/my_app.h"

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

// A looping square wave in slot 1, volume 64.
void SquareSample(c_MyApp& app) {
    StringBuilder square(1024);
    for (int i = 0; i < 1024; ++i) square.Append((i / 32) % 2 ? 156 : 100);
    app.sampleData[1] = square.ToString();
    app.sampleLength[1] = 1024;
    app.sampleRepeatLength[1] = 1024;
    app.sampleVolume[1] = 64;
}

using Place = std::pair<int, int>;  // song position, row

// Rows from..to of a position, in order.
std::vector<Place> Rows(int position, int from, int to) {
    std::vector<Place> out;
    for (int r = from; r <= to; ++r) out.push_back({position, r});
    return out;
}

// Ticks the player has run, counted where the mixer calls it, so a test knows which row is being
// heard without asking the code under test.
int ticks = 0;
MikMod_player_t nextTick = nullptr;
void CountingTick() {
    ++ticks;
    nextTick();
}

struct Played {
    std::vector<Place> path;   // the places shown, each once per visit
    int updates = 0;           // updates until the song stopped
    int lastMilliseconds = 0;  // the song time shown in the last update before the stop
};

// Plays from the shown position until the song stops or `limit` updates pass. After every update
// the shown position and row must be the row the player is sounding: heard[k] is the row of
// tick k + 1 after the start.
Played PlayUntilStop(c_MyApp& app, int limit, const std::vector<Place>& heard) {
    if (!nextTick) nextTick = MikMod_RegisterPlayer(CountingTick);
    Played run;
    app.Play();
    EXPECT_EQ(app.playing, 1);
    ticks = 0;
    for (; run.updates < limit && app.playing; ++run.updates) {
        app.PlaybackStep();
        if (!app.playing) break;
        const Place here{app.songPosition, app.currentRow};
        EXPECT_LT(app.songPosition, app.songLength);
        if (ticks >= 1 && ticks <= int(heard.size())) {
            EXPECT_EQ(here, heard[size_t(ticks - 1)]) << "update " << run.updates << ", tick " << ticks;
        }
        if (run.path.empty() || run.path.back() != here) run.path.push_back(here);
        run.lastMilliseconds = app.playMilliseconds;
    }
    return run;
}

struct SongCase {
    const char* why;
    std::vector<std::pair<Place, Cell>> cells;  // (pattern, row) -> cell on channel 1
    int length;                                 // positions; position k plays pattern k
    std::vector<Place> path;                    // every row the song plays, in order
    double milliseconds;                        // the song's length; 0: it loops
    Place held{-1, -1};                         // a row played four times as long, once
};

std::vector<Place> Join(std::initializer_list<std::vector<Place>> parts) {
    std::vector<Place> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Rows last 6 ticks; a tick 2.5 / tempo seconds: 120 ms at the default tempo 125.
TEST(Follower, ShowsTheRowThePlayerSoundsOnEveryUpdate) {
    const std::vector<Place> loopPass = Join({Rows(0, 0, 63), Rows(1, 0, 7)});
    const SongCase cases[] = {
        {"F40: tempo 64, slower", {{{0, 0}, {25, 1, kEffectSetSpeed, 0x40}}}, 1, Rows(0, 0, 63), 64 * 6 * 2500.0 / 64},
        {"FC8: tempo 200, faster", {{{0, 0}, {25, 1, kEffectSetSpeed, 0xC8}}}, 1, Rows(0, 0, 63), 64 * 6 * 2500.0 / 200},
        {"tempo 64, then 200 from row 32",
         {{{0, 0}, {25, 1, kEffectSetSpeed, 0x40}}, {{0, 32}, {25, 1, kEffectSetSpeed, 0xC8}}},
         1,
         Rows(0, 0, 63),
         32 * 6 * 2500.0 / 64 + 32 * 6 * 2500.0 / 200},
        {"D12 on row 4 goes to row 12 of the next position",
         {{{0, 4}, {0, 0, kEffectPatternBreak, 0x12}}},
         2,
         Join({Rows(0, 0, 4), Rows(1, 12, 63)}),
         (5 + 52) * 120.0},
        {"E60 on row 2, E62 on row 5: rows 2..5 three times",
         {{{0, 2}, {0, 0, kEffectExtended, 0x60}}, {{0, 5}, {0, 0, kEffectExtended, 0x62}}},
         1,
         Join({Rows(0, 0, 5), Rows(0, 2, 5), Rows(0, 2, 63)}),
         (64 + 8) * 120.0},
        {"EE3 on row 4 holds it four rows long",
         {{{0, 4}, {0, 0, kEffectExtended, 0xE3}}},
         1,
         Rows(0, 0, 63),
         (64 + 3) * 120.0,
         {0, 4}},
        {"B00 on row 7 of the second position loops until stopped",
         {{{1, 7}, {0, 0, kEffectPositionJump, 0x00}}},
         2,
         Join({loopPass, loopPass, loopPass, loopPass}),
         0},
    };
    for (const SongCase& c : cases) {
        SCOPED_TRACE(c.why);
        c_MyApp& app = NewSong(c.length);
        SquareSample(app);
        for (int k = 0; k < c.length; ++k) app.orderList[k] = k;
        for (const auto& cell : c.cells) Put(app, 0, cell.first.first, cell.first.second, cell.second);
        std::vector<Place> heard;
        bool holding = true;
        for (const Place& p : c.path) {
            const int n = p == c.held && holding ? 24 : 6;
            if (p == c.held) holding = false;
            heard.insert(heard.end(), size_t(n), p);
        }
        const bool loops = c.milliseconds == 0;
        // Blocks of about 4.6 ticks: stop a loop before the rows listed run out.
        const Played run = PlayUntilStop(app, loops ? int(heard.size()) / 5 : 2000, heard);
        if (loops) {
            EXPECT_EQ(app.playing, 1) << "still looping";
            int wraps = 0;
            for (size_t k = 1; k < run.path.size(); ++k) wraps += run.path[k - 1].first == 1 && run.path[k].first == 0;
            EXPECT_GE(wraps, 2);
            app.Stop();
        } else {
            EXPECT_EQ(app.playing, 0) << "the song ends by itself";
            ASSERT_FALSE(run.path.empty());
            EXPECT_EQ(run.path.back(), c.path.back());
            // The last update before the end shows the song time of at most one update earlier.
            EXPECT_LE(run.lastMilliseconds, c.milliseconds + 1);
            EXPECT_GT(run.lastMilliseconds, c.milliseconds - 150);
            EXPECT_EQ(app.songPosition, 0);
            EXPECT_EQ(app.currentRow, 0);
        }
        app.PlaybackStep();
        EXPECT_EQ(Player_GetModule(), nullptr) << "the update after the end frees the module";
    }
}

// Each case ends the song in a different way that would carry the position past the last entry.
TEST(Follower, TheSongPositionNeverLeavesTheOrderList) {
    struct Case {
        const char* why;
        int length, start;
        bool jump, breakOnLast;
    };
    const Case cases[] = {
        {"B FF jumps past the list", 2, 0, true, false},
        {"D00 on position 254 of 255", 255, 254, false, true},
        {"the last row of a 255-position song", 255, 254, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c_MyApp& app = NewSong(c.length);
        SquareSample(app);
        app.orderList[c.start] = 1;
        Put(app, 1, 1, 0, {25, 1, 0, 0});
        if (c.jump) Put(app, 0, 1, 1, {0, 0, kEffectPositionJump, 0xFF});
        if (c.breakOnLast) Put(app, 0, 1, 1, {0, 0, kEffectPatternBreak, 0});
        app.songPosition = c.start;
        app.Play();
        for (int u = 0; u < 500 && app.playing; ++u) {
            app.PlaybackStep();
            if (app.songPosition >= app.songLength || app.songPosition >= app.orderList.Length()) {
                ADD_FAILURE() << "update " << u << ": song position " << app.songPosition;
                break;
            }
        }
        EXPECT_EQ(app.playing, 0);
        EXPECT_EQ(app.songPosition, 0);
    }
}

// The channels are what the player sounds: its sample, its volume with C and mutes, its pitch
// with slides, and every restart of a note.
TEST(Follower, ChannelsCarryThePlayersSampleVolumePitchAndRestarts) {
    c_MyApp& app = NewSong(1);
    SquareSample(app);
    app.sampleData[2] = app.sampleData[1];
    app.sampleLength[2] = app.sampleRepeatLength[2] = 1024;
    app.sampleVolume[2] = 40;
    app.sampleFinetune[2] = 15;  // -1/8 semitone: still the note D-2
    Put(app, 0, 0, 0, {25, 1, kEffectExtended, 0x92});  // C-2, restarted every 2 ticks
    Put(app, 1, 0, 0, {27, 2, kEffectSetSpeed, 0x28});  // D-2 at the sample's volume 40; tempo 40: ticks of 62.5 ms
    Put(app, 2, 0, 0, {25, 1, kEffectSlideUp, 0x08});   // C-2 sliding up
    Put(app, 3, 0, 0, {25, 1, kEffectSetVolume, 0x20});  // C-2 at volume 32, muted
    app.ToggleMute(4);
    app.Play();
    int restarts = 0;
    float slide = 0;
    for (int u = 0; u < 20 && app.playing; ++u) {
        const unsigned kicks = app.channel[0].chanKicks;
        app.PlaybackStep();
        if (app.currentRow != 0) break;
        restarts += app.channel[0].chanKicks - kicks;
        EXPECT_EQ(app.channel[0].chanSample, 1);
        EXPECT_FLOAT_EQ(app.channel[0].chanNote, 25);
        EXPECT_FLOAT_EQ(app.channel[0].chanVolume, 64);
        EXPECT_EQ(app.channel[1].chanSample, 2);
        EXPECT_FLOAT_EQ(app.channel[1].chanNote, 27);
        EXPECT_FLOAT_EQ(app.channel[1].chanVolume, 40);
        EXPECT_NEAR(app.channel[1].chanPitchSlide, 0, 0.06) << "the finetune is not a slide";
        EXPECT_FLOAT_EQ(app.channel[2].chanNote, 25);
        EXPECT_GE(app.channel[2].chanPitchSlide, slide) << "the slide only rises";
        slide = app.channel[2].chanPitchSlide;
        EXPECT_FLOAT_EQ(app.channel[3].chanVolume, 0) << "muted: silent";
    }
    EXPECT_EQ(restarts, 3) << "ticks 0, 2 and 4 of the row, each in an update of its own";
    EXPECT_GT(slide, 0.5f) << "5 ticks of 8 period units from 428";
    app.Stop();
    app.PlaybackStep();
}

// >> Controls

// The module reaches the player from memory: no file is written, so a full disk or a missing
// temporary folder (here: every write refused by the file size limit) cannot stop playback.
TEST(Controls, PlayHandsTheBuiltModuleOverWithoutAFileStartsAtThePositionAndReappliesMutes) {
    c_MyApp& app = NewSong(3);
    app.orderList[2] = 1;
    app.songPosition = 2;
    app.speed = 5;
    app.currentRow = 9;
    app.editMode = 1;
    app.previewPending = 1;
    app.ToggleMute(2);
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{}, none{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    none = old;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    app.Play();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(app.playing, 1);
    EXPECT_EQ(app.editMode, 0);
    EXPECT_EQ(app.currentRow, 0);
    EXPECT_EQ(app.tick, 0);
    EXPECT_EQ(app.previewPending, 0);
    EXPECT_EQ(app.statusText.EncodeUtf8(), "ALL RIGHT");
    EXPECT_EQ(LoadBytes(CurrentDir() + "/data/modfiletemp.tmp").Length(), 0) << "nothing in a shared folder";
    MODULE* m = Player_GetModule();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->numpos, 3);
    EXPECT_EQ(m->sngpos, 2);
    EXPECT_EQ(m->sngspd, 5);
    EXPECT_FALSE(Player_Muted(0));
    EXPECT_TRUE(Player_Muted(1));

    app.ToggleMute(2);
    EXPECT_EQ(app.channel[1].chanMuted, 0);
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

// Every control from the same two states, one with edit and record modes on and one with both
// off: which of the transport's fields each one sets and which it leaves.
TEST(Controls, EachTransitionSetsItsOwnFieldsAndLeavesTheRest) {
    struct Result { int tick, row, position, edit, playing, recording; const char* status; };
    struct Case {
        const char* why;
        int (c_MyApp::*control)();
        int modes;  // editMode and recording before
        Result after;
    };
    const char* kept = "BLOCK COPIED...";
    const Case cases[] = {
        {"play, modes on", &c_MyApp::Play, 1, {0, 0, 1, 0, 1, 1, "ALL RIGHT"}},
        {"play, modes off", &c_MyApp::Play, 0, {0, 0, 1, 0, 1, 0, "ALL RIGHT"}},
        {"record, modes on", &c_MyApp::Record, 1, {0, 0, 1, 1, 1, 1, kept}},
        {"record, modes off", &c_MyApp::Record, 0, {0, 0, 1, 1, 1, 1, kept}},
        {"stop, modes on", &c_MyApp::Stop, 1, {3, 12, 1, 0, 0, 0, "ALL RIGHT"}},
        {"stop, modes off", &c_MyApp::Stop, 0, {3, 12, 1, 0, 0, 0, "ALL RIGHT"}},
        {"stop and rewind, modes on", &c_MyApp::StopAndRewind, 1, {0, 0, 0, 1, 0, 1, "ALL RIGHT"}},
        {"stop and rewind, modes off", &c_MyApp::StopAndRewind, 0, {0, 0, 0, 0, 0, 0, "ALL RIGHT"}},
        {"stop all, modes on", &c_MyApp::StopAll, 1, {3, 12, 1, 0, 0, 0, kept}},
        {"stop all, modes off", &c_MyApp::StopAll, 0, {3, 12, 1, 0, 0, 0, kept}},
    };
    for (const Case& c : cases) {
        for (int playing = 0; playing <= 1; ++playing) {
            SCOPED_TRACE(std::string(c.why) + (playing ? ", playing" : ", stopped"));
            c_MyApp& app = NewSong(3);
            if (playing) app.Play();
            app.tick = 3, app.currentRow = 12, app.songPosition = 1;
            app.editMode = c.modes, app.recording = c.modes;
            app.previewPending = 1;
            app.statusText = kept;
            (app.*c.control)();
            const Result& e = c.after;
            EXPECT_EQ(app.tick, e.tick);
            EXPECT_EQ(app.currentRow, e.row);
            EXPECT_EQ(app.songPosition, e.position);
            EXPECT_EQ(app.editMode, e.edit);
            EXPECT_EQ(app.playing, e.playing);
            EXPECT_EQ(app.recording, e.recording);
            EXPECT_EQ(app.statusText.EncodeUtf8(), e.status);
            EXPECT_EQ(app.previewPending, 0) << "every control stops the previews";
            if (e.playing == 1) {
                EXPECT_NE(Player_GetModule(), nullptr) << "the player was started";
            }
            app.StopAll();
            app.PlaybackStep();
        }
    }
}

}  // namespace
