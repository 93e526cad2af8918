// The OpenAL sample device against OpenAL Soft's wave writer: every test listens to the file the
// mixer writes in real time (44100 Hz stereo, 16-bit) from a mark taken before it plays.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "audio/audio_device.h"
#include "tests/audio/sound_capture.h"

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class OpenAlCapture : public ::testing::Test {
protected:
    static std::string dir;

    // One device per process: OpenAL reads its configuration once.
    static void SetUpTestSuite() {
        if (audioDevice) return;
        dir = MakeTempDir();
        // Four sources in all, so running out (and stealing) happens after three channels.
        WriteFile(dir + "/alsoft.conf", "[general]\ndrivers = wave\nsample-type = int16\nsources = 4\ndither = false\n"
                                        "[wave]\nfile = " + dir + "/openal.wav\n");
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);
        new gxtkAudio();
        SetRootMarker([] { MarkObject(audioDevice); });
    }

    static std::string Wav(const std::string& name, double seconds) {
        WriteFile(dir + "/" + name, Riff(Chunk("fmt ", FmtBody(1, 16, 22050)) + Chunk("data", Sine16(22050, seconds, 440))));
        return dir + "/" + name;
    }
    static String Path(const std::string& p) { return String::FromNarrow(p.c_str()); }

    // Frames written so far: later reads start here.
    static long Mark() {
        Capture c;
        // Right after the device opens, the writer may not have flushed its header yet.
        for (int i = 0; i < 100 && !c.Read(dir + "/openal.wav"); ++i) Sleep(10);
        EXPECT_GT(c.channels, 0);
        return c.Frames();
    }
    static Capture Since(long mark) {
        Capture c;
        EXPECT_TRUE(c.Read(dir + "/openal.wav", mark));
        return c;
    }
    static bool WaitUntilStopped(int channel) {
        for (int i = 0; i < 300 && audioDevice->ChannelState(channel) != 0; ++i) Sleep(10);
        return audioDevice->ChannelState(channel) == 0;
    }
    static double LoudSeconds(const Capture& c) {
        const long first = c.FirstLoud(0.05f), last = c.LastLoud(0.05f);
        return first < 0 ? 0.0 : double(last - first + 1) / c.rate;
    }
};
std::string OpenAlCapture::dir;

TEST_F(OpenAlCapture, OneShotSoundsForItsLengthAndRateTwoHalvesIt) {
    c_Sound* sound = LoadSound(Path(Wav("tone.wav", 0.4)));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(LoadSound(Path(dir + "/missing.wav")), nullptr);

    for (float rate : {1.0f, 2.0f}) {
        SCOPED_TRACE(rate);
        audioDevice->SetRate(0, rate);
        const long mark = Mark();
        ASSERT_EQ(PlaySound(sound, 0, 0), 0);
        EXPECT_EQ(audioDevice->ChannelState(0), 1);
        // The state turns 0 by itself once the sample has run out.
        ASSERT_TRUE(WaitUntilStopped(0));
        Sleep(150);  // the writer trails the mixer
        const Capture c = Since(mark);
        EXPECT_EQ(c.rate, 44100);
        EXPECT_NEAR(LoudSeconds(c), 0.4 / rate, 0.02);
        const long first = c.FirstLoud(0.05f);
        EXPECT_GT(c.Rms(first, first + long(0.3 / rate * c.rate)), 0.2) << "a 0.5 sine: RMS about 0.35";
    }
    audioDevice->SetRate(0, 1.0f);
    const long mark = Mark();
    EXPECT_EQ(PlaySound(nullptr, 0, 0), 0);
    Sleep(200);
    EXPECT_EQ(Since(mark).FirstLoud(0.0f), -1) << "a null sound plays nothing";
}

TEST_F(OpenAlCapture, LoopingSoundKeepsSoundingUntilStopped) {
    c_Sound* sound = LoadSound(Path(Wav("short.wav", 0.1)));
    ASSERT_NE(sound, nullptr);
    const long mark = Mark();
    ASSERT_EQ(PlaySound(sound, 1, 2), 0);  // any non-zero flags loop
    Sleep(600);
    EXPECT_EQ(audioDevice->ChannelState(1), 1);
    const Capture playing = Since(mark);
    const long first = playing.FirstLoud(0.05f);
    ASSERT_GE(first, 0);
    EXPECT_GT(playing.Rms(first, playing.Frames()), 0.2);
    EXPECT_GT(LoudSeconds(playing), 0.35) << "sounding well past the sample's 0.1 s";

    audioDevice->StopChannel(1);
    EXPECT_EQ(audioDevice->ChannelState(1), 0);
    Sleep(150);
    const long quiet = Mark();
    Sleep(300);
    const Capture after = Since(quiet);
    EXPECT_GT(after.Frames(), 0.2 * 44100);
    EXPECT_EQ(after.FirstLoud(0.0f), -1);
}

TEST_F(OpenAlCapture, PanSteersTheSoundWithoutChangingItsLoudness) {
    c_Sound* sound = LoadSound(Path(Wav("pan.wav", 0.3)));
    ALfloat x, y, z;
    audioDevice->SetPan(7, 0.0f);
    alGetSource3f(audioDevice->channels[7].source, AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(z, -1.0f);

    audioDevice->SetPan(7, float(M_PI / 2));
    alGetSource3f(audioDevice->channels[7].source, AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_NEAR(z, 0.0f, 1e-6);
    const long mark = Mark();
    ASSERT_EQ(PlaySound(sound, 7, 0), 0);
    ASSERT_TRUE(WaitUntilStopped(7));
    Sleep(150);
    const Capture c = Since(mark);
    double left = 0, right = 0;
    for (long f = 0; f < c.Frames(); ++f) {
        left += std::fabs(c.samples[size_t(f * 2)]);
        right += std::fabs(c.samples[size_t(f * 2 + 1)]);
    }
    EXPECT_GT(right, 10 * left) << "fully right";
    EXPECT_GT(right / c.rate, 0.3 * 0.2) << "not attenuated by distance";
    audioDevice->SetPan(7, 0.0f);
}

TEST_F(OpenAlCapture, ChannelsTakeSourcesFromStoppedChannelsWhenNoneAreLeft) {
    c_Sound* sound = LoadSound(Path(Wav("loop.wav", 0.1)));
    for (int c = 0; c < gxtkAudio::kSoundChannels; ++c) audioDevice->StopChannel(c);
    // Three sources are left beside the music channel's: channels 10..12 use them all.
    for (int c = 10; c <= 12; ++c) ASSERT_EQ(PlaySound(sound, c, 1), 0) << c;
    EXPECT_EQ(PlaySound(sound, 13, 1), -1) << "all sources busy";
    EXPECT_EQ(audioDevice->channels[13].source, 0u);

    audioDevice->PauseChannel(11);
    EXPECT_EQ(audioDevice->ChannelState(11), 2);
    EXPECT_EQ(PlaySound(sound, 13, 1), -1) << "a paused channel keeps its source";

    const ALuint freed = audioDevice->channels[12].source;
    audioDevice->StopChannel(12);
    ASSERT_EQ(PlaySound(sound, 13, 1), 0);
    EXPECT_EQ(audioDevice->channels[13].source, freed);
    EXPECT_EQ(audioDevice->channels[12].source, 0u);
    EXPECT_EQ(audioDevice->ChannelState(13), 1);

    audioDevice->ResumeChannel(11);
    EXPECT_EQ(audioDevice->ChannelState(11), 1);
    for (int c : {10, 11, 13}) audioDevice->StopChannel(c);
}

// Marks the roots, finishes marking and sweeps: one whole collector cycle.
void CollectCycle() {
    MarkRoots();
    MarkStep(INT32_MAX);
    Sweep();
}

TEST_F(OpenAlCapture, PlayingSamplesOutliveTheirOwnersAndBuffersAreFreedWhenSilent) {
    const String path = Path(Wav("kept.wav", 0.2));
    gxtkSample* looping = audioDevice->LoadSample(path);
    gxtkSample* oneShot = audioDevice->LoadSample(path);
    ASSERT_EQ(audioDevice->PlaySample(looping, 20, 1), 0);
    ASSERT_EQ(audioDevice->PlaySample(oneShot, 21, 0), 0);
    CollectCycle();  // neither sample is referenced by anything but the device's channels
    EXPECT_FALSE(IsOnList(looping, GcList::Garbage));
    EXPECT_FALSE(IsOnList(oneShot, GcList::Garbage));

    // Discarded while playing: the buffer waits in the list, a flush cannot delete it yet.
    oneShot->Discard();
    EXPECT_EQ(oneShot->buffer, 0u);
    const int waiting = DiscardedBufferCount();
    EXPECT_GE(waiting, 1);
    audioDevice->LoadSample(path);  // flushes
    EXPECT_EQ(DiscardedBufferCount(), waiting);
    Sleep(400);                      // the one-shot has run out (its state is not asked)
    audioDevice->LoadSample(path);   // flushes again: detached from the stopped source and deleted
    EXPECT_EQ(DiscardedBufferCount(), waiting - 1);

    audioDevice->StopChannel(20);
    CollectCycle();
    EXPECT_TRUE(IsOnList(looping, GcList::Garbage)) << "silent and unreferenced";
}

}  // namespace
