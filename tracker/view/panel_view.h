// panel_view.h: PanelView, drawers of the frame that read the song, the play state, the
// status line, the editor state and the view state through const references: drawing changes
// none of them. The pattern view's hit test (the cell under the pointer) is here too, beside
// the rows it draws, so a click and the picture always agree.
// The sample view's marker, which every frame moves, comes in as its own parameters;
// MovingView's displays (the meters, scopes, spectrum, play timer) move their own state in
// the view state once per frame. c_Editor and c_MyApp (tracker/app) hand themselves in as
// each group.
#pragma once

#include "runtime/string.h"
#include "tracker/editor/editor_state.h"
#include "tracker/play/play_state.h"
#include "tracker/play/status_line.h"
#include "tracker/song/song.h"
#include "tracker/view/view_state.h"

class c_Image;

// ---- sample_view.cpp ----------------------------------------------------------------
int SetColorOf(const SkinColour& c);                // a colour slot: red, green, blue
int DrawSkinImage(c_Image* image, float x, float y);  // nothing when the file was missing

struct PanelView {
    const Song& song;
    const PlayState& play;
    const StatusLine& status;
    const EditorState& editor;
    const ViewState& view;

    // ---- screen.cpp -----------------------------------------------------------------
    int DrawBackground() const;            // scale and panel offset, border colour, skin
    // Value rows, title, sample name, module size, status, separation, the speed and tempo
    // shown, edit step and the count of findings.
    int DrawPanelValues(int shownSpeed, int shownTempo, int findings) const;
    int DrawSignature() const;
    int DrawMuteIndicators() const;
    int DrawEditCursor() const;
    int DrawOpenPicture() const;           // the about picture or the clear dialog, when shown
    int DrawMousePointer() const;

    // ---- pattern_view.cpp -----------------------------------------------------------
    int DrawPatternView() const;
    String PatternRowText(int r) const;    // 38 characters: row number and four cells
    String PatternRowText(int r, bool blankKept) const;
    int DrawPatternRow(int r, int y) const;
    int DrawSelection(int r, int y) const; // the selected fields of row r, behind its text
    bool PatternCellAt(int* row, int* column) const;  // the cell under the mouse; false when none
    // The cursor's place under the mouse: row, cursorX (0, 72, 144, 216) and cursorColumn of the
    // character (0 note, 24..56 a digit); false when over no cell.
    bool PatternCursorAt(int* row, int* cursorX, int* cursorColumn) const;
    bool PatternPlaceAt(int* row, int* channel, int* within) const;  // within: pixels into the channel

    // ---- sample_view.cpp ------------------------------------------------------------
    // Current sample's waveform and loop; moves the marker samplePlayPos (and markNote, the
    // note of the last row that triggered the sample) from previewNote, the last preview's.
    int DrawSampleView(float& samplePlayPos, float& markNote, float previewNote) const;

    // ---- sample_editor_view.cpp -----------------------------------------------------
    // The large sample editor over the pattern area; samplePlayPos is the sample view's marker
    // (0..187 across the whole sample), shown in bytes while a note of the sample sounds.
    int DrawSampleEditor(float samplePlayPos) const;

    // ---- help_page_view.cpp ---------------------------------------------------------
    static String HelpLineText(int line);  // line of the key list: keys, then the action; or a heading
    static int HelpLineCount();
    int DrawHelpPage() const;              // the lines from helpTop, over the pattern area
};

struct MovingView {
    const Song& song;
    const PlayState& play;
    ViewState& view;

    // ---- meters.cpp -----------------------------------------------------------------
    int TakeKicks();                       // at a frame's start: meters[k].kick for every note started since the last
    int DrawVuMeter(int n, int x, int y);  // channel n 1..4, top-left corner (x, y)
    int DrawVuMeters();                    // channels 1..4 under their pattern columns
    int DrawScope(int n);                  // channel n 1..4
    int DrawScopes();                      // channels 1, 4, 2, 3
    int DrawSpectrum();

    // ---- screen.cpp -----------------------------------------------------------------
    int DrawPlayTimer();                   // the song time played; keeps the seconds shown
};
