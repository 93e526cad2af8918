// tracker.cpp: the program's start, update and frame, step by step.
#include "tracker/app/tracker.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/mod_player.h"
#include "host/app.h"
#include "platform/scratch_folder.h"

c_Tracker::c_Tracker(const std::string& file) {
    startupFile = String::FromFileName(file);
}

int c_Tracker::OnCreate() {
    TempFolder();           // the private scratch folder, made before anything is written to it
    LoadConfigAndSkin();
    ApplyDeviceBuffer();
    FitScaleToScreens();    // a typo in config.ini, or a scale remembered from a larger screen
    OpenPanelWindow();
    LoadFonts();
    LoadDefaultSong();
    StartSongPlayer();
    LoadMeterImages();
    ShowTitle();
    StartSafekeeping();     // this run's recovery lock; a left copy is offered at the first update
    OpenMidi();             // its ports are opened, and named over the title, by the first update
    NoteStatus();
    return 0;
}

int c_Tracker::OnUpdate() {
    if (exporting) {
        ExportStep();  // the player renders the export meanwhile; the panel waits
        MidiStep();    // notes played meanwhile are not written in a burst when it ends
        NoteStatus();
        return 0;
    }
    if (startupFile.Length() > 0) OpenStartupFile();
    const int ch = inputDevice->GetChar();  // this update's character, 0 when none
    rowAdvanced = 0;
    // Derived once: a channel change made by this update's keys counts from the next update.
    cursorChannel = cursorX / 56;
    // The note key is read before any step runs: a scale change opens the window again and lets
    // go of the keys held in it.
    // A key that closes the help page does nothing else.
    if (CloseHelpOnKey()) {
        CopyMouse();
    } else {
        HandleInput(ch, NoteKeyPressed());
        if (editMode == 1 && sampleEditor.shown == 0) EnterPatternData(ch);  // the editor's note keys only audition
    }
    MidiStep();  // after the keys, so a typed note and a MIDI chord in one update do not mix
    history.Settle(*this);  // an edit of this update that changed nothing makes no undo step
    // The panel shows the module's size: its image is built again after every change of the song
    // (an order entry, the length, a cloned pattern change it without building it).
    if (history.Revision() != builtRevision) BuildModule(String(), 0);
    RefreshCompat();  // the panel's count follows every edit
    KeepSafe();  // the recovery offer, a pending close, the title's mark, the recovery copy
    if (!exporting) PlaybackStep();  // an export started by this update's keys owns the player
    NoteStatus();
    NoteHistorySize();
    return 0;
}

int c_Tracker::OnRender() {
    TakeKicks();  // the note starts of every update since the last frame, for every display below
    DrawBackground();
    DrawPanelValues();
    DrawPlayTimer();
    DrawSignature();
    DrawMuteIndicators();
    DrawPatternView();
    DrawVuMeters();
    DrawEditCursor();
    DrawScopes();
    if (spectrumShown == 1) DrawSpectrum();
    if (sampleViewShown == 1) DrawSampleView();
    if (sampleEditor.shown == 1) DrawSampleEditor();
    DrawOpenPicture();
    if (helpShown == 1) DrawHelpPage();
    DrawMousePointer();
    return 0;
}

void c_Tracker::NoteHistorySize() {
    static const char* path = std::getenv("QH_TEST_MEMORY_FILE");
    if (!path || !*path || --historyNoteUpdates > 0) return;
    historyNoteUpdates = 50;
    // Written whole under another name and renamed, so a reader never sees half a line.
    const std::string temporary = std::string(path) + ".new";
    if (FILE* f = std::fopen(temporary.c_str(), "w")) {
        std::fprintf(f, "%zu %zu\n", history.Bytes(), history.Budget());
        std::fclose(f);
        std::rename(temporary.c_str(), path);
    }
}

void c_Tracker::NoteStatus() {
    static const char* path = std::getenv("QH_TEST_STATUS_FILE");
    if (!path || !*path) return;
    // Compared as it is (every update); encoded only when it changed.
    if (statusText == lastStatus) return;
    lastStatus = statusText;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", statusText.EncodeUtf8().c_str());
        std::fclose(f);
    }
}
