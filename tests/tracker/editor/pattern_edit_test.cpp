// Note, digit and Delete entry at the cursor in edit mode, and recording during playback.
#include <gtest/gtest.h>

#include "audio/mod_player.h"
#include "tests/tracker/editor/editor_fixture.h"
#include "tracker/song/mod_effects.h"

namespace {

struct EditFixture : EditorFixture {
    EditFixture() {
        app.editMode = 1;
        app.currentSample = 4;
        app.orderList[0] = 3;  // position 0 edits pattern 3
    }
};

TEST(NoteEntry, KeysGiveNotesByPositionWithTheCurrentSampleAndMoveDown) {
    // code: the key's position (the US key there); ch: what it types on the layout in use.
    struct Case { int code; int ch; int octave; int channelX; int row; int note; const char* why; };
    const Case cases[] = {
        {90, 'y', 0, 72, 5, 25, "lowest key (German Y), C-2, channel 2"},
        {90, 'z', 0, 0, 0, 25, "the same key types z on a US layout"},
        {90, 'w', 0, 0, 0, 25, "and w on a French one"},
        {85, 'u', 0, 0, 63, 48, "highest key, B-3, at the last row"},
        {90, 'y', -12, 216, 0, 13, "F1 octave: C-1"},
        {85, 'u', -12, 144, 0, 36, "F1 octave: B-2"},
        {186, 246, 0, 0, 0, 40, "the key right of L (German O-umlaut), key 16"},
        {188, ',', 0, 0, 0, 37, "comma continues the lower octave into the upper"},
        {81, 'a', 0, 0, 0, 37, "top row's first key is the same C-3 (a on a French layout)"},
        {50, 233, 0, 0, 0, 38, "digit row sharps (e-acute on a French layout)"},
        {89, 'z', 0, 0, 0, 46, "the US Y key is the German Z: A-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EditFixture f;
        f.app.octaveOffset = c.octave;
        f.app.cursorX = c.channelX;
        f.app.currentRow = c.row;
        f.SetCellAt(c.channelX / 72, c.row, {0, 0, kEffectSetVolume, 0x20});
        f.PressKey(c.code, c.ch);
        const Cell cell = f.CellAt(c.channelX / 72, c.row);
        EXPECT_EQ(cell.note, c.note);
        EXPECT_EQ(cell.sample, 4);
        EXPECT_EQ(cell.effect, 12) << "effect and parameter stay";
        EXPECT_EQ(cell.param, 0x20);
        EXPECT_EQ(f.app.currentRow, (c.row + 1) % 64);
    }
}

TEST(NoteEntry, ShiftCtrlOtherColumnsAndCharactersAloneWriteNothing) {
    EditFixture f;
    f.Down(kKeyShift);
    f.PressKey(90, 'Y');
    f.Up(kKeyShift);
    f.TypeCode('y');  // a character without its key (typed through a spare key code)
    f.app.cursorColumn = 32;
    f.PressKey(90, 'y');
    EXPECT_EQ(f.CellAt(0, 0).note, 0);
    EXPECT_EQ(f.app.currentRow, 0);
    f.app.editMode = 0;
    f.app.cursorColumn = 0;
    f.PressKey(90, 'y');
    EXPECT_EQ(f.CellAt(0, 0).note, 0) << "outside edit mode a note key only previews";
}

// The note of this update is a note number: key k at the octave is the note the pattern got
// (k + 24 + octave) and the one the preview sounded (period index 24 - k - octave, i.e. 48 - note).
TEST(NoteOfTheUpdate, KeyPositionsAtEitherOctaveGiveTheSameNotes) {
    struct Case { int key; int octave; int note; const char* why; };
    const Case cases[] = {
        {1, 0, 25, "lowest key (y on a German keyboard): C-2"},
        {12, 0, 36, "last key of the lower octave: B-2"},
        {13, 0, 37, "comma and q: C-3"},
        {24, 0, 48, "highest key: B-3"},
        {1, -12, 13, "after F1: C-1"},
        {24, -12, 36, "after F1: B-2"},
        {0, 0, 0, "no key, no note"},
        {0, -12, 0, "no key, no note after F1 either"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c_Editor::KeyNote(c.key, c.octave), c.note);
    }
    for (int octave : {0, -12})
        for (int key = 1; key <= 24; ++key) {
            const int note = c_Editor::KeyNote(key, octave);
            EXPECT_EQ(note, key + 24 + octave) << key;
            EXPECT_EQ(48 - note, 24 - key - octave) << key;
            EXPECT_TRUE(note >= 13 && note <= 48) << key;
        }
}

// F1 or F2 pressed together with a note key already counts for that key: the note is taken
// after the octave keys, and the cell and the preview get the same one.
TEST(NoteOfTheUpdate, AnOctaveKeyInTheSameUpdateCountsAtOnce) {
    EditFixture f;
    f.Down(kKeyF1);
    f.Up(kKeyF1);
    f.PressKey(90, 'y');
    EXPECT_EQ(f.app.updateNote, 13);
    EXPECT_EQ(f.CellAt(0, 0).note, 13);
    EXPECT_EQ(f.app.previewNote, 13 - 25) << "the preview sounds C-1 too";
    f.Down(kKeyF2);
    f.Up(kKeyF2);
    f.PressKey(85, 'u');
    EXPECT_EQ(f.CellAt(0, 1).note, 48);
    f.Update();
    EXPECT_EQ(f.app.updateNote, 0) << "an update without a note key has no note";
    EXPECT_EQ(f.app.currentRow, 2);
}

TEST(DigitEntry, EachColumnTakesItsDigit) {
    struct Case { int column; int ch; Cell before; Cell after; bool moved; const char* why; };
    const Case cases[] = {
        {24, '1', {25, 0x05, 0, 0}, {25, 0x15, 0, 0}, true, "sample high digit 1"},
        {24, '0', {25, 0x1F, 0, 0}, {25, 0x0F, 0, 0}, true, "sample high digit 0"},
        {24, '2', {25, 0x05, 0, 0}, {25, 0x05, 0, 0}, false, "only 0 and 1 are sample high digits"},
        {32, 'c', {25, 0x15, 0, 0}, {25, 0x1C, 0, 0}, true, "sample low digit"},
        {32, '2', {25, 0x15, 0, 0}, {25, 0x12, 0, 0}, true, "a note key that is a digit writes the digit"},
        {40, 'e', {25, 1, 3, 7}, {25, 1, 14, 7}, true, "effect"},
        {48, 'F', {0, 0, 0, 0x3A}, {0, 0, 0, 0xFA}, true, "parameter high digit, upper case"},
        {56, 'a', {0, 0, 0, 0x30}, {0, 0, 0, 0x3A}, true, "parameter low digit"},
        {56, '0', {0, 0, 0, 0x3A}, {0, 0, 0, 0x30}, true, "zero is a digit"},
        {56, 'g', {0, 0, 0, 0x3A}, {0, 0, 0, 0x3A}, false, "not a digit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EditFixture f;
        f.app.cursorColumn = c.column;
        f.app.currentRow = 9;
        f.SetCellAt(0, 9, c.before);
        f.TypeCode(c.ch);
        const Cell cell = f.CellAt(0, 9);
        EXPECT_EQ(cell.note, c.after.note);
        EXPECT_EQ(cell.sample, c.after.sample);
        EXPECT_EQ(cell.effect, c.after.effect);
        EXPECT_EQ(cell.param, c.after.param);
        EXPECT_EQ(f.app.currentRow, c.moved ? 10 : 9);
    }
}

TEST(DeleteKey, ClearsNoteAndSampleOnPressThenRepeatsDownThePattern) {
    EditFixture f;
    for (int r = 0; r < 10; ++r) f.SetCellAt(1, r, {30, 2, kEffectVolumeSlide, 0x44});
    f.app.cursorX = 72;
    f.Update();  // the channel is taken at the start of an update
    f.Down(kKeyDelete);
    std::vector<int> clearedAt;
    for (int u = 0; u < 18; ++u) {
        const int row = f.app.currentRow;
        f.Update();
        if (f.CellAt(1, row).note == 0) clearedAt.push_back(u);
    }
    EXPECT_EQ(clearedAt, (std::vector<int>{0, 12, 17}));
    EXPECT_EQ(f.app.currentRow, 3);
    const Cell cleared = f.CellAt(1, 1);
    EXPECT_EQ(cleared.sample, 0);
    EXPECT_EQ(cleared.effect, 10) << "effect and parameter stay";
    EXPECT_EQ(cleared.param, 0x44);
    EXPECT_EQ(f.CellAt(1, 3).note, 30);

    f.Up(kKeyDelete);
    f.app.cursorColumn = 40;
    f.Tap(kKeyDelete);
    EXPECT_EQ(f.CellAt(1, 3).note, 30) << "Delete acts only on the note column";
}

// A key goes to the row on the screen when it is typed, the row the player sounds; the entry
// does not move the row, the player does.
TEST(Recording, WritesGoToThePlayedRowAndDoNotMoveIt) {
    EditFixture f;
    f.app.songLength = 1;
    f.app.cursorX = 144;
    f.ClickWide(120, 33);  // record
    ASSERT_EQ(f.app.recording, 1);
    ASSERT_EQ(f.app.editMode, 1);
    f.Update(2);
    const int heard = f.app.currentRow;
    f.PressKey(90, 'y');
    EXPECT_EQ(f.CellAt(2, heard).note, 25);
    EXPECT_EQ(f.app.currentRow, ReadPlayerState().row) << "the row is the player's";
    f.Update(5);
    ASSERT_GT(f.app.currentRow, heard) << "the player moves on";
    const int later = f.app.currentRow;
    f.app.cursorColumn = 40;
    f.TypeCode('3');
    EXPECT_EQ(f.CellAt(2, later).effect, 3);
    EXPECT_EQ(f.CellAt(2, later + 1).effect, 0);
    EXPECT_EQ(f.app.currentRow, ReadPlayerState().row);
    f.Tap(kKeySpace);
    EXPECT_EQ(f.app.playing, 0);
}

}  // namespace
