// screen.cpp: the pieces of the frame around the pattern view and the meters: the skin at
// the window's integer scale, panel values and status line, play timer, signature, mute
// indicators, edit cursor, the about picture or clear dialog, and the mouse pointer. The
// program's render handler (tracker/app) draws the whole 320 x 256 panel anew every frame
// from these. Each sets the font and colour it draws with; they read the song and the editor
// state and write only the drawing state (the timer).
#include "host/game.h"
#include "tracker/editor/editor.h"
#include "tracker/editor/formatters.h"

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

void DrawEntryBar(int x, int y) {
    SetColor(128, 0, 128);
    DrawRect(static_cast<float>(x), static_cast<float>(y), 8, 2);
}

int DecimalDigits(int n) { return TextLine().AddDecimal(n).Length(); }

}  // namespace

int c_Editor::DrawBackground() {
    Transform(static_cast<float>(scale), 0, 0, static_cast<float>(scale), 0, 0);
    Transform(1, 0, 0, 1, static_cast<float>(panelOffset), static_cast<float>(panelOffset));
    Clear(colours[6].r, colours[6].g, colours[6].b);
    DrawSkinImage(backgroundImage, 0, 0);
    return 0;
}

int c_Editor::DrawPanelValues() {
    SetFont(panelFont);
    SetColorOf(colours[3]);
    int s = currentSample;
    DrawText(FormatDec4(songPosition), 64, 1);
    DrawText(FormatDec4(CurrentPattern()), 64, 12);
    DrawText(FormatDec4(songLength), 64, 23);
    DrawText(TextLine().Add("  ").AddFinetune(sampleFinetune[s]).ToString(), 64, 34);
    DrawText(TextLine().Add("00").AddHex2(static_cast<float>(s)).ToString(), 64, 45);
    DrawText(TextLine().Add("00").AddHex2(static_cast<float>(sampleVolume[s])).ToString(), 64, 56);
    DrawText(TextLine().AddHex(sampleLength[s]).PadLeft(0, 4).ToString(), 64, 67);
    DrawText(TextLine().AddHex(sampleRepeatStart[s]).PadLeft(0, 4).ToString(), 64, 78);
    DrawText(TextLine().AddHex(sampleRepeatLength[s]).PadLeft(0, 4).ToString(), 64, 89);

    DrawText(PanelName(songTitle), 104, 100);
    if (titleEdit == 1) {
        DrawEntryBar(104 + 8 * songTitle.Length(), 107);
        SetColorOf(colours[3]);
    }
    DrawText(PanelName(sampleNames[s]), 104, 111);
    if (sampleNameEdit == 1) {
        DrawEntryBar(104 + 8 * sampleNames[s].Length(), 118);
        SetColorOf(colours[3]);
    }

    int size = moduleText.Length();
    DrawText(String::FromInt(size), (39 - DecimalDigits(size)) * 8, 125);
    DrawText(statusText, 88, 125);
    DrawText(TextLine().AddDecimal(CurrentPattern()).PadLeft(0, 2).ToString(), 8, 125);
    DrawText(TextLine().AddDecimal(stereoSeparation * 50).Add('%').ToString(), 124, 45);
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
    DrawText(text.ToString(), 279, 100);
    return 0;
}

// The dots sit in the canvas border below the panel, nearly invisible on a dark background.
int c_Editor::DrawSignature() {
    for (int c = 0; c < 17; ++c) {
        for (int r = 0; r < 5; ++r) {
            SetColor(21, 21, 21);
            if (r * 17 + c < logoBits.Length() && logoBits[r * 17 + c] == '1')
                DrawRect(static_cast<float>(c), static_cast<float>(256 + r), 1, 1);
        }
    }
    return 0;
}

int c_Editor::DrawMuteIndicators() {
    const char* const digits[4] = {"1", "2", "3", "4"};
    for (int n = 0; n < 4; ++n) {
        if (channel[n].chanMuted == 0) continue;
        int y = 1 + 11 * n;
        SetReversedColorOf(colours[0]);
        DrawRect(309, static_cast<float>(y), 10, 9);
        SetReversedColorOf(colours[2]);
        DrawText(digits[n], 309, y);
    }
    return 0;
}

int c_Editor::DrawEditCursor() {
    SetColor(255, 255, 255);
    DrawSkinImage(redCursorImage, static_cast<float>(cursorColumn + cursorX + 30), 188);
    return 0;
}

int c_Editor::DrawOpenPicture() {
    SetColor(255, 255, 255);
    if (aboutShown == 1) DrawSkinImage(aboutImage, 120, 44);
    if (clearDialogOpen == 1) DrawSkinImage(clearImage, 110, 140);
    return 0;
}

// White when idle, yellow while playing, blue in edit mode (which wins over playing).
int c_Editor::DrawMousePointer() {
    SetColor(255, 255, 255);
    if (playing == 1) SetColor(255, 255, 0);
    if (editMode == 1) SetColor(64, 64, 255);
    DrawSkinImage(mouseCursorImage, static_cast<float>(mouseX / scale - panelOffset),
                  static_cast<float>(mouseY / scale - panelOffset));
    return 0;
}
