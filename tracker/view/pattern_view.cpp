// pattern_view.cpp: fifteen rows of the pattern at the song position, centred on currentRow:
// seven above and seven below in the pattern colour, the current row in the big font and the
// text colour. Rows outside 0..63 stay blank (never a neighbouring pattern's rows). A marked
// block shows as grey bars in the cursor's channel behind the text, never on the current row.
// A note kept at a file's own period (finetuned, slightly off, or outside the three octaves)
// shows as its nearest note in the level meters' colour, so it stands out in any row.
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

int PanelView::DrawPatternView() const {
    int cur = play.currentRow;
    int n = view.rowsAround;
    int pitch = view.charSize - 1;  // 7 pixels from row to row
    auto highlight = [&](int r, int y) {
        if (editor.blockMarking == 1 && editor.blockStartRow <= r && r <= editor.blockEndRow && r != cur) {
            SetColor(64, 64, 64);
            DrawRect(static_cast<float>(panel::kBlockMarkX + panel::kChannelW * editor.cursorChannel), static_cast<float>(y),
                     panel::kBlockMarkW, panel::kBlockMarkH);
        }
    };

    for (int r = cur; r <= cur + n; ++r) {
        int y = panel::kRowsBelowY + pitch * (r - cur);
        highlight(r, y);
        SetColorOf(view.colours[4]);
        if (r >= 0 && r < Song::kRows && r != cur) DrawPatternRow(r, y);
    }
    for (int r = cur - n; r <= cur; ++r) {
        int y = panel::kRowsAboveY + pitch * (r - cur);
        highlight(r, y);
        SetColorOf(view.colours[4]);
        if (r == cur) {
            SetColorOf(view.colours[3]);
            SetFont(view.bigFont);
        }
        if (r >= 0 && r < Song::kRows) DrawPatternRow(r, r == cur ? panel::kCurrentRowY : y);
    }
    return 0;
}
