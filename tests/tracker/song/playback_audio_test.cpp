// Small songs played through real libmikmod into its wav disk writer: the sound is there, a
// muted channel's sound goes away and comes back, a song lasts as long as its tempo makes it,
// and once the player reaches the song's end it is released and nothing more is mixed.
#include <gtest/gtest.h>
#include <mikmod.h>
#include <unistd.h>

#include "audio/mod_player.h"
#include "tests/audio/sound_capture.h"
#include "tracker/song/mod_effects.h"
#include "tracker/app/my_app.h"

namespace {

// The player writes music.wav into this folder, one block of 4096 frames per update.
const std::string& MusicDir() {
    static const std::string dir = [] {
        const std::string d = MakeTempDir();
        EXPECT_EQ(chdir(d.c_str()), 0);
        MikMod_RegisterAllDrivers();
        md_device = UWORD(MikMod_DriverFromAlias(const_cast<char*>("wav")));
        InitSoundSystem();
        return d;
    }();
    return dir;
}

// 0 before the writer has put its header down.
long FramesWritten() {
    Capture c;
    return c.Read(MusicDir() + "/music.wav") ? c.Frames() : 0;
}

c_MyApp& SquareSong(int length) {
    c_MyApp& app = *new c_MyApp();
    app.ClearSamples();
    app.ClearPatterns();
    app.songTitle = "square______________";
    app.moduleName = "default.dat";
    StringBuilder square(1024);
    for (int i = 0; i < 1024; ++i) square.Append((i / 32) % 2 ? 156 : 100);  // -100 / +100
    app.sampleData[1] = square.ToString();
    app.sampleLength[1] = 1024;
    app.sampleRepeatLength[1] = 1024;
    app.songLength = length;
    for (int k = 0; k < length; ++k) app.orderList[k] = k;
    return app;
}

// Seconds of sound the player mixes from Play until the song stops by itself.
double SecondsUntilTheEnd(c_MyApp& app, int limit) {
    const long before = FramesWritten();
    app.Play();
    for (int u = 0; u < limit && app.playing; ++u) app.PlaybackStep();
    EXPECT_EQ(app.playing, 0) << "the song ends by itself";
    return double(FramesWritten() - before) / 44100;
}

TEST(PlaybackSound, MuteSilencesAChannelAndTheSongEndsWithThePlayer) {
    const std::string dir = MusicDir();
    c_MyApp& app = SquareSong(1);
    app.SetCell(1, 0, {25, 1, 0, 0});  // channel 2, row 0: C-2

    // Each update mixes one block; the first blocks after a change are not judged, as
    // earlier sound may still be on its way to the file.
    int updates = 0;
    auto play = [&](int skip, int n) {
        for (int i = 0; i < skip; ++i, ++updates) app.PlaybackStep();
        Capture before;
        EXPECT_TRUE(before.Read(dir + "/music.wav"));
        for (int i = 0; i < n; ++i, ++updates) app.PlaybackStep();
        Capture c;
        EXPECT_TRUE(c.Read(dir + "/music.wav", before.Frames()));
        return c;
    };

    app.Play();
    ASSERT_EQ(app.playing, 1);
    const Capture sounding = play(2, 4);
    EXPECT_GT(sounding.Rms(0, sounding.Frames()), 0.01);

    app.ToggleMute(2);
    const Capture muted = play(2, 4);
    EXPECT_GT(muted.Frames(), 0);
    EXPECT_EQ(muted.Rms(0, muted.Frames()), 0.0);

    app.ToggleMute(2);
    const Capture back = play(2, 4);
    EXPECT_GT(back.Rms(0, back.Frames()), 0.01);

    while (app.playing && updates < 1000) {
        app.PlaybackStep();
        ++updates;
    }
    // 64 rows of 120 ms at the default tempo, in blocks of 4096 frames (93 ms).
    EXPECT_EQ(updates, 83);
    EXPECT_EQ(Player_GetModule(), nullptr);
    Capture atEnd, later;
    ASSERT_TRUE(atEnd.Read(dir + "/music.wav"));
    for (int i = 0; i < 10; ++i) app.PlaybackStep();
    ASSERT_TRUE(later.Read(dir + "/music.wav"));
    EXPECT_EQ(later.Frames(), atEnd.Frames()) << "nothing is mixed once the song has ended";
}

// F40 sets tempo 64: a row of 6 ticks lasts 6 x 2.5 / 64 s, so 128 rows last 30 s. FC8 sets
// tempo 200 (9.6 s). Either song must play to its end, within a row, and then stop.
TEST(PlaybackSound, ASongPlaysAsLongAsItsTempoMakesItAndThenStops) {
    struct Case {
        int tempo;
        double seconds;
    };
    for (const Case& c : {Case{0x40, 30.0}, Case{0xC8, 9.6}}) {
        SCOPED_TRACE(c.tempo);
        c_MyApp& app = SquareSong(2);
        app.SetCell(0, 0, {25, 1, kEffectSetSpeed, c.tempo});
        app.SetCell(1, 64 + 63, {25, 1, 0, 0});
        const double row = 6 * 2.5 / c.tempo;
        const double block = 4096.0 / 44100;  // the end is heard within the last block mixed
        const double heard = SecondsUntilTheEnd(app, 2000);
        EXPECT_GT(heard, c.seconds - row);
        EXPECT_LT(heard - block, c.seconds + row);
        EXPECT_EQ(Player_GetModule(), nullptr);
    }
}

}  // namespace
