// input_dispatch.cpp: the per-update input pass. Every panel button is a rectangle of
// the skin that is hit-tested here against the mouse, and every key is polled; the
// steps run in a fixed order, each seeing the state the earlier ones left.
//
// Mouse positions are window pixels; panel rectangles are mapped to them with the
// panel offset and the scale, and a click must lie strictly inside. One counter,
// repeatCounter, times every held button and key.
#include "tracker/editor/input_dispatch.h"

#include "host/app.h"
#include "tracker/song/my_app.h"

namespace {

// Program key codes read by the dispatcher.
const int kMouseLeft = 1, kMouseRight = 2;
const int kBackspace = 8, kTab = 9, kEnter = 13, kCtrl = 17, kSpace = 32;
const int kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36;
const int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
const int kF1 = 112, kF2 = 113, kF4 = 115, kF5 = 116, kF6 = 117, kF9 = 120;

bool Pressed(int code) { return inputDevice->KeyHit(code) > 0; }
bool Held(int code) { return inputDevice->KeyDown(code) != 0; }

int WrapRow(int r) { return (r + 64) % 64; }

String PadTo(const String& text, int n) {
    String s = text;
    while (s.Length() < n) s = s + String("_");
    return s;
}

}  // namespace

void InstallEditor() {
    editorInput = [](c_MyApp& app) { return app.ReadInput(); };
}

// Steps 1..4 of an update; the playback step follows in OnUpdate.
int c_MyApp::ReadInput() {
    const int ch = inputDevice->GetChar();
    rowAdvanced = 0;
    // Derived once: a channel change made by this update's keys counts from the next update.
    cursorChannel = cursorX / 56;
    HandleInput(ch);
    if (editMode == 1) EnterPatternData(ch);
    return 0;
}

int c_MyApp::HandleInput(int ch) {
    CopyMouse();
    HandleTitleEntry(ch);
    HandleSampleNameEntry(ch);
    HandleDiskButtons();
    HandleMutes();
    HandleAboutSwitch();
    if (Pressed(kF4)) CycleStereoSeparation();
    HandleSpectrumSwitch();
    HandleValueButtons();
    HandleTransport();
    HandleOctave();
    BlockOperations();
    HandleRowMovement();
    HandleEditSwitch();
    HandleCursorMovement();
    HandleTransposeKeys(ch);
    HandleSampleViewSwitch();
    HandlePreview(ch);
    return 0;
}

// >> Hit tests

bool c_MyApp::MouseInPanelRect(int x, int y, int w, int h) const {
    const int s = scale, o = panelOffset;
    return (x + o) * s < mouseX && mouseX < (x + o + w) * s && (y + o) * s < mouseY && mouseY < (y + o + h) * s;
}

int c_MyApp::HitWideButton(int x, int y) { return Pressed(kMouseLeft) && MouseInPanelRect(x, y, 62, 11); }

int c_MyApp::HitNarrowButton(int x, int y) { return Pressed(kMouseLeft) && MouseInPanelRect(x, y, 33, 11); }

// Held with repeat, it fires on the press and then every seventh update.
int c_MyApp::HitSmallButton(int x, int y, int repeat) {
    if (!MouseInPanelRect(x, y, 11, 11)) return 0;
    if (Pressed(kMouseLeft)) {
        repeatCounter = 0;
        return 1;
    }
    if (repeat != 1 || !Held(kMouseLeft)) return 0;
    if (repeatCounter > 5) {
        repeatCounter = 0;
        return 1;
    }
    repeatCounter += 1;
    return 0;
}

int c_MyApp::CopyMouse() {
    mouseX = static_cast<int>(inputDevice->MouseX());
    mouseY = static_cast<int>(inputDevice->MouseY());
    mouseWheel = static_cast<int>(inputDevice->MouseZ());  // reading it resets it
    return 0;
}

// >> Text entry

// Backspace removes one character on the press, again 5 updates later, then every 6
// updates; then a printable character is appended while there is room.
String c_MyApp::EditText(const String& text, int ch, int maxLength) {
    String s = text;
    if (Pressed(kBackspace)) {
        if (s.Length() > 0) s = s.Slice(0, s.Length() - 1);
        repeatCounter = Held(kBackspace) ? 1 : 0;
    } else if (Held(kBackspace)) {
        repeatCounter += 1;
    }
    if (Held(kBackspace) && repeatCounter > 5) {
        if (s.Length() > 0) s = s.Slice(0, s.Length() - 1);
        repeatCounter = 0;
    }
    if (ch >= 32 && ch <= 126 && s.Length() < maxLength) s = s + String::FromChar(ch);
    return s;
}

int c_MyApp::HandleTitleEntry(int ch) {
    if (Pressed(kMouseLeft) && MouseInPanelRect(0, 100, 320, 7) && sampleNameEdit == 0 && titleEdit == 0) {
        editMode = 0;
        titleEdit = 1;
    }
    if (Pressed(kEnter) && sampleNameEdit == 0 && titleEdit == 1) {
        editMode = 0;
        titleEdit = 2;
        songTitle = PadTo(songTitle, 20);
        titleEdit = 0;
        return 0;
    }
    if (titleEdit == 1) songTitle = EditText(songTitle, ch, 20);
    return 0;
}

int c_MyApp::HandleSampleNameEntry(int ch) {
    if (Pressed(kMouseLeft) && MouseInPanelRect(0, 108, 287, 8) && sampleNameEdit == 0) {
        if (titleEdit != 0) return 0;
        editMode = 0;
        sampleNameEdit = 1;
    }
    if (Pressed(kEnter) && sampleNameEdit == 1 && titleEdit == 0) {
        editMode = 0;
        sampleNameEdit = 2;
        sampleNames[currentSample] = PadTo(sampleNames[currentSample], 22);
        sampleNameEdit = 0;
    }
    if (sampleNameEdit == 1) sampleNames[currentSample] = EditText(sampleNames[currentSample], ch, 22);
    return 0;
}

// >> Disk, clear, mutes, views

int c_MyApp::HandleDiskButtons() {
    if (Pressed(kF5) || HitWideButton(244, 0)) LoadModule();
    if (HitWideButton(287, 111)) LoadSample();
    if (HitWideButton(244, 22)) SaveSample();
    if (HitWideButton(244, 11)) SaveModule();
    if (HitWideButton(182, 22)) OpenClearDialog();
    if (clearDialogOpen == 1) {
        if (HitWideButton(154, 147)) ClearDialogSamples();
        if (HitWideButton(154, 158)) ClearDialogCancel();
        if (HitNarrowButton(116, 146)) ClearDialogSong();
        if (HitNarrowButton(116, 157)) ClearDialogAll();
    }
    if (HitWideButton(182, 33)) ClearCurrentSample();
    return 0;
}

int c_MyApp::HandleMutes() {
    for (int n = 1; n <= 4; ++n)
        if (Pressed(kF9 + n - 1) || HitSmallButton(306, 11 * (n - 1), 0)) ToggleMute(n);
    return 0;
}

int c_MyApp::HandleAboutSwitch() {
    if (HitSmallButton(306, 44, 0) && sampleViewShown == 0) aboutShown = 1 - aboutShown;
    return 0;
}

// A click on the scopes, while neither the sample view nor the about picture covers them.
int c_MyApp::HandleSpectrumSwitch() {
    if (Pressed(kMouseLeft) && MouseInPanelRect(120, 44, 186, 55) && sampleViewShown == 0 && aboutShown == 0)
        spectrumShown = 1 - spectrumShown;
    return 0;
}

int c_MyApp::HandleSampleViewSwitch() {
    if (Pressed(kF6) || HitWideButton(244, 33)) {
        aboutShown = 0;
        sampleViewShown = 1 - sampleViewShown;
    }
    return 0;
}

// >> Value buttons: up at x 98, down at x 109, in the rows' order

int c_MyApp::HandleValueButtons() {
    const int step = Held(kMouseRight) ? 16 : 1;
    const int i = currentSample;

    // Finetune nibble read signed: 0..7 = +0..+7, 8..15 = -8..-1.
    if (HitSmallButton(98, 33, 1)) {
        int& f = sampleFinetune[i];
        if (f == 15) f = 0;
        else if (f != 7) f += 1;
    }
    if (HitSmallButton(109, 33, 1)) {
        int& f = sampleFinetune[i];
        if (f == 0) f = 15;
        else if (f != 8) f -= 1;
    }

    if (HitSmallButton(98, 0, 1) && songPosition < songLength - 1) {
        songPosition += 1;
        StopAll();
    }
    if (HitSmallButton(109, 0, 1) && songPosition > 0) {
        songPosition -= 1;
        StopAll();
    }
    if (HitSmallButton(40, 0, 0)) InsertPosition();
    if (HitSmallButton(54, 0, 0)) DeletePosition();

    if (HitSmallButton(98, 11, 1) && orderList[songPosition] <= 98) orderList[songPosition] += 1;
    if (HitSmallButton(109, 11, 1) && orderList[songPosition] > 0) orderList[songPosition] -= 1;

    if (HitSmallButton(98, 22, 1) && songLength <= 126) songLength += 1;
    if (HitSmallButton(109, 22, 1) && songLength > 1) songLength -= 1;

    if (HitSmallButton(98, 44, 1) && currentSample <= 30) {
        StopSampleChannels();
        currentSample += 1;
    }
    if (HitSmallButton(109, 44, 1) && currentSample > 1) {
        StopSampleChannels();
        currentSample -= 1;
    }

    if (HitSmallButton(98, 55, 1) && sampleVolume[i] <= 63) sampleVolume[i] += 1;
    if (HitSmallButton(109, 55, 1) && sampleVolume[i] > 0) sampleVolume[i] -= 1;

    // Each change of length or loop rebuilds the sample data and its sounds.
    if (HitSmallButton(98, 66, 1) && sampleLength[i] <= 65536 - step) {
        sampleLength[i] += step;
        RefreshSampleData();
    }
    if (HitSmallButton(109, 66, 1) && sampleLength[i] > step - 1) {
        sampleLength[i] -= step;
        RefreshSampleData();
    }
    const int L = sampleLength[i];
    int& S = sampleRepeatStart[i];
    int& R = sampleRepeatLength[i];
    if (HitSmallButton(98, 77, 1) && S < L - (step - 1) && R < L - S - (step - 1) && S < R - (step - 1)) {
        S += step;
        RefreshSampleData();
    }
    if (HitSmallButton(109, 77, 1) && S > step - 1) {
        S -= step;
        RefreshSampleData();
    }
    if (HitSmallButton(98, 88, 1) && R < L - S - (step - 1)) {
        R += step;
        RefreshSampleData();
    }
    if (HitSmallButton(109, 88, 1) && R > step + 1) {
        R -= step;
        RefreshSampleData();
    }
    return 0;
}

// Neither moves songPosition nor stops playback.
int c_MyApp::InsertPosition() {
    if (songLength > 126) return 0;
    for (int k = orderList.Length() - 1; k > songPosition; --k) orderList[k] = orderList[k - 1];
    orderList[songPosition] = 0;
    songLength += 1;
    return 0;
}

int c_MyApp::DeletePosition() {
    if (songLength <= 1) return 0;
    const int last = orderList.Length() - 1;
    for (int k = songPosition; k < last; ++k) orderList[k] = orderList[k + 1];
    orderList[last] = 0;
    songLength -= 1;
    return 0;
}

// >> Transport, octave

// Stop and rewind is tested before Stop.
int c_MyApp::HandleTransport() {
    if (HitWideButton(182, 11)) StopAndRewind();
    if (HitWideButton(182, 0)) Stop();
    if (Pressed(kCtrl) || HitWideButton(120, 0) || HitWideButton(120, 11)) Play();
    if (HitWideButton(120, 33)) Record();
    return 0;
}

// F2 wins when both are pressed in one update.
int c_MyApp::HandleOctave() {
    if (Pressed(kF1)) octaveOffset = -12;
    if (Pressed(kF2)) octaveOffset = 0;
    return 0;
}

// >> Rows, edit switch, cursor

// A held arrow repeats 12 updates after the press, then every 5 updates.
int c_MyApp::HandleRowMovement() {
    if (playing == 0) {
        if (Pressed(kDown)) {
            repeatCounter = 0;
            currentRow = WrapRow(currentRow + 1);
        }
        if (Pressed(kUp)) {
            repeatCounter = 0;
            currentRow = WrapRow(currentRow - 1);
        }
        if (Held(kDown) && !Pressed(kUp)) {
            repeatCounter += 1;
            if (repeatCounter > 12) {
                currentRow = WrapRow(currentRow + 1);
                repeatCounter = 8;
            }
        }
        if (Held(kUp)) {
            repeatCounter += 1;
            if (repeatCounter > 12) {
                currentRow = WrapRow(currentRow - 1);
                repeatCounter = 8;
            }
        }
        if (mouseWheel == 1) currentRow = WrapRow(currentRow - 1);
        if (mouseWheel == -1) currentRow = WrapRow(currentRow + 1);
    }
    if (Pressed(kHome)) currentRow = 0;
    // Kept on purpose: End together with Page Up gives row 47, not 63.
    if (Pressed(kEnd))
        currentRow = 63;
    else if (Pressed(kPageDown) && currentRow <= 62)
        currentRow = currentRow + 16 > 63 ? 63 : currentRow + 16;
    if (Pressed(kPageUp) && currentRow > 0) currentRow = currentRow - 16 < 0 ? 0 : currentRow - 16;
    return 0;
}

// While playing it stops playback and keeps edit mode; while stopped it toggles edit mode.
int c_MyApp::HandleEditSwitch() {
    const bool idle = titleEdit == 0 && sampleNameEdit == 0;
    const bool space = Pressed(kSpace);
    if (!(space ? idle : idle && HitWideButton(120, 22))) return 0;
    StopSampleChannels();
    if (playing == 1) {
        playing = 0;
        recording = 0;
        return 0;
    }
    editMode = 1 - editMode;
    statusText = editMode == 1 ? "EDIT MODE..." : "ALL RIGHT";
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

int c_MyApp::HandleCursorMovement() {
    bool leftDone = false;
    if (Pressed(kRight)) {
        cursorColumn = ColumnRight(cursorColumn);
        repeatCounter = 0;
    }
    if (Held(kRight)) {
        repeatCounter += 1;
        if (repeatCounter > 12) {
            cursorColumn = ColumnRight(cursorColumn);
            repeatCounter = 8;
            if (Pressed(kLeft)) {
                cursorColumn = ColumnLeft(cursorColumn);
                repeatCounter = 0;
                leftDone = true;
            }
        }
    }
    if (Pressed(kLeft) && !leftDone) {
        cursorColumn = ColumnLeft(cursorColumn);
        repeatCounter = 0;
    }
    if (Held(kLeft)) {
        repeatCounter += 1;
        if (repeatCounter > 12) {
            cursorColumn = ColumnLeft(cursorColumn);
            repeatCounter = 8;
        }
    }
    if (Pressed(kTab)) cursorX += 72;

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

// >> Transposition, preview

int c_MyApp::HandleTransposeKeys(int ch) {
    if (playing == 0 && titleEdit == 0 && sampleNameEdit == 0 && (ch == '+' || ch == '-')) Transpose(ch);
    return 0;
}

int c_MyApp::HandlePreview(int ch) {
    if (NoteKey(ch) > 0 && titleEdit == 0 && sampleNameEdit == 0 && cursorColumn == 0) PreviewNote(NoteKey(ch));
    FollowPreview();
    return 0;
}
