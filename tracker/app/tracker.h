// tracker.h: c_Tracker, the application the program runs: the song (c_MyApp) with its
// editor (c_Editor), driven by the host's three handlers. Each handler is the ordered list
// of song and editor steps of one start, one update or one frame, so what happens in an
// update reads from tracker.cpp alone.
#pragma once

#include <string>

#include "tracker/app/editor.h"

class c_Tracker : public c_Editor {
public:
    c_Tracker() = default;
    explicit c_Tracker(const std::string& file);  // a module to open at the first update (startupFile)

    int OnCreate() override;
    int OnUpdate() override;
    int OnRender() override;

private:
    // Test hook, off unless QH_TEST_STATUS_FILE names a file: every change of the status line
    // is then appended to that file as one UTF-8 line, so end-to-end tests can follow what the
    // panel reports without reading text off the screen.
    void NoteStatus();
    String lastStatus;  // the status line last written to the test's status file
};
