// input_dispatch.cpp: the per-update input pass. Every panel button is a rectangle of
// the skin that is hit-tested here against the mouse, and every key is polled; the
// steps run in a fixed order, each seeing the state the earlier ones left.
//
// Mouse positions are window pixels; panel rectangles are mapped to them with the
// panel offset and the scale, and a click must lie strictly inside. One counter,
// repeatCounter, times every held button and key.
#include "host/app.h"
#include "host/key_codes.h"
#include "tracker/app/editor.h"
#include "tracker/app/key_input.h"
#include "tracker/editor/key_repeat.h"
#include "tracker/editor/pattern_ops.h"
#include "tracker/song/messages.h"
#include "tracker/song/resample.h"
#include "tracker/song/sample_edit.h"
#include "tracker/view/panel_layout.h"

using namespace keys;

namespace {

// Left and Right with Ctrl and Shift are the starting speed's keys, not the cursor's.
bool SpeedMods(int mods) { return (mods & kEitherCtrl) && (mods & kModShift); }
bool ColumnPressed(int code) { return Pressed(code) && !SpeedMods(inputDevice->HitMods(code)); }
bool ColumnHeld(int code) { return Held(code) && !SpeedMods(inputDevice->HeldMods(code)); }

int WrapRow(int r) { return (r + 64) % 64; }

String PadTo(const String& text, int n) {
    String s = text;
    while (s.Length() < n) s = s + String("_");
    return s;
}

}  // namespace

// The panel's input steps, in their order; each sees the state the earlier ones left.
int c_Editor::HandleInput(int ch, int key) {
    // Enter that ends a name being typed does nothing else.
    const bool typing = Typing();
    CopyMouse();
    // The clear dialog asks first: while it is open only its answers act, nothing behind it.
    if (clearDialogOpen == 1) {
        updateNote = 0;
        return HandleClearDialog();
    }
    HandleTitleEntry(ch);
    HandleSampleNameEntry(ch);
    HandleDiskButtons();
    HandleMutes();
    HandleAboutSwitch();
    // F4 the stereo separation, Shift+F4 the output filter model: the two settings of the sound's way out.
    if (Pressed(kKeyF4) && (inputDevice->HitMods(kKeyF4) & kModShift) == 0) CycleStereoSeparation();
    if (PressedWith(kKeyF4, kModShift)) CycleFilterModel();
    if (Pressed(kKeyF3)) ExportWav((inputDevice->HitMods(kKeyF3) & kModShift) != 0);  // Shift: one file per channel
    if (Pressed(kKeyLeftOfOne) && !Typing()) ToggleInterpolation();
    HandleScaleKeys();
    HandleSpectrumSwitch();
    HandleValueButtons();
    HandleTransport();
    HandleAudition(typing);
    HandleFindingKeys(typing);
    HandleOctave();
    SetUpdateNote(key);
    if (sampleEditor.shown == 0) BlockOperations();  // the pattern is hidden under the sample editor
    const int fromRow = currentRow, fromX = cursorX, fromColumn = cursorColumn;
    HandleRowMovement();
    HandleEditSwitch();
    HandleCursorMovement();
    if (sampleEditor.shown == 0) {
        HandleSelection(fromRow, fromX, fromColumn);
        HandleTransposeKeys();
        if (!typing) HandleBounceKey();
    }
    HandleEditKeys();
    HandleResampleKeys();
    HandleVelocityKey();
    HandleSampleViewSwitch();
    HandleSampleEditor(ch);
    HandlePreview();
    return 0;
}

// Ctrl+plus (or Ctrl+=, the plus key's own on layouts where plus needs Shift) and Ctrl+minus, and
// keypad "*" and "/", go one up or down. They act by key, so a text being typed is not disturbed.
int c_Editor::HandleScaleKeys() {
    const int shifted = kModCtrl | kModShift;
    if (Shortcut('+') || Shortcut('+', shifted) || Shortcut('=') || Shortcut('=', shifted)) SetScale(scale + 1);
    if (Shortcut('-') || Shortcut('-', shifted)) SetScale(scale - 1);
    if (Pressed(kKeyPadMultiply)) SetScale(scale + 1);
    if (Pressed(kKeyPadDivide)) SetScale(scale - 1);
    return 0;
}

// >> Hit tests

bool c_Editor::MouseInPanelRect(int x, int y, int w, int h) const {
    const int s = scale, o = panelOffset;
    return (x + o) * s < mouseX && mouseX < (x + o + w) * s && (y + o) * s < mouseY && mouseY < (y + o + h) * s;
}

int c_Editor::HitButton(const panel::PanelButton& b) { return Pressed(kKeyMouseLeft) && MouseInPanelRect(b.x, b.y, b.w, b.h); }

bool c_Editor::ClickedIn(const panel::PanelArea& a) { return Pressed(kKeyMouseLeft) && MouseInPanelRect(a.x, a.y, a.w, a.h); }

// Held with repeat, it fires on the press and then every seventh update.
int c_Editor::HitSmallButton(const panel::PanelButton& b, int repeat) {
    if (!MouseInPanelRect(b.x, b.y, b.w, b.h)) return 0;
    if (Pressed(kKeyMouseLeft)) {
        repeatCounter = 0;
        history.Seal();  // a new press is a new step; its repeats join it
        return 1;
    }
    if (repeat != 1 || !Held(kKeyMouseLeft)) return 0;
    return RepeatDue(kButtonRepeatDelay, kButtonRepeatInterval);
}

int c_Editor::CopyMouse() {
    mouseX = static_cast<int>(inputDevice->MouseX());
    mouseY = static_cast<int>(inputDevice->MouseY());
    mouseWheel = static_cast<int>(inputDevice->MouseZ());  // reading it resets it
    return 0;
}

// >> Text entry

// Backspace removes one character on the press and again while held; then a printable
// character is appended while there is room. Both work on the name's text (NameText): its
// padding is no text, so typing works at once on a full name and goes right after its last
// character. A name nothing was typed into keeps its padding as it was; one typed into holds no
// NUL, which every reader of the file takes for the name's end: one left inside it becomes the
// "_" the panel showed for it.
String c_Editor::EditText(const String& name, int ch, int maxLength) {
    const String text = NameText(name);
    String s = text;
    if (Pressed(kKeyBackspace)) {
        if (s.Length() > 0) s = s.Slice(0, s.Length() - 1);
        repeatCounter = 0;
    }
    if (Held(kKeyBackspace) && RepeatDue(kBackspaceRepeatDelay, kBackspaceRepeatInterval)) {
        if (s.Length() > 0) s = s.Slice(0, s.Length() - 1);
    }
    if (ch >= 32 && ch <= 126 && s.Length() < maxLength) s = s + String::FromChar(ch);
    if (s == text) return name;
    String typed;
    for (int k = 0; k < s.Length(); ++k) typed = typed + String::FromChar(s[k] == 0 ? '_' : s[k]);
    return typed;
}

int c_Editor::HandleTitleEntry(int ch) {
    if (ClickedIn(panel::kTitleArea) && !Typing()) {
        editMode = 0;
        titleEdit = 1;
        history.Seal();
    }
    if (Pressed(kKeyEnter) && sampleNameEdit == 0 && titleEdit == 1) {
        editMode = 0;
        titleEdit = 2;
        SetTitleText(PadTo(songTitle, 20));
        titleEdit = 0;
        history.Seal();  // the typed name and its padding are one step
        return 0;
    }
    if (titleEdit == 1) SetTitleText(EditText(songTitle, ch, 20));
    return 0;
}

int c_Editor::HandleSampleNameEntry(int ch) {
    if (ClickedIn(panel::kSampleNameArea) && sampleNameEdit == 0) {
        if (Typing()) return 0;
        editMode = 0;
        sampleNameEdit = 1;
        history.Seal();
    }
    if (Pressed(kKeyEnter) && sampleNameEdit == 1 && titleEdit == 0) {
        editMode = 0;
        sampleNameEdit = 2;
        SetSampleNameText(PadTo(sampleNames[currentSample], 22));
        sampleNameEdit = 0;
        history.Seal();
    }
    if (sampleNameEdit == 1) SetSampleNameText(EditText(sampleNames[currentSample], ch, 22));
    return 0;
}

int c_Editor::SetTitleText(const String& text) {
    if (text == songTitle) return 0;
    history.Title(*this, msg::kStepTitle);
    songTitle = text;
    return 0;
}

int c_Editor::SetSampleNameText(const String& text) {
    if (text == sampleNames[currentSample]) return 0;
    history.Slot(*this, msg::kStepSampleName, currentSample);
    sampleNames[currentSample] = text;
    return 0;
}

// >> Disk, clear, mutes, views

int c_Editor::HandleDiskButtons() {
    if (Pressed(kKeyF5) || HitButton(panel::kLoadModule)) LoadModule();
    if (HitButton(panel::kLoadSample)) LoadSample();
    if (HitButton(panel::kSaveSample)) SaveSample();
    if (HitButton(panel::kSaveModule)) SaveModule();
    if (HitButton(panel::kClearDialog)) OpenClearDialog();
    if (clearDialogOpen == 1) HandleClearDialog();
    if (HitButton(panel::kClearSample)) ClearCurrentSample();
    return 0;
}

int c_Editor::HandleClearDialog() {
    if (HitButton(panel::kClearSamples)) ClearDialogSamples();
    if (HitButton(panel::kClearCancel)) ClearDialogCancel();
    if (HitButton(panel::kClearSong)) ClearDialogSong();
    if (HitButton(panel::kClearAll)) ClearDialogAll();
    return 0;
}

// A right click on a mute button solos its channel (again: the mutes come back).
int c_Editor::HandleMutes() {
    for (int n = 1; n <= 4; ++n) {
        const panel::PanelButton& b = *panel::kMuteButtons[n - 1];
        if (Pressed(kKeyF9 + n - 1) || HitSmallButton(b, 0)) ToggleMute(n);
        if (Pressed(kKeyMouseRight) && MouseInPanelRect(b.x, b.y, b.w, b.h)) ToggleSolo(n);
    }
    return 0;
}

int c_Editor::HandleAboutSwitch() {
    if (HitSmallButton(panel::kAbout, 0) && sampleViewShown == 0) aboutShown = 1 - aboutShown;
    return 0;
}

// A click on the scopes, while neither the sample view nor the about picture covers them.
int c_Editor::HandleSpectrumSwitch() {
    if (ClickedIn(panel::kScopesArea) && sampleViewShown == 0 && aboutShown == 0)
        spectrumShown = 1 - spectrumShown;
    return 0;
}

// The sample view over the scopes and the large sample editor over the pattern area open and
// close together: the small view shows the whole sample while the editor shows a part of it.
int c_Editor::HandleSampleViewSwitch() {
    if (Pressed(kKeyF6) || HitButton(panel::kSampleView)) {
        aboutShown = 0;
        sampleViewShown = 1 - sampleViewShown;
        sampleEditor.shown = sampleViewShown;
        sampleEditor.amplifyEntry = 0;
    }
    return 0;
}

// The shown sample a semitone (Up, Down) or an octave (Page Up, Page Down) higher or lower.
int c_Editor::HandleResampleKeys() {
    if (sampleViewShown == 0) return 0;
    const int both = kModCtrl | kModShift;
    if (PressedWith(kKeyUp, both)) ResampleCurrentSample(1);
    if (PressedWith(kKeyDown, both)) ResampleCurrentSample(-1);
    if (PressedWith(kKeyPageUp, both)) ResampleCurrentSample(12);
    if (PressedWith(kKeyPageDown, both)) ResampleCurrentSample(-12);
    return 0;
}

int c_Editor::HandleBounceKey() {
    if (!ShortcutHit('B', kModCtrl | kModShift)) return 0;
    blocks::Area rows = blocks::SelectionArea(*this);
    if (rows.Empty()) rows = blocks::WholePattern();
    BounceArea area;
    area.position = songPosition;
    area.firstRow = rows.top;
    area.lastRow = rows.bottom;
    area.firstChannel = rows.FirstChannel();
    area.lastChannel = rows.LastChannel();
    return Bounce(area);
}

int c_Editor::ResampleCurrentSample(int semitones) {
    const int i = currentSample;
    if (sampleLength[i] <= 0 || sampleData[i].Length() == 0) {
        statusText = msg::kNoSampleData;
        return 0;
    }
    StopSampleChannels();  // a preview must not go on with the sound being replaced
    history.Slot(*this, msg::kStepResample, i, true);
    const int result = ResampleSlot(*this, i, semitones);
    if (result == kResampleFailed || result == kNothingToResample) {
        statusText = result == kResampleFailed ? msg::kResampleFailed : msg::kNoSampleData;
        return 0;  // nothing changed: the step is taken back when the history settles
    }
    SlotDataChanged(i);
    if (result == kResampledCut) statusText = msg::kTooLongCut;
    else if (semitones == 1) statusText = msg::kSemitoneUp;
    else if (semitones == -1) statusText = msg::kSemitoneDown;
    else statusText = semitones > 0 ? msg::kOctaveUp : msg::kOctaveDown;
    return 0;
}

// >> Value buttons, in the rows' order

int c_Editor::HandleValueButtons() {
    const int step = Held(kKeyMouseRight) ? 16 : 1;
    const int i = currentSample;

    // Finetune nibble read signed: 0..7 = +0..+7, 8..15 = -8..-1.
    if (HitSmallButton(panel::kFinetuneUp, 1) && sampleFinetune[i] != 7) {
        history.Slot(*this, msg::kStepFinetune, i);
        int& f = sampleFinetune[i];
        if (f == 15) f = 0;
        else if (f != 7) f += 1;
    }
    if (HitSmallButton(panel::kFinetuneDown, 1) && sampleFinetune[i] != 8) {
        history.Slot(*this, msg::kStepFinetune, i);
        int& f = sampleFinetune[i];
        if (f == 0) f = 15;
        else if (f != 8) f -= 1;
    }

    if (HitSmallButton(panel::kPositionUp, 1) && songPosition < songLength - 1) {
        songPosition += 1;
        StopAll();
    }
    if (HitSmallButton(panel::kPositionDown, 1) && songPosition > 0) {
        songPosition -= 1;
        StopAll();
    }
    if (HitSmallButton(panel::kInsertPosition, 0)) InsertPosition();
    if (HitSmallButton(panel::kDeletePosition, 0)) DeletePosition();

    if (HitSmallButton(panel::kPatternUp, 1) && orderList[songPosition] <= 98) {
        history.Order(*this, msg::kStepPattern, songPosition, 1);
        orderList[songPosition] += 1;
    }
    if (HitSmallButton(panel::kPatternDown, 1) && orderList[songPosition] > 0) {
        history.Order(*this, msg::kStepPattern, songPosition, 1);
        orderList[songPosition] -= 1;
    }

    if (HitSmallButton(panel::kSongLengthUp, 1) && songLength <= 126) {
        history.Order(*this, msg::kStepSongLength, 0, 0);
        songLength += 1;
    }
    if (HitSmallButton(panel::kSongLengthDown, 1) && songLength > 1) {
        history.Order(*this, msg::kStepSongLength, 0, 0);
        songLength -= 1;
    }

    if (HitSmallButton(panel::kSampleUp, 1) && currentSample <= 30) {
        StopSampleChannels();
        currentSample += 1;
    }
    if (HitSmallButton(panel::kSampleDown, 1) && currentSample > 1) {
        StopSampleChannels();
        currentSample -= 1;
    }

    if (HitSmallButton(panel::kVolumeUp, 1) && sampleVolume[i] <= 63) {
        history.Slot(*this, msg::kStepVolume, i);
        sampleVolume[i] += 1;
    }
    if (HitSmallButton(panel::kVolumeDown, 1) && sampleVolume[i] > 0) {
        history.Slot(*this, msg::kStepVolume, i);
        sampleVolume[i] -= 1;
    }

    // Each change of length or loop rebuilds the slot's data and sounds.
    if (HitSmallButton(panel::kLengthUp, 1) && sampleLength[i] <= Song::kMaxSampleBytes - step) {
        history.Slot(*this, msg::kStepLength, i);
        sampleLength[i] += step;
        RefreshSampleData(i);
    }
    if (HitSmallButton(panel::kLengthDown, 1) && sampleLength[i] > step - 1) {
        history.Slot(*this, msg::kStepLength, i);
        sampleLength[i] -= step;
        RefreshSampleData(i);
    }
    const int L = sampleLength[i];
    int& S = sampleRepeatStart[i];
    int& R = sampleRepeatLength[i];
    if (HitSmallButton(panel::kLoopStartUp, 1) && S < L - (step - 1) && R < L - S - (step - 1) && S < R - (step - 1)) {
        history.Slot(*this, msg::kStepRepeat, i);
        S += step;
        RefreshSampleData(i);
    }
    if (HitSmallButton(panel::kLoopStartDown, 1) && S > step - 1) {
        history.Slot(*this, msg::kStepRepeat, i);
        S -= step;
        RefreshSampleData(i);
    }
    if (HitSmallButton(panel::kLoopLengthUp, 1) && R < L - S - (step - 1)) {
        history.Slot(*this, msg::kStepReplen, i);
        R += step;
        RefreshSampleData(i);
    }
    if (HitSmallButton(panel::kLoopLengthDown, 1) && R > step + 1) {
        history.Slot(*this, msg::kStepReplen, i);
        R -= step;
        RefreshSampleData(i);
    }
    return 0;
}

// Neither moves songPosition nor stops playback.
int c_Editor::InsertPosition() {
    if (songLength > 126) return 0;
    history.Order(*this, msg::kStepInsertPosition, songPosition, orderList.Length() - songPosition, true);
    for (int k = orderList.Length() - 1; k > songPosition; --k) orderList[k] = orderList[k - 1];
    orderList[songPosition] = 0;
    songLength += 1;
    return 0;
}

int c_Editor::DeletePosition() {
    if (songLength <= 1) return 0;
    history.Order(*this, msg::kStepDeletePosition, songPosition, orderList.Length() - songPosition, true);
    const int last = orderList.Length() - 1;
    for (int k = songPosition; k < last; ++k) orderList[k] = orderList[k + 1];
    orderList[last] = 0;
    songLength -= 1;
    return 0;
}

// >> Transport, octave

// Stop and rewind is tested before Stop. PATTERN loops the shown position, from the cursor row
// with Shift held.
int c_Editor::HandleTransport() {
    if (HitButton(panel::kStopAndRewind)) StopAndRewind();
    if (HitButton(panel::kStop)) Stop();
    // The right Ctrl plays on its press, with no wait to see whether a shortcut follows: the left
    // one is the shortcut modifier, and the right one modifies nothing.
    if (Pressed(kKeyRightCtrl) || HitButton(panel::kPlaySong)) Play();
    if (HitButton(panel::kPlayPattern)) PlayPattern(inputDevice->HitMods(kKeyMouseLeft) & kModShift ? 1 : 0);
    if (HitButton(panel::kRecord)) Record();
    return 0;
}

// Enter plays from the cursor row, Ctrl+Enter the cursor row alone (held: row after row, by the
// edit step); Ctrl+P loops the shown pattern (with Shift from the cursor), Ctrl+F switches
// follow, Ctrl+O solos the cursor channel, Ctrl+Shift+arrows set the starting speed and tempo.
int c_Editor::HandleAudition(bool typing) {
    if (typing || sampleEditor.amplifyEntry != 0) return 0;  // Enter ends the amplify entry there
    if (Pressed(kKeyEnter)) {
        repeatCounter = 0;
        if (PressedWith(kKeyEnter, kModCtrl)) PlayRow();
        else if (PressedWith(kKeyEnter, 0)) PlayFromCursor();
    } else if (inputDevice->HeldMods(kKeyEnter) == kModCtrl && RepeatDue(kKeyRepeatDelay, kKeyRepeatInterval)) {
        PlayRow();
    }
    if (Shortcut('P')) PlayPattern(0);
    if (Shortcut('P', kModCtrl | kModShift)) PlayPattern(1);
    if (Shortcut('F')) ToggleFollow();
    if (Shortcut('O')) ToggleSolo(cursorChannel + 1);
    // With the sample view shown, Ctrl+Shift with the arrows resamples instead.
    const int both = kModCtrl | kModShift;
    if (sampleViewShown != 0) return 0;
    if (PressedWith(kKeyLeft, both)) ChangeStartingTempo(0, -1);
    if (PressedWith(kKeyRight, both)) ChangeStartingTempo(0, 1);
    if (PressedWith(kKeyUp, both)) ChangeStartingTempo(1, 1);
    if (PressedWith(kKeyDown, both)) ChangeStartingTempo(1, -1);
    return 0;
}

// Ctrl+W / Ctrl+Shift+W: the next / previous compatibility finding. The cursor goes to it, so
// the song stops first rather than carry the cursor away again.
int c_Editor::HandleFindingKeys(bool typing) {
    if (typing) return 0;
    const int step = Shortcut('W') ? 1 : Shortcut('W', kModCtrl | kModShift) ? -1 : 0;
    if (step == 0) return 0;
    if (playing == 1) SetTransport(kKeep, kKeep, 0, 0, nullptr);
    StepToFinding(step);
    return 0;
}

// F2 wins when both are pressed in one update.
int c_Editor::HandleOctave() {
    if (Pressed(kKeyF1)) octaveOffset = -12;
    if (Pressed(kKeyF2)) octaveOffset = 0;
    return 0;
}

// After the octave keys, so a note key pressed with F1 or F2 already sounds in the new octave.
int c_Editor::SetUpdateNote(int key) {
    updateNote = KeyNote(key, octaveOffset);
    return 0;
}

// >> Rows, edit switch, cursor

// While the song plays and the cursor follows it, the rows are the player's. A row key pressed
// with Ctrl moves no row, held or not: Ctrl with Up and Down is the edit step, Ctrl+Shift with
// the arrows and the page keys the starting speed and tempo or the resampling. The wheel
// scrolls the help page while it is shown.
int c_Editor::HandleRowMovement() {
    if (!CursorFollowsPlay()) {
        const bool down = PressedWithoutCtrl(kKeyDown);
        const bool up = PressedWithoutCtrl(kKeyUp);
        if (down) {
            repeatCounter = 0;
            currentRow = WrapRow(currentRow + 1);
        }
        if (up) {
            repeatCounter = 0;
            currentRow = WrapRow(currentRow - 1);
        }
        if (HeldWithoutCtrl(kKeyDown) && !up && RepeatDue(kKeyRepeatDelay, kKeyRepeatInterval))
            currentRow = WrapRow(currentRow + 1);
        if (HeldWithoutCtrl(kKeyUp) && RepeatDue(kKeyRepeatDelay, kKeyRepeatInterval)) currentRow = WrapRow(currentRow - 1);
        if (helpShown == 0 && sampleEditor.shown == 0 && mouseWheel == 1) currentRow = WrapRow(currentRow - 1);
        if (helpShown == 0 && sampleEditor.shown == 0 && mouseWheel == -1) currentRow = WrapRow(currentRow + 1);
    }
    if (helpShown == 1) HandleHelpWheel();
    if (PressedWithoutCtrl(kKeyHome)) currentRow = 0;
    // Kept on purpose: End together with Page Up gives row 47, not 63.
    if (PressedWithoutCtrl(kKeyEnd))
        currentRow = 63;
    else if (PressedWithoutCtrl(kKeyPageDown) && currentRow <= 62)
        currentRow = currentRow + 16 > 63 ? 63 : currentRow + 16;
    if (PressedWithoutCtrl(kKeyPageUp) && currentRow > 0) currentRow = currentRow - 16 < 0 ? 0 : currentRow - 16;
    return 0;
}

// While playing it stops playback and keeps edit mode; while stopped it toggles edit mode.
int c_Editor::HandleEditSwitch() {
    const bool idle = !Typing();
    const bool space = Pressed(kKeySpace);
    if (!(space ? idle : idle && HitButton(panel::kEditMode))) return 0;
    if (playing == 1) {
        SetTransport(kKeep, kKeep, 0, 0, nullptr);
        return 0;
    }
    const int edit = 1 - editMode;
    SetTransport(kKeep, edit, kKeep, kKeep, edit == 1 ? msg::kEditMode : msg::kAllRight);
    return 0;
}

namespace {

// Columns: 0 note, 24 and 32 sample digits, 40 effect, 48 and 56 parameter digits.
int ColumnRight(int c) { return c == 0 ? 24 : c + 8; }
int ColumnLeft(int c) {
    if (c == 0) return -8;
    if (c > 16) c -= 8;
    return c == 16 ? 0 : c;  // from the sample's high digit straight to the note
}

}  // namespace

int c_Editor::HandleCursorMovement() {
    bool leftDone = false;
    if (ColumnPressed(kKeyRight)) {
        cursorColumn = ColumnRight(cursorColumn);
        repeatCounter = 0;
    }
    if (ColumnHeld(kKeyRight) && RepeatDue(kKeyRepeatDelay, kKeyRepeatInterval)) {
        cursorColumn = ColumnRight(cursorColumn);
        if (ColumnPressed(kKeyLeft)) {
            cursorColumn = ColumnLeft(cursorColumn);
            repeatCounter = 0;
            leftDone = true;
        }
    }
    if (ColumnPressed(kKeyLeft) && !leftDone) {
        cursorColumn = ColumnLeft(cursorColumn);
        repeatCounter = 0;
    }
    if (ColumnHeld(kKeyLeft) && RepeatDue(kKeyRepeatDelay, kKeyRepeatInterval)) cursorColumn = ColumnLeft(cursorColumn);
    // Shift+Tab goes back a channel, keeping the column as Tab does.
    if (PressedWith(kKeyTab, kModShift)) cursorX -= 72;
    else if (Pressed(kKeyTab)) cursorX += 72;

    // Past the last digit into the next channel's note, before the note into the previous
    // channel's last digit; channels wrap between 4 and 1.
    if (cursorColumn > 56) cursorX += 72;
    if (cursorColumn < 0) cursorX -= 72;
    if (cursorX > 216) cursorX = 0;
    if (cursorX < 0) cursorX = 216;
    if (cursorColumn > 56) cursorColumn = 0;
    if (cursorColumn < 0) cursorColumn = 56;
    return 0;
}

// >> Undo, preview

// Shortcuts go by the letter the layout prints on the key. None of these acts while a name is
// typed (there Backspace deletes a character); the edits of the pattern need edit mode, as
// typing does. Each key is read with the modifiers held at its press.
int c_Editor::HandleEditKeys() {
    if (Shortcut('H')) ShowHelp();
    if (PressedWith(kKeyUp, kModCtrl) && editStep < 16) {
        editStep += 1;
        SaveUserSettings();
    }
    if (PressedWith(kKeyDown, kModCtrl) && editStep > 0) {
        editStep -= 1;
        SaveUserSettings();
    }
    if (Typing()) return 0;
    if (Shortcut('Z')) UndoStep();
    if (Shortcut('Y') || Shortcut('Z', kModCtrl | kModShift)) RedoStep();
    // The pattern is hidden under the sample editor: its rows are not for editing there.
    if (editMode != 1 || sampleEditor.shown != 0) return 0;
    if (PressedWith(kKeyInsert, 0)) InsertRows(false);
    if (PressedWith(kKeyInsert, kModShift)) InsertRows(true);
    if (PressedWith(kKeyBackspace, 0)) DeleteRowAbove(false);
    if (PressedWith(kKeyBackspace, kModShift)) DeleteRowAbove(true);
    if (Shortcut('K')) NoteCut();
    return 0;
}

int c_Editor::HandleVelocityKey() {
    if (Shortcut('J')) ToggleMidiVelocity();
    return 0;
}

int c_Editor::HandlePreview() {
    // In the sample editor every note key auditions, whatever column the hidden cursor is on.
    const bool column = cursorColumn == 0 || sampleEditor.shown != 0;
    if (updateNote > 0 && !Typing() && column) {
        PreviewNote(updateNote);
        previewKeyCode = PatternEditor::NoteKeyCodePressed();
        previewKeyChannel = cursorChannel;
    } else if (previewKeyCode != 0 && !Held(previewKeyCode)) {
        // Let go (seen from the update after its press, so a tap still sounds): the setting ends
        // its preview, loop part and all; a MIDI note-off does the same for its note.
        if (releaseEndsPreview == 1) EndPreview(previewKeyChannel);
        previewKeyCode = 0;
    }
    FollowPreview();
    return 0;
}

int c_Editor::EndPreview(int channel) {
    previewChannels &= ~(1 << channel);  // its loop part must not start after it was let go
    if (audioDevice) StopChannel(channel);
    return 0;
}
