// screen.cpp: the pieces of the frame around the pattern view and the meters: the skin at
// the window's integer scale, panel values and status line, play timer, signature, mute
// indicators, edit cursor, the about picture or clear dialog, and the mouse pointer. The
// program's render handler (tracker/app) draws the whole 320 x 256 panel anew every frame
// from these, at the positions of tracker/view/panel_layout.h. Each sets the font and colour
// it draws with; all but the play timer are PanelView's, and the timer, which writes only its
// seconds, is MovingView's. The speed and tempo shown and the count of findings come in as
// parameters, from the application object's transport and compatibility check.
#include "host/game.h"
#include "tracker/song/messages.h"
#include "tracker/view/formatters.h"
#include "tracker/view/panel_layout.h"
#include "tracker/view/panel_view.h"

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

int PanelView::DrawBackground() const {
    Transform(static_cast<float>(view.scale), 0, 0, static_cast<float>(view.scale), 0, 0);
    Transform(1, 0, 0, 1, static_cast<float>(view.panelOffset), static_cast<float>(view.panelOffset));
    Clear(view.colours[6].r, view.colours[6].g, view.colours[6].b);
    DrawSkinImage(view.backgroundImage, 0, 0);
    return 0;
}

int PanelView::DrawPanelValues(int shownSpeed, int shownTempo, int findings) const {
    SetFont(view.panelFont);
    SetColorOf(view.colours[3]);
    int s = editor.currentSample;
    DrawTextAt(FormatDec4(song.songPosition), panel::kPositionText);
    DrawTextAt(FormatDec4(song.CurrentPattern()), panel::kPatternText);
    DrawTextAt(FormatDec4(song.songLength), panel::kSongLengthText);
    DrawTextAt(TextLine().Add("  ").AddFinetune(song.sampleFinetune[s]).ToString(), panel::kFinetuneText);
    DrawTextAt(TextLine().Add("00").AddHex2(static_cast<float>(s)).ToString(), panel::kSampleText);
    DrawTextAt(TextLine().Add("00").AddHex2(static_cast<float>(song.sampleVolume[s])).ToString(), panel::kVolumeText);
    DrawTextAt(TextLine().AddHex(song.sampleLength[s]).PadLeft(0, 4).ToString(), panel::kLengthText);
    DrawTextAt(TextLine().AddHex(song.sampleRepeatStart[s]).PadLeft(0, 4).ToString(), panel::kLoopStartText);
    DrawTextAt(TextLine().AddHex(song.sampleRepeatLength[s]).PadLeft(0, 4).ToString(), panel::kLoopLengthText);

    // A name being typed shows its text alone, the bar right after it: its padding is no text.
    const String title = editor.titleEdit == 1 ? NameText(song.songTitle) : song.songTitle;
    DrawTextAt(PanelName(title), panel::kTitleText);
    if (editor.titleEdit == 1) {
        DrawEntryBar(panel::kTitleText, title);
        SetColorOf(view.colours[3]);
    }
    const String name = editor.sampleNameEdit == 1 ? NameText(song.sampleNames[s]) : song.sampleNames[s];
    DrawTextAt(PanelName(name), panel::kSampleNameText);
    if (editor.sampleNameEdit == 1) {
        DrawEntryBar(panel::kSampleNameText, name);
        SetColorOf(view.colours[3]);
    }

    int size = song.moduleText.Length();
    DrawText(String::FromInt(size), panel::kModuleSizeEndX - panel::kGlyphW * DecimalDigits(size), panel::kStatusLineY);
    DrawTextAt(status.statusText, panel::kStatusText);
    DrawTextAt(TextLine().AddDecimal(song.CurrentPattern()).PadLeft(0, 2).ToString(), panel::kPatternNumberText);
    DrawTextAt(TextLine().AddDecimal(play.stereoSeparation * 50).Add('%').ToString(), panel::kSeparationText);
    DrawTextAt(TextLine().AddDecimal(shownSpeed).PadLeft(0, 2).Add('/').AddDecimal(shownTempo).PadLeft(3, 3).ToString(),
               panel::kSpeedTempoText);
    DrawTextAt(TextLine().Add("ST").AddDecimal(editor.editStep).PadLeft(2, 2).ToString(), panel::kEditStepText);
    DrawTextAt(msg::FindingCount(findings), panel::kFindingCountText);
    if (play.filterModel != 0) {
        const char* const model[3] = {"", "F4.4K", "F34K"};
        TextLine filter;
        filter.Add(model[play.filterModel % 3]);
        if (play.playing == 1 && play.filterOn == 1) filter.Add('+');
        DrawTextAt(filter.ToString(), panel::kFilterText);
    }
    return 0;
}

// The song time the player has played, so a slow or fast tempo shows its own length; 0:00
// while stopped.
int MovingView::DrawPlayTimer() {
    SetFont(view.panelFont);
    const int ms = play.playing == 1 && play.playMilliseconds > 0 ? play.playMilliseconds : 0;
    view.timerSeconds = ms / 1000 % 60;
    int minutes = ms / 60000;
    TextLine text;
    text.AddDecimal(minutes).Add(view.timerSeconds > 9 ? ":" : ":0").AddDecimal(view.timerSeconds);
    DrawTextAt(text.ToString(), panel::kPlayTimerText);
    return 0;
}

// The dots sit in the canvas border below the panel, nearly invisible on a dark background.
int PanelView::DrawSignature() const {
    const int columns = panel::kSignatureColumns;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < panel::kSignatureRows; ++r) {
            SetColor(21, 21, 21);
            if (r * columns + c < view.logoBits.Length() && view.logoBits[r * columns + c] == '1')
                DrawRect(static_cast<float>(panel::kSignatureX + c), static_cast<float>(panel::kSignatureY + r), 1, 1);
        }
    }
    return 0;
}

int PanelView::DrawMuteIndicators() const {
    const char* const digits[4] = {"1", "2", "3", "4"};
    for (int n = 0; n < 4; ++n) {
        if (play.channel[n].chanMuted == 0) continue;
        const panel::PanelBox& box = panel::kMuteIndicators[n];
        SetReversedColorOf(view.colours[0]);
        DrawRect(static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.w),
                 static_cast<float>(box.h));
        SetReversedColorOf(view.colours[2]);
        DrawText(digits[n], box.x, box.y);
    }
    return 0;
}

int PanelView::DrawEditCursor() const {
    SetColor(255, 255, 255);
    DrawSkinImage(view.redCursorImage, static_cast<float>(editor.cursorColumn + editor.cursorX + panel::kEditCursorX),
                  panel::kEditCursorY);
    return 0;
}

int PanelView::DrawOpenPicture() const {
    SetColor(255, 255, 255);
    if (view.aboutShown == 1) DrawSkinImage(view.aboutImage, panel::kWindowX, panel::kWindowY);
    if (view.clearDialogOpen == 1) DrawSkinImage(view.clearImage, panel::kClearDialogX, panel::kClearDialogY);
    return 0;
}

// White when idle, yellow while playing, blue in edit mode (which wins over playing).
int PanelView::DrawMousePointer() const {
    SetColor(255, 255, 255);
    if (play.playing == 1) SetColor(255, 255, 0);
    if (editor.editMode == 1) SetColor(64, 64, 255);
    DrawSkinImage(view.mouseCursorImage, static_cast<float>(view.mouseX / view.scale - view.panelOffset),
                  static_cast<float>(view.mouseY / view.scale - view.panelOffset));
    return 0;
}
