// sample_sounds.h: SlotSounds, every slot's two preview sounds and the keyboard preview
// (sample_sounds.cpp), over the song, the play state and the sound arrays.
//
// It is a struct of references: the sound arrays and the preview's fields are c_MyApp's
// (tracker/app), which marks them for the collector and lets the undo history keep a slot's
// sounds with the slot; the editor's current sample and cursor channel, which choose what a
// preview plays and where, come in as plain fields. c_MyApp hands itself in and keeps one-line
// forwarders with the old names.
#pragma once

#include <cstdint>

#include "audio/audio_device.h"
#include "runtime/array.h"
#include "tracker/play/play_state.h"
#include "tracker/song/song.h"

struct SlotSounds {
    Song& song;
    const PlayState& play;
    Array<c_Sound*>& previewSounds;    // [33] plays the sample's first part; none when unbuilt
    Array<c_Sound*>& loopSounds;       // [33] plays the sample's loop; none when unbuilt or not looped
    const Array<c_Sound*>& noSounds;   // [33] every element none; element 0 blanks a slot's sounds
    const int& currentSample;          // the editor's 1..31
    const int& cursorChannel;          // the editor's 0..3
    int& previewPending;               // 0/1: a preview's loop part is still to start
    int& previewChannels;              // bit k: channel k's preview is the one waiting (0..3)
    float& previewNote;                // note index of the last keyboard preview, for the sample view
    float& samplePlayPos;              // the sample view's marker, back to 0 by a preview while stopped

    // The song read from moduleText (Song::ParseModule), then the slots' sounds built from it.
    int ParseModule();
    int RefreshSampleData(int slot);       // after slot 1..31's length or loop changed; its sounds too
    void CutSampleData(int changedSlot = 0);  // the song's, then the sounds of the slots cut again
    int MakeSlotSounds(uint32_t slots);    // MakeSampleSounds of each slot i whose bit i is set
    int MakeSampleSounds(int i);
    int PreviewNote(int note);             // note 13..48 (C-1..B-3): the current sample at its pitch
    int PreviewNoteOn(int note, int channel);  // the same on preview channel 0..3
    int FollowPreview();                   // starts a preview's loop once its first part ended
};
