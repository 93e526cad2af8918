// midi_keyboard.cpp: the program's MIDI input: opened at start on every port (or the one the
// settings name), listed again every half second for keyboards plugged in or pulled out, and
// polled once an update for the notes played since the last.
//
// Without a MIDI system the program runs as without a keyboard; the console says so once.
// A port that disappears is closed and named on the status line, nothing more. A JACK server
// that stops takes its ports with it: the loss is said, and the program listens to the server
// again, ports and all, when it comes back.
#include "tracker/app/tracker.h"

#include "runtime/error.h"
#include "tracker/song/messages.h"

void c_Tracker::UseMidiInput(std::unique_ptr<MidiInput> input) { midiInput = std::move(input); }

int c_Tracker::OpenMidi() {
    if (!midiInput) midiInput = MakeMidiInput();
    midiOn = midiInput->Open(midiPort.ToFileName()) ? 1 : 0;
    if (midiOn == 0) {
        Print(String("MIDI is off: no JACK server and no ALSA sequencer"));
        return 0;
    }
    String listens = midiPort.IsEmpty() ? String("every port") : String("the port named like ") + midiPort;
    Print(String("MIDI through ") + String::FromFileName(midiInput->SystemName()) + String(": listening to ") + listens);
    // The ports present now are opened by the first update, so the program's title is the
    // first status and the keyboard found is named right after it.
    midiKeys.updatesToRescan = 1;
    midiScans = 0;
    return 0;
}

int c_Tracker::MidiStep() {
    if (midiOn == 0 || !midiInput) return 0;
    if (--midiKeys.updatesToRescan <= 0) {
        midiKeys.updatesToRescan = kMidiRescanUpdates;
        const std::vector<MidiPortChange> changes = midiInput->Rescan();
        // A settings problem said at start matters more than a keyboard found with it.
        SayPortChanges(changes, midiScans > 0 || settingsReplaced == 0);
        midiScans += 1;
        // A keyboard pulled out with keys down sends no note-off: its notes would hold the chord open.
        for (const MidiPortChange& c : changes)
            if (!c.opened) MidiAllOff(midiKeys);
    }
    std::vector<MidiEvent> events;
    midiInput->Poll(&events);
    if (exporting == 0) TakeMidiEvents(midiKeys, events);
    return 0;
}

int c_Tracker::SayPortChanges(const std::vector<MidiPortChange>& changes, bool onStatusLine) {
    for (const MidiPortChange& c : changes) {
        const String name = String::FromFileName(c.name);
        if (c.system && !c.opened) Print(String("MIDI: the ") + name + String(" server stopped; listening for its return"));
        else if (c.system) Print(String("MIDI through ") + name + String(" again: the server is back"));
        else Print(String("MIDI port ") + name + (c.opened ? String(" opened") : String(" lost")));
        if (onStatusLine && c.worthSaying) statusText = c.opened ? msg::MidiPortOpened(name) : msg::MidiPortLost(name);
    }
    return 0;
}
