// midi_input.h: MIDI keyboards, as messages with the moment each arrived.
//
// The system's input (MakeMidiInput) listens through RtMidi, to the JACK server when one runs and
// else to the ALSA sequencer: a desktop without JACK has every USB keyboard on the sequencer, and
// one that runs JACK (or a JACK-speaking sound server) routes its keyboards there. Messages arrive
// on the MIDI library's own thread and wait in a queue until the update polls them; nothing else
// of the program runs on that thread.
//
// Ports come and go while the program runs (a keyboard plugged in or pulled out, a program that
// offers a port started or ended): Rescan, called now and then, opens the new ones and closes the
// ones gone, and says which. A JACK server can go too, taking every port with it: Rescan says so
// and from then on looks for the server's return, to listen to it again as at the start. Tests
// swap the system's input for a fake of the same interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MidiEvent {
    uint8_t status = 0;      // the status byte: 0x80 note-off, 0x90 note-on, ... | channel 0..15
    uint8_t data1 = 0;       // note number 0..127 for notes
    uint8_t data2 = 0;       // velocity 0..127 for notes; 0 in a note-on means note-off
    int64_t arrivalNs = 0;   // MidiClockNs() when the message reached the program
};

struct MidiPortChange {
    std::string name;        // the port's full name as the MIDI system lists it
    bool opened = false;     // true: now listened to; false: gone, closed
    // False for the ALSA sequencer's own loopback port ("Midi Through"), which every such system
    // has and no keyboard is behind: it is listened to, but naming it tells the user nothing.
    bool worthSaying = true;
    // The MIDI system itself rather than a port (name: SystemName()): its server stopped (opened
    // false, after the loss of each port it had) or is back (opened true, before its ports).
    bool system = false;
};

class MidiInput {
public:
    virtual ~MidiInput() = default;
    // Connects to the MIDI system; false when there is none (nothing to close then). `onlyPort`
    // "" listens to every port; otherwise only to the first port whose name contains it (case
    // ignored), as long as it is there. No port is opened yet: Rescan does that.
    virtual bool Open(const std::string& onlyPort) = 0;
    // The ports listed again: each new one (that is wanted) opened, each one gone closed; the
    // server's loss and return too (MidiPortChange::system).
    virtual std::vector<MidiPortChange> Rescan() = 0;
    // The messages that arrived since the last poll, oldest first, appended to *events.
    virtual void Poll(std::vector<MidiEvent>* events) = 0;
    virtual void Close() = 0;                 // every port closed; Open may be called again
    virtual std::string SystemName() const = 0;  // "JACK", "ALSA sequencer"; "" before Open
};

// The system's input through RtMidi.
std::unique_ptr<MidiInput> MakeMidiInput();

// The steady clock that stamps arrivals, in nanoseconds.
int64_t MidiClockNs();

// Whether a port of this name is listened to when the setting is `onlyPort` ("" = every port).
bool MidiPortWanted(const std::string& name, const std::string& onlyPort);
