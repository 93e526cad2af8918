// MIDI keyboards end to end: a private JACK server with the dummy backend, a keyboard that is a
// JACK client of this test with a MIDI output port, and the built program listening to it. What
// the notes did is read from the program's recovery copy (the song as it stands, every second),
// its status line and its captured sound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "tests/e2e/panel_text.h"
#include "tests/e2e/tracker_process.h"
#include "tests/support/jack_keyboard.h"
#include "tests/support/jack_recorder.h"
#include "tools/gen_data/gen_data.h"
#include "tracker/app/editor.h"

namespace {

const uint32_t kTextColour = Rgb(gen::kPalette[3].r, gen::kPalette[3].g, gen::kPalette[3].b);  // panel values

// The program, its recovery copy written every second into a state folder of its own.
struct MidiTracker {
    TrackerProcess t;
    std::string state;

    MidiTracker(const std::string& name, const JackServer& jack) : t(name) {
        state = t.Scratch() + "/state";
        TrackerOptions options;
        options.env = {{"XDG_STATE_HOME", state}, {"QH_AUTOSAVE_SECONDS", "1"}, {"JACK_DEFAULT_SERVER", jack.name}};
        started = t.Start(options);
    }
    bool started = false;

    // The song of the newest recovery copy once `done` holds for it; null when it did not
    // within the time (the copy follows the song a second behind).
    c_Editor* SongWhen(const std::function<bool(c_Editor&)>& done, int timeoutMs = 8000) {
        for (int waited = 0; waited < timeoutMs; waited += 200) {
            const std::string copy = Shell("ls " + state + "/quillharbour/recovery-*.mod 2>/dev/null | head -1");
            if (!copy.empty()) {
                std::string path = copy.substr(0, copy.find('\n'));
                c_Editor* song = new c_Editor();
                song->moduleText = LoadBytes(String::FromFileName(path));
                if (song->ParseModule() == 0) {
                    song->songPosition = 0;
                    if (done(*song)) return song;
                }
            }
            SleepMs(200);
        }
        return nullptr;
    }
};

Cell CellOf(c_Editor& song, int pattern, int channel, int row) { return song.GetCell(channel, pattern * 64 + row); }

// Waits for the captured sample sound after `mark` to pass `rms`; its level.
double SoundAfter(const TrackerProcess& t, size_t mark, double rms, int timeoutMs = 5000) {
    Sound s = t.SampleSound();
    for (int waited = 0; waited < timeoutMs && s.Rms(mark, s.Frames()) <= rms; waited += 100) {
        SleepMs(100);
        s = t.SampleSound();
    }
    return s.Rms(mark, s.Frames());
}

}  // namespace

TEST(MidiScenario, NotesAuditionEnterAndChordsFillChannels) {
    JackServer jack;
    ASSERT_TRUE(jack.up) << "jackd did not come up";
    JackKeyboard keys("qhkeys");
    ASSERT_TRUE(keys.Ok());
    MidiTracker m("midi_enter", jack);
    ASSERT_TRUE(m.started) << m.t.Error();
    EXPECT_TRUE(m.t.WaitForStatus("MIDI QHKEYS")) << m.t.LastStatus();
    const int pattern = 0;  // the default song's first position plays pattern 0

    // A sample of 30000 bytes of a tone (three and a half seconds at C-2), which keeps the slot's
    // loop: a held note plays up to the loop's end, then the loop until it is let go.
    const std::string wav = m.t.Scratch() + "/long.wav";
    {
        std::string bytes = "RIFF____WAVEfmt ";
        auto u32 = [&bytes](uint32_t v) { for (int k = 0; k < 4; ++k) bytes += char(v >> (8 * k) & 0xFF); };
        auto u16 = [&bytes](uint32_t v) { for (int k = 0; k < 2; ++k) bytes += char(v >> (8 * k) & 0xFF); };
        u32(16), u16(1), u16(1), u32(11025), u32(11025), u16(1), u16(8);  // kept frame for frame
        bytes += "data";
        u32(30000);
        for (int i = 0; i < 30000; ++i) bytes += char(128 + int(100 * std::sin(2 * M_PI * 441 * i / 22050.0)));
        std::ofstream(wav, std::ios::binary) << bytes;
    }
    m.t.ClickButton("load sample");
    ASSERT_TRUE(m.t.AnswerFileChooser("Select a File to Load!", wav));
    ASSERT_TRUE(m.t.WaitForStatus("ALL RIGHT")) << m.t.LastStatus();
    ASSERT_EQ(ReadPanelText(m.t.Screenshot(), m.t.Scale(), 64, 67, 4, kTextColour), "7530") << "sample length";

    // Not in edit mode: the note is heard, and only its note-off silences it (held past the
    // sample's first part, whichever is sounding then would go on).
    size_t mark = m.t.SampleSound().Frames();
    keys.NoteOn(60);
    EXPECT_GT(SoundAfter(m.t, mark, 0.01), 0.01) << "the note-on was not heard";
    SleepMs(1500);
    mark = m.t.SampleSound().Frames();
    SleepMs(300);
    Sound held = m.t.SampleSound();
    EXPECT_GT(held.Rms(mark, held.Frames()), 0.01) << "the held note stopped by itself";
    keys.NoteOff(60);
    // Its silence, before the device pauses itself after a second of quiet.
    SleepMs(300);
    mark = m.t.SampleSound().Frames();
    SleepMs(400);
    Sound after = m.t.SampleSound();
    ASSERT_GT(after.Frames(), mark + 44100 / 20) << "the capture did not go on";
    EXPECT_LT(after.Rms(mark, after.Frames()), 0.001) << "the note-off did not end the audition";

    // Edit mode: one note at the cursor, then a chord of three on the next row.
    m.t.Key("space");
    ASSERT_TRUE(m.t.WaitForStatus("EDIT MODE...")) << m.t.LastStatus();
    m.t.Key("Home");
    keys.NoteOn(72);  // C-3
    SleepMs(100);
    keys.NoteOff(72);
    SleepMs(100);
    keys.NoteOn(48);  // C-1, E-1, G-1 held together
    keys.NoteOn(52);
    SleepMs(60);
    keys.NoteOn(55);
    SleepMs(200);
    keys.NoteOff(48), keys.NoteOff(52), keys.NoteOff(55);
    c_Editor* song = m.SongWhen([&](c_Editor& s) { return CellOf(s, pattern, 2, 1).note == 20; });
    ASSERT_NE(song, nullptr) << "the chord never reached the song";
    EXPECT_EQ(CellOf(*song, pattern, 0, 0).note, 37);
    EXPECT_EQ(CellOf(*song, pattern, 0, 0).sample, 1);
    EXPECT_EQ(CellOf(*song, pattern, 0, 1).note, 13);
    EXPECT_EQ(CellOf(*song, pattern, 1, 1).note, 17);
    EXPECT_EQ(CellOf(*song, pattern, 1, 1).sample, 1);
    m.t.RequestClose();
    EXPECT_TRUE(m.t.AnswerMessage("Unsaved Changes!", "alt+d"));
    EXPECT_EQ(m.t.WaitForExit(10000), 0);
}

TEST(MidiScenario, WhileRecordingNotesLandOnTheRowsBeingHeard) {
    JackServer jack;
    ASSERT_TRUE(jack.up) << "jackd did not come up";
    JackKeyboard keys("qhkeys");
    ASSERT_TRUE(keys.Ok());
    MidiTracker m("midi_record", jack);
    ASSERT_TRUE(m.started) << m.t.Error();
    ASSERT_TRUE(m.t.WaitForStatus("MIDI QHKEYS")) << m.t.LastStatus();

    m.t.ClickButton("record");
    SleepMs(1000);
    keys.NoteOn(83);  // B-3, twice, a second apart
    SleepMs(100);
    keys.NoteOff(83);
    SleepMs(900);
    keys.NoteOn(83);
    SleepMs(100);
    keys.NoteOff(83);
    SleepMs(100);
    m.t.Key("space");  // stops playback
    std::vector<int> rows;
    c_Editor* song = m.SongWhen([&](c_Editor& s) {
        rows.clear();
        for (int r = 0; r < 64; ++r)
            if (CellOf(s, 0, 0, r).note == 48 && CellOf(s, 0, 0, r).sample == 1) rows.push_back(r);
        return rows.size() == 2;
    });
    ASSERT_NE(song, nullptr) << "the two notes never reached the song's first pattern";
    // At the default song's pace (a row every 120 ms) a second is about eight rows; the
    // cursor stayed at row 0, so notes there would mean they went to the cursor.
    EXPECT_GE(rows[0], 4) << rows[0];
    EXPECT_GE(rows[1] - rows[0], 5) << rows[0] << " " << rows[1];
    EXPECT_LE(rows[1] - rows[0], 12) << rows[0] << " " << rows[1];
    m.t.RequestClose();
    EXPECT_TRUE(m.t.AnswerMessage("Unsaved Changes!", "alt+d"));
    EXPECT_EQ(m.t.WaitForExit(10000), 0);
}

TEST(MidiScenario, APortThatAppearsAfterStartIsUsedAndOneThatGoesIsDropped) {
    JackServer jack;
    ASSERT_TRUE(jack.up) << "jackd did not come up";
    MidiTracker m("midi_hotplug", jack);
    ASSERT_TRUE(m.started) << m.t.Error();
    m.t.Key("space");
    ASSERT_TRUE(m.t.WaitForStatus("EDIT MODE...")) << m.t.LastStatus();

    auto keys = std::make_unique<JackKeyboard>("qhlate");
    ASSERT_TRUE(keys->Ok());
    ASSERT_TRUE(m.t.WaitForStatus("MIDI QHLATE", 5000)) << m.t.LastStatus();
    keys->NoteOn(60);
    SleepMs(100);
    keys->NoteOff(60);
    c_Editor* song = m.SongWhen([](c_Editor& s) { return CellOf(s, 0, 0, 0).note == 25; });
    EXPECT_NE(song, nullptr) << "the late port's note never reached the song";

    keys.reset();
    EXPECT_TRUE(m.t.WaitForStatus("LOST QHLATE", 5000)) << m.t.LastStatus();
    EXPECT_TRUE(m.t.Running());
    m.t.RequestClose();
    EXPECT_TRUE(m.t.AnswerMessage("Unsaved Changes!", "alt+d"));
    EXPECT_EQ(m.t.WaitForExit(10000), 0);
    EXPECT_NE(m.t.Output().find("MIDI through JACK"), std::string::npos) << m.t.Output();
}

// On a JACK server the sound goes there too, and the musician connects it once: a note key
// pressed seconds after the song was stopped still reaches the port connected before the song.
TEST(MidiScenario, OnJackAPreviewAfterStopReachesThePortConnectedOnce) {
    JackServer jack;
    ASSERT_TRUE(jack.up) << "jackd did not come up";
    TrackerProcess t("jack_sound");
    TrackerOptions options;
    options.env = {{"JACK_DEFAULT_SERVER", jack.name}, {"ALSOFT_DRIVERS", "jack"}};
    ASSERT_TRUE(t.Start(options)) << t.Error();
    JackRecorder recorder;
    ASSERT_TRUE(recorder.Ok());
    bool connected = false;
    for (int waited = 0; waited < 5000 && !connected; waited += 100) {
        connected = recorder.Connect("alsoft:channel_1");
        if (!connected) SleepMs(100);
    }
    ASSERT_TRUE(connected) << "the program's sound is not a JACK client";
    auto HeardAfter = [&](long before) {
        for (int waited = 0; waited < 2000 && recorder.loudCycles.load() == before; waited += 50) SleepMs(50);
        return recorder.loudCycles.load() > before;
    };
    long before = recorder.loudCycles.load();
    t.Key("q");  // the current sample at C-2
    EXPECT_TRUE(HeardAfter(before)) << "the note key before the song was not heard there";
    t.ClickButton("play song");
    SleepMs(1000);
    t.ClickButton("stop");
    SleepMs(3000);
    before = recorder.loudCycles.load();
    t.Key("q");
    EXPECT_TRUE(HeardAfter(before)) << "the note key after STOP did not reach the port";
    EXPECT_TRUE(recorder.Connected()) << "the routing was dropped";
    t.RequestClose();
    EXPECT_EQ(t.WaitForExit(10000), 0);
}

// The JACK server stops while the program listens to it: the status line and the console say so
// and the program goes on; once a server of that name runs again, a keyboard on it is listened to
// and its notes are entered, without a restart.
TEST(MidiScenario, AServerThatStopsIsSaidAndTakenBackWhenItReturns) {
    auto jack = std::make_unique<JackServer>();
    ASSERT_TRUE(jack->up) << "jackd did not come up";
    auto keys = std::make_unique<JackKeyboard>("qhkeys");
    ASSERT_TRUE(keys->Ok());
    MidiTracker m("midi_server", *jack);
    ASSERT_TRUE(m.started) << m.t.Error();
    ASSERT_TRUE(m.t.WaitForStatus("MIDI QHKEYS")) << m.t.LastStatus();
    m.t.Key("space");
    ASSERT_TRUE(m.t.WaitForStatus("EDIT MODE...")) << m.t.LastStatus();

    keys.reset();  // this test's own client must not outlive the server
    jack.reset();
    EXPECT_TRUE(m.t.WaitForStatus("LOST JACK", 5000)) << m.t.LastStatus();
    SleepMs(1000);
    EXPECT_TRUE(m.t.Running());

    jack = std::make_unique<JackServer>();
    ASSERT_TRUE(jack->up) << "jackd did not come back";
    keys = std::make_unique<JackKeyboard>("qhback");
    ASSERT_TRUE(keys->Ok());
    EXPECT_TRUE(m.t.WaitForStatus("MIDI QHBACK", 5000)) << m.t.LastStatus();
    SleepMs(200);  // the connection settles
    keys->NoteOn(60);
    SleepMs(100);
    keys->NoteOff(60);
    c_Editor* song = m.SongWhen([](c_Editor& s) { return CellOf(s, 0, 0, 0).note == 25; });
    EXPECT_NE(song, nullptr) << "the note played after the server's return never reached the song";
    m.t.RequestClose();
    EXPECT_TRUE(m.t.AnswerMessage("Unsaved Changes!", "alt+d"));
    EXPECT_EQ(m.t.WaitForExit(10000), 0);
    const std::string out = m.t.Output();
    EXPECT_NE(out.find("MIDI: the JACK server stopped"), std::string::npos) << out;
    EXPECT_NE(out.find("MIDI through JACK again"), std::string::npos) << out;
}

TEST(MidiScenario, WithoutAMidiSystemTheProgramStartsAndSaysSoOnce) {
    if (access("/dev/snd/seq", F_OK) == 0) GTEST_SKIP() << "this machine has an ALSA sequencer";
    TrackerProcess t("midi_none");
    TrackerOptions options;
    // No server of this name runs.
    options.env = {{"JACK_DEFAULT_SERVER", "qhnone" + std::to_string(getpid())}};
    ASSERT_TRUE(t.Start(options)) << t.Error();
    t.Key("space");
    EXPECT_TRUE(t.WaitForStatus("EDIT MODE...")) << t.LastStatus();
    EXPECT_EQ(t.Close(), 0);
    const std::string out = t.Output();
    size_t said = 0;
    for (size_t at = out.find("MIDI is off"); at != std::string::npos; at = out.find("MIDI is off", at + 1)) ++said;
    EXPECT_EQ(said, 1u) << out;
    EXPECT_EQ(out.find("JACK server not running"), std::string::npos) << "the MIDI library's own complaints:\n" << out;
    EXPECT_EQ(out.find("Cannot connect"), std::string::npos) << out;
}
