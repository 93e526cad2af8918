// midi_notes.h: what a MIDI keyboard's notes mean to the pattern: which tracker note a key is,
// the volume its velocity asks for, and which channel each note of a chord goes to.
//
// Pure logic over plain numbers; the editor's MIDI steps (midi_entry.cpp) apply it to the song.
#pragma once

#include "tracker/song/song.h"

namespace midi {

constexpr int kDefaultLowestC = 48;       // MIDI note number played as C-1 unless set otherwise

// Tracker note 13..48 of MIDI note 0..127 when `lowestC` plays C-1; 0 outside C-1..B-3.
int TrackerNote(int midiNote, int lowestC);
// Cxx volume 1..64 of a note-on's velocity 1..127, rounded (the softest touch still sounds, at
// 1); the hardest is full volume.
int VelocityVolume(int velocity);

}  // namespace midi

// The notes a keyboard holds and the channel each went to. A chord is the notes held together:
// its first note goes to the cursor channel, each further one to the next channel to the right
// (a channel of the chord is not taken twice, even after its note was let go), until channel 4.
struct MidiKeys {
    int held[4] = {-1, -1, -1, -1};  // MIDI note number held in channel k; -1 none
    int chordNext = 0;               // channel of the chord's next note; 4 = none left
    int chordRow = 0;                // 0..63: row the chord's notes are written on
    int outOfRangeSaid = 0;          // 0/1: the status line said once that a note was outside C-1..B-3
    int updatesToRescan = 0;         // updates until the ports are listed again

    bool Holding() const;            // a note of the chord is still down
    // A note-on: channel 0..3 it takes, or -1 when the chord has no channel left.
    // *first says whether it started a chord.
    int NoteOn(int midiNote, int cursorChannel, bool* first);
    int NoteOff(int midiNote);       // the channel that held the note, -1 when none did
};
