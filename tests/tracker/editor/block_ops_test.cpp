// The keys and the pointer of the editor's operations on many cells: growing and dropping the
// selection, cut, copy, paste and mix-paste, whole patterns, interpolation and transposition,
// what each says on the status line, and that none of them acts while a name is typed.
#include <gtest/gtest.h>

#include <string>

#include "tests/tracker/editor/editor_fixture.h"
#include "tracker/editor/pattern_ops.h"
#include "tracker/song/mod_effects.h"

namespace {

constexpr int kPadPlus = 107, kPadMinus = 109;

std::string Text(const Cell& c) {
    return std::to_string(c.note) + "/" + std::to_string(c.sample) + "/" + std::to_string(c.effect) + "/" +
           std::to_string(c.param);
}

std::string Selected(const c_Tracker& app) {
    const blocks::Area a = blocks::SelectionArea(app);
    if (a.Empty()) return "none";
    return "rows " + std::to_string(a.top) + ".." + std::to_string(a.bottom) + ", columns " + std::to_string(a.left) +
           ".." + std::to_string(a.right);
}

std::string Status(const c_Tracker& app) { return app.statusText.EncodeUtf8(); }

// Rows 0..63 of channel 1 hold note 13 + row % 36, sample row % 31 + 1, effect row % 16,
// parameter row: every cell differs from its neighbours.
void FillChannel1(EditorFixture& f) {
    for (int r = 0; r < 64; ++r) f.SetCellAt(0, r, {13 + r % 36, r % 31 + 1, r % 16, r});
}

// Left Ctrl (and Shift) held around one key, named by a US layout: letters by their own name.
void Shortcut(EditorFixture& f, int key, bool shift = false) {
    const int name = key >= 'A' && key <= 'Z' ? key : 0;
    if (shift) f.Chord({kKeyLeftCtrl, kKeyShift}, key, name);
    else f.Chord({kKeyLeftCtrl}, key, name);
}

void ShiftTap(EditorFixture& f, int key, int times = 1) {
    f.Down(kKeyShift);
    for (int i = 0; i < times; ++i) f.Tap(key);
    f.Up(kKeyShift);
    f.Update();
}

// The middle of field `field` (0 note .. 3 parameter) of channel 0..3 on the pattern view's line
// `k` rows from the current one, in window pixels.
void PointAt(EditorFixture& f, int k, int channel, int field, bool press) {
    const int fieldX[] = {8, 28, 42, 54};
    const int y = k < 0 ? 187 + 7 * k + 3 : k == 0 ? 193 : 194 + 7 * k + 3;
    const float wx = f.CentreX(32 + 72 * channel + fieldX[field], 0), wy = f.CentreY(y, 0);
    if (press) f.PressDevice(wx, wy);
    else f.MoveDevice(wx, wy);
}

TEST(Selection, ShiftWithTheCursorKeysGrowsARectangleThatStopsAtThePatternsEdges) {
    EditorFixture f;
    f.app.currentRow = 4;
    ShiftTap(f, kKeyDown, 2);
    EXPECT_EQ(Selected(f.app), "rows 4..6, columns 0..0");
    ShiftTap(f, kKeyRight, 6);  // sample, sample, effect, parameter, parameter, channel 2's note
    EXPECT_EQ(Selected(f.app), "rows 4..6, columns 0..4");
    ShiftTap(f, kKeyUp, 3);     // back over the anchor
    EXPECT_EQ(Selected(f.app), "rows 3..4, columns 0..4");
    f.Tap(kKeyEscape);
    EXPECT_EQ(Selected(f.app), "none");

    // Moved without Shift, the cursor starts the next rectangle where it is.
    f.Tap(kKeyTab);   // channel 3's note
    f.Tap(kKeyDown);  // row 4
    ShiftTap(f, kKeyPageDown);
    EXPECT_EQ(Selected(f.app), "rows 4..20, columns 8..8");
    ShiftTap(f, kKeyEnd);
    EXPECT_EQ(Selected(f.app), "rows 4..63, columns 8..8");
    ShiftTap(f, kKeyDown);
    EXPECT_EQ(f.app.currentRow, 63) << "no wrap to row 0 while selecting";
    EXPECT_EQ(Selected(f.app), "rows 4..63, columns 8..8");
    ShiftTap(f, kKeyHome);
    EXPECT_EQ(Selected(f.app), "rows 0..4, columns 8..8");
    ShiftTap(f, kKeyUp);
    EXPECT_EQ(f.app.currentRow, 0) << "no wrap to row 63 either";

    // Nor from channel 4 round to channel 1, or back.
    f.Tap(kKeyEscape);
    f.app.cursorX = 216, f.app.cursorColumn = 56;
    f.Update();
    ShiftTap(f, kKeyRight);
    EXPECT_EQ(f.app.cursorX, 216);
    EXPECT_EQ(f.app.cursorColumn, 56);
    EXPECT_EQ(Selected(f.app), "none");
    ShiftTap(f, kKeyLeft, 2);
    EXPECT_EQ(Selected(f.app), "rows 0..0, columns 14..15");
    f.app.cursorX = 0, f.app.cursorColumn = 0;
    f.Update();
    ShiftTap(f, kKeyLeft);
    EXPECT_EQ(f.app.cursorX, 0);
    EXPECT_EQ(f.app.cursorColumn, 0);

    Shortcut(f, 'A');
    EXPECT_EQ(Selected(f.app), "rows 0..63, columns 0..15");
}

TEST(Selection, ADragInThePatternViewSelectsFromTheCellPressedToTheCellUnderThePointer) {
    EditorFixture f;
    f.app.currentRow = 20;
    PointAt(f, -2, 1, 2, true);  // row 18, channel 2's effect
    f.Update();
    EXPECT_EQ(Selected(f.app), "none") << "a press alone selects nothing";
    PointAt(f, 3, 2, 0, false);  // row 23, channel 3's note
    f.Update();
    EXPECT_EQ(Selected(f.app), "rows 18..23, columns 6..8");
    PointAt(f, 0, 0, 3, false);  // the current row, channel 1's parameter
    f.Update();
    EXPECT_EQ(Selected(f.app), "rows 18..20, columns 3..6");
    f.Release();
    f.Update();
    PointAt(f, 7, 3, 3, false);  // moved with the button up: nothing changes
    f.Update();
    EXPECT_EQ(Selected(f.app), "rows 18..20, columns 3..6");
    EXPECT_EQ(f.app.currentRow, 20);
    // The clear dialog lies over the pattern view: a click on its CANCEL is the dialog's alone.
    f.ClickWide(182, 22);
    ASSERT_EQ(f.app.clearDialogOpen, 1);
    f.ClickWide(154, 158);
    EXPECT_EQ(f.app.clearDialogOpen, 0);
    EXPECT_EQ(Selected(f.app), "rows 18..20, columns 3..6");

    PointAt(f, 1, 3, 3, true);   // a click drops it
    f.Update();
    f.Release();
    f.Update();
    EXPECT_EQ(Selected(f.app), "none");
}

TEST(Blocks, CutCopyPasteAndMixPasteTheSelectionAtTheCursor) {
    EditorFixture f;
    FillChannel1(f);
    blocks::SelectArea(f.app, 4, 0, 9, 1);  // rows 4..9, note and sample of channel 1
    Shortcut(f, 'C');
    EXPECT_EQ(Status(f.app), "BLOCK COPIED...");
    f.app.cursorX = 144, f.app.cursorColumn = 40;  // channel 3's effect column: the block keeps its fields
    f.app.currentRow = 60;
    f.Update();
    Shortcut(f, 'V');
    EXPECT_EQ(Status(f.app), "BLOCK PASTED...");
    for (int i = 0; i < 4; ++i) {
        const Cell from = f.CellAt(0, 4 + i);
        EXPECT_EQ(Text(f.CellAt(2, 60 + i)), Text({from.note, from.sample, 0, 0})) << i;
    }
    EXPECT_EQ(f.app.GetCell(2, 64).note, 0) << "clipped at row 63";
    EXPECT_EQ(f.app.currentRow, 60) << "the cursor stays";

    Shortcut(f, 'X');
    EXPECT_EQ(Status(f.app), "BLOCK CUT...");
    EXPECT_EQ(Text(f.CellAt(0, 5)), "0/0/5/5") << "the selected fields emptied";
    EXPECT_EQ(f.CellAt(0, 10).note, 23);

    // Mixed over rows where some fields are filled: only the empty ones take the block's.
    f.SetCellAt(3, 0, {40, 0, kEffectSetVolume, 0});
    f.app.cursorX = 216, f.app.currentRow = 0;
    f.Update();
    Shortcut(f, 'M');
    EXPECT_EQ(Status(f.app), "BLOCK MIXED...");
    EXPECT_EQ(Text(f.CellAt(3, 0)), "40/5/12/0");
    EXPECT_EQ(Text(f.CellAt(3, 1)), "18/6/0/0");

    // F7 and F8 copy and paste as Ctrl+C and Ctrl+V.
    f.app.cursorX = 72, f.app.currentRow = 30;
    f.Update();
    f.Tap(kKeyF8);
    EXPECT_EQ(Text(f.CellAt(1, 30)), "17/5/0/0") << "the cut block, as it was";
    blocks::SelectArea(f.app, 40, 0, 40, 3);
    f.Tap(kKeyF7);
    f.app.currentRow = 50;
    f.Update();
    f.Tap(kKeyF8);
    EXPECT_EQ(Text(f.CellAt(1, 50)), Text(f.CellAt(0, 40)));
}

TEST(Blocks, DeleteClearsTheSelectionWhenThereIsOneAndOtherwiseTheCell) {
    EditorFixture f;
    FillChannel1(f);
    f.Tap(kKeySpace);  // edit mode
    f.app.currentRow = 20;
    blocks::SelectArea(f.app, 2, 2, 3, 3);  // effect and parameter of rows 2..3
    f.Tap(kKeyDelete);
    EXPECT_EQ(Status(f.app), "BLOCK CLEARED...");
    EXPECT_EQ(Text(f.CellAt(0, 2)), "15/3/0/0");
    EXPECT_EQ(Text(f.CellAt(0, 20)), "33/21/4/20") << "the cell under the cursor stays";
    EXPECT_EQ(f.app.currentRow, 20);
    f.Tap(kKeyEscape);
    f.Tap(kKeyDelete);
    EXPECT_EQ(Text(f.CellAt(0, 20)), "0/0/4/20") << "no selection: the cell's note and sample, as before";
    EXPECT_EQ(f.app.currentRow, 21);
}

TEST(Blocks, PasteBeforeAnyCopyOrWithoutASelectionSaysSoAndWritesNothing) {
    EditorFixture f;
    FillChannel1(f);
    f.app.currentRow = 7;
    f.Tap(kKeyF8);
    EXPECT_EQ(Status(f.app), "NOTHING COPIED...");
    EXPECT_EQ(f.CellAt(0, 7).note, 20);
    Shortcut(f, 'C');
    EXPECT_EQ(Status(f.app), "NO SELECTION...");
    Shortcut(f, 'I');
    EXPECT_EQ(Status(f.app), "NO SELECTION...");
    Shortcut(f, 'V', true);
    EXPECT_EQ(Status(f.app), "NOTHING COPIED...");
    EXPECT_EQ(f.app.history.UndoCount(), 0u);
}

TEST(Patterns, CopyPasteClearAndCloneTheShownPattern) {
    EditorFixture f;
    FillChannel1(f);
    f.app.songLength = 2;
    f.app.orderList[1] = 1;
    Shortcut(f, 'C', true);
    EXPECT_EQ(Status(f.app), "PATTERN COPIED...");
    f.app.songPosition = 1;
    Shortcut(f, 'V', true);
    EXPECT_EQ(Status(f.app), "PATTERN PASTED...");
    for (int r = 0; r < 64; ++r) ASSERT_EQ(Text(f.app.GetCell(0, 64 + r)), Text(f.app.GetCell(0, r)));
    f.app.songPosition = 0;
    Shortcut(f, kKeyDelete, true);
    EXPECT_EQ(Status(f.app), "PATTERN CLEARED");
    for (int r = 0; r < 64; ++r) ASSERT_EQ(Text(f.app.GetCell(0, r)), "0/0/0/0");

    f.app.songPosition = 1;
    Shortcut(f, 'D');
    EXPECT_EQ(Status(f.app), "PATTERN CLONED...");
    EXPECT_EQ(f.app.songLength, 3);
    EXPECT_EQ(f.app.songPosition, 2) << "on to the copy";
    EXPECT_EQ(f.app.orderList[2], 2);
    for (int r = 0; r < 64; ++r) ASSERT_EQ(Text(f.app.GetCell(0, 128 + r)), Text(f.app.GetCell(0, 64 + r)));
    f.app.UndoStep();
    EXPECT_EQ(Status(f.app), "UNDO CLONE...");
    EXPECT_EQ(f.app.songLength, 2);
    f.app.UndoStep();
    EXPECT_EQ(Status(f.app), "UNDO PAT CLEAR...");
    f.app.UndoStep();
    EXPECT_EQ(Status(f.app), "UNDO PAT PASTE...");
    EXPECT_EQ(f.app.GetCell(0, 64 + 5).note, 0);
}

TEST(Interpolation, CtrlIFillsTheSelectedRows) {
    EditorFixture f;
    f.SetCellAt(1, 0, {25, 1, kEffectSetVolume, 0x40});
    f.SetCellAt(1, 4, {0, 0, kEffectSetVolume, 0x00});
    blocks::SelectArea(f.app, 0, 4, 4, 4);
    Shortcut(f, 'I');
    EXPECT_EQ(Status(f.app), "INTERPOLATED...");
    EXPECT_EQ(f.CellAt(1, 2).param, 0x20);
    blocks::SelectArea(f.app, 0, 0, 4, 0);  // channel 1: nothing there
    Shortcut(f, 'I');
    EXPECT_EQ(Status(f.app), "NOTHING TO FILL");
}

// Keypad "+" and "-" by a semitone, with Shift by an octave, over the scope Ctrl+T cycles through
// (the cursor channel first); Ctrl+Shift+T limits them to the current sample's notes.
TEST(TransposeKeys, ScopeSampleAndOctaveAsChosenAndWhatStayedIsCounted) {
    EditorFixture f;
    f.app.songLength = 2;
    f.app.orderList[1] = 1;
    f.SetCellAt(0, 0, {25, 1, 0, 0});
    f.SetCellAt(1, 0, {25, 2, 0, 0});
    f.SetCellAt(1, 1, {46, 1, 0, 0});
    f.app.SetCell(2, 64, {25, 1, 0, 0});  // pattern 1
    f.app.cursorX = 72;
    f.Update();
    f.Tap(kPadPlus);
    EXPECT_EQ(Status(f.app), "TRANSPOSED...");
    EXPECT_EQ(f.CellAt(1, 0).note, 26);
    EXPECT_EQ(f.CellAt(0, 0).note, 25) << "the cursor channel only";
    f.Down(kKeyShift);
    f.Tap(kPadPlus);
    f.Up(kKeyShift);
    EXPECT_EQ(Status(f.app), "1 NOTE STAYED");
    EXPECT_EQ(f.CellAt(1, 0).note, 38);
    EXPECT_EQ(f.CellAt(1, 1).note, 47);

    const char* scopes[] = {"TRANSP PATTERN", "TRANSP SONG", "TRANSP SELECTION", "TRANSP CHANNEL"};
    for (const char* s : scopes) {
        Shortcut(f, 'T');
        EXPECT_EQ(Status(f.app), s);
    }
    Shortcut(f, 'T');
    Shortcut(f, 'T');  // song
    Shortcut(f, 'T', true);
    EXPECT_EQ(Status(f.app), "TRANSP CUR SMP");
    f.Tap(kPadMinus);
    EXPECT_EQ(f.CellAt(0, 0).note, 24) << "sample 1's notes of every pattern";
    EXPECT_EQ(f.CellAt(1, 1).note, 46);
    EXPECT_EQ(f.app.GetCell(2, 64).note, 24);
    EXPECT_EQ(f.CellAt(1, 0).note, 38) << "sample 2's note stays";
    f.app.UndoStep();
    EXPECT_EQ(Status(f.app), "UNDO TRANSPOSE...");
    EXPECT_EQ(f.app.GetCell(2, 64).note, 25) << "the whole song's transposition is one step";
    EXPECT_EQ(f.CellAt(0, 0).note, 25);

    Shortcut(f, 'T');  // selection, and none is shown
    f.Tap(kPadPlus);
    EXPECT_EQ(Status(f.app), "NO SELECTION...");
}

// The main row's "+" and "-" are characters like any other now; the keypad's work while playing.
TEST(TransposeKeys, OnlyTheKeypadTransposesAndAlsoWhilePlaying) {
    EditorFixture f;
    f.app.songLength = 1;
    f.SetCellAt(0, 0, {25, 1, 0, 0});
    f.PressKey(189, '-');
    f.PressKey(187, '+');
    EXPECT_EQ(f.CellAt(0, 0).note, 25);
    f.Tap(kKeyRightCtrl);
    ASSERT_EQ(f.app.playing, 1);
    f.Tap(kPadPlus);
    EXPECT_EQ(f.CellAt(0, 0).note, 26);
}

// Left Ctrl is the shortcut modifier and starts nothing; Right Ctrl plays at once. With Ctrl
// held a note key plays and writes nothing.
TEST(Shortcuts, LeftCtrlStartsNothingAndWritesNoNote) {
    EditorFixture f;
    f.app.songLength = 1;
    f.Tap(kKeySpace);  // edit mode
    f.app.currentRow = 3;
    Shortcut(f, 'C');
    EXPECT_EQ(f.app.playing, 0);
    EXPECT_EQ(f.CellAt(0, 3).note, 0);
    EXPECT_EQ(f.app.currentRow, 3);
    f.Tap(kKeyRightCtrl);
    EXPECT_EQ(f.app.playing, 1);
}

TEST(Shortcuts, NoneActsWhileANameIsTyped) {
    EditorFixture f;
    FillChannel1(f);
    blocks::SelectArea(f.app, 0, 0, 63, 15);
    Shortcut(f, 'C');
    f.app.titleEdit = 1;
    f.app.statusText = "ALL RIGHT";
    for (int key : {'V', 'X', 'M', 'I', 'D', 'T'}) Shortcut(f, key);
    Shortcut(f, kKeyDelete, true);
    f.Tap(kKeyDelete);
    f.Tap(kPadPlus);
    f.Tap(kKeyEscape);
    EXPECT_EQ(Status(f.app), "ALL RIGHT");
    EXPECT_EQ(f.app.history.UndoCount(), 0u);
    EXPECT_EQ(Selected(f.app), "rows 0..63, columns 0..15");
    EXPECT_EQ(f.app.transposeScope, 1);
}

}  // namespace
