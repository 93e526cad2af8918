// pattern_view.cpp: fifteen rows of the pattern at the song position, centred on currentRow:
// seven above and seven below in the pattern colour, the current row in the big font and the
// text colour. Rows outside 0..63 stay blank (never a neighbouring pattern's rows). A marked
// block shows as grey bars in the cursor's channel behind the text, never on the current row.
#include "tracker/editor/editor.h"
#include "tracker/editor/formatters.h"

String c_Editor::PatternRowText(int r) const {
    int p = CurrentPattern();
    TextLine line;
    line.AddHex2(static_cast<float>(r));
    for (int channel = 0; channel < 4; ++channel) {
        Cell c = GetCell(channel, p * kRows + r);
        line.Add(' ').AddNote(noteNames, c.note).AddHex2(static_cast<float>(c.sample));
        line.AddHexDigit(c.effect).AddHex2(static_cast<float>(c.param));
    }
    return line.ToString();
}

int c_Editor::DrawPatternView() {
    int cur = currentRow;
    int n = rowsAround;
    int pitch = charSize - 1;  // 7 pixels from row to row
    auto highlight = [&](int r, int y) {
        if (blockMarking == 1 && blockStartRow <= r && r <= blockEndRow && r != cur) {
            SetColor(64, 64, 64);
            DrawRect(static_cast<float>(32 + 72 * cursorChannel), static_cast<float>(y), 64, 8);
        }
    };

    for (int r = cur; r <= cur + n; ++r) {
        int y = 194 + pitch * (r - cur);
        highlight(r, y);
        SetColorOf(configList4);
        if (r >= 0 && r < kRows && r != cur) DrawText(PatternRowText(r), 8, y);
    }
    for (int r = cur - n; r <= cur; ++r) {
        int y = 187 + pitch * (r - cur);
        highlight(r, y);
        SetColorOf(configList4);
        if (r == cur) {
            SetColorOf(configList3);
            SetFont(bigFont);
        }
        if (r >= 0 && r < kRows) DrawText(PatternRowText(r), 8, r == cur ? 186 : y);
    }
    return 0;
}
