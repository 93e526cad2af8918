// editor.h: c_Editor, the input dispatcher: it reads the panel's keys and buttons and calls the
// operations of each concern (typing into the pattern, blocks and transposition: tracker/editor's
// PatternEditor; playback: tracker/play's PlayControl), and runs the frame's drawers
// (tracker/view's PanelView and MovingView), each handed this object's groups; it is the editor's PatternPointer, answering from the pattern view's
// rows where the mouse is. It adds operations only: every field stays in c_MyApp and its
// groups (the editor's cursor, modes and block buffer are EditorState's), so c_MyApp knows
// nothing of the editor and the program (c_Tracker, tracker.h) runs both.
#pragma once

#include <vector>

#include "host/key_codes.h"
#include "platform/midi_input.h"
#include "tracker/app/my_app.h"
#include "tracker/editor/midi_notes.h"
#include "tracker/editor/pattern_editor.h"

namespace panel {
struct PanelButton;
struct PanelArea;
}  // namespace panel

class c_Editor : public c_MyApp, private PatternPointer {
public:
    // ---- input_dispatch.cpp ---------------------------------------------------------
    // ch: this update's character; key: the note key pressed at its start (NoteKey); 0 when none
    int HandleInput(int ch, int key);
    int HitButton(const panel::PanelButton& b);  // left button pressed now inside b
    bool ClickedIn(const panel::PanelArea& a);
    int HitSmallButton(const panel::PanelButton& b, int repeat);  // repeat 1: every 7th update while held
    bool MouseInPanelRect(int x, int y, int w, int h) const;  // strictly inside, window pixels
    int CopyMouse();
    int HandleTitleEntry(int ch);
    int HandleSampleNameEntry(int ch);
    String EditText(const String& text, int ch, int maxLength);  // Backspace with repeat, then ch
    int HandleDiskButtons();
    int HandleClearDialog();               // its four answers: samples, cancel, song, all
    int HandleMutes();
    int HandleAboutSwitch();
    int HandleSpectrumSwitch();
    int HandleValueButtons();
    int HandleTransport();
    int HandleAudition(bool typing);       // play from the cursor, play row, loop, follow, solo, speed and tempo
    int HandleOctave();
    int SetUpdateNote(int key);            // updateNote from the note key and the octave just chosen
    int HandleRowMovement();
    int HandleEditSwitch();
    int HandleCursorMovement();
    int HandleEditKeys();                  // undo and redo, rows, note cut, edit step, help page
    int HandleFindingKeys(bool typing);    // Ctrl+W, Ctrl+Shift+W
    int HandleVelocityKey();               // Ctrl+J
    int SetTitleText(const String& text);       // kept for undo when it differs
    int SetSampleNameText(const String& text);  // the current sample's name, likewise
    int HandleSampleViewSwitch();
    int HandleResampleKeys();              // Ctrl+Shift+Up/Down, Page Up/Down while the sample view is shown
    int ResampleCurrentSample(int semitones);  // one undo step; the status line names it
    int HandleBounceKey();                 // Ctrl+Shift+B: the selection, or the shown pattern, into the current slot
    int HandlePreview();                   // a note key's audition; its release ends it when the settings say so
    int EndPreview(int channel);           // the preview on channel 0..3 stopped, its loop part too
    int HandleScaleKeys();                 // Ctrl+plus and Ctrl+minus, keypad "*" and "/": the display scale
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

    // ---- pattern_edit.cpp (tracker/editor): PatternEditor's, over this object's groups -
    PatternEditor Editing() {
        return PatternEditor{*this, *this, *this, *this, history, clearDialogOpen, *this};
    }
    // 1..24 for the keys of the two keyboard rows, by position, else 0.
    static int NoteKey(int code) { return PatternEditor::NoteKey(code); }
    // The first note key pressed in this update, 0 for none.
    int NoteKeyPressed() { return PatternEditor::NoteKeyPressed(); }
    // Note 13..48 of key 1..24 at the octave; 0 for key 0.
    static int KeyNote(int key, int octaveOffset) { return PatternEditor::KeyNote(key, octaveOffset); }
    static int HexDigitValue(int ch) { return PatternEditor::HexDigitValue(ch); }  // 0..15; 0 also for non-digits
    int EnterPatternData(int ch) { return Editing().EnterPatternData(ch); }
    int AdvanceRow(int rows) { return Editing().AdvanceRow(rows); }  // rows down (wrapping) unless recording
    // An empty row at the cursor; row 63 falls off.
    int InsertRows(bool allChannels) { return Editing().InsertRows(allChannels); }
    // The row above the cursor out; an empty row 63 in.
    int DeleteRowAbove(bool allChannels) { return Editing().DeleteRowAbove(allChannels); }
    int NoteCut() { return Editing().NoteCut(); }  // C00 at the cursor, then down by the edit step

    // ---- help_page.cpp --------------------------------------------------------------
    int ShowHelp();
    int ScrollHelp(int lines);             // kept within the list
    bool CloseHelpOnKey();                 // true when a key closed the page in this update
    int HandleHelpWheel();

    // ---- help_page_view.cpp (tracker/view): PanelView's, over this object's groups -----
    // Line of the key list: keys, then the action; or a heading.
    static String HelpLineText(int line) { return PanelView::HelpLineText(line); }
    static int HelpLineCount() { return PanelView::HelpLineCount(); }
    int DrawHelpPage() const { return Panel().DrawHelpPage(); }

    // ---- midi_entry.cpp -------------------------------------------------------------
    int TakeMidiEvents(MidiKeys& keys, const std::vector<MidiEvent>& events);  // notes on and off, in order
    int MidiNoteOn(MidiKeys& keys, int midiNote, int velocity);  // velocity 1..127
    int MidiNoteOff(MidiKeys& keys, int midiNote);
    int MidiAllOff(MidiKeys& keys);        // every held note let go, its audition stopped
    int ToggleMidiVelocity();              // Ctrl+J: velocity written as Cxx, remembered

    // ---- block_ops.cpp (tracker/editor): PatternEditor's, over this object's groups ----
    // The keys of the selection, the clipboard, whole patterns, interpolation and transposition;
    // the operations themselves are pattern_ops.h's.
    int BlockOperations() { return Editing().BlockOperations(); }
    // After the cursor keys: Shift with a move grows the selection from the cursor's place
    // before them (row, cursorX, cursorColumn); Ctrl+A, Escape and a drag in the pattern view.
    int HandleSelection(int fromRow, int fromX, int fromColumn) {
        return Editing().HandleSelection(fromRow, fromX, fromColumn);
    }
    int HandlePatternDrag() { return Editing().HandlePatternDrag(); }
    // The key the layout names `letter`, with Ctrl.
    bool ShortcutHit(int letter, int mods = kModCtrl) const { return PatternEditor::ShortcutHit(letter, mods); }
    // Keypad "+" and "-", with Shift an octave.
    int HandleTransposeKeys() { return Editing().HandleTransposeKeys(); }
    int Transpose(int semitones) { return Editing().Transpose(semitones); }  // over the scope chosen with Ctrl+T

    // ---- screen.cpp (tracker/view): PanelView's (the timer MovingView's), over this object's groups
    // Scale and panel offset, border colour, skin.
    int DrawBackground() const { return Panel().DrawBackground(); }
    // Value rows, title, sample name, module size, status, separation, speed and tempo, findings.
    int DrawPanelValues() const { return Panel().DrawPanelValues(ShownSpeed(), ShownTempo(), compat.Count()); }
    int DrawPlayTimer() { return Moving().DrawPlayTimer(); }
    int DrawSignature() const { return Panel().DrawSignature(); }
    int DrawMuteIndicators() const { return Panel().DrawMuteIndicators(); }
    int DrawEditCursor() const { return Panel().DrawEditCursor(); }
    // The about picture or the clear dialog, when shown.
    int DrawOpenPicture() const { return Panel().DrawOpenPicture(); }
    int DrawMousePointer() const { return Panel().DrawMousePointer(); }

    // ---- pattern_view.cpp (tracker/view): PanelView's, over this object's groups -------
    // The cell under the mouse in the pattern view; the editor's drag asks it as its PatternPointer.
    bool PatternCellAt(int* row, int* column) const override { return Panel().PatternCellAt(row, column); }
    bool PatternCursorAt(int* row, int* cursorX, int* cursorColumn) const override {
        return Panel().PatternCursorAt(row, cursorX, cursorColumn);
    }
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
