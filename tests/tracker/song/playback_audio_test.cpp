// A small song played through real libmikmod into its wav disk writer: the sound is there,
// a muted channel's sound goes away and comes back, and once the follower reaches the
// song's end the player is released and nothing more is mixed.
#include <gtest/gtest.h>
#include <mikmod.h>
#include <unistd.h>

#include "audio/mod_player.h"
#include "tests/audio/sound_capture.h"
#include "tracker/song/my_app.h"

namespace {

TEST(PlaybackSound, MuteSilencesAChannelAndTheSongEndsWithTheFollower) {
    const std::string dir = MakeTempDir();
    ASSERT_EQ(chdir(dir.c_str()), 0);  // the writer makes music.wav in the current directory
    MikMod_RegisterAllDrivers();
    md_device = UWORD(MikMod_DriverFromAlias(const_cast<char*>("wav")));
    InitSoundSystem();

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
    EXPECT_EQ(updates, 386) << "64 rows of 6 updates after the first";
    EXPECT_EQ(Player_GetModule(), nullptr);
    Capture atEnd, later;
    ASSERT_TRUE(atEnd.Read(dir + "/music.wav"));
    for (int i = 0; i < 10; ++i) app.PlaybackStep();
    ASSERT_TRUE(later.Read(dir + "/music.wav"));
    EXPECT_EQ(later.Frames(), atEnd.Frames()) << "nothing is mixed once the song has ended";
}

}  // namespace
