// Marking, copying and pasting blocks of rows, and transposing a channel.
#include <gtest/gtest.h>

#include "tests/tracker/editor/editor_fixture.h"
#include "tracker/song/mod_effects.h"

namespace {

// Rows 0..63 of channel 1 hold note 13 + row % 36, sample row % 31 + 1, effect row % 16,
// parameter row: every cell differs from its neighbours.
void FillChannel1(EditorFixture& f) {
    for (int r = 0; r < 64; ++r) f.SetCellAt(0, r, {13 + r % 36, r % 31 + 1, r % 16, r});
}

bool SameCell(const Cell& a, const Cell& b) {
    return a.note == b.note && a.sample == b.sample && a.effect == b.effect && a.param == b.param;
}

TEST(Block, ShiftMarksArrowsExtendF7CopiesF8PastesElsewhere) {
    EditorFixture f;
    FillChannel1(f);
    f.app.currentRow = 4;
    f.Down(kKeyShift);
    f.Update();
    EXPECT_EQ(f.app.blockMarking, 1);
    for (int i = 0; i < 5; ++i) f.Tap(kKeyDown);
    EXPECT_EQ(f.app.blockEndRow, 8) << "the end catches up one update later";
    f.Tap(kKeyF7);
    f.Up(kKeyShift);
    EXPECT_EQ(f.app.blockLastOffset, 5);
    EXPECT_EQ(f.app.blockCopyStart, 4);
    EXPECT_EQ(f.app.blockMarking, 0);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "BLOCK COPIED...");

    // Into channel 3 of another pattern.
    f.app.songLength = 2;
    f.app.orderList[1] = 5;
    f.ClickSmall(98, 0);
    f.app.cursorX = 144;
    f.app.currentRow = 20;
    f.Update();
    f.Tap(kKeyF8);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "BLOCK PASTED...");
    EXPECT_EQ(f.app.currentRow, 20) << "the cursor stays";
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(SameCell(f.app.GetCell(2, 5 * 64 + 20 + i), f.app.GetCell(0, 4 + i))) << i;
    EXPECT_EQ(f.app.GetCell(2, 5 * 64 + 26).note, 0);
    EXPECT_EQ(f.app.GetCell(2, 5 * 64 + 19).note, 0);
}

TEST(Block, PasteNearTheEndDropsRowsPastTheLastRow) {
    EditorFixture f;
    FillChannel1(f);
    f.app.currentRow = 10;
    f.Down(kKeyShift);
    f.Update();
    f.app.currentRow = 19;
    f.Update();
    f.Tap(kKeyF7);
    f.Up(kKeyShift);
    ASSERT_EQ(f.app.blockLastOffset, 9);
    f.app.cursorX = 72;
    f.app.currentRow = 60;
    f.Update();
    f.Tap(kKeyF8);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(SameCell(f.CellAt(1, 60 + i), f.CellAt(0, 10 + i))) << i;
    EXPECT_EQ(f.app.GetCell(1, 64).note, 0) << "nothing spills into the next pattern";
}

TEST(Block, MarkedUpwardsCopiesNothingAndPastesNothing) {
    EditorFixture f;
    FillChannel1(f);
    f.app.currentRow = 9;
    f.Down(kKeyShift);
    f.Update();
    f.app.currentRow = 4;
    f.Update();
    f.Tap(kKeyF7);
    f.Up(kKeyShift);
    EXPECT_EQ(f.app.blockLastOffset, -5);
    f.app.cursorX = 72;
    f.Update();
    f.Tap(kKeyF8);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "BLOCK PASTED...");
    for (int r = 0; r < 64; ++r) EXPECT_EQ(f.CellAt(1, r).note, 0);
}

TEST(Block, PasteBeforeAnyCopyWritesOneEmptyCell) {
    EditorFixture f;
    FillChannel1(f);
    f.app.currentRow = 7;
    f.Tap(kKeyF8);
    EXPECT_TRUE(SameCell(f.CellAt(0, 7), {0, 0, 0, 0}));
    EXPECT_EQ(f.CellAt(0, 8).note, 13 + 8);
}

TEST(Transpose, PlusAndMinusMoveOneChannelAndKeepNotesInRange) {
    EditorFixture f;
    f.app.cursorX = 72;
    f.SetCellAt(1, 0, {25, 3, kEffectSetVolume, 0x40});
    f.SetCellAt(1, 1, {48, 3, 0, 0});
    f.SetCellAt(1, 2, {13, 3, 0, 0});
    f.SetCellAt(0, 0, {25, 3, 0, 0});
    f.app.SetCell(1, 64 + 0, {25, 3, 0, 0});  // pattern 1, not at the current position
    f.TypeCode('+');
    EXPECT_EQ(f.CellAt(1, 0).note, 26);
    EXPECT_EQ(f.CellAt(1, 0).sample, 3);
    EXPECT_EQ(f.CellAt(1, 0).effect, 12);
    EXPECT_EQ(f.CellAt(1, 1).note, 48) << "B-3 stays: no higher note";
    EXPECT_EQ(f.CellAt(1, 2).note, 14);
    EXPECT_EQ(f.CellAt(1, 3).note, 0) << "empty cells stay empty";
    EXPECT_EQ(f.CellAt(0, 0).note, 25) << "other channels stay";
    EXPECT_EQ(f.app.GetCell(1, 64).note, 25) << "other patterns stay";
    f.TypeCode('-');
    f.TypeCode('-');
    EXPECT_EQ(f.CellAt(1, 0).note, 24);
    EXPECT_EQ(f.CellAt(1, 1).note, 46);
    EXPECT_EQ(f.CellAt(1, 2).note, 13) << "C-1 stays: no lower note";
}

// A key is a note key by where it sits, whatever character the layout gives it: the upper row's
// G# (the US "6" position) types "-" on a French keyboard and must only play its note, in edit
// mode or not, on the press and on its held repeats. "+" and "-" from keys that are no note key
// (the US "-", Shift with "=", the keypad) still transpose.
TEST(Transpose, ANoteKeyTypingPlusOrMinusOnlyPlaysItsNote) {
    const int kSixKey = 54, kMinusKey = 189, kEqualsKey = 187, kPadMinus = 109, kPadPlus = 107;
    struct Case {
        const char* why;
        int code;
        int ch;
        bool shift, editMode;
        int row0;  // channel 1, row 0 after the key: C-2 (25) before
    };
    const Case cases[] = {
        {"French G# key, edit mode off", kSixKey, '-', false, false, 25},
        {"French G# key, edit mode on", kSixKey, '-', false, true, 25},
        {"US minus key", kMinusKey, '-', false, false, 24},
        {"US Shift+equals types plus", kEqualsKey, '+', true, false, 26},
        {"keypad minus", kPadMinus, '-', false, false, 24},
        {"keypad plus", kPadPlus, '+', false, true, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EditorFixture f;
        f.SetCellAt(0, 0, {25, 1, 0, 0});
        if (c.editMode) f.Tap(kKeySpace);
        f.app.currentRow = 5;
        if (c.shift) f.Down(kKeyShift);
        f.PressKey(c.code, c.ch);
        if (c.shift) f.Up(kKeyShift);
        EXPECT_EQ(f.CellAt(0, 0).note, c.row0);
        // The G# key in edit mode writes its note (G#3 at octave 0) and nothing else.
        EXPECT_EQ(f.CellAt(0, 5).note, c.editMode && c.code == kSixKey ? 45 : 0);
    }

    // Held, the key types its character again on every repeat without a new press.
    EditorFixture f;
    f.SetCellAt(0, 0, {25, 1, 0, 0});
    f.Down(kSixKey);
    f.input->KeyEvent(kEventChar, '-');
    f.Update();
    for (int k = 0; k < 3; ++k) f.TypeCode('-');
    f.Up(kSixKey);
    EXPECT_EQ(f.CellAt(0, 0).note, 25);
}

TEST(Transpose, NothingWhilePlaying) {
    EditorFixture f;
    f.app.songLength = 1;
    f.SetCellAt(0, 0, {25, 1, 0, 0});
    f.Tap(kKeyRightCtrl);
    ASSERT_EQ(f.app.playing, 1);
    f.TypeCode('+');
    EXPECT_EQ(f.CellAt(0, 0).note, 25);
}

}  // namespace
