// Playback that cannot start: the player never started (as without a sound device), or the
// module file cannot be written. The editor goes on with playback off and says so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "audio/mod_player.h"
#include "tracker/song/my_app.h"

namespace {

c_MyApp& NewSong() {
    c_MyApp& app = *new c_MyApp();
    app.ClearSamples();
    app.ClearPatterns();
    app.moduleName = "default.dat";
    app.statusText = "ALL RIGHT";
    return app;
}

TEST(PlayFailure, APlayerThatCannotLoadStopsPlaybackWithAMessage) {
    c_MyApp& app = NewSong();
    app.Play();
    EXPECT_EQ(app.playing, 0);
    EXPECT_EQ(app.statusText.EncodeUtf8(), "PLAY FAILED...");
    app.Record();
    EXPECT_EQ(app.playing + app.recording, 0);
    app.PlaybackStep();  // the update goes on: the stopped player is released
    EXPECT_EQ(app.playing, 0);
}

TEST(PlayFailure, AModuleThatCannotBeWrittenStopsPlaybackWithAMessage) {
    c_MyApp& app = NewSong();
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{}, small{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    small = old;
    small.rlim_cur = 100;  // far below the 2 kB of an empty song
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    app.Play();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(app.playing, 0);
    EXPECT_EQ(app.statusText.EncodeUtf8(), "PLAY FAILED...");
}

}  // namespace
