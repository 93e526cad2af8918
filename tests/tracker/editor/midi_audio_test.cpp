// MIDI notes and note keys against a real OpenAL device (OpenAL Soft's wave writer, no speakers
// needed): a note-on starts its audition on its channel, a note-off ends that one and leaves the
// others; a note key let go ends its audition when the settings say so.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/scratch_folder.h"
#include "tests/support/fake_midi_input.h"
#include "tests/tracker/editor/editor_fixture.h"

namespace {

class MidiOnDevice : public ::testing::Test {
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
};

// "RIFF", size, "WAVE", a PCM format chunk for 8-bit mono at 8400 Hz, and the "data" tag.
String HeaderTemplate() {
    std::string h = std::string("RIFF") + std::string("\0\0\0\0", 4) + "WAVEfmt ";
    const unsigned char fmt[] = {16, 0, 0, 0, 1, 0, 1, 0, 0xD0, 0x20, 0, 0, 0xD0, 0x20, 0, 0, 1, 0, 8, 0};
    h.append(reinterpret_cast<const char*>(fmt), sizeof fmt);
    h += "data";
    return String::FromBytes(h.data(), h.size());
}

TEST_F(MidiOnDevice, ANoteOffStopsItsOwnAuditionWhileTheSampleWouldGoOn) {
    ASSERT_TRUE(audioDevice && audioDevice->alDevice) << "no OpenAL device";
    EditorFixture f;
    // Slot 1: four seconds of sound at C-2, without a loop.
    f.app.wavHeaderTemplate = HeaderTemplate();
    std::string data(32000, '\0');
    for (size_t k = 0; k < data.size(); ++k) data[k] = (k / 8) % 2 ? 0x60 : static_cast<char>(0xA0);
    f.app.sampleLength[1] = int(data.size());
    f.app.sampleVolume[1] = 64;
    f.app.sampleData[1] = String::FromBytes(data.data(), data.size());
    f.app.MakeSampleSounds(1);
    f.app.currentSample = 1;
    auto* keyboard = new FakeMidiInput();
    keyboard->ports = {"keys:out"};
    f.app.UseMidiInput(std::unique_ptr<MidiInput>(keyboard));
    f.app.OpenMidi();
    f.Update();

    keyboard->NoteOn(60);
    keyboard->NoteOn(64);
    f.Update();
    for (int k = 0; k < 15; ++k) {  // 300 ms of updates: both still sound
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        f.Update();
    }
    EXPECT_EQ(ChannelState(0), 1);
    EXPECT_EQ(ChannelState(1), 1);

    keyboard->NoteOff(60);
    f.Update();
    EXPECT_EQ(ChannelState(0), 0) << "the note let go still sounds";
    EXPECT_EQ(ChannelState(1), 1) << "the note still held was stopped too";
    for (int k = 0; k < 10; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        f.Update();
    }
    EXPECT_EQ(ChannelState(0), 0) << "its loop part started after it was let go";
    keyboard->NoteOff(64);
    f.Update();
    EXPECT_EQ(ChannelState(1), 0);
}

// Letting go of a note key ends its preview, loop part and all, when the user's settings say so;
// as shipped the preview goes on, a one-shot to its end and a loop until the next note.
TEST_F(MidiOnDevice, AReleasedNoteKeyEndsItsPreviewWhenTheSettingSaysSo) {
    ASSERT_TRUE(audioDevice && audioDevice->alDevice) << "no OpenAL device";
    struct Case { int setting, loopLength; bool soundsAfter; };
    const Case cases[] = {{1, 2, false}, {1, 16000, false}, {0, 2, true}, {0, 16000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting << ", loop " << c.loopLength);
        EditorFixture f;
        f.app.wavHeaderTemplate = HeaderTemplate();
        std::string data(32000, '\0');  // four seconds at C-2
        for (size_t k = 0; k < data.size(); ++k) data[k] = (k / 8) % 2 ? 0x60 : static_cast<char>(0xA0);
        f.app.sampleLength[1] = int(data.size());
        f.app.sampleVolume[1] = 64;
        f.app.sampleData[1] = String::FromBytes(data.data(), data.size());
        f.app.sampleRepeatStart[1] = c.loopLength > 2 ? 16000 : 0;
        f.app.sampleRepeatLength[1] = c.loopLength;
        f.app.MakeSampleSounds(1);
        f.app.currentSample = 1;
        f.app.releaseEndsPreview = c.setting;
        f.Down(81);  // Q: C-3
        f.Update();
        for (int k = 0; k < 10; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            f.Update();
        }
        EXPECT_EQ(ChannelState(0), 1) << "held, it sounds";
        f.Up(81);
        for (int k = 0; k < 10; ++k) {
            f.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(ChannelState(0), c.soundsAfter ? 1 : 0);
        StopChannel(0);
    }
}

}  // namespace
