// midi_notes.cpp: MIDI note numbers to tracker notes, velocities to volumes, chords to channels.
#include "tracker/editor/midi_notes.h"

namespace midi {

int TrackerNote(int midiNote, int lowestC) {
    // Example: with lowestC 48, MIDI note 48 gives Song::kLowestNote and MIDI note 60 gives twelve
    // above it. A key outside the song's note range maps to 0, which callers treat as no note.
    const int note = midiNote - lowestC + Song::kLowestNote;
    return note >= Song::kLowestNote && note <= Song::kHighestNote ? note : 0;
}

int VelocityVolume(int velocity) {
    if (velocity < 1) return 0;
    if (velocity > 127) velocity = 127;
    // Rounds to the nearest volume: velocity 1 gives 255 / 254 = 1, and 127 gives 16383 / 254 =
    // 64.
    return (velocity * 128 + 127) / 254;
}

}  // namespace midi

bool MidiKeys::Holding() const {
    for (int k = 0; k < 4; ++k)
        if (held[k] >= 0) return true;
    return false;
}

int MidiKeys::NoteOn(int midiNote, int cursorChannel, bool* first) {
    *first = !Holding();
    // Only a chord's first note reads the cursor. chordNext is not reset when a note is released,
    // so a released channel is not reused until every key is up.
    if (*first) chordNext = cursorChannel;
    // *first is already set even when no channel is left. A cursor channel outside 0..3 also
    // refuses the note.
    if (chordNext < 0 || chordNext > 3) return -1;
    const int channel = chordNext++;
    held[channel] = midiNote;
    return channel;
}

int MidiKeys::NoteOff(int midiNote) {
    for (int k = 0; k < 4; ++k) {
        // NoteOn does not check for duplicates, so the same note can be held in two channels. Each
        // call releases only the lowest of them.
        if (held[k] != midiNote) continue;
        held[k] = -1;
        return k;
    }
    return -1;
}
