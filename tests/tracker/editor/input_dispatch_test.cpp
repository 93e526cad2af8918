// The input pass driven through real input events: hit-test edges, auto-repeat, text
// entry, value buttons, song positions, rows, cursor, edit switch, octave and views.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "tests/platform/temp_folder.h"
#include "tests/tracker/editor/editor_fixture.h"
#include "tracker/song/messages.h"
#include "tracker/view/panel_layout.h"
#include "tracker/song/mod_effects.h"

namespace {

// PressKey with this key in edit mode writes note 37 on the cursor row, as the clear-dialog checks
// below show.
const int kKeyC3 = 81;  // the top letter row's first key (US Q): C-3 at octave 0

// One probe for CheckSmallEdges: a click at device pixel (x, y) and whether it must land on the
// button. `why` names the case in the failure trace.
struct HitCase {
    int x, y;
    bool hit;
    const char* why;
};

// Song-position up, panel (98, 0), 11 x 11: a hit moves the position from 0 to 1.
void CheckSmallEdges(int scale, const std::vector<HitCase>& cases) {
    // Each case gets a new fixture, so a hit in one case cannot leave the position at 1 for the
    // next. songLength 3 gives the up arrow room to move from 0, so a hit reads 1 and a miss reads
    // 0.
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.why);
        EditorFixture f;
        // The scale is set before the click, because the device pixels in each case only mean
        // something at that scale.
        f.app.scale = scale;
        f.app.songLength = 3;
        f.ClickDevice(c.x, c.y);
        EXPECT_EQ(f.app.songPosition, c.hit ? 1 : 0);
    }
}

// The device rectangle follows (panel + 10) × scale. For x, (98 + 10) × 3 = 324 and the width 11 ×
// 3 = 33 gives 324..357. For y, (0 + 10) × 3 = 30 gives 30..63. Both the first pixel and start +
// size count as outside.
TEST(HitSmallButton, StrictEdgesAtScale3) {  // device x 324..357, y 30..63, exclusive
    CheckSmallEdges(3, {
        {325, 31, true, "one device pixel inside the top-left corner"},
        {324, 31, false, "left edge is outside"},
        {325, 30, false, "top edge is outside"},
        {356, 62, true, "one device pixel inside the bottom-right corner"},
        {357, 62, false, "right edge is outside"},
        {356, 63, false, "bottom edge is outside"},
    });
}

// The same rule at scale 2: (98 + 10) × 2 = 216, plus 22 gives 238; (0 + 10) × 2 = 20, plus 22
// gives 42.
TEST(HitSmallButton, StrictEdgesAtScale2) {  // device x 216..238, y 20..42, exclusive
    CheckSmallEdges(2, {
        {217, 21, true, "inside the top-left corner"},
        {216, 21, false, "left edge"},
        {217, 20, false, "top edge"},
        {237, 41, true, "inside the bottom-right corner"},
        {238, 41, false, "right edge"},
        {237, 42, false, "bottom edge"},
    });
}

// The opener at scale 2: (182 + 10) × 2 = 384, and width 62 × 2 = 124 ends at 508; y is (22 + 10)
// × 2 = 64. The clear-song button at scale 3: x runs (116 + 10) × 3 = 378 to 477 and y (146 + 10)
// × 3 = 468 to 501, so 379 and 476 are the inside pixels.
TEST(HitWideAndNarrowButtons, StrictEdgesAtScale2And3) {
    // The clear dialog's opener (182, 22), 62 x 11, then its clear-song button (116, 146), 33 x 11.
    struct Case { int scale, x, y; bool hit; const char* why; };
    const Case wide[] = {
        {2, 385, 65, true, "inside top-left"},   {2, 384, 65, false, "left edge"},
        {2, 507, 85, true, "inside bottom-right"}, {2, 508, 85, false, "right edge"},
        {3, 577, 97, true, "inside top-left"},   {3, 577, 96, false, "top edge"},
        {3, 761, 128, true, "inside bottom-right"}, {3, 761, 129, false, "bottom edge"},
    };
    // A hit on the opener sets clearDialogOpen to 1; a miss leaves it at 0.
    for (const Case& c : wide) {
        SCOPED_TRACE(c.why);
        EditorFixture f;
        f.app.scale = c.scale;
        f.ClickDevice(c.x, c.y);
        EXPECT_EQ(f.app.clearDialogOpen, c.hit ? 1 : 0);
    }
    const Case narrow[] = {
        {2, 253, 313, true, "inside top-left"},  {2, 252, 313, false, "left edge"},
        {2, 317, 333, true, "inside bottom-right"}, {2, 318, 333, false, "right edge"},
        {3, 379, 469, true, "inside top-left"},  {3, 379, 468, false, "top edge"},
        {3, 476, 500, true, "inside bottom-right"}, {3, 476, 501, false, "bottom edge"},
    };
    // Here the dialog is opened by hand and the song is made 5 positions long. A hit on clear song
    // then shows as length 1 and a closed dialog, and a miss leaves both as they were set.
    for (const Case& c : narrow) {
        SCOPED_TRACE(c.why);
        EditorFixture f;
        f.app.scale = c.scale;
        f.app.clearDialogOpen = 1;
        f.app.songLength = 5;
        f.ClickDevice(c.x, c.y);
        EXPECT_EQ(f.app.songLength, c.hit ? 1 : 5) << "clear song resets the length";
        EXPECT_EQ(f.app.clearDialogOpen, c.hit ? 0 : 1);
    }
}

// The skin generator draws every button over the rectangle listed in the layout table: a
// click in the middle of each must reach the action the table names.
TEST(PanelLayout, EveryDrawnButtonIsWhereTheDispatcherLooks) {
    // One row of the layout-table check. setup, when it is not null, puts the app where the action
    // has a visible effect; done reports whether the click had that effect.
    struct Effect {
        const char* action;
        std::function<void(EditorFixture&)> setup;
        std::function<bool(EditorFixture&)> done;
    };
    // The done checks lean on the fixture's defaults. Volume down ending at 63 means the volume
    // starts at 64; finetune down at 15 means it starts at 0; sample up at 2 means slot 1 is
    // current; loop length up at 3 means it starts at 2; sample length up at 1 means it starts at
    // 0. The actions that open dialogs must leave exactly one recorded request or message per
    // fixture.
    const Effect effects[] = {
        {"edit mode", nullptr, [](EditorFixture& f) { return f.app.editMode == 1; }},
        {"stop", [](EditorFixture& f) { f.app.editMode = 1; }, [](EditorFixture& f) { return f.app.editMode == 0; }},
        {"stop and rewind", [](EditorFixture& f) { f.app.songPosition = 2; f.app.songLength = 4; },
         [](EditorFixture& f) { return f.app.songPosition == 0; }},
        {"clear dialog", nullptr, [](EditorFixture& f) { return f.app.clearDialogOpen == 1; }},
        {"clear sample", nullptr, [](EditorFixture&) { return FakeDialogs::messages.size() == 1; }},
        {"load module", nullptr, [](EditorFixture&) { return FakeDialogs::requests.size() == 1 && !FakeDialogs::requests[0].save; }},
        {"save module", nullptr, [](EditorFixture&) { return FakeDialogs::requests.size() == 1 && FakeDialogs::requests[0].save; }},
        {"save sample", nullptr, [](EditorFixture&) { return FakeDialogs::requests.size() == 1 && FakeDialogs::requests[0].save; }},
        {"sample view", nullptr, [](EditorFixture& f) { return f.app.sampleViewShown == 1; }},
        {"load sample", nullptr, [](EditorFixture&) { return FakeDialogs::requests.size() == 1 && !FakeDialogs::requests[0].save; }},
        {"mute channel 1", nullptr, [](EditorFixture& f) { return f.app.channel[0].chanMuted == 1; }},
        {"mute channel 2", nullptr, [](EditorFixture& f) { return f.app.channel[1].chanMuted == 1; }},
        {"mute channel 3", nullptr, [](EditorFixture& f) { return f.app.channel[2].chanMuted == 1; }},
        {"mute channel 4", nullptr, [](EditorFixture& f) { return f.app.channel[3].chanMuted == 1; }},
        {"about", nullptr, [](EditorFixture& f) { return f.app.aboutShown == 1; }},
        {"insert position", nullptr, [](EditorFixture& f) { return f.app.songLength == 2; }},
        {"delete position", [](EditorFixture& f) { f.app.songLength = 3; }, [](EditorFixture& f) { return f.app.songLength == 2; }},
        {"song position up", [](EditorFixture& f) { f.app.songLength = 3; }, [](EditorFixture& f) { return f.app.songPosition == 1; }},
        {"song position down", [](EditorFixture& f) { f.app.songLength = 3; f.app.songPosition = 2; },
         [](EditorFixture& f) { return f.app.songPosition == 1; }},
        {"pattern up", nullptr, [](EditorFixture& f) { return f.app.orderList[0] == 1; }},
        {"pattern down", [](EditorFixture& f) { f.app.orderList[0] = 4; }, [](EditorFixture& f) { return f.app.orderList[0] == 3; }},
        {"song length up", nullptr, [](EditorFixture& f) { return f.app.songLength == 2; }},
        {"song length down", [](EditorFixture& f) { f.app.songLength = 4; }, [](EditorFixture& f) { return f.app.songLength == 3; }},
        {"finetune up", nullptr, [](EditorFixture& f) { return f.app.sampleFinetune[1] == 1; }},
        {"finetune down", nullptr, [](EditorFixture& f) { return f.app.sampleFinetune[1] == 15; }},
        {"sample up", nullptr, [](EditorFixture& f) { return f.app.currentSample == 2; }},
        {"sample down", [](EditorFixture& f) { f.app.currentSample = 5; }, [](EditorFixture& f) { return f.app.currentSample == 4; }},
        {"volume up", [](EditorFixture& f) { f.app.sampleVolume[1] = 10; }, [](EditorFixture& f) { return f.app.sampleVolume[1] == 11; }},
        {"volume down", nullptr, [](EditorFixture& f) { return f.app.sampleVolume[1] == 63; }},
        {"sample length up", nullptr, [](EditorFixture& f) { return f.app.sampleLength[1] == 1; }},
        {"sample length down", [](EditorFixture& f) { f.app.sampleLength[1] = 8; }, [](EditorFixture& f) { return f.app.sampleLength[1] == 7; }},
        {"loop start up", [](EditorFixture& f) { f.app.sampleLength[1] = 100; f.app.sampleRepeatLength[1] = 50; },
         [](EditorFixture& f) { return f.app.sampleRepeatStart[1] == 1; }},
        {"loop start down", [](EditorFixture& f) { f.app.sampleLength[1] = 100; f.app.sampleRepeatStart[1] = 9; },
         [](EditorFixture& f) { return f.app.sampleRepeatStart[1] == 8; }},
        {"loop length up", [](EditorFixture& f) { f.app.sampleLength[1] = 100; }, [](EditorFixture& f) { return f.app.sampleRepeatLength[1] == 3; }},
        {"loop length down", [](EditorFixture& f) { f.app.sampleLength[1] = 100; f.app.sampleRepeatLength[1] = 9; },
         [](EditorFixture& f) { return f.app.sampleRepeatLength[1] == 8; }},
    };
    // Counts the table buttons whose action has an entry below. The final check compares this
    // count with the number of entries, so an entry whose name the table does not hold fails the
    // test.
    int checked = 0;
    for (const panel::PanelButton& b : panel::kPanelButtons) {
        SCOPED_TRACE(b.action);
        const Effect* effect = nullptr;
        // The names are compared as std::string because both sides are separate C strings, which
        // pointer equality would not match.
        for (const Effect& e : effects)
            if (std::string(e.action) == b.action) effect = &e;
        if (!effect) continue;  // play, play pattern and record start the player: tested with it
        // Each scale gets its own fixture and runs the setup again. ClickPanel takes the rectangle
        // in panel units, so the click lands in the middle at whichever scale is set.
        for (int scale : {2, 3}) {
            EditorFixture f;
            f.app.scale = scale;
            if (effect->setup) effect->setup(f);
            f.ClickPanel(b.x, b.y, b.w, b.h);
            EXPECT_TRUE(effect->done(f)) << "scale " << scale;
        }
        ++checked;
    }
    EXPECT_EQ(checked, int(sizeof effects / sizeof effects[0])) << "every action named in the table was found";
}

// For each of the four answers, a click where the button sits does nothing while the dialog is
// closed. Once the dialog is opened through its opener, the same click clears what the case names
// and closes it. Cleared samples read volume 64 and a name of 22 '_'. A cleared song reads length
// 1, order 0, no note, speed 6 and a title of 20 '_'.
TEST(ClearDialog, ButtonsActOnlyWhileOpenAndEachCloses) {
    struct Case { const char* action; bool samplesCleared, songCleared; };
    const Case cases[] = {
        {"clear samples", true, false}, {"cancel", false, false}, {"clear song", false, true}, {"clear all", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The button is looked up by action name in kClearDialogButtons, so the clicks follow the
        // table's rectangles rather than fixed coordinates.
        const panel::PanelButton* b = nullptr;
        for (const panel::PanelButton& d : panel::kClearDialogButtons)
            if (std::string(d.action) == c.action) b = &d;
        ASSERT_NE(b, nullptr);
        EditorFixture f;
        // Puts non-default values into both the song and sample slot 2. Each answer's effect on
        // the samples and on the song can then be told apart from the untouched state.
        auto fill = [&] {
            f.app.songTitle = "my song_____________";
            f.app.songLength = 4;
            // Position 3 in a song of 4 positions. When the song is cleared to length 1, the
            // position must fall back inside it, which the EXPECT_LT below checks.
            f.app.songPosition = 3;
            f.app.speed = 3;
            f.app.orderList[1] = 7;
            f.SetCellAt(0, 5, {30, 2, kEffectSetVolume, 40});
            f.app.sampleNames[2] = "bass__________________";
            f.app.sampleVolume[2] = 20;
            f.app.sampleLength[2] = 10;
        };
        fill();
        // With the dialog closed, the answer's rectangle is no button, so the song must stay 4
        // positions long.
        f.ClickPanel(b->x, b->y, b->w, b->h);
        EXPECT_EQ(f.app.songLength, 4) << "closed dialog: nothing happens";
        f.ClickWide(182, 22);
        EXPECT_EQ(f.app.clearDialogOpen, 1);
        f.ClickPanel(b->x, b->y, b->w, b->h);
        EXPECT_EQ(f.app.clearDialogOpen, 0);
        EXPECT_EQ(f.app.sampleVolume[2], c.samplesCleared ? 64 : 20);
        EXPECT_EQ(f.app.sampleNames[2].EncodeUtf8(), c.samplesCleared ? std::string(22, '_') : "bass__________________");
        EXPECT_EQ(f.app.songLength, c.songCleared ? 1 : 4);
        EXPECT_EQ(f.app.orderList[1], c.songCleared ? 0 : 7);
        EXPECT_EQ(f.CellAt(0, 5).note, c.songCleared ? 0 : 30);
        EXPECT_EQ(f.app.speed, c.songCleared ? 6 : 3);
        EXPECT_EQ(f.app.songTitle.EncodeUtf8(), c.songCleared ? std::string(20, '_') : "my song_____________");
        EXPECT_LT(f.app.songPosition, f.app.songLength) << "the position stays inside the song";
        // The right Ctrl starts play, and two updates later playing must be 1. This shows the
        // answer left nothing in the dialog blocking the transport.
        f.Tap(kKeyRightCtrl);
        f.Update(2);
        EXPECT_EQ(f.app.playing, 1) << "the first PLAY after it plays";
    }
}

// While the clear dialog is open nothing behind it acts, a key or another button; its own
// answers still do.
TEST(ClearDialog, OnlyItsAnswersActWhileItIsOpen) {
    // One input tried behind the open dialog. act sends it either as input events or as a direct
    // MIDI call.
    struct Case {
        const char* why;
        std::function<void(EditorFixture&)> act;
    };
    // The wheel case sends a mouse event whose last argument is -1, which the row tests read as
    // one wheel step down. The MIDI case is a note-on on channel 1 (status 0x90) for key 60 at
    // velocity 100.
    const Case cases[] = {
        {"a note key", [](EditorFixture& f) { f.PressKey(kKeyC3, 'q'); }},
        {"Space", [](EditorFixture& f) { f.Tap(kKeySpace); }},
        {"Enter", [](EditorFixture& f) { f.Tap(kKeyEnter); }},
        {"the right Ctrl", [](EditorFixture& f) { f.Tap(kKeyRightCtrl); }},
        {"Down", [](EditorFixture& f) { f.Tap(kKeyDown); }},
        {"the wheel", [](EditorFixture& f) { f.input->MouseEvent(kEventMouseMove, -1, 0, 0, -1); f.Update(); }},
        {"F9", [](EditorFixture& f) { f.Tap(kKeyF9); }},
        {"Ctrl+Z", [](EditorFixture& f) { f.Undo(); }},
        {"the position arrow", [](EditorFixture& f) { f.ClickSmall(98, 0); f.Update(); }},
        {"EDIT", [](EditorFixture& f) { f.ClickWide(120, 22); f.Update(); }},
        {"a MIDI note", [](EditorFixture& f) { f.app.TakeMidiEvents(f.app.midiKeys, {{0x90, 60, 100, 0}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EditorFixture f;
        // The starting state makes every action visible: three positions for the arrow, row 5 for
        // the note, channel 1 unmuted for F9, and edit mode on through the Space below.
        f.app.songLength = 3;
        f.app.currentRow = 5;
        f.app.SetMute(1, 0);
        f.Tap(kKeySpace);
        f.PressKey(kKeyC3, 'q');  // a note to undo, on row 5
        ASSERT_EQ(f.CellAt(0, 5).note, 37);
        f.ClickWide(182, 22);
        ASSERT_EQ(f.app.clearDialogOpen, 1);
        ASSERT_EQ(f.app.editMode, 0) << "opening it stops everything";
        c.act(f);
        EXPECT_EQ(f.app.clearDialogOpen, 1);
        EXPECT_EQ(f.app.editMode, 0);
        EXPECT_EQ(f.app.playing, 0);
        // Row 6 is where the note entry left it. Any row key, the wheel or Enter taking effect
        // would move it.
        EXPECT_EQ(f.app.currentRow, 6);
        EXPECT_EQ(f.app.songPosition, 0);
        EXPECT_EQ(f.app.channel[0].chanMuted, 0);
        EXPECT_EQ(f.CellAt(0, 5).note, 37) << "not undone";
        // updateNote and previewPending must stay 0, so neither the note key nor the MIDI note may
        // sound an audition behind the dialog.
        EXPECT_EQ(f.app.updateNote, 0) << "no audition";
        EXPECT_EQ(f.app.previewPending, 0);
        f.ClickWide(154, 158);  // CANCEL
        EXPECT_EQ(f.app.clearDialogOpen, 0);
    }
}

// >> Auto-repeat

// Updates (counted from the press) in which `value` changed while the button or key was held.
template <typename Hold, typename Value>
std::vector<int> ChangesWhileHeld(EditorFixture& f, int updates, Hold hold, Value value) {
    std::vector<int> at;
    // The press is only queued here. The first Update reads it, so index 0 is the update of the
    // press and later indices count from it.
    hold();
    for (int u = 0; u < updates; ++u) {
        const int before = value();
        f.Update();
        // A change is recorded by comparing the value around each single update, so a repeat that
        // a limit clamps away leaves no entry.
        if (value() != before) at.push_back(u);
    }
    return at;
}

// Volume 61 goes to 62 at update 0, 63 at 7 and 64 at 14. The repeat at 21 would pass 64 and is
// clamped, so no further change shows in 30 updates.
TEST(AutoRepeat, HeldVolumeUpFiresOnThePressThenEverySeventhUpdateAndStopsAt64) {
    EditorFixture f;
    f.app.sampleVolume[1] = 61;
    auto changes = ChangesWhileHeld(f, 30, [&] { f.PressDevice(f.CentreX(98, 11), f.CentreY(55, 11)); },
                                    [&] { return f.app.sampleVolume[1]; });
    EXPECT_EQ(changes, (std::vector<int>{0, 7, 14}));
    EXPECT_EQ(f.app.sampleVolume[1], 64);
}

// From row 60: row 61 at the press, 62 after 12 updates, then 63, 0 and 1 every 5 updates. The 28
// updates end just after the change at 27.
TEST(AutoRepeat, HeldDownArrowMovesOnPressThen12UpdatesLaterThenEvery5AndWraps) {
    EditorFixture f;
    f.app.currentRow = 60;
    auto changes = ChangesWhileHeld(f, 28, [&] { f.Down(kKeyDown); }, [&] { return f.app.currentRow; });
    EXPECT_EQ(changes, (std::vector<int>{0, 12, 17, 22, 27}));
    EXPECT_EQ(f.app.currentRow, 1) << "63 wraps to 0";
}

// Twenty characters lose one each at updates 0, 5, 11 and 17, leaving 16. The first repeat comes 5
// updates after the press and then every 6, unlike the arrows' 12 and 5.
TEST(AutoRepeat, HeldBackspaceRemovesOnPressThen5UpdatesLaterThenEvery6) {
    EditorFixture f;
    f.app.songTitle = "abcdefghijklmnopqrst";
    // The title field is panel (0, 100), 320 x 7, and clicking it starts title entry. The later
    // text tests use the same rectangle.
    f.ClickPanel(0, 100, 320, 7);
    ASSERT_EQ(f.app.titleEdit, 1);
    auto changes = ChangesWhileHeld(f, 18, [&] { f.Down(kKeyBackspace); }, [&] { return f.app.songTitle.Length(); });
    EXPECT_EQ(changes, (std::vector<int>{0, 5, 11, 17}));
    EXPECT_EQ(f.app.songTitle.Length(), 16);
}

// Down stays held throughout. Its press moves row 0 to 1 in the first update, and 9 more updates
// bring the shared counter to 10.
TEST(AutoRepeat, TheCounterIsSharedSoANewPressRestartsTheTiming) {
    EditorFixture f;
    f.Down(kKeyDown);
    f.Update(10);  // row 1, counter 10: two updates short of a repeat
    EXPECT_EQ(f.app.currentRow, 1);
    // Right is pressed while Down is still held, and four updates follow in all. Without the
    // restart, Down's counter would reach 14, pass its 12 and move the row to 2.
    f.Down(kKeyRight);  // the cursor key restarts the shared counter
    f.Update();
    f.Update(3);
    EXPECT_EQ(f.app.currentRow, 1) << "without the restart the row would have moved";
}

// A held key counts with the modifiers held at its press, its repeats too: a modifier let go,
// or pressed, while the key stays down changes nothing of what the key does.
TEST(AutoRepeat, AHeldKeyKeepsTheModifiersOfItsPress) {
    // One key held for 30 updates with a set of modifiers. The expected fields are read after
    // everything has been let go.
    struct Case {
        const char* why;
        std::vector<int> mods;
        int key;
        bool modsAfter;  // the modifiers go down after the key's first update, not before it
        // The cases start from row 10, edit step 3, column 24 and speed 6. Down alone reaches row
        // 15: the press plus repeats at 12, 17, 22 and 27. Ctrl+Down and Ctrl+Up leave the row and
        // change the edit step by one. Ctrl+Shift+Left lowers the speed to 5. Left alone makes
        // five moves: 24, 0, then channel 4's 56, 48, 40 and 32.
        int row, editStep, column, speed;
        int selectionEnd;  // -1: nothing selected
    };
    const Case cases[] = {
        {"Ctrl+Down, Ctrl let go", {kKeyLeftCtrl}, kKeyDown, false, 10, 2, 24, 6, -1},
        {"Ctrl+Up, Ctrl let go", {kKeyLeftCtrl}, kKeyUp, false, 10, 4, 24, 6, -1},
        {"Down, then Ctrl", {kKeyLeftCtrl}, kKeyDown, true, 15, 3, 24, 6, -1},
        {"Shift+Down, Shift let go", {kKeyShift}, kKeyDown, false, 15, 3, 24, 6, 15},
        {"Down, then Shift", {kKeyShift}, kKeyDown, true, 15, 3, 24, 6, -1},
        {"Ctrl+Shift+Left, both let go", {kKeyLeftCtrl, kKeyShift}, kKeyLeft, false, 10, 3, 24, 5, -1},
        {"Left, then Ctrl+Shift", {kKeyLeftCtrl, kKeyShift}, kKeyLeft, true, 10, 3, 32, 6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EditorFixture f;
        f.app.currentRow = 10;
        f.app.editStep = 3;
        f.app.cursorColumn = 24;
        // Modifiers that belong to the press go down before the key, so the press is read with
        // them.
        if (!c.modsAfter)
            for (int m : c.mods) f.Down(m);
        f.Down(c.key);
        f.Update();
        // This runs after the press's own update. Late modifiers go down now, or the early ones
        // are let go now. Either way the repeats that follow must keep the set the press had.
        for (int m : c.mods) c.modsAfter ? f.Down(m) : f.Up(m);
        f.Update(29);  // repeats 12, 17, 22 and 27 updates after the press
        f.Up(c.key);
        for (int m : c.mods) f.Up(m);
        // The last update reads the releases, so no input is still pending when the fields are
        // checked.
        f.Update();
        EXPECT_EQ(f.app.currentRow, c.row);
        EXPECT_EQ(f.app.editStep, c.editStep);
        EXPECT_EQ(f.app.cursorColumn, c.column);
        EXPECT_EQ(f.app.ShownSpeed(), c.speed);
        EXPECT_EQ(f.app.selectionShown ? f.app.selectionEndRow : -1, c.selectionEnd);
    }
}

// >> Text entry

TEST(TextEntry, TitleKeepsTwentyCharactersAndEnterPads) {
    // Typing starts from an empty title with edit mode on, to show that entering the field turns
    // edit mode off.
    EditorFixture f;
    f.app.songTitle = "";
    f.app.editMode = 1;
    f.ClickPanel(0, 100, 320, 7);
    EXPECT_EQ(f.app.titleEdit, 1);
    EXPECT_EQ(f.app.editMode, 0) << "typing a title leaves edit mode";
    // Twenty-five letters are typed and only the first 20 are kept, because the title holds 20
    // characters.
    f.Type("abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(f.app.songTitle.EncodeUtf8(), "abcdefghijklmnopqrst");

    // The title is set directly to five characters. Enter ends entry and pads it to 20 with '_'.
    f.app.songTitle = "hello";
    f.Tap(kKeyEnter);
    EXPECT_EQ(f.app.titleEdit, 0);
    EXPECT_EQ(f.app.songTitle.EncodeUtf8(), "hello_______________");
    // After Enter the field is idle, so a typed letter goes nowhere.
    f.Type("z");
    EXPECT_EQ(f.app.songTitle.EncodeUtf8(), "hello_______________") << "idle again";
}

// A note sits on row 0 while the title is typed. Both '+' and 'y' go into the title, and the note
// stays 25 and the row 0, so neither key reached the pattern.
TEST(TextEntry, PlusTypedIntoTheTitleIsTextNotATransposition) {
    EditorFixture f;
    f.SetCellAt(0, 0, {25, 1, 0, 0});
    f.app.songTitle = "ab";
    f.ClickPanel(0, 100, 320, 7);
    f.Type("+y");
    EXPECT_EQ(f.app.songTitle.EncodeUtf8(), "ab+y");
    EXPECT_EQ(f.CellAt(0, 0).note, 25);
    EXPECT_EQ(f.app.currentRow, 0);
}

// The sample name field is panel (0, 108), 287 x 8. It edits the name of currentSample's slot,
// here slot 3.
TEST(TextEntry, SampleNameOfTheCurrentSlotAndNotWhileTheTitleIsTyped) {
    EditorFixture f;
    f.app.currentSample = 3;
    f.ClickPanel(0, 108, 287, 8);
    EXPECT_EQ(f.app.sampleNameEdit, 1);
    // Backspace on the untyped name, then 'k' and the Delete character. The result is just "k":
    // the old padding counted as no text and character 127 was dropped.
    f.Tap(kKeyBackspace);
    f.Type("k\x7f");  // Delete's character 127 is not text
    EXPECT_EQ(f.app.sampleNames[3].EncodeUtf8(), "k");
    f.Tap(kKeyEnter);
    // Enter pads the sample name to 22 characters with '_' and ends entry.
    EXPECT_EQ(f.app.sampleNames[3].EncodeUtf8(), "k" + std::string(21, '_'));
    EXPECT_EQ(f.app.sampleNameEdit, 0);

    // The title is opened first. A click on the sample name field while the title is typed leaves
    // title entry on and sample name entry off.
    f.ClickPanel(0, 100, 320, 7);
    f.ClickPanel(0, 108, 287, 8);
    EXPECT_EQ(f.app.titleEdit, 1);
    EXPECT_EQ(f.app.sampleNameEdit, 0) << "one field at a time";
}

// A name's padding (a file's NULs, the "_" Enter fills with) is no text: typing goes right after
// its last character, on a full name at once, and a name typed into holds no NUL, where every
// reader of the file would stop. A name nothing was typed into keeps its padding as it was.
TEST(TextEntry, PaddingIsNoTextAndATypedNameHoldsNoNul) {
    // A one-byte NUL string, used to build names with NULs in the middle.
    const std::string nul(1, '\0');
    // `title` picks the song title (20 bytes) or slot 2's sample name (22 bytes). `before` is the
    // stored bytes, `typing` the bytes while entry is open, and `after` the bytes after Enter.
    struct Case {
        bool title;
        std::string before;
        const char* keys;  // typed one a update; '\b' is a tap of Backspace
        std::string typing, after;
    };
    // In the first case, Backspace takes the '.' after "Ah Robyn", 'x' follows, and Enter pads
    // with '_' to 20. In the fourth, the inner NULs become '_' once typing starts and the 14
    // trailing NULs are padding, so 6 characters plus 'x' plus 13 '_' make 20. In the fifth
    // nothing is typed, so the NULs survive Enter. Ten Backspaces empty the nine-character name,
    // the tenth doing nothing. The last case is a full 22-character name, so 'x' is not taken.
    const Case cases[] = {
        {true, "Ah Robyn." + std::string(11, '\0'), "\bx", "Ah Robynx", "Ah Robynx" + std::string(11, '_')},
        {false, std::string(22, '_'), "k", "k", "k" + std::string(21, '_')},
        {true, "Harbour Lights______", "!", "Harbour Lights!", "Harbour Lights!_____"},
        {true, "AB" + nul + nul + "CD" + std::string(14, '\0'), "x", "AB__CDx", "AB__CDx" + std::string(13, '_')},
        {true, "Ah Robyn." + std::string(11, '\0'), "", "Ah Robyn." + std::string(11, '\0'),
         "Ah Robyn." + std::string(11, '\0')},
        {true, "Ah Robyn." + std::string(11, '\0'), "\b\b\b\b\b\b\b\b\b\bnew", "new", "new" + std::string(17, '_')},
        {false, "abcdefghijklmnopqrstuv", "x", "abcdefghijklmnopqrstuv", "abcdefghijklmnopqrstuv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typing);
        EditorFixture f;
        f.app.currentSample = 2;
        // A reference to the field under test, so the checks below read it whichever field it is.
        String& name = c.title ? f.app.songTitle : f.app.sampleNames[2];
        // FromBytes keeps embedded NULs, so the name starts with the same bytes a loaded file
        // would give it.
        name = String::FromBytes(c.before.data(), c.before.size());
        if (c.title) f.ClickPanel(0, 100, 320, 7);
        else f.ClickPanel(0, 108, 287, 8);
        // Each key is its own Tap or Type, so each is read in an update of its own.
        for (const char* k = c.keys; *k; ++k) {
            if (*k == '\b') f.Tap(kKeyBackspace);
            else f.Type(std::string(1, *k));
        }
        EXPECT_EQ(name.ToBytes(), c.typing);
        f.Tap(kKeyEnter);
        EXPECT_EQ(name.ToBytes(), c.after);
        // Builds the module image to check the bytes as saved. The title is the first 20 bytes,
        // and the 30-byte sample records follow from offset 20, slot 1 first, so slot 2's 22-byte
        // name starts at 50.
        f.app.BuildModule(String(), 0);
        const std::string module = f.app.moduleOut.ToBytes();
        EXPECT_EQ(module.substr(c.title ? 0 : 20 + 30, c.title ? 20 : 22), c.after) << "as the file holds it";
    }
}

// >> Value buttons

struct ValueCase {
    // One click on a value arrow. x 98 is an up arrow and 109 a down arrow, and y picks the value
    // row. `before` is written into field, and `after` is what field must read after the click.
    const char* why;
    int x, y;
    bool right;                       // right mouse button held: step 16
    // The accessor returns a reference, so the same one both sets `before` and reads `after`.
    std::function<int&(c_MyApp&)> field;
    int before, after;
};

// The accessors index by currentSample or songPosition at the moment they are called, so they
// reach whichever slot or order entry is current. Finetune is stored as 0..15, with 8..15 standing
// for -8..-1, as the cases show: 15 is -1 and 12 is -4.
int& Finetune(c_MyApp& a) { return a.sampleFinetune[a.currentSample]; }
int& Volume(c_MyApp& a) { return a.sampleVolume[a.currentSample]; }
int& Length(c_MyApp& a) { return a.sampleLength[a.currentSample]; }
int& LoopStart(c_MyApp& a) { return a.sampleRepeatStart[a.currentSample]; }
int& LoopLength(c_MyApp& a) { return a.sampleRepeatLength[a.currentSample]; }
int& Pattern(c_MyApp& a) { return a.orderList[a.songPosition]; }
int& SongLength(c_MyApp& a) { return a.songLength; }
int& Sample(c_MyApp& a) { return a.currentSample; }

// The value rows by y are: 11 pattern, 22 song length, 33 finetune, 44 sample, 55 volume, 66
// sample length, 77 loop start and 88 loop length. A step of 16 that would cross a limit is not
// taken at all. For example, 131055 + 16 = 131071 passes 131070 and stays, while 131054 + 16 lands
// on it; 15 - 16 would go below 0 and stays.
TEST(ValueButtons, ClampAtTheirLimits) {
    const ValueCase cases[] = {
        {"finetune up from +7 stays", 98, 33, false, Finetune, 7, 7},
        {"finetune up from -1 gives 0", 98, 33, false, Finetune, 15, 0},
        {"finetune up from -4", 98, 33, false, Finetune, 12, 13},
        {"finetune down from 0 gives -1", 109, 33, false, Finetune, 0, 15},
        {"finetune down from -8 stays", 109, 33, false, Finetune, 8, 8},
        {"finetune down from -4", 109, 33, false, Finetune, 12, 11},
        {"pattern up to 99", 98, 11, false, Pattern, 98, 99},
        {"pattern up stops at 99", 98, 11, false, Pattern, 99, 99},
        {"pattern down stops at 0", 109, 11, false, Pattern, 0, 0},
        {"song length up stops at 127", 98, 22, false, SongLength, 127, 127},
        {"song length down stops at 1", 109, 22, false, SongLength, 1, 1},
        {"sample up stops at 31", 98, 44, false, Sample, 31, 31},
        {"sample down stops at 1", 109, 44, false, Sample, 1, 1},
        {"volume up stops at 64", 98, 55, false, Volume, 64, 64},
        {"volume down stops at 0", 109, 55, false, Volume, 0, 0},
        {"length up by 16 with the right button", 98, 66, true, Length, 100, 116},
        {"length up by 16 not past 131070", 98, 66, true, Length, 131055, 131055},
        {"length up by 16 to 131070", 98, 66, true, Length, 131054, 131070},
        {"length up by 1 reaches 131070", 98, 66, false, Length, 131069, 131070},
        {"length up by 1 not past 131070", 98, 66, false, Length, 131070, 131070},
        {"length down by 16 not below 0", 109, 66, true, Length, 15, 15},
        {"length down by 16", 109, 66, true, Length, 16, 0},
        {"loop length down stops at 2", 109, 88, false, LoopLength, 2, 2},
        {"loop length down by 16 leaves 17", 109, 88, true, LoopLength, 17, 17},
        {"loop length down by 16 from 18", 109, 88, true, LoopLength, 18, 2},
        {"loop length up within the sample", 98, 88, false, LoopLength, 89, 90},
        {"loop length up not past the sample's end", 98, 88, false, LoopLength, 90, 90},
        {"loop start up", 98, 77, false, LoopStart, 10, 11},
        {"loop start down by 16 not below 0", 109, 77, true, LoopStart, 10, 10},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.why);
        EditorFixture f;
        // Slot 1, the current slot, is 100 bytes with a loop at 10 of length 50, unless a case
        // overwrites one of these through its field. Loop length up stops at 90 because 10 + 90
        // reaches the end at 100. Loop length 17 cannot drop by 16 below 2, but 18 can.
        f.app.sampleLength[1] = 100;
        f.app.sampleRepeatStart[1] = 10;
        f.app.sampleRepeatLength[1] = 50;
        c.field(f.app) = c.before;
        // PressDevice(0, 0, 1) holds the right button before the click and is never released, so
        // the click steps by 16.
        if (c.right) f.PressDevice(0, 0, 1);
        f.ClickSmall(c.x, c.y);
        EXPECT_EQ(c.field(f.app), c.after);
    }
}

// The length arrows shorten a sample under its loop: the loop ends at the new end, or is gone
// when 2 bytes or fewer would be left, in the song and in the module it is saved as; undo
// brings the loop back with the length.
TEST(ValueButtons, ShorteningASampleKeepsItsLoopInside) {
    // `start` and `loop` are slot 1's loop before the click. `length`, `startAfter` and
    // `loopAfter` are the values after one click on the length down arrow from 100.
    struct Case {
        const char* why;
        bool right;  // step 16
        int start, loop;
        int length, startAfter, loopAfter;
    };
    // A step of 1 gives 99 and a step of 16 gives 84. A loop of 10 + 90 ends at 100, past 99, so
    // it shrinks to 89. A loop of 96 + 4 leaves 3 bytes before 99. A loop of 97 + 3 would leave 2,
    // so it becomes start 0, length 2. Start 90 lies past 84. A loop of 4 + 50 = 54 fits inside
    // 84.
    const Case cases[] = {
        {"a loop to the end follows it", false, 10, 90, 99, 10, 89},
        {"three bytes left", false, 96, 4, 99, 96, 3},
        {"two bytes left: no loop", false, 97, 3, 99, 0, 2},
        {"the end passes the loop's start", true, 90, 10, 84, 0, 2},
        {"no loop stays none", false, 0, 2, 99, 0, 2},
        {"a loop inside stays", true, 4, 50, 84, 4, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EditorFixture f;
        // The history is cleared so the single Undo below takes back only this click.
        f.app.history.Clear();
        f.app.sampleLength[1] = 100;
        f.app.sampleRepeatStart[1] = c.start;
        f.app.sampleRepeatLength[1] = c.loop;
        if (c.right) f.PressDevice(0, 0, 1);
        f.ClickSmall(109, 66);
        if (c.right) f.Release(1);
        EXPECT_EQ(f.app.sampleLength[1], c.length);
        EXPECT_EQ(f.app.sampleRepeatStart[1], c.startAfter);
        EXPECT_EQ(f.app.sampleRepeatLength[1], c.loopAfter);
        // Slot 1's loop start and length in words in the module image, as a save writes it.
        const String& image = f.app.moduleText;
        // Offsets 26..29 of slot 1's record at 20 hold the loop start and length as big-endian
        // counts of 16-bit words, so 89 bytes is written as 44.
        EXPECT_EQ((image[20 + 26] << 8) + image[20 + 27], c.startAfter / 2);
        EXPECT_EQ((image[20 + 28] << 8) + image[20 + 29], c.loopAfter / 2);

        // Undo restores the length and the loop together, including a loop that the shortening
        // removed.
        f.Undo();
        EXPECT_EQ(f.app.sampleLength[1], 100);
        EXPECT_EQ(f.app.sampleRepeatStart[1], c.start);
        EXPECT_EQ(f.app.sampleRepeatLength[1], c.loop);
    }
}

// A 3-byte sample grows to 4 with a zero byte appended. Two down clicks then take it to 2, keeping
// the first two bytes.
TEST(ValueButtons, LengthChangesRebuildTheSampleData) {
    EditorFixture f;
    f.app.sampleData[1] = String::FromBytes("\x05\x06\x07", 3);
    f.app.sampleLength[1] = 3;
    f.ClickSmall(98, 66);
    ASSERT_EQ(f.app.sampleLength[1], 4);
    EXPECT_EQ(f.app.sampleData[1].ToBytes(), std::string("\x05\x06\x07\x00", 4));
    f.ClickSmall(109, 66);
    f.ClickSmall(109, 66);
    EXPECT_EQ(f.app.sampleData[1].ToBytes(), std::string("\x05\x06", 2));
}

// Three up clicks from position 0 in a 3-position song: the third is clamped at 2. Edit mode is
// set first so that the stop can be seen.
TEST(SongPositions, MovingStopsPlaybackInsertAndDeleteDoNot) {
    EditorFixture f;
    f.app.songLength = 3;
    for (int k = 0; k < 3; ++k) f.app.orderList[k] = 10 + k;
    f.app.editMode = 1;
    f.ClickSmall(98, 0);
    f.ClickSmall(98, 0);
    f.ClickSmall(98, 0);
    EXPECT_EQ(f.app.songPosition, 2) << "stops at the last position";
    EXPECT_EQ(f.app.editMode, 0) << "position buttons stop everything";

    f.app.songPosition = 1;
    f.ClickSmall(40, 0);  // insert before position 1
    // Insert puts a 0 entry at the current position and shifts the rest up, so {10, 11, 12}
    // becomes {10, 0, 11, 12}.
    EXPECT_EQ(f.app.songLength, 4);
    EXPECT_EQ(f.app.songPosition, 1);
    EXPECT_EQ((std::vector<int>{f.app.orderList[0], f.app.orderList[1], f.app.orderList[2], f.app.orderList[3]}),
              (std::vector<int>{10, 0, 11, 12}));
    // A marker at index 254 shows the whole list shifting on a delete. Two deletes at position 1
    // remove the 0 and then the 11, and the 9 moves from 254 to 252 while 254 reads 0.
    f.app.orderList[254] = 9;
    f.ClickSmall(54, 0);
    f.ClickSmall(54, 0);
    EXPECT_EQ(f.app.songLength, 2);
    EXPECT_EQ((std::vector<int>{f.app.orderList[0], f.app.orderList[1], f.app.orderList[2]}), (std::vector<int>{10, 12, 0}));
    EXPECT_EQ(f.app.orderList[252], 9);
    EXPECT_EQ(f.app.orderList[254], 0) << "the last entry becomes 0";

    // Insert is refused at 127 positions and delete at 1 position.
    f.app.songLength = 127;
    f.ClickSmall(40, 0);
    EXPECT_EQ(f.app.songLength, 127);
    f.app.songLength = 1;
    f.ClickSmall(54, 0);
    EXPECT_EQ(f.app.songLength, 1);
}

// The module size on the panel is moduleText's length: after any change of the song it is the
// size of the module as it would be saved now.
TEST(ModuleSize, FollowsEveryChangeOfTheSong) {
    // setUp shapes the song before the first BuildModule, which stands for the song as loaded; act
    // then changes it through the input.
    struct Case {
        const char* why;
        std::function<void(EditorFixture&)> setUp;  // the song before, as loaded
        std::function<void(EditorFixture&)> act;
    };
    auto none = [](EditorFixture&) {};
    const Case cases[] = {
        {"Ctrl+D", [](EditorFixture& f) { f.SetCellAt(0, 0, {25, 1, 0, 0}); },
         [](EditorFixture& f) { f.Chord({kKeyLeftCtrl}, 'D', 'D'); }},
        {"pattern up", none, [](EditorFixture& f) { f.ClickSmall(98, 11); }},
        {"pattern down", [](EditorFixture& f) { f.app.orderList[0] = 2; }, [](EditorFixture& f) { f.ClickSmall(109, 11); }},
        {"song length up", [](EditorFixture& f) { f.app.orderList[1] = 3; }, [](EditorFixture& f) { f.ClickSmall(98, 22); }},
        {"song length down", [](EditorFixture& f) { f.app.songLength = 2; f.app.orderList[1] = 3; },
         [](EditorFixture& f) { f.ClickSmall(109, 22); }},
        {"insert position", [](EditorFixture& f) { f.app.orderList[127] = 5; }, [](EditorFixture& f) { f.ClickSmall(40, 0); }},
        {"delete position", [](EditorFixture& f) { f.app.songLength = 2; f.app.orderList[0] = 4; },
         [](EditorFixture& f) { f.ClickSmall(54, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EditorFixture f;
        c.setUp(f);
        // The first build sets moduleText for the song before the change. A size that failed to
        // follow the change would still show this old length after the update.
        f.app.BuildModule(String(), 0);
        c.act(f);
        f.Update();
        const int shown = f.app.moduleText.Length();
        f.app.BuildModule(String(), 0);
        EXPECT_EQ(shown, f.app.moduleText.Length());
    }
}

// There are two findings. One is kEffectSetSpeed 0x20 at channel 1, row 5 of position 0. The other
// is effect 8 with 0x40 on channel 3 at row 64 + 20, which the status shows as row 20 of position
// 1, whose order entry is pattern 1. Ctrl+W steps forward through them in turn and Ctrl+Shift+W
// steps back.
TEST(FindingKeys, CtrlWGoesToEachFindingCtrlShiftWBackAndTheCountFollowsEdits) {
    EditorFixture f;
    f.app.songLength = 2;
    f.app.orderList[1] = 1;
    f.app.SetCell(0, 5, {0, 0, kEffectSetSpeed, 0x20});
    f.app.SetCell(2, 64 + 20, {0, 0, 0x8, 0x40});
    f.Update();
    EXPECT_EQ(f.app.compat.Count(), 2);

    f.Tap(kKeyRightCtrl);  // the song plays
    ASSERT_EQ(f.app.playing, 1);
    f.Chord({kKeyLeftCtrl}, 'W', 'W');
    EXPECT_EQ(f.app.playing, 0) << "going to a finding stops the song, which would carry the cursor away";
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "P00 R05 C1 F20?");
    // cursorX is 72 per channel, so the third channel is 144. The cursor lands on column 40 for
    // both findings.
    EXPECT_EQ(std::vector<int>({f.app.songPosition, f.app.currentRow, f.app.cursorX, f.app.cursorColumn}),
              std::vector<int>({0, 5, 0, 40}));
    f.Chord({kKeyLeftCtrl}, 'W', 'W');
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "P01 R20 C3 840?");
    EXPECT_EQ(std::vector<int>({f.app.songPosition, f.app.currentRow, f.app.cursorX, f.app.cursorColumn}),
              std::vector<int>({1, 20, 144, 40}));
    f.Chord({kKeyLeftCtrl, kKeyShift}, 'W', 'W');
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "P00 R05 C1 F20?");
    EXPECT_EQ(f.app.songPosition, 0);

    // An edit, as every edit is, through the history: the count follows at the same update.
    f.app.history.Cells(f.app, msg::kStepDelete, 0, 5, 1, true);
    // The cell is cleared only after the history has recorded it. The Undo below can then put the
    // speed effect back, and the count returns to 2.
    f.app.SetCell(0, 5, {});
    f.Update();
    EXPECT_EQ(f.app.compat.Count(), 1);
    f.app.history.Undo(f.app);
    f.Update();
    EXPECT_EQ(f.app.compat.Count(), 2);

    // Clearing the patterns and the history stands for a new song. With no findings left, Ctrl+W
    // shows kNoFindings.
    f.app.ClearPatterns();
    f.app.history.Clear();  // a new song
    f.Update();
    f.Chord({kKeyLeftCtrl}, 'W', 'W');
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), msg::kNoFindings);
}

// Sample up, at panel (98, 44), moves the slot from 1 to 2 and drops a pending preview.
TEST(SampleSlot, ChangingTheSlotStopsThePreviewFollowUp) {
    EditorFixture f;
    f.app.previewPending = 1;
    f.ClickSmall(98, 44);
    EXPECT_EQ(f.app.currentSample, 2);
    EXPECT_EQ(f.app.previewPending, 0);
}

// >> Rows and cursor

TEST(RowMovement, PagesHomeEndAndTheWheel) {
    struct Case { int row; std::vector<int> keys; int after; const char* why; };
    // A page is 16 rows, clamped at 0 and 63, so 40 - 16 = 24 and 50 + 16 stops at 63. Keys held
    // together are read in one update in order, so End then PageUp gives 63 - 16 = 47. Up from 0
    // wraps to 63.
    const Case cases[] = {
        {50, {kKeyPageDown}, 63, "page down stops at 63"},
        {63, {kKeyPageDown}, 63, "page down at 63"},
        {10, {kKeyPageUp}, 0, "page up stops at 0"},
        {40, {kKeyPageUp}, 24, "page up"},
        {30, {kKeyHome}, 0, "home"},
        {5, {kKeyEnd}, 63, "end"},
        {5, {kKeyEnd, kKeyPageUp}, 47, "end with page up"},
        {5, {kKeyEnd, kKeyPageDown}, 63, "end with page down"},
        {0, {kKeyUp}, 63, "up wraps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EditorFixture f;
        f.app.currentRow = c.row;
        for (int k : c.keys) f.Down(k);
        f.Update();
        EXPECT_EQ(f.app.currentRow, c.after);
    }
    EditorFixture f;
    // The last argument is the wheel step. +1 moves up a row, wrapping 0 to 63.
    f.input->MouseEvent(kEventMouseMove, -1, 5, 5, 1);
    f.Update();
    EXPECT_EQ(f.app.currentRow, 63) << "wheel up";
    // -1 brings the row back to 0. The second update finds no further step, so one wheel event
    // moves the row only once.
    f.input->MouseEvent(kEventMouseMove, -1, 5, 5, -1);
    f.Update();
    f.Update();
    EXPECT_EQ(f.app.currentRow, 0) << "wheel down, read once";
}

// While playing, the arrows do nothing, but PageDown still moves row 20 to 36.
TEST(RowMovement, ArrowsDoNothingWhilePlayingPagesStillWork) {
    EditorFixture f;
    f.app.currentRow = 20;
    f.app.playing = 1;
    f.app.moduleName = "";  // no follower: rows stay where the keys put them
    f.Tap(kKeyDown);
    EXPECT_EQ(f.app.currentRow, 20);
    f.Tap(kKeyPageDown);
    EXPECT_EQ(f.app.currentRow, 36);
}

// cursorX steps 72 per channel, and cursorColumn takes 0, 24, 32, 40, 48 and 56 within a channel.
// Right past 56 goes to the next channel's 0, Left from 24 goes back to 0, and both wrap between
// channel 4 and channel 1.
TEST(CursorMovement, ColumnsChannelsAndWrap) {
    EditorFixture f;
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 7; ++i) {
        f.Tap(kKeyRight);
        seen.push_back({f.app.cursorX, f.app.cursorColumn});
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 24}, {0, 32}, {0, 40}, {0, 48}, {0, 56}, {72, 0}, {72, 24}}));
    f.Tap(kKeyLeft);
    EXPECT_EQ(f.app.cursorColumn, 0) << "from the sample's high digit to the note";
    f.Tap(kKeyLeft);
    EXPECT_EQ(std::make_pair(f.app.cursorX, f.app.cursorColumn), std::make_pair(0, 56));
    f.Tap(kKeyLeft);
    EXPECT_EQ(f.app.cursorColumn, 48);
    f.app.cursorX = 216;
    f.app.cursorColumn = 56;
    f.Tap(kKeyRight);
    EXPECT_EQ(std::make_pair(f.app.cursorX, f.app.cursorColumn), std::make_pair(0, 0)) << "channel 4 to channel 1";
    f.app.cursorX = 216;
    f.app.cursorColumn = 40;
    f.Tap(kKeyTab);
    EXPECT_EQ(std::make_pair(f.app.cursorX, f.app.cursorColumn), std::make_pair(0, 40)) << "tab keeps the column";
    f.Tap(kKeyLeft);
    f.Tap(kKeyLeft);
    f.Tap(kKeyLeft);
    f.Tap(kKeyLeft);
    EXPECT_EQ(std::make_pair(f.app.cursorX, f.app.cursorColumn), std::make_pair(216, 56)) << "channel 1 to channel 4";
    // cursorChannel is read after an update, and 216 / 72 gives index 3.
    f.Update();
    EXPECT_EQ(f.app.cursorChannel, 3);
    // Shift+Tab goes the other way, keeping the column too, and selects nothing.
    f.app.cursorColumn = 32;
    std::vector<int> channels;
    for (int i = 0; i < 4; ++i) {
        // Shift+Tab from channel 4 goes to 144, 72 and 0, then wraps to 216.
        f.Chord({kKeyShift}, kKeyTab);
        channels.push_back(f.app.cursorX);
    }
    EXPECT_EQ(channels, (std::vector<int>{144, 72, 0, 216}));
    EXPECT_EQ(f.app.cursorColumn, 32);
    EXPECT_EQ(f.app.selectionShown, 0);
}

// A click in the pattern view puts the cursor on the character clicked: its row, channel and
// column (the note's three characters are one place, the blank after a channel belongs to its
// last digit). A drag selects and leaves the cursor; the help page over the view takes no click.
TEST(CursorMovement, AClickInThePatternViewPutsTheCursorOnTheCharacterClicked) {
    // The middle of character `c` (0..8) of channel `channel`, `k` rows from the current one.
    auto at = [](EditorFixture& f, int k, int channel, int c) {
        // Rows are 7 panel pixels high. Rows above the current one end at 187, the current row
        // sits at 193, and rows below start at 194. So k = -2 gives y 176 and k = 3 gives 218,
        // with the + 3 aiming at the row's middle.
        const int y = k < 0 ? 187 + 7 * k + 3 : k == 0 ? 193 : 194 + 7 * k + 3;
        // Each channel is 72 wide from x 32 and each character 8 wide, so + 4 aims at a
        // character's middle. CentreX and CentreY with size 0 turn this panel point into device
        // pixels.
        return std::make_pair(f.CentreX(32 + 72 * channel + 8 * c + 4, 0), f.CentreY(y, 0));
    };
    struct Case { int k, channel, c; int row, cursorX, column; };
    // Characters 0..2 are the note and all give column 0. Character 3 gives 24, 4 gives 32, 5
    // gives 40 and 6 gives 48, while 7 and the blank 8 both give 56. Rows count from current row
    // 20.
    const Case cases[] = {
        {-2, 1, 0, 18, 72, 0},  {-2, 1, 2, 18, 72, 0},  {0, 2, 3, 20, 144, 24}, {3, 3, 4, 23, 216, 32},
        {7, 0, 5, 27, 0, 40},   {-7, 3, 6, 13, 216, 48}, {1, 2, 7, 21, 144, 56}, {1, 2, 8, 21, 144, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " channel " << c.channel << " character " << c.c);
        // The click is tried with press and release read in one update and in two separate
        // updates, and it must land the same both ways.
        for (bool onePass : {false, true}) {
            EditorFixture f;
            f.app.currentRow = 20;
            f.app.cursorX = 72;
            const auto p = at(f, c.k, c.channel, c.c);
            f.PressDevice(p.first, p.second);
            if (onePass) f.Release();
            f.Update();
            if (!onePass) {
                f.Release();
                f.Update();
            }
            EXPECT_EQ(f.app.currentRow, c.row);
            EXPECT_EQ(f.app.cursorX, c.cursorX);
            EXPECT_EQ(f.app.cursorColumn, c.column);
        }
    }

    EditorFixture f;
    f.app.currentRow = 20;
    // A drag from row 18 channel 2 to row 22 channel 3 makes a selection. The cursor stays at row
    // 20, x 0, column 0, where the fixture left it.
    const auto from = at(f, -2, 1, 0), to = at(f, 2, 2, 0);
    f.PressDevice(from.first, from.second);
    f.Update();
    f.MoveDevice(to.first, to.second);
    f.Update();
    f.Release();
    f.Update();
    EXPECT_EQ(f.app.selectionShown, 1);
    EXPECT_EQ(std::make_tuple(f.app.currentRow, f.app.cursorX, f.app.cursorColumn), std::make_tuple(20, 0, 0))
        << "a drag moves no cursor";

    // With the help page shown, a click on row 23 of channel 4 leaves the cursor where it was.
    f.app.helpShown = 1;
    const auto under = at(f, 3, 3, 0);
    f.ClickDevice(under.first, under.second);
    f.Update();
    EXPECT_EQ(std::make_tuple(f.app.currentRow, f.app.cursorX), std::make_tuple(20, 0)) << "the help page covers it";
}

// Right repeats 12 updates after the press and then every 5, the same timing as Down.
TEST(CursorMovement, HeldRightRepeatsLikeTheArrows) {
    EditorFixture f;
    auto changes = ChangesWhileHeld(f, 18, [&] { f.Down(kKeyRight); }, [&] { return f.app.cursorColumn; });
    EXPECT_EQ(changes, (std::vector<int>{0, 12, 17}));
}

// >> Edit switch, transport keys, octave, views

TEST(EditSwitch, SpaceTogglesWhileStoppedAndStopsWhilePlaying) {
    // Space while stopped toggles edit mode and sets the status line each way.
    EditorFixture f;
    f.Tap(kKeySpace);
    EXPECT_EQ(f.app.editMode, 1);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "EDIT MODE...");
    f.Tap(kKeySpace);
    EXPECT_EQ(f.app.editMode, 0);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "ALL RIGHT");

    f.ClickWide(120, 33);  // record: plays with edit mode on
    ASSERT_EQ(f.app.playing, 1);
    ASSERT_EQ(f.app.recording, 1);
    // The status line is set by hand here, to show that stopping with Space leaves it alone.
    f.app.statusText = "BLOCK COPIED...";
    f.Tap(kKeySpace);
    EXPECT_EQ(f.app.playing, 0);
    EXPECT_EQ(f.app.recording, 0);
    EXPECT_EQ(f.app.editMode, 1) << "edit mode stays";
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "BLOCK COPIED...") << "and so does the status line";

    // Clicking the title turns edit mode off, as the title test shows. The Space typed after that
    // must not turn it back on.
    f.ClickPanel(0, 100, 320, 7);
    f.Tap(kKeySpace);
    EXPECT_EQ(f.app.editMode, 0) << "a space typed into the title does not switch";
    EXPECT_EQ(f.app.songTitle.Length(), 20);
}

// F1 sets octaveOffset to -12 and F2 sets it back to 0. With both held in one update F2 wins, even
// though it went down first.
TEST(Octave, F1LowersF2RestoresAndWinsTogether) {
    EditorFixture f;
    f.Tap(kKeyF1);
    EXPECT_EQ(f.app.octaveOffset, -12);
    f.Tap(kKeyF2);
    EXPECT_EQ(f.app.octaveOffset, 0);
    f.Down(kKeyF2);
    f.Down(kKeyF1);
    f.Update();
    EXPECT_EQ(f.app.octaveOffset, 0);
}

TEST(ViewSwitches, AboutSampleViewAndSpectrumExcludeEachOther) {
    // The about button is at panel (306, 44). The spectrum area, (120, 44) at 186 x 55, toggles
    // the spectrum only while nothing covers it. F6 opens the sample view and closes the about
    // picture, and the button at (244, 33) closes the sample view again.
    EditorFixture f;
    f.ClickSmall(306, 44);
    EXPECT_EQ(f.app.aboutShown, 1);
    f.ClickPanel(120, 44, 186, 55);
    EXPECT_EQ(f.app.spectrumShown, 0) << "covered by the about picture";
    f.Tap(kKeyF6);
    EXPECT_EQ(f.app.sampleViewShown, 1);
    EXPECT_EQ(f.app.aboutShown, 0) << "the sample view hides the about picture";
    f.ClickSmall(306, 44);
    EXPECT_EQ(f.app.aboutShown, 0) << "no about picture over the sample view";
    f.ClickWide(244, 33);
    EXPECT_EQ(f.app.sampleViewShown, 0);
    f.ClickPanel(120, 44, 186, 55);
    EXPECT_EQ(f.app.spectrumShown, 1);
    f.ClickPanel(120, 44, 186, 55);
    EXPECT_EQ(f.app.spectrumShown, 0);
}

TEST(MutesAndStereo, FunctionKeysReachThePlayer) {
    // F9..F12 mute channels 1..4, each tap toggling, and kKeyF9 + 1 is F10. F4 steps
    // stereoSeparation through 1, 2, 0. Each entry packs it with md_pansep as separation × 1000 +
    // md_pansep, so 1064 is 1 with 64, 2128 is 2 with 128, and 0 is 0 with 0.
    EditorFixture f;
    f.Tap(kKeyF9 + 1);  // F10: channel 2
    EXPECT_EQ(f.app.channel[1].chanMuted, 1);
    f.Tap(kKeyF9 + 1);
    EXPECT_EQ(f.app.channel[1].chanMuted, 0);
    f.Tap(kKeyF12);
    EXPECT_EQ(f.app.channel[3].chanMuted, 1);
    std::vector<int> separation;
    for (int i = 0; i < 3; ++i) {
        f.Tap(kKeyF4);
        separation.push_back(f.app.stereoSeparation * 1000 + md_pansep);
    }
    EXPECT_EQ(separation, (std::vector<int>{1064, 2128, 0}));
}

// Ctrl+Shift+B renders the selection's rows and channels, or the whole shown pattern, into the
// current sample; not while a name is typed, nor from the sample editor.
TEST(BounceKey, CtrlShiftBBouncesTheSelectionOrTheShownPattern) {
    // Sample 1 holds a 256-byte square wave, switching between +40 and -40 every 8 bytes and
    // looped over its whole length. A note 25 of sample 1 sits on channel 2, row 2, inside the
    // selection.
    EditorFixture f;
    std::string square(256, '\0');
    for (int i = 0; i < 256; ++i) square[size_t(i)] = char((i / 8) % 2 ? -40 : 40);
    f.app.sampleData[1] = String::FromBytes(square.data(), square.size());
    f.app.sampleLength[1] = 256;
    f.app.sampleRepeatLength[1] = 256;
    f.app.SetCell(1, 2, {25, 1, 0, 0});
    f.app.currentSample = 5;
    f.app.selectionShown = 1;  // rows 2..5 of channels 2 and 3
    f.app.selectionAnchorRow = 2, f.app.selectionAnchorColumn = 4;
    f.app.selectionEndRow = 5, f.app.selectionEndColumn = 9;
    // Title entry is on first, so Ctrl+Shift+B must write nothing into slot 5.
    f.app.titleEdit = 1;
    f.Chord({kKeyLeftCtrl, kKeyShift}, 'B', 'B');
    EXPECT_EQ(f.app.sampleLength[5], 0) << "typing the title";
    f.app.titleEdit = 0;
    f.Chord({kKeyLeftCtrl, kKeyShift}, 'B', 'B');
    // The name gives the position, the rows in hex and the channels counted from 1.
    EXPECT_EQ(f.app.sampleNames[5].EncodeUtf8(), "BOUNCE P00 R02-05 C2-3");
    EXPECT_EQ(f.app.sampleLength[5], 4014);  // 4 rows of 6 ticks: 21,168 frames at 44.1 kHz
    // Without a selection, the whole shown pattern is bounced into slot 6: rows 00-3F of channels
    // 1-4.
    f.app.selectionShown = 0;
    f.app.currentSample = 6;
    f.Chord({kKeyLeftCtrl, kKeyShift}, 'B', 'B');
    EXPECT_EQ(f.app.sampleNames[6].EncodeUtf8(), "BOUNCE P00 R00-3F C1-4");
}

// Shift+F4 steps through the output filter models and leaves the separation alone; F4 alone
// leaves the model alone.
TEST(MutesAndStereo, ShiftF4CyclesTheFilterModelsAndF4StaysTheSeparation) {
    // Shift+F4 steps filterModel through 1, 2, 0 with a status line for each, and stereoSeparation
    // stays 0. F4 alone then sets the separation to 1 and leaves the model at 0.
    EditorFixture f;
    ASSERT_EQ(f.app.filterModel, 0);
    std::vector<std::string> said;
    for (int i = 0; i < 3; ++i) {
        f.Chord({kKeyShift}, kKeyF4);
        said.push_back(std::to_string(f.app.filterModel) + " " + f.app.statusText.EncodeUtf8());
    }
    EXPECT_EQ(said, (std::vector<std::string>{"1 FILTER 4.4 KHZ", "2 FILTER 34 KHZ", "0 FILTER OFF..."}));
    EXPECT_EQ(f.app.stereoSeparation, 0);
    f.Tap(kKeyF4);
    EXPECT_EQ(f.app.stereoSeparation, 1);
    EXPECT_EQ(f.app.filterModel, 0);
}

TEST(MutesAndStereo, TheKeyLeftOfOneSwitchesSmoothAndCrispReplayButNotInAName) {
    // interpolation starts at 1. The key switches it off together with the DMODE_INTERP bit of
    // md_mode, and back on again, but does nothing while the title is typed.
    EditorFixture f;
    ASSERT_EQ(f.app.interpolation, 1);
    f.Tap(kKeyLeftOfOne);
    EXPECT_EQ(f.app.interpolation, 0);
    EXPECT_EQ(md_mode & DMODE_INTERP, 0);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "CRISP REPLAY...");
    f.app.titleEdit = 1;
    f.Tap(kKeyLeftOfOne);
    EXPECT_EQ(f.app.interpolation, 0) << "typing the title";
    f.app.titleEdit = 0;
    f.Tap(kKeyLeftOfOne);
    EXPECT_EQ(f.app.interpolation, 1);
    EXPECT_EQ(md_mode & DMODE_INTERP, DMODE_INTERP);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "SMOOTH REPLAY...");
}

TEST(DiskButtons, EachAsksWithItsTitleFilterAndFolder) {
    // trigger opens one chooser. The request it records must carry this title, the save flag, and
    // the first filter's name and patterns.
    struct Case {
        std::function<void(EditorFixture&)> trigger;
        const char* title;
        const char* filterName;
        std::vector<std::string> patterns;
        bool save;
    };
    const Case cases[] = {
        {[](EditorFixture& f) { f.Tap(kKeyF5); }, "Select a File to Load!", "Amiga", {"*.mod"}, false},
        {[](EditorFixture& f) { f.ClickWide(244, 0); }, "Select a File to Load!", "Amiga", {"*.mod"}, false},
        {[](EditorFixture& f) { f.ClickWide(244, 11); }, "Enter Filename to save file!", "Files", {"*.mod"}, true},
        {[](EditorFixture& f) { f.ClickWide(244, 22); }, "Enter Filename to save file!", "WAV", {"*.wav"}, true},
        {[](EditorFixture& f) { f.ClickWide(287, 111); }, "Select a File to Load!", "Samples",
         {"*.wav", "*.aif", "*.aiff", "*.aifc", "*.flac", "*.ogg", "*.oga", "*.mp3", "*.8svx", "*.iff", "*.svx"}, false},
        {[](EditorFixture& f) { f.Tap(kKeyF3); }, "Export the Song!", "WAV", {"*.wav"}, true},
        {[](EditorFixture& f) { f.Chord({kKeyShift}, kKeyF3); }, "Export the Song's Channels!", "WAV", {"*.wav"}, true},
    };
    // The first time every chooser opens in the home folder (there is no Music folder in it).
    TempFolder home;
    // HOME points at a new, empty folder, so each chooser's first folder must be that folder. The
    // old value is put back at the end when there was one.
    const char* oldHome = getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.path.c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EditorFixture f;
        // Each trigger is tried with edit mode on.
        f.app.editMode = 1;
        c.trigger(f);
        ASSERT_EQ(FakeDialogs::requests.size(), 1u);
        const FileRequest& r = FakeDialogs::requests[0];
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.save, c.save);
        EXPECT_EQ(r.folder, home.path);
        ASSERT_FALSE(r.filters.empty());
        EXPECT_EQ(r.filters[0].name, c.filterName);
        EXPECT_EQ(r.filters[0].patterns, c.patterns);
        // Export choosers, told apart by the "Export" prefix of their title, also offer FLAC, Ogg
        // and MP3, with "untitled" as the default name.
        if (std::string(c.title).rfind("Export", 0) == 0) {
            // Every kind the export writes, and a name after the song.
            ASSERT_EQ(r.filters.size(), 4u);
            EXPECT_EQ(r.filters[1].patterns, std::vector<std::string>{"*.flac"});
            EXPECT_EQ(r.filters[2].patterns, std::vector<std::string>{"*.ogg"});
            EXPECT_EQ(r.filters[3].patterns, std::vector<std::string>{"*.mp3"});
            EXPECT_EQ(r.name, "untitled");
        }
    }
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace

// By the key's name in the layout: Ctrl with plus, or with "=" (plus's own key where plus needs
// Shift), one larger; Ctrl with minus one smaller; keypad "*" and "/" as ever. Insert, and plus or
// minus without Ctrl, change nothing.
TEST(ScaleKeys, CtrlPlusAndMinusAndTheKeypadGoOneUpOrDown) {
    // The steps run in order on one fixture starting from scale 2. They give 1, 1, 2, 1, 2, 3, 3;
    // then minus alone, Insert and the right Ctrl leave 3; keypad / gives 2, keypad * 3, and the
    // last Ctrl+minus 2.
    EditorFixture f;
    desktopDisplayMode = new c_DisplayMode(1280, 1024);  // room for scale 3 at most
    f.app.scale = 2;
    f.Tap(kKeySpace);  // edit mode: a key taken for a note would write one
    const std::vector<int> ctrl = {kKeyLeftCtrl}, ctrlShift = {kKeyLeftCtrl, kKeyShift}, none = {};
    // Each step presses its modifiers, sends a key-name event when `name` is non-zero, presses and
    // releases the key, releases the modifiers and runs one update. The named character decides
    // the action: key 54 named '-' acts as minus under Ctrl, and 221 named '+' acts as plus.
    const struct { std::vector<int> mods; int key, name; int scale; const char* why; } steps[] = {
        {ctrl, 189, '-', 1, "Ctrl+minus"},
        {ctrl, 189, '-', 1, "not below 1"},
        {ctrlShift, 187, '=', 2, "Ctrl+plus typed as Ctrl+Shift+= on a US keyboard"},
        {ctrl, 189, '-', 1, "Ctrl+minus"},
        {ctrl, 187, '=', 2, "Ctrl+="},
        {ctrl, 221, '+', 3, "Ctrl with a key of its own for plus (German)"},
        {ctrl, 221, '+', 3, "not past the largest that fits"},
        {none, 189, '-', 3, "minus alone"},
        {none, kKeyInsert, 0, 3, "Insert"},
        {{kKeyRightCtrl}, 189, '-', 3, "the right Ctrl is no modifier"},
        {none, kKeyPadDivide, 0, 2, "keypad /"},
        {none, kKeyPadMultiply, 0, 3, "keypad *"},
        {ctrl, 54, '-', 2, "Ctrl with the French \"-\", a note key by position"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.why);
        for (int m : s.mods) f.Down(m);
        if (s.name) f.input->KeyEvent(kEventKeyName, s.name);
        f.Down(s.key);
        f.Up(s.key);
        for (int m : s.mods) f.Up(m);
        f.Update();
        EXPECT_EQ(f.app.scale, s.scale);
    }
    // Edit mode was on throughout, so a note on row 0 would mean one of these keys was taken as a
    // note key.
    EXPECT_EQ(f.CellAt(0, 0).note, 0) << "no key wrote a note";
    // The global display mode is cleared so that later tests do not see this one.
    desktopDisplayMode = nullptr;
}
