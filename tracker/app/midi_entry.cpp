// midi_entry.cpp: a MIDI keyboard's notes, as a note key's: a note-on is the note of this update,
// auditioned on its channel and, in edit mode, written with the current sample; a note-off ends
// its audition. Sustain pedal and other controllers mean nothing here.
//
// A chord (notes held together, midi_notes.h) fills the cursor channel and the channels to its
// right, all on the row its first note went to; only that first note moves the cursor, as a
// typed note does. While recording the row is the one being heard.
#include "tracker/app/editor.h"
#include "tracker/editor/midi_notes.h"
#include "tracker/song/messages.h"
#include "tracker/song/mod_effects.h"

int c_Editor::TakeMidiEvents(MidiKeys& keys, const std::vector<MidiEvent>& events) {
    for (const MidiEvent& e : events) {
        const int kind = e.status & 0xF0;
        // The clear dialog waits for its answer: a note played meanwhile is not heard or written.
        if (kind == 0x90 && e.data2 > 0) {
            if (clearDialogOpen == 0) MidiNoteOn(keys, e.data1, e.data2);
        } else if (kind == 0x80 || kind == 0x90) {
            MidiNoteOff(keys, e.data1);
        }
    }
    return 0;
}

int c_Editor::MidiNoteOn(MidiKeys& keys, int midiNote, int velocity) {
    const int note = midi::TrackerNote(midiNote, midiLowestC);
    if (note == 0) {
        if (keys.outOfRangeSaid == 0) statusText = msg::kNoteOutOfRange;
        keys.outOfRangeSaid = 1;
        return 0;
    }
    // A key cannot go down twice without coming up: its note-off was lost on the way (a keyboard
    // replugged, a dropped message). Letting it go now keeps it from holding a chord open forever.
    MidiNoteOff(keys, midiNote);
    bool first = false;
    const int channel = keys.NoteOn(midiNote, cursorChannel, &first);
    if (channel < 0) return 0;  // more notes than channels to the cursor's right
    updateNote = note;
    PreviewNoteOn(note, channel);
    if (channel == previewKeyChannel) previewKeyCode = 0;  // the channel is this note's now, not a key's
    if (editMode != 1) return 0;
    if (first) keys.chordRow = currentRow;
    const int at = CurrentPattern() * kRows + keys.chordRow;
    history.Cells(*this, msg::kStepNote, channel, at, 1, first);  // a chord is one step
    Cell cell = GetCell(channel, at);
    cell.note = note;
    cell.sample = currentSample;
    cell.period = 0;  // a file's own period belonged to the note replaced
    if (midiVelocity == 1) {
        cell.effect = kEffectSetVolume;
        cell.param = midi::VelocityVolume(velocity);
    }
    SetCell(channel, at, cell);
    if (first) AdvanceRow(editStep);
    return 0;
}

int c_Editor::MidiNoteOff(MidiKeys& keys, int midiNote) {
    const int channel = keys.NoteOff(midiNote);
    if (channel < 0) return 0;
    return EndPreview(channel);
}

int c_Editor::MidiAllOff(MidiKeys& keys) {
    for (int k = 0; k < 4; ++k)
        if (keys.held[k] >= 0) MidiNoteOff(keys, keys.held[k]);
    return 0;
}

int c_Editor::ToggleMidiVelocity() {
    midiVelocity = 1 - midiVelocity;
    statusText = midiVelocity == 1 ? msg::kVelocityOn : msg::kVelocityOff;
    SaveUserSettings();
    return 0;
}
