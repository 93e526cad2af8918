// my_app.cpp: the application object's construction and marking, and the slots' sounds cleared
// with the samples. The song's own are in song.cpp, the view's in view_state.cpp.
#include "tracker/app/my_app.h"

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

int c_MyApp::ClearSamples() {
    Song::ClearSamples();
    for (int i = 1; i <= 31; ++i) {
        previewSounds[i] = noSounds[0];
        loopSounds[i] = noSounds[0];
    }
    return 0;
}
