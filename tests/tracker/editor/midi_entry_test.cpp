// MIDI keyboards through a fake input: note numbers to notes, entry and chords in edit mode,
// recording, velocity, notes outside the range, note-off, ports coming and going, no system.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/console_capture.h"
#include "tests/support/fake_midi_input.h"
#include "tests/tracker/editor/editor_fixture.h"
#include "tracker/editor/midi_notes.h"
#include "tracker/song/messages.h"
#include "tracker/song/mod_effects.h"

namespace {

TEST(MidiNotes, NoteNumbersMapToCOneToBThreeByTheLowestC) {
    struct Case { int midi; int lowestC; int note; };
    const Case cases[] = {
        {48, 48, 13}, {49, 48, 14}, {60, 48, 25}, {83, 48, 48},  // C-1, C#1, C-2, B-3 by default
        {47, 48, 0},  {84, 48, 0},  {0, 48, 0},   {127, 48, 0},  // one below, one above, the ends
        {0, 0, 13},   {35, 0, 48},  {36, 0, 0},                  // C-1 on the lowest MIDI note
        {92, 92, 13}, {127, 92, 48},                             // B-3 on the highest
        {60, 60, 13}, {59, 60, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(midi::TrackerNote(c.midi, c.lowestC), c.note) << c.midi << " " << c.lowestC;
}

TEST(MidiNotes, VelocityGivesVolumeOneToSixtyFour) {
    struct Case { int velocity; int volume; };
    const Case cases[] = {{1, 1}, {2, 1}, {63, 32}, {64, 32}, {100, 50}, {126, 63}, {127, 64}};
    for (const Case& c : cases) EXPECT_EQ(midi::VelocityVolume(c.velocity), c.volume) << c.velocity;
}

// A tracker in edit mode at pattern 3, sample 4, listening through a fake keyboard.
struct MidiFixture : EditorFixture {
    FakeMidiInput* keyboard = new FakeMidiInput();

    MidiFixture() {
        app.editMode = 1;
        app.currentSample = 4;
        app.orderList[0] = 3;
        keyboard->ports = {"keys:out"};
        app.UseMidiInput(std::unique_ptr<MidiInput>(keyboard));
        app.OpenMidi();
        Update();  // the ports present at start are opened by the first update
    }
    void Play(std::initializer_list<int> notes, int velocity = 100) {
        for (int n : notes) keyboard->NoteOn(n, velocity);
        Update();
    }
    void Release(std::initializer_list<int> notes) {
        for (int n : notes) keyboard->NoteOff(n);
        Update();
    }
};

TEST(MidiEntry, ANoteOnWritesTheNoteAndSampleAtTheCursorAndMovesDown) {
    MidiFixture f;
    f.app.cursorX = 144;  // channel 3
    f.app.currentRow = 63;
    f.SetCellAt(2, 63, {0, 0, kEffectSetSpeed, 3});
    f.Play({60});
    EXPECT_EQ(f.CellAt(2, 63).note, 25);
    EXPECT_EQ(f.CellAt(2, 63).sample, 4);
    EXPECT_EQ(f.CellAt(2, 63).effect, kEffectSetSpeed) << "without velocity the effect stays";
    EXPECT_EQ(f.CellAt(2, 63).param, 3);
    EXPECT_EQ(f.app.currentRow, 0);
    EXPECT_EQ(f.app.updateNote, 25) << "the note of this update";

    // The cursor moves by the edit step, as after a typed note.
    f.Release({60});
    f.app.editStep = 3;
    f.Play({61});
    EXPECT_EQ(f.CellAt(2, 0).note, 26);
    EXPECT_EQ(f.app.currentRow, 3);

    // Not in edit mode it only auditions.
    f.Release({61});
    f.app.editMode = 0;
    f.app.currentRow = 5;
    f.Play({62});
    EXPECT_EQ(f.CellAt(2, 5).note, 0);
    EXPECT_EQ(f.app.currentRow, 5);
    EXPECT_EQ(f.app.previewChannels, 1 << 2) << "the audition is on the cursor's channel";
}

TEST(MidiEntry, AChordFillsTheCursorChannelAndThoseToItsRightOnOneRow) {
    MidiFixture f;
    f.app.cursorX = 72;  // channel 2
    f.app.currentRow = 10;
    f.Play({48, 52});    // two notes in one update
    EXPECT_EQ(f.app.previewChannels, 0b0110) << "each note sounds on its own channel";
    f.Play({55});        // a third while they are held, an update later
    f.Play({59});        // no channel left to the right of channel 4
    EXPECT_EQ(f.CellAt(0, 10).note, 0);
    EXPECT_EQ(f.CellAt(1, 10).note, 13);
    EXPECT_EQ(f.CellAt(2, 10).note, 17);
    EXPECT_EQ(f.CellAt(3, 10).note, 20);
    EXPECT_EQ(f.CellAt(3, 11).note, 0) << "the note beyond channel 4 goes nowhere";
    EXPECT_EQ(f.app.currentRow, 11) << "the chord moves the cursor once";

    // Letting one go does not free its channel for the chord: the row keeps what was written.
    f.Release({52});
    f.Play({50});
    EXPECT_EQ(f.CellAt(2, 10).note, 17);
    EXPECT_EQ(f.CellAt(1, 11).note, 0);

    // All let go: the next note starts a new chord at the cursor.
    f.Release({48, 55, 59, 50});
    f.Play({60});
    EXPECT_EQ(f.CellAt(1, 11).note, 25);
    EXPECT_EQ(f.app.currentRow, 12);

    // One undo takes the whole first chord back.
    f.Release({60});
    f.app.UndoStep();
    f.app.UndoStep();
    EXPECT_EQ(f.CellAt(1, 10).note, 0);
    EXPECT_EQ(f.CellAt(3, 10).note, 0);
}

TEST(MidiEntry, WhileRecordingNotesLandOnTheRowBeingHeard) {
    MidiFixture f;
    f.app.Record();
    ASSERT_EQ(f.app.recording, 1);
    f.app.currentRow = 20;  // as the follower left it
    f.keyboard->NoteOn(57);
    f.keyboard->NoteOn(60);
    f.app.MidiStep();
    EXPECT_EQ(f.CellAt(0, 20).note, 22);
    EXPECT_EQ(f.CellAt(1, 20).note, 25);
    EXPECT_EQ(f.app.currentRow, 20) << "playback owns the row";
}

TEST(MidiEntry, VelocityWritesCxxWhenSwitchedOnByCtrlJ) {
    MidiFixture f;
    f.Chord({kKeyLeftCtrl}, 'J', 'J');
    EXPECT_EQ(f.app.midiVelocity, 1);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), msg::kVelocityOn);
    EXPECT_EQ(f.app.playing, 0) << "the shortcut starts nothing";
    EXPECT_EQ(f.app.editMode, 1);
    f.Play({60, 64}, 127);
    f.Release({60, 64});
    f.Play({62}, 1);
    EXPECT_EQ(f.CellAt(0, 0).effect, kEffectSetVolume);
    EXPECT_EQ(f.CellAt(0, 0).param, 64);
    EXPECT_EQ(f.CellAt(1, 0).param, 64);
    EXPECT_EQ(f.CellAt(0, 1).param, 1);
    EXPECT_NE(f.app.UserSettingsText().EncodeUtf8().find(";\n48;\n1;\n"), std::string::npos)
        << "remembered after the note of C-1:\n" << f.app.UserSettingsText().EncodeUtf8();

    f.Chord({kKeyLeftCtrl}, 'J', 'J');
    EXPECT_EQ(f.app.midiVelocity, 0);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), msg::kVelocityOff);
}

TEST(MidiEntry, NotesOutsideTheRangeAreIgnoredAndSaidOnce) {
    MidiFixture f;
    f.app.statusText = "ALL RIGHT";
    f.Play({47});
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), msg::kNoteOutOfRange);
    f.app.statusText = "ALL RIGHT";
    f.Play({84, 127});
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "ALL RIGHT") << "said once, not at every such note";
    EXPECT_EQ(f.CellAt(0, 0).note, 0);
    EXPECT_EQ(f.app.currentRow, 0);
    EXPECT_EQ(f.app.previewChannels, 0) << "nothing auditioned";

    // With C-1 moved down an octave the same key is a note.
    f.app.midiLowestC = 36;
    f.Play({47});
    EXPECT_EQ(f.CellAt(0, 0).note, 24);
}

TEST(MidiEntry, NoteOffEndsThatNotesAuditionOnlyAndOtherMessagesDoNothing) {
    MidiFixture f;
    f.app.editMode = 0;
    f.Play({60, 64});
    ASSERT_EQ(f.app.previewChannels, 0b11);
    f.keyboard->Message(0xB0, 64, 127);  // sustain pedal down
    f.keyboard->Message(0xE0, 0, 64);    // pitch bend
    f.keyboard->NoteOff(60);
    f.app.MidiStep();
    EXPECT_EQ(f.app.midiKeys.held[0], -1);
    EXPECT_EQ(f.app.midiKeys.held[1], 64) << "the other note of the chord still sounds";
    EXPECT_EQ(f.app.previewChannels, 0b10) << "its loop part does not start after it was let go";
    f.keyboard->NoteOn(64, 0);  // a note-on of velocity 0 is a note-off
    f.app.MidiStep();
    EXPECT_FALSE(f.app.midiKeys.Holding());
    EXPECT_EQ(f.app.previewChannels, 0);

    // A note-off lost on the way: the key's next note-on lets the old one go, so it does not
    // hold a chord open and the note starts at the cursor again.
    f.app.editMode = 1;
    f.keyboard->NoteOn(60);
    f.app.MidiStep();
    f.keyboard->NoteOn(60);
    f.app.MidiStep();
    EXPECT_EQ(f.app.midiKeys.held[0], 60);
    EXPECT_EQ(f.app.midiKeys.held[1], -1);
    EXPECT_EQ(f.CellAt(0, 1).note, 25) << "written at the cursor, a row further";
    EXPECT_EQ(f.CellAt(1, 0).note, 0);
}

TEST(MidiPorts, PortsAppearingAndGoingAreOpenedClosedAndSaid) {
    MidiFixture f;
    EXPECT_EQ(f.keyboard->openedWith, "") << "every port by default";
    EXPECT_EQ(f.keyboard->listening, std::vector<std::string>{"keys:out"});
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "MIDI KEYS") << "the port found at start";

    f.keyboard->ports.push_back("Later Synth:port 1");
    f.Update(c_Tracker::kMidiRescanUpdates);
    EXPECT_EQ(f.keyboard->listening.size(), 2u);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "MIDI LATER SYNTH");

    // Pulled out with a key down: dropped without an error, and the chord does not stay open.
    f.Play({60});
    f.keyboard->ports = {"Later Synth:port 1"};
    f.Update(c_Tracker::kMidiRescanUpdates);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "LOST KEYS");
    EXPECT_FALSE(f.app.midiKeys.Holding());
    f.Play({62});
    EXPECT_EQ(f.CellAt(0, 1).note, 27);
}

// The server stopping takes the ports with it: the status line and the console say so, a chord
// held then is let go, and when the server is back its ports are listened to again.
TEST(MidiPorts, AServerThatStopsIsSaidAndItsReturnIsListenedToAgain) {
    ConsoleCapture console;
    MidiFixture f;
    ConsoleCapture::Lines().clear();
    f.Play({60});
    f.keyboard->serverUp = false;
    f.Update(c_Tracker::kMidiRescanUpdates);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "LOST FAKE");
    EXPECT_FALSE(f.app.midiKeys.Holding());
    const std::vector<std::string> lost = ConsoleCapture::Lines();
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0], "MIDI port keys:out lost\n");
    EXPECT_EQ(lost[1], "MIDI: the fake server stopped; listening for its return\n");
    f.Update(3 * c_Tracker::kMidiRescanUpdates);
    EXPECT_EQ(ConsoleCapture::Lines().size(), 2u) << "said once";

    f.keyboard->serverUp = true;
    f.Update(c_Tracker::kMidiRescanUpdates);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "MIDI KEYS");
    EXPECT_EQ(f.keyboard->listening, std::vector<std::string>{"keys:out"});
    ASSERT_EQ(ConsoleCapture::Lines().size(), 4u);
    EXPECT_EQ(ConsoleCapture::Lines()[2], "MIDI through fake again: the server is back\n");
    f.Play({62});
    EXPECT_EQ(f.CellAt(0, 1).note, 27) << "a note after the return is entered";
}

TEST(MidiPorts, ASettingNamesOnePort) {
    EditorFixture f;
    auto* keyboard = new FakeMidiInput();
    keyboard->ports = {"Midi Through:Port-0", "Keystation 49:MIDI 1", "Keystation 49:MIDI 2"};
    f.app.midiPort = "keystation";
    f.app.UseMidiInput(std::unique_ptr<MidiInput>(keyboard));
    f.app.OpenMidi();
    f.Update();
    EXPECT_EQ(keyboard->openedWith, "keystation");
    EXPECT_EQ(keyboard->listening, std::vector<std::string>{"Keystation 49:MIDI 1"});
}

TEST(MidiPorts, ASettingsProblemSaidAtStartIsNotHiddenByTheKeyboardFoundWithIt) {
    EditorFixture f;
    auto* keyboard = new FakeMidiInput();
    keyboard->ports = {"keys:out"};
    f.app.settingsReplaced = 1;
    f.app.statusText = msg::kSettingsReplaced;
    f.app.UseMidiInput(std::unique_ptr<MidiInput>(keyboard));
    f.app.OpenMidi();
    f.Update();
    EXPECT_EQ(keyboard->listening.size(), 1u);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), msg::kSettingsReplaced);
    keyboard->ports.push_back("late:out");
    f.Update(c_Tracker::kMidiRescanUpdates);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "MIDI LATE") << "later ports are named";
}

TEST(MidiPorts, WithoutAMidiSystemTheProgramSaysSoOnceAndGoesOn) {
    ConsoleCapture console;
    EditorFixture f;
    auto* keyboard = new FakeMidiInput();
    keyboard->systemThere = false;
    f.app.UseMidiInput(std::unique_ptr<MidiInput>(keyboard));
    ConsoleCapture::Lines().clear();
    f.app.OpenMidi();
    f.app.editMode = 1;
    f.Update(3 * c_Tracker::kMidiRescanUpdates);
    int said = 0;
    for (const std::string& line : ConsoleCapture::Lines()) said += line.find("MIDI is off") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_EQ(keyboard->rescans + keyboard->polls, 0) << "an input that did not open is not used";
    f.PressKey(90, 'y');
    EXPECT_EQ(f.CellAt(0, 0).note, 25) << "the computer keyboard still enters notes";
}

}  // namespace
