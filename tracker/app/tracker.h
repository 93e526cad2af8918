// tracker.h: c_Tracker, the application the program runs: the song (c_MyApp) with its
// editor (c_Editor), driven by the host's three handlers. Each handler is the ordered list
// of song and editor steps of one start, one update or one frame, so what happens in an
// update reads from tracker.cpp alone.
#pragma once

#include <memory>
#include <string>

#include "platform/midi_input.h"
#include "tracker/app/editor.h"
#include "tracker/editor/midi_notes.h"

class c_Tracker : public c_Editor {
public:
    c_Tracker() = default;
    explicit c_Tracker(const std::string& file);  // a module to open at the first update (startupFile)

    int OnCreate() override;
    int OnUpdate() override;
    int OnRender() override;

    // ---- midi_keyboard.cpp -----------------------------------------------------------
    // The MIDI input the next OpenMidi uses instead of the system's (tests: a fake).
    void UseMidiInput(std::unique_ptr<MidiInput> input);
    int OpenMidi();            // from OnCreate: the MIDI system; MIDI off, said once, without one
    int MidiStep();            // every update: ports listed again now and then, notes taken
    int SayPortChanges(const std::vector<MidiPortChange>& changes, bool onStatusLine);
    static constexpr int kMidiRescanUpdates = 25;  // half a second between two listings of the ports
    MidiKeys midiKeys;
    std::unique_ptr<MidiInput> midiInput;  // the system's, or a test's; used only while midiOn
    int midiOn = 0;                        // 0/1: midiInput answered Open; 0 = MIDI is off
    int midiScans = 0;                     // listings of the ports since it opened

private:
    // Test hook, off unless QH_TEST_STATUS_FILE names a file: every change of the status line
    // is then appended to that file as one UTF-8 line, so end-to-end tests can follow what the
    // panel reports without reading text off the screen.
    void NoteStatus();
    String lastStatus;  // the status line last written to the test's status file
    // Soak hook, off unless QH_TEST_MEMORY_FILE names a file: it is written anew every second with
    // what the undo history keeps and may keep ("BYTES BUDGET"), so the soak can tell the history
    // filling toward its cap from memory that leaks (tools/soak_memory.sh).
    void NoteHistorySize();
    int historyNoteUpdates = 0;  // updates until the next write of the memory file
};
