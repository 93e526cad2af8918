// pattern_view.cpp: fifteen rows of the pattern at the song position, centred on currentRow:
// seven above and seven below in the pattern colour, the current row in the big font and the
// text colour. Rows outside 0..63 stay blank (never a neighbouring pattern's rows). A marked
// block shows as grey bars in the cursor's channel behind the text, never on the current row.
// A note kept at a file's own period (finetuned, slightly off, or outside the three octaves)
// shows as its nearest note in the level meters' colour, so it stands out in any row.
#include "tracker/editor/editor.h"
#include "tracker/editor/formatters.h"
#include "tracker/editor/panel_layout.h"

String c_Editor::PatternRowText(int r) const { return PatternRowText(r, false); }

// With `blankKept`, kept notes are left as spaces for DrawPatternView to draw in their colour.
String c_Editor::PatternRowText(int r, bool blankKept) const {
    int p = CurrentPattern();
    TextLine line;
    line.AddHex2(static_cast<float>(r));
    for (int channel = 0; channel < 4; ++channel) {
        Cell c = GetCell(channel, p * kRows + r);
        line.Add(' ');
        if (blankKept && c.period != 0) line.Add("   ");
        else line.AddNote(noteNames, c.note);
        line.AddHex2(static_cast<float>(c.sample));
        line.AddHexDigit(c.effect).AddHex2(static_cast<float>(c.param));
    }
    return line.ToString();
}

// Row r's text at (panel::kPatternTextX, y) in the current colour and font, its kept notes in their own colour.
int c_Editor::DrawPatternRow(int r, int y) const {
    const int base = CurrentPattern() * kRows + r;
    bool kept = false;
    for (int channel = 0; channel < 4; ++channel) kept = kept || GetCell(channel, base).period != 0;
    DrawText(PatternRowText(r, kept), panel::kPatternTextX, y);
    if (!kept) return 0;
    const int glyph = charSize;
    for (int channel = 0; channel < 4; ++channel) {
        Cell c = GetCell(channel, base);
        if (c.period == 0) continue;
        SetColorOf(colours[7]);
        DrawText(NoteText(noteNames, c.note),
                 panel::kPatternTextX + glyph * (panel::kNoteColumn + panel::kChannelColumns * channel), y);
    }
    SetColorOf(r == currentRow ? colours[3] : colours[4]);
    return 0;
}

int c_Editor::DrawPatternView() const {
    int cur = currentRow;
    int n = rowsAround;
    int pitch = charSize - 1;  // 7 pixels from row to row
    auto highlight = [&](int r, int y) {
        if (blockMarking == 1 && blockStartRow <= r && r <= blockEndRow && r != cur) {
            SetColor(64, 64, 64);
            DrawRect(static_cast<float>(panel::kBlockMarkX + panel::kChannelW * cursorChannel), static_cast<float>(y),
                     panel::kBlockMarkW, panel::kBlockMarkH);
        }
    };

    for (int r = cur; r <= cur + n; ++r) {
        int y = panel::kRowsBelowY + pitch * (r - cur);
        highlight(r, y);
        SetColorOf(colours[4]);
        if (r >= 0 && r < kRows && r != cur) DrawPatternRow(r, y);
    }
    for (int r = cur - n; r <= cur; ++r) {
        int y = panel::kRowsAboveY + pitch * (r - cur);
        highlight(r, y);
        SetColorOf(colours[4]);
        if (r == cur) {
            SetColorOf(colours[3]);
            SetFont(bigFont);
        }
        if (r >= 0 && r < kRows) DrawPatternRow(r, r == cur ? panel::kCurrentRowY : y);
    }
    // Not following, a marker shows the row being played when it is in view.
    if (playing == 1 && !CursorFollowsPlay() && playingRow == 0 && playPosition >= 0 &&
        playPosition < orderList.Length() && orderList[playPosition] == CurrentPattern() &&
        playRow >= cur - n && playRow <= cur + n) {
        const int y = playRow == cur ? panel::kCurrentRowY
                      : playRow < cur ? panel::kRowsAboveY + pitch * (playRow - cur)
                                      : panel::kRowsBelowY + pitch * (playRow - cur);
        SetColorOf(colours[7]);
        DrawRect(panel::kPlayMarkerX, static_cast<float>(y + panel::kPlayMarkerDy), panel::kPlayMarkerW,
                 panel::kPlayMarkerH);
    }
    return 0;
}
