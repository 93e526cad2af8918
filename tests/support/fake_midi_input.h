// fake_midi_input.h: a MIDI input that the test plays instead of a keyboard, and that records
// how the program used it (what it opened with, how often it listed the ports, whether it closed).
//
// The test sets the ports present (`ports`) and queues messages (NoteOn, NoteOff, Message);
// Rescan reports the differences as the system's input does, through the same MidiPortWanted.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/midi_input.h"

class FakeMidiInput : public MidiInput {
public:
    // ---- What the test sets --------------------------------------------------------
    bool systemThere = true;            // false: Open fails as without a MIDI system
    bool serverUp = true;               // false: the server stopped (Rescan says so once), true: back
    std::vector<std::string> ports;     // present now, in the system's order
    std::vector<MidiEvent> pending;     // handed out by the next Poll

    // ---- What the program did ------------------------------------------------------
    int opens = 0, closes = 0, rescans = 0, polls = 0;
    std::string openedWith;             // onlyPort of the last Open
    std::vector<std::string> listening; // ports open now

    bool Open(const std::string& onlyPort) override {
        ++opens;
        openedWith = onlyPort;
        listening.clear();
        return systemThere;
    }
    std::vector<MidiPortChange> Rescan() override {
        ++rescans;
        std::vector<MidiPortChange> changes;
        if (!serverUp) {
            if (saidDown) return changes;
            for (const std::string& p : listening) changes.push_back({p, false, true, false});
            listening.clear();
            changes.push_back({SystemName(), false, true, true});
            saidDown = true;
            return changes;
        }
        if (saidDown) changes.push_back({SystemName(), true, true, true});
        saidDown = false;
        for (auto it = listening.begin(); it != listening.end();) {
            if (std::find(ports.begin(), ports.end(), *it) != ports.end()) {
                ++it;
                continue;
            }
            changes.push_back({*it, false, true});
            it = listening.erase(it);
        }
        for (const std::string& p : ports) {
            if (!openedWith.empty() && !listening.empty()) break;
            if (!MidiPortWanted(p, openedWith)) continue;
            if (std::find(listening.begin(), listening.end(), p) != listening.end()) continue;
            listening.push_back(p);
            changes.push_back({p, true, true});
        }
        return changes;
    }
    void Poll(std::vector<MidiEvent>* events) override {
        ++polls;
        events->insert(events->end(), pending.begin(), pending.end());
        pending.clear();
    }
    void Close() override {
        ++closes;
        listening.clear();
    }
    std::string SystemName() const override { return "fake"; }
    bool saidDown = false;              // the server's stop was said and its return not yet

    void Message(int status, int data1, int data2) {
        MidiEvent e;
        e.status = static_cast<uint8_t>(status);
        e.data1 = static_cast<uint8_t>(data1);
        e.data2 = static_cast<uint8_t>(data2);
        e.arrivalNs = MidiClockNs();
        pending.push_back(e);
    }
    void NoteOn(int note, int velocity = 100, int channel = 0) { Message(0x90 | channel, note, velocity); }
    void NoteOff(int note, int channel = 0) { Message(0x80 | channel, note, 64); }
};
