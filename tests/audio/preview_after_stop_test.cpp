// A preview played seconds after a song's STOP is heard, and where the musician routed the
// output once it stays routed. Built twice: on OpenAL Soft's file writer (the recording must
// hold the late preview) and on a private JACK server (a port connected once to a recorder
// before the song must still carry the preview after it).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "audio/audio_device.h"
#include "audio/mod_player.h"
#include "tests/audio/sound_capture.h"
#include "tests/support/song_output_rig.h"
#ifdef QH_ON_JACK
#include "tests/support/jack_recorder.h"
#endif

namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

c_Sound* Tone() {
    const std::string wav = Riff(Chunk("fmt ", FmtBody(1, 16, 22050)) + Chunk("data", Sine16(22050, 0.3, 440)));
    return MakeSound(String::FromBytes(wav.data(), wav.size()));
}

// A song played for a moment and stopped, then three seconds of nothing.
void SongThenQuiet() {
    ASSERT_TRUE(PlayModuleImage(TinyMod({0, 1})));
    SleepMs(300);
    StopModule();
    SleepMs(3000);
}

#ifndef QH_ON_JACK

TEST(PreviewAfterStop, IsInTheDevicesRecording) {
    const std::string wav = StartSongOutputRig(true);
    ASSERT_TRUE(audioDevice && audioDevice->alDevice) << "no OpenAL device";
    c_Sound* tone = Tone();
    ASSERT_NE(tone, nullptr);
    SongThenQuiet();
    Capture before;
    ASSERT_TRUE(before.Read(wav));
    PlaySound(tone, 0, 0);
    SleepMs(500);
    Capture after;
    ASSERT_TRUE(after.Read(wav, before.Frames()));
    EXPECT_GT(after.Rms(0, after.Frames()), 0.05) << "the preview after the stop was not heard";
}

#else

TEST(PreviewAfterStop, StaysOnThePortConnectedOnce) {
    JackServer server("qhpreview");
    ASSERT_TRUE(server.up) << "jackd did not start";
    StartSongOutputRig(false, "jack");
    ASSERT_TRUE(audioDevice && audioDevice->alDevice) << "no OpenAL device on JACK";
    JackRecorder recorder;
    ASSERT_TRUE(recorder.Ok());
    // OpenAL Soft's JACK client is "alsoft"; its first port carries the left channel.
    ASSERT_TRUE(recorder.Connect("alsoft:channel_1")) << "the device is not a JACK client";
    c_Sound* tone = Tone();
    ASSERT_NE(tone, nullptr);
    PlaySound(tone, 0, 0);
    SleepMs(500);
    const long first = recorder.loudCycles.load();
    EXPECT_GT(first, 0) << "the preview before the song never reached the recorder";
    SongThenQuiet();
    const long afterSong = recorder.loudCycles.load();
    PlaySound(tone, 0, 0);
    SleepMs(500);
    EXPECT_TRUE(recorder.Connected()) << "the routing was dropped";
    EXPECT_GT(recorder.loudCycles.load(), afterSong) << "the preview after the stop never reached the recorder";
}

#endif

}  // namespace
