// pattern_view.cpp: fifteen rows of the pattern at the song position, centred on currentRow:
// seven above and seven below in the pattern colour, the current row in the big font and the
// text colour. Rows outside 0..63 stay blank (never a neighbouring pattern's rows). The selection
// shows as grey bars behind the selected fields' text; the big font's opaque cells would hide one
// on the current row, so none is drawn there.
// A note kept at a file's own period (finetuned, slightly off, or outside the three octaves)
// shows as its nearest note in the level meters' colour, so it stands out in any row. A press or
// drag in the view finds its cell by the same rows (PatternCellAt).
#include "tracker/editor/pattern_ops.h"
#include "tracker/view/formatters.h"
#include "tracker/view/panel_layout.h"
#include "tracker/view/panel_view.h"

String PanelView::PatternRowText(int r) const { return PatternRowText(r, false); }

// With `blankKept`, kept notes are left as spaces for DrawPatternView to draw in their colour.
String PanelView::PatternRowText(int r, bool blankKept) const {
    int p = song.CurrentPattern();
    TextLine line;
    line.AddHex2(static_cast<float>(r));
    for (int channel = 0; channel < 4; ++channel) {
        Cell c = song.GetCell(channel, p * Song::kRows + r);
        line.Add(' ');
        if (blankKept && c.period != 0) line.Add("   ");
        else line.AddNote(song.noteNames, c.note);
        line.AddHex2(static_cast<float>(c.sample));
        line.AddHexDigit(c.effect).AddHex2(static_cast<float>(c.param));
    }
    return line.ToString();
}

// Row r's text at (panel::kPatternTextX, y) in the current colour and font, its kept notes in their own colour.
int PanelView::DrawPatternRow(int r, int y) const {
    const int base = song.CurrentPattern() * Song::kRows + r;
    bool kept = false;
    for (int channel = 0; channel < 4; ++channel) kept = kept || song.GetCell(channel, base).period != 0;
    DrawText(PatternRowText(r, kept), panel::kPatternTextX, y);
    if (!kept) return 0;
    const int glyph = view.charSize;
    for (int channel = 0; channel < 4; ++channel) {
        Cell c = song.GetCell(channel, base);
        if (c.period == 0) continue;
        SetColorOf(view.colours[7]);
        DrawText(NoteText(song.noteNames, c.note),
                 panel::kPatternTextX + glyph * (panel::kNoteColumn + panel::kChannelColumns * channel), y);
    }
    SetColorOf(r == play.currentRow ? view.colours[3] : view.colours[4]);
    return 0;
}

// A grey bar from the first selected field to the last, the gaps between channels included.
// Not called for the current row.
int PanelView::DrawSelection(int r, int y) const {
    const blocks::Area area = blocks::SelectionArea(editor);
    if (area.Empty() || r < area.top || r > area.bottom) return 0;
    static const int kFieldStart[blocks::kFields] = {0, 24, 40, 48}, kFieldEnd[blocks::kFields] = {24, 40, 48, 64};
    const int x0 = panel::kBlockMarkX + panel::kChannelW * area.FirstChannel() + kFieldStart[area.left % blocks::kFields];
    const int x1 = panel::kBlockMarkX + panel::kChannelW * area.LastChannel() + kFieldEnd[area.right % blocks::kFields];
    SetColor(64, 64, 64);
    DrawRect(static_cast<float>(x0), static_cast<float>(y), static_cast<float>(x1 - x0), panel::kBlockMarkH);
    return 0;
}

int PanelView::DrawPatternView() const {
    int cur = play.currentRow;
    int n = view.rowsAround;
    int pitch = view.charSize - 1;  // 7 pixels from row to row
    for (int r = cur; r <= cur + n; ++r) {
        int y = panel::kRowsBelowY + pitch * (r - cur);
        if (r != cur) DrawSelection(r, y);
        SetColorOf(view.colours[4]);
        if (r >= 0 && r < Song::kRows && r != cur) DrawPatternRow(r, y);
    }
    for (int r = cur - n; r <= cur; ++r) {
        int y = panel::kRowsAboveY + pitch * (r - cur);
        if (r != cur) DrawSelection(r, y);
        SetColorOf(view.colours[4]);
        if (r == cur) {
            SetColorOf(view.colours[3]);
            SetFont(view.bigFont);
        }
        if (r >= 0 && r < Song::kRows) DrawPatternRow(r, r == cur ? panel::kCurrentRowY : y);
    }
    // Not following, a marker shows the row being played when it is in view.
    const int played = play.playRow;
    if (play.playing == 1 && !play.CursorFollowsPlay() && play.playingRow == 0 && play.playPosition >= 0 &&
        play.playPosition < song.orderList.Length() && song.orderList[play.playPosition] == song.CurrentPattern() &&
        played >= cur - n && played <= cur + n) {
        const int y = played == cur ? panel::kCurrentRowY
                      : played < cur ? panel::kRowsAboveY + pitch * (played - cur)
                                     : panel::kRowsBelowY + pitch * (played - cur);
        SetColorOf(view.colours[7]);
        DrawRect(panel::kPlayMarkerX, static_cast<float>(y + panel::kPlayMarkerDy), panel::kPlayMarkerW,
                 panel::kPlayMarkerH);
    }
    return 0;
}

// Rows as the pattern view draws them (panel_layout.h): seven of 7 pixels above the current
// row, the current row from y 186 to 200, seven below; channels of 72 pixels from x 32. The
// help page covers the view: nothing of the pattern is under the mouse then.
bool PanelView::PatternPlaceAt(int* row, int* channel, int* within) const {
    if (view.helpShown != 0) return false;
    const int pitch = view.charSize - 1;
    const int x = view.mouseX / view.scale - view.panelOffset, y = view.mouseY / view.scale - view.panelOffset;
    const int left = panel::kBlockMarkX, right = left + 4 * panel::kChannelW;
    const int top = panel::kRowsAboveY - view.rowsAround * pitch;
    const int bottom = panel::kRowsBelowY + (view.rowsAround + 1) * pitch;
    if (x < left || x >= right || y < top || y >= bottom) return false;
    int k = 0;
    if (y < panel::kCurrentRowY) k = -((panel::kRowsAboveY - y + pitch - 1) / pitch);
    else if (y >= panel::kRowsBelowY + pitch) k = (y - panel::kRowsBelowY) / pitch;
    const int r = play.currentRow + k;
    if (r < 0 || r >= Song::kRows) return false;
    *row = r;
    *channel = (x - left) / panel::kChannelW;
    *within = (x - left) % panel::kChannelW;
    return true;
}

bool PanelView::PatternCellAt(int* row, int* column) const {
    int channel = 0, within = 0;
    if (!PatternPlaceAt(row, &channel, &within)) return false;
    const int field = blocks::FieldOfCursorColumn(within < 24 ? 0 : within < 40 ? 24 : within < 48 ? 40 : 48);
    *column = channel * blocks::kFields + field;
    return true;
}

// The note's three characters are one place; the blank after the last digit belongs to it.
bool PanelView::PatternCursorAt(int* row, int* cursorX, int* cursorColumn) const {
    int channel = 0, within = 0;
    if (!PatternPlaceAt(row, &channel, &within)) return false;
    const int glyph = panel::kGlyphW;
    *cursorX = channel * panel::kChannelW;
    *cursorColumn = within < 3 * glyph ? 0 : within < 8 * glyph ? within / glyph * glyph : 7 * glyph;
    return true;
}
