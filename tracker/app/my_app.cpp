// my_app.cpp: the application object's construction and marking, the slots' sounds cleared
// with the samples and kept by the undo history with their slot, the note starts handed from
// the play state to the meters, and the compatibility check kept up with the song. The song's
// own are in song.cpp, the view's in view_state.cpp.
#include "tracker/app/my_app.h"

#include "tracker/song/messages.h"

c_MyApp::c_MyApp() {
    previewSounds = Array<c_Sound*>(kSlots);
    loopSounds = Array<c_Sound*>(kSlots);
    noSounds = Array<c_Sound*>(kSlots);
    history.KeepWithSlots(this);
}

void c_MyApp::Mark() {
    c_App::Mark();
    Song::Mark();
    EditorState::Mark();
    MarkObject(previewSounds);
    MarkObject(loopSounds);
    MarkObject(noSounds);
    MarkObject(selectionSound);
    ViewState::Mark();
    SafekeepingState::Mark();
}

gc_object* c_MyApp::SlotObject(int slot, int k) { return k == 0 ? previewSounds[slot] : loopSounds[slot]; }

void c_MyApp::SetSlotObject(int slot, int k, gc_object* object) {
    (k == 0 ? previewSounds : loopSounds)[slot] = static_cast<c_Sound*>(object);
}

int c_MyApp::ClearSamples() {
    Song::ClearSamples();
    for (int i = 1; i <= 31; ++i) {
        previewSounds[i] = noSounds[0];
        loopSounds[i] = noSounds[0];
    }
    return 0;
}

// The history knows which cells every edit, undo and redo reached; the check looks at those
// patterns again, and compares the order list and the slots itself.
int c_MyApp::RefreshCompat() {
    int low = 0, high = 0;
    history.TakeTouchedCells(&low, &high);
    compat.Refresh(*this, low, high);
    return 0;
}

int c_MyApp::StepToFinding(int step) {
    RefreshCompat();
    const int k = compat.Step(songPosition, currentRow, cursorX / 72, compatShown, step);
    compatShown = k;
    if (k < 0) {
        statusText = msg::kNoFindings;
        return 0;
    }
    const CompatFinding f = compat.At(k);
    if (f.slot != 0) {
        currentSample = f.slot;
    } else {
        songPosition = f.position;
        currentRow = f.row;
        cursorX = 72 * f.channel;
        cursorChannel = f.channel;
        // Effect findings put the cursor on the effect; a note's on the note.
        const bool onNote = f.rule == kRuleEmptySample || f.rule == kRuleNoteRange;
        cursorColumn = onNote ? 0 : 40;
    }
    statusText = CompatText(f);
    return 0;
}

// >> A slot's sample changed

int c_MyApp::SlotDataChanged(int slot) {
    Sounds().MakeSampleSounds(slot);
    BuildModule(String(), 0);
    return 0;
}

int c_MyApp::ReplaceSlotData(int slot, const char* step, const String& data, int loopStart, int loopLength) {
    history.Slot(*this, step, slot, true);
    sampleData[slot] = data;
    sampleLength[slot] = data.Length();
    sampleRepeatStart[slot] = loopStart;
    sampleRepeatLength[slot] = loopLength;
    ClampLoop(slot);
    return SlotDataChanged(slot);
}
