// screen.cpp: the pieces of the frame around the pattern view and the meters: the skin at
// the window's integer scale, panel values and status line, play timer, signature, mute
// indicators, edit cursor, the about picture or clear dialog, and the mouse pointer. The
// program's render handler (tracker/app) draws the whole 320 x 256 panel anew every frame
// from these, at the positions of tracker/view/panel_layout.h. Each sets the font and colour
// it draws with; all but the play timer are const, and the timer writes only its seconds.
#include "host/game.h"
#include "tracker/app/editor.h"
#include "tracker/view/formatters.h"
#include "tracker/view/panel_layout.h"

namespace {

// Mute boxes take their configured colours with red and blue swapped.
void SetReversedColorOf(const SkinColour& c) { SetColor(c.b, c.g, c.r); }

// The title and sample names keep code 0 where a loaded file had no character; it shows as "_".
String PanelName(const String& s) {
    TextLine line;
    int n = s.Length();
    for (int i = 0; i < n; ++i) line.Add(s[i] == 0 ? '_' : s[i]);
    return line.ToString();
}

// The bar stands one cell after the last character of `text`, drawn at `at`.
void DrawEntryBar(const panel::PanelText& at, const String& text) {
    SetColor(128, 0, 128);
    DrawRect(static_cast<float>(at.x + panel::kGlyphW * text.Length()), static_cast<float>(at.y + panel::kEntryBarDy),
             panel::kEntryBarW, panel::kEntryBarH);
}

void DrawTextAt(const String& text, const panel::PanelText& at) { DrawText(text, at.x, at.y); }

int DecimalDigits(int n) { return TextLine().AddDecimal(n).Length(); }

}  // namespace

int c_Editor::DrawBackground() const {
    Transform(static_cast<float>(scale), 0, 0, static_cast<float>(scale), 0, 0);
    Transform(1, 0, 0, 1, static_cast<float>(panelOffset), static_cast<float>(panelOffset));
    Clear(colours[6].r, colours[6].g, colours[6].b);
    DrawSkinImage(backgroundImage, 0, 0);
    return 0;
}

int c_Editor::DrawPanelValues() const {
    SetFont(panelFont);
    SetColorOf(colours[3]);
    int s = currentSample;
    DrawTextAt(FormatDec4(songPosition), panel::kPositionText);
    DrawTextAt(FormatDec4(CurrentPattern()), panel::kPatternText);
    DrawTextAt(FormatDec4(songLength), panel::kSongLengthText);
    DrawTextAt(TextLine().Add("  ").AddFinetune(sampleFinetune[s]).ToString(), panel::kFinetuneText);
    DrawTextAt(TextLine().Add("00").AddHex2(static_cast<float>(s)).ToString(), panel::kSampleText);
    DrawTextAt(TextLine().Add("00").AddHex2(static_cast<float>(sampleVolume[s])).ToString(), panel::kVolumeText);
    DrawTextAt(TextLine().AddHex(sampleLength[s]).PadLeft(0, 4).ToString(), panel::kLengthText);
    DrawTextAt(TextLine().AddHex(sampleRepeatStart[s]).PadLeft(0, 4).ToString(), panel::kLoopStartText);
    DrawTextAt(TextLine().AddHex(sampleRepeatLength[s]).PadLeft(0, 4).ToString(), panel::kLoopLengthText);

    DrawTextAt(PanelName(songTitle), panel::kTitleText);
    if (titleEdit == 1) {
        DrawEntryBar(panel::kTitleText, songTitle);
        SetColorOf(colours[3]);
    }
    DrawTextAt(PanelName(sampleNames[s]), panel::kSampleNameText);
    if (sampleNameEdit == 1) {
        DrawEntryBar(panel::kSampleNameText, sampleNames[s]);
        SetColorOf(colours[3]);
    }

    int size = moduleText.Length();
    DrawText(String::FromInt(size), panel::kModuleSizeEndX - panel::kGlyphW * DecimalDigits(size), panel::kStatusLineY);
    DrawTextAt(statusText, panel::kStatusText);
    DrawTextAt(TextLine().AddDecimal(CurrentPattern()).PadLeft(0, 2).ToString(), panel::kPatternNumberText);
    DrawTextAt(TextLine().AddDecimal(stereoSeparation * 50).Add('%').ToString(), panel::kSeparationText);
    return 0;
}

// The song time the player has played, so a slow or fast tempo shows its own length; 0:00
// while stopped.
int c_Editor::DrawPlayTimer() {
    SetFont(panelFont);
    const int ms = playing == 1 && playMilliseconds > 0 ? playMilliseconds : 0;
    timerSeconds = ms / 1000 % 60;
    int minutes = ms / 60000;
    TextLine text;
    text.AddDecimal(minutes).Add(timerSeconds > 9 ? ":" : ":0").AddDecimal(timerSeconds);
    DrawTextAt(text.ToString(), panel::kPlayTimerText);
    return 0;
}

// The dots sit in the canvas border below the panel, nearly invisible on a dark background.
int c_Editor::DrawSignature() const {
    const int columns = panel::kSignatureColumns;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < panel::kSignatureRows; ++r) {
            SetColor(21, 21, 21);
            if (r * columns + c < logoBits.Length() && logoBits[r * columns + c] == '1')
                DrawRect(static_cast<float>(panel::kSignatureX + c), static_cast<float>(panel::kSignatureY + r), 1, 1);
        }
    }
    return 0;
}

int c_Editor::DrawMuteIndicators() const {
    const char* const digits[4] = {"1", "2", "3", "4"};
    for (int n = 0; n < 4; ++n) {
        if (channel[n].chanMuted == 0) continue;
        const panel::PanelBox& box = panel::kMuteIndicators[n];
        SetReversedColorOf(colours[0]);
        DrawRect(static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.w),
                 static_cast<float>(box.h));
        SetReversedColorOf(colours[2]);
        DrawText(digits[n], box.x, box.y);
    }
    return 0;
}

int c_Editor::DrawEditCursor() const {
    SetColor(255, 255, 255);
    DrawSkinImage(redCursorImage, static_cast<float>(cursorColumn + cursorX + panel::kEditCursorX),
                  panel::kEditCursorY);
    return 0;
}

int c_Editor::DrawOpenPicture() const {
    SetColor(255, 255, 255);
    if (aboutShown == 1) DrawSkinImage(aboutImage, panel::kWindowX, panel::kWindowY);
    if (clearDialogOpen == 1) DrawSkinImage(clearImage, panel::kClearDialogX, panel::kClearDialogY);
    return 0;
}

// White when idle, yellow while playing, blue in edit mode (which wins over playing).
int c_Editor::DrawMousePointer() const {
    SetColor(255, 255, 255);
    if (playing == 1) SetColor(255, 255, 0);
    if (editMode == 1) SetColor(64, 64, 255);
    DrawSkinImage(mouseCursorImage, static_cast<float>(mouseX / scale - panelOffset),
                  static_cast<float>(mouseY / scale - panelOffset));
    return 0;
}
