// The editing keys of the key plan through real input events: rows put in and taken out,
// the edit step, the note cut, undo and redo, the help page, and modifiers read as they were
// when each key went down.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/tracker/editor/editor_fixture.h"
#include "tracker/view/key_help.h"
#include "tracker/view/panel_layout.h"
#include "tracker/song/messages.h"
#include "tracker/song/mod_effects.h"

namespace {

const int kKeyC3 = 81;  // the top letter row's first key (US Q): C-3 at octave 0
const int kKeyH = 72, kKeyK = 75;

// Edit mode, pattern 2 at position 0, the cursor in channel 2 and every row of every channel
// holding a cell that tells its channel and row apart.
struct RowsFixture : EditorFixture {
    RowsFixture() {
        app.orderList[0] = 2;
        app.songLength = 1;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 64; ++r) SetCellAt(c, r, {13 + r % 36, c + 1, c, r});
        app.history.Clear();
        Tap(kKeySpace);
        app.cursorX = 72;
        Update();
    }
    std::string Module() {
        app.BuildModule(String(), 0);
        return app.moduleOut.ToBytes();
    }
};

// What a cell holds after the operation: the row its content came from, -1 for empty.
int From(const Cell& c) { return c.note == 0 && c.sample == 0 ? -1 : c.param; }

TEST(RowKeys, InsertAndBackspaceMoveTheCursorChannelOrAllFourAndUndoToTheSameBytes) {
    struct Case {
        const char* why;
        int key;
        bool shift;
        int row;             // cursor row before
        int rowAfter;        // cursor row after
        const char* label;   // the undo step's name, "" when nothing happens
        std::vector<int> expect;  // rows 0, row - 1, row, row + 1, 63 of a changed channel: where they came from
    };
    const Case cases[] = {
        {"Insert at row 5", kKeyInsert, false, 5, 5, msg::kStepInsertRow, {0, 4, -1, 5, 62}},
        {"Insert at row 0", kKeyInsert, false, 0, 0, msg::kStepInsertRow, {-1, -1, -1, 0, 62}},
        {"Insert at row 63: only row 63 is emptied", kKeyInsert, false, 63, 63, msg::kStepInsertRow, {0, 62, -1, -1, -1}},
        {"Shift+Insert at row 5", kKeyInsert, true, 5, 5, msg::kStepInsertRows, {0, 4, -1, 5, 62}},
        {"Backspace at row 5 takes out row 4", kKeyBackspace, false, 5, 4, msg::kStepDeleteRow, {0, 5, 6, 7, -1}},
        {"Backspace at row 63", kKeyBackspace, false, 63, 62, msg::kStepDeleteRow, {0, 63, -1, -1, -1}},
        {"Backspace at row 1 takes out row 0", kKeyBackspace, false, 1, 0, msg::kStepDeleteRow, {1, 1, 2, 3, -1}},
        {"Backspace at row 0 does nothing", kKeyBackspace, false, 0, 0, "", {0, -1, 0, 1, 63}},
        {"Shift+Backspace at row 5", kKeyBackspace, true, 5, 4, msg::kStepDeleteRows, {0, 5, 6, 7, -1}},
        {"Shift+Backspace at row 0 does nothing", kKeyBackspace, true, 0, 0, "", {0, -1, 0, 1, 63}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RowsFixture f;
        f.app.currentRow = c.row;
        const std::string before = f.Module();
        if (c.shift) f.Chord({kKeyShift}, c.key);
        else f.Tap(c.key);
        EXPECT_EQ(f.app.currentRow, c.rowAfter);
        const int rows[5] = {0, c.row - 1, c.row, c.row + 1, 63};
        for (int ch = 0; ch < 4; ++ch) {
            const bool changed = *c.label && (c.shift || ch == 1);
            for (int k = 0; k < 5; ++k) {
                if (rows[k] < 0 || rows[k] > 63) continue;
                const int expected = changed ? c.expect[k] : rows[k];
                EXPECT_EQ(From(f.CellAt(ch, rows[k])), expected) << "channel " << ch + 1 << ", row " << rows[k];
            }
        }
        EXPECT_EQ(f.app.history.UndoCount(), *c.label ? 1u : 0u) << "one step";
        if (!*c.label) continue;
        const std::string after = f.Module();
        f.Undo();
        EXPECT_EQ(f.app.statusText.EncodeUtf8(), "UNDO " + std::string(c.label) + "...");
        EXPECT_TRUE(f.Module() == before) << "undone to the same bytes";
        f.Chord({kKeyLeftCtrl, kKeyShift}, 'Z', 'Z');
        EXPECT_EQ(f.app.statusText.EncodeUtf8(), "REDO " + std::string(c.label) + "...");
        EXPECT_TRUE(f.Module() == after) << "redone to the same bytes";
    }
}

TEST(RowKeys, NothingOutsideEditModeOrWhileANameIsTypedWhereBackspaceDeletesACharacter) {
    RowsFixture f;
    f.app.currentRow = 5;
    const std::string before = f.Module();
    f.Tap(kKeySpace);  // edit mode off
    f.Tap(kKeyInsert);
    f.Tap(kKeyBackspace);
    EXPECT_TRUE(f.Module() == before);
    f.app.songTitle = "AB";
    f.ClickPanel(0, 100, 320, 7);
    f.Tap(kKeyBackspace);
    f.Chord({kKeyShift}, kKeyBackspace);
    f.Tap(kKeyInsert);
    f.Chord({kKeyLeftCtrl}, kKeyK, 'K');
    EXPECT_EQ(f.app.songTitle.EncodeUtf8(), "");
    f.Tap(kKeyEnter);  // padded back to the title it was
    EXPECT_TRUE(f.Module() == before);
    EXPECT_EQ(f.app.currentRow, 5);
}

// The update that reads the keys may come after they were let go (a busy moment): Shift pressed,
// Backspace pressed and released, Shift released, all before one update. It is Shift+Backspace.
TEST(Modifiers, ShiftBackspaceTypedDuringABusyMomentIsReadWithItsShift) {
    RowsFixture f;
    f.app.currentRow = 5;
    f.Down(kKeyShift);
    f.Down(kKeyBackspace);
    f.Up(kKeyBackspace);
    f.Up(kKeyShift);
    f.Update();
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(From(f.CellAt(ch, 4)), 5) << "channel " << ch + 1;
    f.Undo();
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "UNDO DEL ROWS...");
    // And the other way round: Shift let go before a note key went down, both read late.
    f.app.currentRow = 10;
    f.app.cursorX = 0;
    f.Update();
    f.Down(kKeyShift);
    f.Up(kKeyShift);
    f.Down(kKeyC3);
    f.Up(kKeyC3);
    f.Update();
    EXPECT_EQ(f.CellAt(0, 10).note, 37) << "the note key went down without Shift";
}

// No Ctrl combination plays, types or starts playback; the right Ctrl alone plays at once.
TEST(Modifiers, CtrlWithANoteKeyIsNoNoteAndOnlyTheRightCtrlPlays) {
    EditorFixture f;
    f.app.songLength = 1;
    f.Tap(kKeySpace);
    f.Chord({kKeyLeftCtrl}, kKeyC3);
    EXPECT_EQ(f.CellAt(0, 0).note, 0);
    EXPECT_EQ(f.app.currentRow, 0);
    EXPECT_EQ(f.app.updateNote, 0) << "no preview either";
    EXPECT_EQ(f.app.playing, 0);
    f.Tap(kKeyLeftCtrl);
    EXPECT_EQ(f.app.playing, 0) << "the left Ctrl is the modifier";
    f.Down(kKeyRightCtrl);
    f.Update();
    EXPECT_EQ(f.app.playing, 1) << "on the press, in its own update";
    f.Down(kKeyC3);  // with the right Ctrl still held
    f.Up(kKeyC3);
    f.Update();
    f.Up(kKeyRightCtrl);
    for (int r = 0; r < 64; ++r) EXPECT_EQ(f.CellAt(0, r).note, 0) << r;
}

TEST(EditStep, CtrlUpAndDownSetItWithin0To16AndTypedNotesAndDigitsMoveByIt) {
    EditorFixture f;
    f.Tap(kKeySpace);
    EXPECT_EQ(f.app.editStep, 1);
    for (int k = 0; k < 20; ++k) f.Chord({kKeyLeftCtrl}, kKeyUp);
    EXPECT_EQ(f.app.editStep, 16);
    EXPECT_EQ(f.app.currentRow, 0) << "Ctrl+Up moves no row";
    for (int k = 0; k < 20; ++k) f.Chord({kKeyLeftCtrl}, kKeyDown);
    EXPECT_EQ(f.app.editStep, 0);
    EXPECT_EQ(f.app.currentRow, 0);

    struct Case { int step; int row; bool digit; int rowAfter; };
    const Case cases[] = {{0, 7, false, 7}, {4, 7, false, 11}, {16, 60, false, 12}, {3, 63, true, 2}, {0, 9, true, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        f.app.editStep = c.step;
        f.app.currentRow = c.row;
        f.app.cursorColumn = c.digit ? 40 : 0;
        if (c.digit) f.TypeCode('a');
        else f.PressKey(kKeyC3, 'q');
        EXPECT_EQ(c.digit ? f.CellAt(0, c.row).effect : f.CellAt(0, c.row).note, c.digit ? 10 : 37);
        EXPECT_EQ(f.app.currentRow, c.rowAfter);
    }
    f.app.editStep = 5;
    f.app.cursorColumn = 0;
    f.app.currentRow = 20;
    f.Tap(kKeyDelete);
    EXPECT_EQ(f.app.currentRow, 21) << "Delete walks one row, as before";
}

TEST(NoteCut, CtrlKWritesC00AtTheCursorKeepingTheNoteAndIsOneStep) {
    EditorFixture f;
    f.SetCellAt(2, 6, {30, 4, kEffectSetSpeed, 0x06});
    f.app.history.Clear();
    f.Chord({kKeyLeftCtrl}, kKeyK, 'K');
    EXPECT_EQ(f.CellAt(2, 6).effect, kEffectSetSpeed) << "not outside edit mode";
    f.Tap(kKeySpace);
    f.app.cursorX = 144;
    f.app.currentRow = 6;
    f.app.editStep = 2;
    f.Update();
    f.Chord({kKeyLeftCtrl}, kKeyK, 'K');
    const Cell cut = f.CellAt(2, 6);
    EXPECT_EQ(cut.note, 30);
    EXPECT_EQ(cut.sample, 4);
    EXPECT_EQ(cut.effect, 0xC);
    EXPECT_EQ(cut.param, 0);
    EXPECT_EQ(f.app.currentRow, 8) << "down by the edit step";
    f.Undo();
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "UNDO NOTE CUT...");
    EXPECT_EQ(f.CellAt(2, 6).effect, kEffectSetSpeed);
    EXPECT_EQ(f.CellAt(2, 6).param, 6);
}

// Ctrl+H shows the list; the wheel scrolls it; any key closes it and does nothing else.
TEST(HelpPage, CtrlHShowsItTheWheelScrollsItAndAnyKeyOnlyClosesIt) {
    const struct { const char* why; int mod, key, name; } closers[] = {
        {"Space", 0, kKeySpace, 0}, {"a note key", 0, kKeyC3, 'Q'}, {"Shift alone", 0, kKeyShift, 0},
        {"Ctrl+Z", kKeyLeftCtrl, 'Z', 'Z'}, {"Backspace", 0, kKeyBackspace, 0}, {"Right Ctrl", 0, kKeyRightCtrl, 0},
    };
    for (const auto& c : closers) {
        SCOPED_TRACE(c.why);
        EditorFixture f;
        f.app.songLength = 1;
        f.Tap(kKeySpace);
        f.PressKey(kKeyC3, 'q');
        f.app.currentRow = 1;
        f.app.history.Seal();
        f.Chord({kKeyLeftCtrl}, kKeyH, 'H');
        ASSERT_EQ(f.app.helpShown, 1);
        EXPECT_EQ(f.app.currentRow, 1) << "H is no note while Ctrl is held";
        f.input->MouseEvent(kEventMouseMove, -1, 0, 0, -1);  // the wheel down: the list moves, not the rows
        f.Update();
        EXPECT_EQ(f.app.helpTop, 1);
        EXPECT_EQ(f.app.currentRow, 1);
        f.ClickPanel(0, 200, 10, 10);
        EXPECT_EQ(f.app.helpShown, 1) << "a click leaves it open";
        if (c.mod) f.Down(c.mod);
        if (c.name) f.input->KeyEvent(kEventKeyName, c.name);
        f.Down(c.key);
        f.Up(c.key);
        if (c.mod) f.Up(c.mod);
        f.Update();
        EXPECT_EQ(f.app.helpShown, 0);
        EXPECT_EQ(f.app.editMode, 1);
        EXPECT_EQ(f.CellAt(0, 0).note, 37) << "not undone";
        EXPECT_EQ(f.CellAt(0, 1).note, 0);
        EXPECT_EQ(f.app.currentRow, 1);
        EXPECT_EQ(f.app.playing, 0);
    }
}

// Each step of the wheel brings one line into view, down to the last line and back: no line or
// section goes by between two steps.
TEST(HelpPage, EachWheelStepMovesTheListByOneLine) {
    EditorFixture f;
    f.Chord({kKeyLeftCtrl}, kKeyH, 'H');
    ASSERT_EQ(f.app.helpShown, 1);
    const int last = c_Editor::HelpLineCount() - 14;
    std::vector<int> tops;
    auto wheel = [&](int step) {
        f.input->MouseEvent(kEventMouseMove, -1, 0, 0, static_cast<float>(step));
        f.Update();
        tops.push_back(f.app.helpTop);
    };
    for (int k = 0; k < last + 2; ++k) wheel(-1);
    for (int k = 0; k < last; ++k) EXPECT_EQ(tops[k], k + 1);
    EXPECT_EQ(tops.back(), last) << "it stops at the last line";
    wheel(1);
    EXPECT_EQ(f.app.helpTop, last - 1);
}

// Every line fits its columns and the panel, and each section has lines under it.
TEST(HelpPage, EveryLineFitsThePanelInCapitals) {
    const int n = c_Editor::HelpLineCount();
    ASSERT_EQ(n, static_cast<int>(std::size(kKeyHelp)));
    for (int i = 0; i < n; ++i) {
        const KeyHelp& h = kKeyHelp[i];
        SCOPED_TRACE(h.action);
        const std::string line = c_Editor::HelpLineText(i).EncodeUtf8();
        if (h.keys) {
            EXPECT_LE(std::string(h.keys).size(), size_t(panel::kHelpKeyCells));
            EXPECT_LE(std::string(h.action).size(), size_t(panel::kHelpActionCells));
            EXPECT_EQ(line.substr(panel::kHelpKeyCells + 1), h.action);
        } else {
            EXPECT_TRUE(i + 1 < n && kKeyHelp[i + 1].keys) << "a heading with nothing under it";
        }
        EXPECT_LE(panel::kHelpTextX + 8 * int(line.size()), 320);
        for (char ch : line) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << line;
    }
}

}  // namespace
