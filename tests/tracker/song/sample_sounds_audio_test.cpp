// Preview sounds and the keyboard preview against OpenAL Soft's wave writer (no speakers needed).
#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/scratch_folder.h"
#include "tracker/app/my_app.h"

namespace {

// "RIFF", size, "WAVE", a PCM format chunk for 8-bit mono at 8400 Hz, and the "data" tag.
std::string HeaderTemplate() {
    std::string h = std::string("RIFF") + std::string("\0\0\0\0", 4) + "WAVEfmt ";
    const unsigned char fmt[] = {16, 0, 0, 0, 1, 0, 1, 0, 0xD0, 0x20, 0, 0, 0xD0, 0x20, 0, 0, 1, 0, 8, 0};
    h.append(reinterpret_cast<const char*>(fmt), sizeof fmt);
    return h + "data";
}

class PreviewOnDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (audioDevice) return;
        std::string dir = TempFolder().ToBytes();
        std::ofstream(dir + "/alsoft.conf") << "[general]\ndrivers = wave\n[wave]\nfile = " << dir << "/openal.wav\n";
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);
        new gxtkAudio();
        SetRootMarker([] { MarkObject(audioDevice); });
    }

    c_MyApp& Song(int length, int repeatStart, int repeatLength) {
        c_MyApp& app = *new c_MyApp();
        app.ClearSamples();
        std::string h = HeaderTemplate();
        app.wavHeaderTemplate = String::FromBytes(h.data(), h.size());
        std::string data(length, '\0');
        for (int k = 0; k < length; ++k) data[k] = (k / 8) % 2 ? 0x60 : static_cast<char>(0xA0);  // square wave
        app.sampleLength[1] = length;
        app.sampleData[1] = String::FromBytes(data.data(), data.size());
        app.sampleRepeatStart[1] = repeatStart;
        app.sampleRepeatLength[1] = repeatLength;
        app.MakeSampleSounds(1);
        return app;
    }

    static int BufferBytes(c_Sound* sound) {
        ALint size = -1;
        alGetBufferi(sound->sample->buffer, AL_SIZE, &size);
        return size;
    }
    static float SourceValue(int channel, ALenum what) {
        float v = -1;
        alGetSourcef(audioDevice->channels[channel].source, what, &v);
        return v;
    }
};

// A repeat of 2 bytes (or less) is no loop, as the song's player takes it: the whole sample
// once, wherever the repeat starts, and no loop sound.
TEST_F(PreviewOnDevice, SoundsCoverTheFirstPartAndTheLoop) {
    struct Case { int L, S, R, preview, loop; const char* why; };
    const Case cases[] = {
        {1000, 0, 2, 1000, 0, "no loop: the whole sample once, nothing after it"},
        {2000, 1000, 2, 2000, 0, "no loop from the middle either: the whole sample"},
        {2000, 1000, 0, 2000, 0, "a repeat of 0 bytes is no loop"},
        {2000, 1000, 500, 1500, 500, "loop in the middle: up to the loop's end, then the loop"},
        {1000, 0, 800, 1000, 800, "loop from the start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c_MyApp& app = Song(c.L, c.S, c.R);
        ASSERT_NE(app.previewSounds[1].get(), nullptr);
        EXPECT_EQ(BufferBytes(app.previewSounds[1]), c.preview);
        if (c.loop == 0) EXPECT_EQ(app.loopSounds[1].get(), nullptr);
        else EXPECT_EQ(BufferBytes(app.loopSounds[1]), c.loop);
    }
}

// The first part once at the key's pitch; then a one-shot sample has ended for good, while a
// looped one goes on with its loop.
TEST_F(PreviewOnDevice, OneShotEndsAndALoopGoesOnAtThePitchOfTheKey) {
    struct Case { int S, R; bool loops; };
    for (const Case& c : {Case{0, 2, false}, Case{600, 2, false}, Case{600, 400, true}}) {
        SCOPED_TRACE(testing::Message() << "repeat " << c.S << "+" << c.R);
        c_MyApp& app = Song(1000, c.S, c.R);
        app.cursorChannel = 2;
        app.sampleVolume[1] = 64;
        app.PreviewNote(25);  // C-2, period 428
        const gxtkAudio::Channel& ch = audioDevice->channels[2];
        EXPECT_EQ(ch.state, 1);
        EXPECT_EQ(ch.loopFlags, 0);
        EXPECT_EQ(ch.sample.get(), app.previewSounds[1]->sample.get());
        EXPECT_FLOAT_EQ(SourceValue(2, AL_PITCH), 7159090.0f / (2.0f * 428.0f) / 8400.0f);
        EXPECT_FLOAT_EQ(SourceValue(2, AL_GAIN), 0.25f);

        app.FollowPreview();  // still playing its first part: nothing changes
        EXPECT_EQ(app.previewPending, 1);
        for (int i = 0; i < 200 && ChannelState(2) != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        app.FollowPreview();
        EXPECT_EQ(app.previewPending, 0);
        EXPECT_EQ(ChannelState(2), c.loops ? 1 : 0);
        if (c.loops) {
            EXPECT_EQ(ch.loopFlags, 1);
            EXPECT_EQ(ch.sample.get(), app.loopSounds[1]->sample.get());
        }
        StopChannel(2);
    }
}

TEST_F(PreviewOnDevice, LoopFromTheStartLoopsAtOnceAndFinetuneUsesItsLowNibble) {
    c_MyApp& app = Song(1000, 0, 800);
    app.sampleFinetune[1] = 0x1F;  // a file byte: row 15 (-1)
    app.PreviewNote(25);
    const gxtkAudio::Channel& ch = audioDevice->channels[0];
    EXPECT_EQ(ch.loopFlags, 1);
    EXPECT_EQ(ch.sample.get(), app.loopSounds[1]->sample.get());
    EXPECT_FLOAT_EQ(SourceValue(0, AL_PITCH), 7159090.0f / (2.0f * 431.0f) / 8400.0f);
    StopChannel(0);
}

}  // namespace
