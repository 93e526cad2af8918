// The sample device pauses OpenAL's mixer while nothing sounds, on OpenAL Soft's null output
// (whose mixer is a thread of its own that stops while the device is paused).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/audio_device.h"
#include "runtime/gc.h"
#include "tests/audio/sound_capture.h"

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void QuietUpdates(int n) {
    for (int i = 0; i < n; ++i) audioDevice->PauseWhenQuiet();
}

TEST(DevicePause, MixerStopsAfterASecondOfQuietAndWakesForTheNextSound) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("ALSOFT_CONF", "/dev/null", 1);
    new gxtkAudio();
    SetRootMarker([] { MarkObject(audioDevice); });
    const std::string dir = MakeTempDir();
    WriteFile(dir + "/tone.wav", Riff(Chunk("fmt ", FmtBody(1, 16, 22050)) + Chunk("data", Sine16(22050, 0.2, 440))));
    c_Sound* tone = LoadSound(String::FromNarrow((dir + "/tone.wav").c_str()));
    ASSERT_NE(tone, nullptr);

    const int running = ThreadCount();
    QuietUpdates(gxtkAudio::kQuietUpdatesBeforePause - 1);
    EXPECT_FALSE(audioDevice->DevicePaused()) << "paused before a second of quiet";
    QuietUpdates(1);
    ASSERT_TRUE(audioDevice->DevicePaused());
    EXPECT_EQ(ThreadCount(), running - 1) << "the mixer thread still runs";

    // Played while paused: the device wakes first, so the 0.2 s sound plays out in its time
    // (a source on a paused device never advances).
    ASSERT_EQ(PlaySound(tone, 3, 0), 0);
    EXPECT_FALSE(audioDevice->DevicePaused());
    EXPECT_EQ(ThreadCount(), running);
    int waited = 0;
    for (; waited < 2000 && ChannelState(3) != 0; waited += 10) Sleep(10);
    EXPECT_LT(waited, 600) << "the sound did not play out";

    // A sounding channel, looping or paused and resumed, keeps the device running.
    ASSERT_EQ(PlaySound(tone, 4, 1), 0);
    QuietUpdates(2 * gxtkAudio::kQuietUpdatesBeforePause);
    EXPECT_FALSE(audioDevice->DevicePaused());
    PauseChannel(4);
    QuietUpdates(gxtkAudio::kQuietUpdatesBeforePause);
    ASSERT_TRUE(audioDevice->DevicePaused()) << "a paused channel makes no sound";
    ResumeChannel(4);
    EXPECT_FALSE(audioDevice->DevicePaused());
    QuietUpdates(2 * gxtkAudio::kQuietUpdatesBeforePause);
    EXPECT_FALSE(audioDevice->DevicePaused());
    StopChannel(4);
}

}  // namespace
