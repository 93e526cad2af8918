// Playback that cannot start: the player never started (as without a sound device). The editor
// goes on with playback off and says so.
#include <gtest/gtest.h>

#include "audio/mod_player.h"
#include "tracker/app/my_app.h"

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

}  // namespace
