// editor.h: c_Editor, the tracker's editor: the panel's keys and buttons, typing into the
// pattern, blocks and transposition, and drawing the frame (panel values, pattern view,
// meters, scopes, spectrum: tracker/view's drawers, handed this object's groups). It adds
// operations only: every field stays in c_MyApp and its
// groups (the editor's cursor, modes and block buffer are EditorState's), so c_MyApp knows
// nothing of the editor and the program (c_Tracker, tracker.h) runs both.
#pragma once

#include "tracker/app/my_app.h"

namespace panel {
struct PanelButton;
struct PanelArea;
}  // namespace panel

class c_Editor : public c_MyApp {
public:
    // ---- input_dispatch.cpp ---------------------------------------------------------
    // ch: this update's character; key: the note key pressed at its start (NoteKey); 0 when none
    int HandleInput(int ch, int key);
    int HitButton(const panel::PanelButton& b);  // left button pressed now inside b
    bool ClickedIn(const panel::PanelArea& a);
    int HitSmallButton(const panel::PanelButton& b, int repeat);  // repeat 1: every 7th update while held
    bool RepeatDue(int delay, int interval);  // one held update; timings in tracker/editor/key_repeat.h
    bool MouseInPanelRect(int x, int y, int w, int h) const;  // strictly inside, window pixels
    int CopyMouse();
    int HandleTitleEntry(int ch);
    int HandleSampleNameEntry(int ch);
    String EditText(const String& text, int ch, int maxLength);  // Backspace with repeat, then ch
    int HandleDiskButtons();
    int HandleMutes();
    int HandleAboutSwitch();
    int HandleSpectrumSwitch();
    int HandleValueButtons();
    int HandleTransport();
    int HandleOctave();
    int SetUpdateNote(int key);            // updateNote from the note key and the octave just chosen
    int HandleRowMovement();
    int HandleEditSwitch();
    int HandleCursorMovement();
    int HandleTransposeKeys(int ch);
    int HandleUndoKeys();                  // Backspace undoes, Shift+Backspace redoes
    int SetTitleText(const String& text);       // kept for undo when it differs
    int SetSampleNameText(const String& text);  // the current sample's name, likewise
    int HandleSampleViewSwitch();
    int HandleResampleKeys();              // Ctrl+Shift+Up/Down, Page Up/Down while the sample view is shown
    int ResampleCurrentSample(int semitones);  // one undo step; the status line names it
    int HandlePreview();
    int HandleScaleKeys();                 // Insert, keypad "*" and "/": the display scale
    int InsertPosition();
    int DeletePosition();

    // ---- sample_editor_input.cpp -----------------------------------------------------
    int HandleSampleEditor(int ch);        // while the large sample editor is shown: its keys and mouse
    int SampleEditorKeys();
    int SampleEditorMouse();
    int AmplifyEntry(int ch);              // the typed percentage: digits, Backspace, Enter, Escape
    // After an operation: the slot's sounds and the module image built again, the status said.
    int SampleEdited(int outcome, const char* done);
    int PlaySelection();                   // the selection (or the whole sample) once, at the last note's pitch
    double SampleWavePixel() const;        // the pointer's panel x from the waveform's left edge

    // ---- sample_editor_view.cpp (tracker/view): PanelView's, over this object's groups -
    int DrawSampleEditor() const { return Panel().DrawSampleEditor(samplePlayPos); }

    // ---- pattern_edit.cpp -----------------------------------------------------------
    static int NoteKey(int code);          // 1..24 for the keys of the two keyboard rows, by position, else 0
    int NoteKeyPressed();                  // the first note key pressed in this update, 0 for none
    static int KeyNote(int key, int octaveOffset);  // note 13..48 of key 1..24 at the octave; 0 for key 0
    static int HexDigitValue(int ch);      // 0..15; 0 also for non-digits
    int EnterPatternData(int ch);
    int AdvanceRow();                      // one row down unless recording

    // ---- block_ops.cpp --------------------------------------------------------------
    int BlockOperations();
    int Transpose(int ch);                 // "+" or "-": the cursor channel of the current pattern

    // ---- screen.cpp -----------------------------------------------------------------
    int DrawBackground() const;            // scale and panel offset, border colour, skin
    int DrawPanelValues() const;           // value rows, title, sample name, module size, status, separation
    int DrawPlayTimer();
    int DrawSignature() const;
    int DrawMuteIndicators() const;
    int DrawEditCursor() const;
    int DrawOpenPicture() const;           // the about picture or the clear dialog, when shown
    int DrawMousePointer() const;

    // ---- pattern_view.cpp (tracker/view): PanelView's, over this object's groups -------
    int DrawPatternView() const { return Panel().DrawPatternView(); }
    String PatternRowText(int r) const { return Panel().PatternRowText(r); }  // row number and four cells
    String PatternRowText(int r, bool blankKept) const { return Panel().PatternRowText(r, blankKept); }
    int DrawPatternRow(int r, int y) const { return Panel().DrawPatternRow(r, y); }

    // ---- meters.cpp (tracker/view): MovingView's, over this object's groups ----------
    int DrawVuMeter(int n, int x, int y) { return Moving().DrawVuMeter(n, x, y); }
    int DrawVuMeters() { return Moving().DrawVuMeters(); }
    int DrawScope(int n) { return Moving().DrawScope(n); }
    int DrawScopes() { return Moving().DrawScopes(); }
    int DrawSpectrum() { return Moving().DrawSpectrum(); }
};
