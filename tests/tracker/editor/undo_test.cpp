// Undo and redo through the keys, one step per user action, and the question asked before
// unsaved changes are thrown away (load, clear song, clear all, the close button).
#include <gtest/gtest.h>

#include "tests/platform/temp_folder.h"
#include "tests/tracker/editor/editor_fixture.h"

namespace {

// The keyboard's Q and W (program key codes by position): C-3 and D-3 with the octave at 0.
const int kKeyC3 = 81, kKeyD3 = 87;

std::string Row(EditorFixture& f, int r) { return f.app.PatternRowText(r).EncodeUtf8(); }

void Redo(EditorFixture& f) { f.Redo(); }

TEST(Undo, KeysUndoAndRedoEachUserActionAndSayWhat) {
    EditorFixture f;
    f.app.history.Clear();
    f.Tap(kKeySpace);  // edit mode
    f.PressKey(kKeyC3, 'q');  // two notes: two steps
    f.PressKey(kKeyD3, 'w');
    f.app.currentRow = 0;
    f.Down(kKeyShift);
    f.Update();
    f.Chord({kKeyLeftCtrl}, 'Z', 'Z');  // Ctrl+Shift+Z while selecting: nothing to redo, the selection goes on
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "NOTHING TO REDO");
    f.Tap(kKeyDown);
    f.Tap(kKeyRight);  // the notes with their samples
    f.Update();
    f.Tap(kKeyF7);
    f.Up(kKeyShift);
    f.app.currentRow = 10;
    f.Tap(kKeyF8);  // a two-row paste: one step
    const std::string pasted = Row(f, 11);
    EXPECT_EQ(pasted.substr(3, 8), "D-301000");
    EXPECT_EQ(f.app.history.UndoCount(), 3u);

    f.Undo();
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "UNDO PASTE...");
    EXPECT_EQ(Row(f, 10).substr(3, 8), "---00000");
    EXPECT_EQ(Row(f, 11).substr(3, 8), "---00000");
    f.Undo();
    EXPECT_EQ(Row(f, 1).substr(3, 8), "---00000");
    EXPECT_EQ(Row(f, 0).substr(3, 8), "C-301000");
    f.Undo();
    f.Undo();
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "NOTHING TO UNDO");
    EXPECT_EQ(Row(f, 0).substr(3, 8), "---00000");
    EXPECT_TRUE(f.app.SongSaved());
    for (int k = 0; k < 3; ++k) Redo(f);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "REDO PASTE...");
    EXPECT_EQ(Row(f, 11), pasted);
    EXPECT_FALSE(f.app.SongSaved());
}

// A loaded song's own periods (kept beside the nearest note) belong to their cells: a digit
// keeps one, a copy carries it, a new note, Delete or a transposition replaces it with an
// ordinary note, and undo and redo bring back the module byte for byte.
TEST(Undo, KeptPeriodsGoWithTheirCellsThroughEditsBlocksAndUndo) {
    EditorFixture f;
    f.SetCellAt(0, 0, {25, 1, 0, 0, 0x1AC - 3});  // C-2, slightly sharp
    f.SetCellAt(0, 1, {48, 2, 0, 0, 56});         // B-4: shown as B-3
    f.SetCellAt(0, 2, {13, 3, 0, 0, 1712});       // C-0: shown as C-1
    f.app.history.Clear();
    auto module = [&f] {
        f.app.BuildModule(String(), 0);
        return f.app.moduleOut.ToBytes();
    };
    std::vector<std::string> states{module()};
    f.Tap(kKeySpace);  // edit mode

    f.app.cursorColumn = 40;  // effect digit of row 0: the note and its period stay
    f.TypeCode('c');
    EXPECT_EQ(f.CellAt(0, 0).period, 0x1AC - 3);
    EXPECT_EQ(f.CellAt(0, 0).effect, 12);
    states.push_back(module());

    f.app.currentRow = 0;  // rows 0..2 copied, pasted at 10..12 with their periods
    f.app.cursorColumn = 0;
    f.Down(kKeyShift);
    f.Update();
    f.Tap(kKeyDown);
    f.Tap(kKeyDown);
    for (int k = 0; k < 5; ++k) f.Tap(kKeyRight);  // every field
    f.Update();
    f.Tap(kKeyF7);
    f.Up(kKeyShift);
    f.Tap(kKeyEscape);  // Delete below is the cell's
    f.app.cursorColumn = 0;
    f.app.currentRow = 10;
    f.Tap(kKeyF8);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(f.CellAt(0, 10 + r).period, f.CellAt(0, r).period) << r;
    states.push_back(module());

    f.app.cursorColumn = 0;
    f.app.currentRow = 1;
    f.PressKey(kKeyC3, 'q');  // a typed note replaces B-4
    EXPECT_EQ(f.CellAt(0, 1).note, 37);
    EXPECT_EQ(f.CellAt(0, 1).period, 0);
    states.push_back(module());

    f.app.currentRow = 2;
    f.Tap(kKeyDelete);
    EXPECT_EQ(f.CellAt(0, 2).note, 0);
    EXPECT_EQ(f.CellAt(0, 2).period, 0);
    states.push_back(module());
    EXPECT_EQ(states.back().substr(1084 + 2 * 16, 2), std::string("\0\0", 2)) << "no period left behind";

    f.Tap(107);  // keypad "+": C-2 on row 10 becomes C#2, C-1 on row 12 C#1; B-3 on row 11 cannot rise
    EXPECT_EQ(f.CellAt(0, 10).note, 26);
    EXPECT_EQ(f.CellAt(0, 10).period, 0);
    EXPECT_EQ(f.CellAt(0, 11).period, 56);
    EXPECT_EQ(f.CellAt(0, 12).note, 14);
    EXPECT_EQ(f.CellAt(0, 12).period, 0);
    states.push_back(module());

    for (size_t k = states.size() - 1; k > 0; --k) {
        f.Undo();
        EXPECT_EQ(module(), states[k - 1]) << "undoing step " << k;
    }
    EXPECT_EQ(f.CellAt(0, 1).period, 56);
    EXPECT_EQ(f.CellAt(0, 2).period, 1712);
    for (size_t k = 1; k < states.size(); ++k) {
        Redo(f);
        EXPECT_EQ(module(), states[k]) << "redoing step " << k;
    }
}

TEST(Undo, AHeldArrowATypedNameAndEachPressAreOneStepEach) {
    EditorFixture f;
    f.app.history.Clear();
    f.app.sampleVolume[1] = 20;
    // Volume up held for 30 updates: the press and four repeats.
    f.PressDevice(f.CentreX(98, 11), f.CentreY(55, 11));
    f.Update(30);
    f.Release();
    f.Update();
    EXPECT_EQ(f.app.sampleVolume[1], 25);
    f.ClickSmall(98, 55);  // a second press: a step of its own
    EXPECT_EQ(f.app.sampleVolume[1], 26);
    // The song title typed and ended with Enter; Backspace and Shift+Backspace inside it.
    f.app.songTitle = "AB";
    f.ClickPanel(0, 100, 320, 7);
    f.Type("CE");
    f.Tap(kKeyBackspace);  // inside the name both delete a character
    f.Down(kKeyShift);
    f.Tap(kKeyBackspace);
    f.Up(kKeyShift);
    f.Type("D");
    f.Tap(kKeyEnter);
    EXPECT_EQ(f.app.songTitle.EncodeUtf8(), "ABD_________________");
    EXPECT_EQ(f.app.history.UndoCount(), 3u);

    f.Undo();
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "UNDO TITLE...");
    EXPECT_EQ(f.app.songTitle.EncodeUtf8(), "AB");
    f.Undo();
    EXPECT_EQ(f.app.sampleVolume[1], 25);
    f.Undo();
    EXPECT_EQ(f.app.sampleVolume[1], 20);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "UNDO VOLUME...");
}

TEST(Undo, ClearAllAndPositionEditsComeBack) {
    EditorFixture f;
    f.app.history.Clear();
    f.SetCellAt(2, 7, {30, 4, 12, 0x20});
    f.app.sampleNames[4] = "kick__________________";
    f.app.sampleData[4] = "xyz";
    f.app.sampleLength[4] = 3;
    f.app.orderList[1] = 3;
    f.app.songLength = 2;
    f.ClickSmall(40, 0);  // insert a position at 0
    EXPECT_EQ(f.app.songLength, 3);
    FakeDialogs::confirm = kMessageResultNo;  // discard the unsaved changes
    f.ClickWide(182, 22);                     // the clear dialog
    f.ClickPanel(116, 157, 33, 11);           // ALL
    EXPECT_EQ(f.app.sampleLength[4], 0);
    EXPECT_EQ(f.app.songLength, 1);
    f.Undo();
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "UNDO CLEAR ALL...");
    EXPECT_EQ(f.app.sampleData[4].EncodeUtf8(), "xyz");
    EXPECT_EQ(f.app.sampleNames[4].EncodeUtf8(), "kick__________________");
    EXPECT_EQ(f.app.songLength, 3);
    EXPECT_EQ(f.app.orderList[2], 3);
    f.Undo();
    EXPECT_EQ(f.app.songLength, 2);
    EXPECT_EQ(f.app.orderList[1], 3);
    f.app.songPosition = 0;
    EXPECT_EQ(f.CellAt(2, 7).note, 30);
}

// An action that leaves every byte of the song as it was is no step: nothing to undo, the song
// as saved as before, and the steps undone before it can still be redone.
TEST(Undo, AnEditThatChangesNothingMakesNoStep) {
    struct Case {
        const char* why;
        void (*prepare)(EditorFixture&);  // the song and cursor before the action, then saved
        void (*act)(EditorFixture&);
    };
    const Case cases[] = {
        {"Delete on an empty cell", [](EditorFixture& f) { f.Tap(kKeySpace); },
         [](EditorFixture& f) { f.Tap(kKeyDelete); }},
        {"Delete held over empty rows", [](EditorFixture& f) { f.Tap(kKeySpace); },
         [](EditorFixture& f) {
             f.Down(kKeyDelete);
             f.Update(30);
             f.Up(kKeyDelete);
         }},
        {"the same note typed again",
         [](EditorFixture& f) {
             f.SetCellAt(0, 0, {37, 1, 0, 0});
             f.Tap(kKeySpace);
         },
         [](EditorFixture& f) { f.PressKey(kKeyC3, 'q'); }},
        {"the same digit typed again",
         [](EditorFixture& f) {
             f.SetCellAt(0, 0, {0, 0, 12, 0});
             f.Tap(kKeySpace);
             f.app.cursorColumn = 40;
         },
         [](EditorFixture& f) { f.Type("c"); }},
        {"rows pasted over themselves",
         [](EditorFixture& f) {
             f.SetCellAt(0, 0, {37, 1, 0, 0});
             f.SetCellAt(0, 1, {39, 2, 0, 0});
             f.Down(kKeyShift);
             f.Update();
             f.Tap(kKeyDown);
             f.Update();
             f.Tap(kKeyF7);
             f.Up(kKeyShift);
             f.app.currentRow = 0;
         },
         [](EditorFixture& f) { f.Tap(kKeyF8); }},
        {"CLR SMP on an empty slot", [](EditorFixture&) {},
         [](EditorFixture& f) {
             FakeDialogs::confirm = kMessageResultYes;
             f.ClickWide(182, 33);
         }},
        {"CLEAR SAMPLES with no samples", [](EditorFixture&) {},
         [](EditorFixture& f) {
             f.ClickWide(182, 22);
             f.ClickPanel(154, 147, 62, 11);
         }},
        {"CLEAR SONG on an empty song", [](EditorFixture&) {},
         [](EditorFixture& f) {
             f.ClickWide(182, 22);
             f.ClickPanel(116, 146, 33, 11);
         }},
        {"a title's last character rubbed out and typed again", [](EditorFixture&) {},
         [](EditorFixture& f) {
             f.ClickPanel(0, 100, 320, 7);
             f.Tap(kKeyBackspace);
             f.Type("_");
             f.Tap(kKeyEnter);
         }},
        {"a sample name's last character rubbed out and typed again",
         [](EditorFixture& f) { f.app.sampleNames[1] = "kick__________________"; },
         [](EditorFixture& f) {
             f.ClickPanel(0, 108, 287, 8);
             f.Tap(kKeyBackspace);
             f.Type("k");  // the fill after it is no text
             f.Tap(kKeyEnter);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EditorFixture f;
        c.prepare(f);
        f.app.history.Clear();
        f.ClickSmall(109, 55);  // volume 64 -> 63, undone: a step to redo
        f.Undo();
        ASSERT_EQ(f.app.sampleVolume[1], 64);
        ASSERT_TRUE(f.app.SongSaved());

        c.act(f);
        EXPECT_EQ(f.app.history.UndoCount(), 0u);
        EXPECT_TRUE(f.app.SongSaved());
        Redo(f);
        EXPECT_EQ(f.app.statusText.EncodeUtf8(), "REDO VOLUME...");
        EXPECT_EQ(f.app.sampleVolume[1], 63);
    }
}

// The guard's three answers, for LOAD MOD and the clear dialog's SONG.
TEST(Guard, UnsavedChangesAskBeforeLoadAndClearSong) {
    struct Case {
        const char* name;
        int answer;
        std::string savePath;  // the chooser's answer when the user chose Save
        bool goesOn;
    };
    TempFolder t;
    for (const Case& c : {Case{"cancel", kMessageResultCancel, "", false}, Case{"discard", kMessageResultNo, "", true},
                          Case{"save, chooser cancelled", kMessageResultYes, "", false},
                          Case{"save", kMessageResultYes, t.path + "/kept.mod", true}}) {
        for (bool load : {true, false}) {
            EditorFixture f;
            f.app.history.Clear();
            f.Tap(kKeySpace);
            f.PressKey(kKeyC3, 'q');
            ASSERT_FALSE(f.app.SongSaved());
            FakeDialogs::confirm = c.answer;
            FakeDialogs::answer = c.savePath;
            if (load) {
                f.Tap(kKeyF5);
            } else {
                f.ClickWide(182, 22);
                f.ClickPanel(116, 146, 33, 11);
            }
            std::string what = std::string(c.name) + (load ? " / load" : " / clear song");
            ASSERT_EQ(FakeDialogs::messages.size(), 1u) << what;
            EXPECT_EQ(FakeDialogs::messages[0].substr(0, 17), "Unsaved Changes!|") << what;
            // Saved, a load then reads the saved file back (the chooser answers the same path);
            // a clear song is a new change.
            const bool saved = c.answer == kMessageResultYes && !c.savePath.empty();
            EXPECT_EQ(f.app.SongSaved() == 1, saved && load) << what;
            if (load) {
                // Going on shows the load chooser after any save chooser.
                size_t loads = 0;
                for (const FileRequest& r : FakeDialogs::requests) loads += !r.save;
                EXPECT_EQ(loads, c.goesOn ? 1u : 0u) << what;
            } else {
                EXPECT_EQ(f.app.clearDialogOpen, c.goesOn ? 0 : 1) << what;
                EXPECT_EQ(f.CellAt(0, 0).note == 0, c.goesOn) << what;
            }
            FakeDialogs::messages.clear();
            FakeDialogs::requests.clear();
        }
    }
}

TEST(Guard, TheCloseButtonEndsAtOnceWhenSavedAndAsksInTheNextUpdateWhenNot) {
    EditorFixture f;
    f.app.history.Clear();
    EXPECT_EQ(f.app.OnCloseRequest(), 1);
    EXPECT_TRUE(FakeDialogs::messages.empty());
    f.Tap(kKeySpace);
    f.PressKey(kKeyC3, 'q');
    f.app.safekeeping = 1;  // as a started program
    EXPECT_EQ(f.app.OnCloseRequest(), 0);
    EXPECT_TRUE(FakeDialogs::messages.empty()) << "not asked inside the window system's callback";
    FakeDialogs::confirm = kMessageResultCancel;
    f.Update();
    ASSERT_EQ(FakeDialogs::messages.size(), 1u);
    f.Update();
    EXPECT_EQ(FakeDialogs::messages.size(), 1u) << "asked once per press";
    EXPECT_EQ(f.CellAt(0, 0).note, 37);
}

}  // namespace
