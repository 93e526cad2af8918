// Patterns and samples handed to a looping position while the song's output mixes on its own
// thread, in real time into OpenAL Soft's null device. Loading them must never take the
// player's lock and the device's in the opposite order from that thread: the two would wait on
// each other for ever. A deadlock shows as this test's timeout.
#include <gtest/gtest.h>
#include <mikmod.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "audio/mod_player.h"
#include "tests/audio/sound_capture.h"
#include "tests/support/song_output_rig.h"

namespace {

TEST(PlayerHandOver, TwoSecondsOfHandOversWhileTheOutputMixesNeverBlockIt) {
    StartSongOutputRig(false);
    std::string mod = TinyMod({0, 1});
    const size_t row0 = 1084;  // speed 1 and tempo 255 on row 0: a pass lasts 0.6 s, so passes take them
    mod[row0 + 2 * 4 + 2] = 0x0F;
    mod[row0 + 2 * 4 + 3] = 0x01;
    mod[row0 + 3 * 4 + 2] = 0x0F;
    mod[row0 + 3 * 4 + 3] = char(0xFF);
    PlayFrom from;
    from.position = 1;
    from.loopPosition = true;
    ASSERT_TRUE(PlayModuleImageAt(mod, from));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int handOvers = 0;
    for (; std::chrono::steady_clock::now() < end; ++handOvers) {
        ASSERT_TRUE(ReplacePatterns(mod, handOvers % 2 ? 1u : 0u));
        UpdatePlayer();
        (void)ReadPlayerState();
    }
    EXPECT_GT(handOvers, 1000);
    StopModule();
}

}  // namespace
