// The large sample editor driven through the program's update pass, with the mouse and keys as
// the host delivers them: a drag selects even bytes, each Ctrl key runs its operation as one
// undo step named on the status line (and plays no song), a loop line drags, the pencil draws,
// the amplify entry takes digits, the wheel zooms instead of moving rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tracker/editor/editor_fixture.h"
#include "tracker/song/messages.h"
#include "tracker/song/sample_edit.h"

namespace {

const int kSlot = 1;
const int kLength = 632;  // two bytes a pixel across the 316-pixel waveform

// A ramp of signed values, so every byte says where it came from.
String Ramp(int n) {
    std::vector<uint16_t> u;
    for (int k = 0; k < n; ++k) u.push_back(static_cast<uint16_t>((k % 200 - 100) & 255));
    return String::FromUnits(u.data(), n);
}

struct SampleEditorFixture : EditorFixture {
    SampleEditorFixture() {
        app.sampleData[kSlot] = Ramp(kLength);
        app.sampleLength[kSlot] = kLength;
        app.sampleRepeatStart[kSlot] = 200;
        app.sampleRepeatLength[kSlot] = 200;
        app.currentSample = kSlot;
        app.history.Clear();
        Tap(kKeyF6);
    }
    // Window pixels of byte b and of a value's height, at scale 2 with the whole sample in view.
    float ByteX(int b) const { return (10 + 2 + b / 2.0f) * app.scale; }
    float WaveY(int value) const { return (10 + 147 + 47.5f - value * 47.5f / 128) * app.scale; }
    void Drag(float x0, float x1, int button = 0) {
        PressDevice(x0, WaveY(0), button);
        Update();
        MoveDevice(x1, WaveY(0));
        Update();
        Release(button);
        Update();
    }
    // Left Ctrl (and Shift) with a letter key, named as a US layout names it.
    void Ctrl(int key, bool shift = false) {
        if (shift) Chord({kKeyLeftCtrl, kKeyShift}, key, key);
        else Chord({kKeyLeftCtrl}, key, key);
    }
    String Data() const { return app.sampleData[kSlot]; }
};

}  // namespace

TEST(SampleEditor, F6ShowsItAndADragSelectsEvenBytesThatCtrlXCutsAndCtrlZBringsBack) {
    SampleEditorFixture f;
    ASSERT_EQ(f.app.sampleEditor.shown, 1);
    ASSERT_EQ(f.app.sampleViewShown, 1) << "the small view shows the whole sample above it";
    f.Drag(f.ByteX(101), f.ByteX(301));
    EXPECT_EQ(f.app.sampleEditor.selFrom, 102);
    EXPECT_EQ(f.app.sampleEditor.selTo, 302);
    const String before = f.Data();
    f.Ctrl('X');
    EXPECT_EQ(f.app.statusText, String(msg::kSampleCut));
    EXPECT_EQ(f.app.sampleLength[kSlot], kLength - 200);
    EXPECT_EQ(f.app.sampleRepeatStart[kSlot], 102) << "the cut took the loop's start: it begins where the cut was";
    EXPECT_EQ(f.app.sampleRepeatLength[kSlot], 98);
    EXPECT_EQ(f.app.playing, 0) << "Ctrl is the editor's shortcut key here";
    EXPECT_EQ(f.app.sampleEditor.clipboard, before.Slice(102, 302));
    f.Undo();
    EXPECT_EQ(f.app.statusText, String("UNDO CUT..."));
    EXPECT_EQ(f.Data(), before);
    EXPECT_EQ(f.app.sampleRepeatStart[kSlot], 200);
    EXPECT_EQ(f.app.sampleRepeatLength[kSlot], 200);
    // Shift and a press extend the selection from its far end.
    f.Down(kKeyShift);
    f.Drag(f.ByteX(451), f.ByteX(451));
    f.Up(kKeyShift);
    EXPECT_EQ(f.app.sampleEditor.selFrom, 102);
    EXPECT_EQ(f.app.sampleEditor.selTo, 452);
}

TEST(SampleEditor, EachCtrlKeyIsOneStepNamedOnTheStatusLine) {
    struct Case {
        int key;
        bool shift;
        const char* status;
        const char* undone;
    } cases[] = {
        {'E', false, msg::kSampleCropped, "UNDO CROP..."},   {'R', false, msg::kReversed, "UNDO REVERSE..."},
        {'N', false, msg::kNormalised, "UNDO NORMALISE..."}, {'U', false, msg::kFadedIn, "UNDO FADE IN..."},
        {'U', true, msg::kFadedOut, "UNDO FADE OUT..."},     {'L', false, msg::kLoopSet, "UNDO LOOP..."},
        {kKeyDelete, false, msg::kSilenced, "UNDO SILENCE..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        SampleEditorFixture f;
        f.app.sampleData[kSlot] = Ramp(kLength).Slice(0, kLength);  // quieter than full scale: normalise changes it
        f.Drag(f.ByteX(40), f.ByteX(120));
        const String before = f.Data();
        if (c.key == kKeyDelete) f.Tap(kKeyDelete);
        else f.Ctrl(c.key, c.shift);
        EXPECT_EQ(f.app.statusText, String(c.status));
        EXPECT_EQ(f.app.history.UndoCount(), 1u);
        EXPECT_EQ(f.app.playing, 0);
        EXPECT_EQ(f.app.sampleLength[kSlot] % 2, 0);
        f.Undo();
        EXPECT_EQ(f.app.statusText, String(c.undone));
        EXPECT_EQ(f.Data(), before);
    }
}

TEST(SampleEditor, CopyAndPasteInsertAtTheCursorAcrossSlots) {
    SampleEditorFixture f;
    f.Drag(f.ByteX(10), f.ByteX(20));
    f.Ctrl('C');
    EXPECT_EQ(f.app.statusText, String(msg::kSampleCopied));
    const String clip = f.Data().Slice(10, 20);
    f.app.currentSample = 2;  // an empty slot: the clipboard is the editor's, not the slot's
    f.Update();
    f.Ctrl('V');
    EXPECT_EQ(f.app.statusText, String(msg::kSamplePasted));
    EXPECT_EQ(f.app.sampleData[2], clip);
    EXPECT_EQ(f.app.sampleLength[2], 10);
}

TEST(SampleEditor, DraggingALoopLineMovesItToEvenBytesAsOneStep) {
    SampleEditorFixture f;
    f.PressDevice(f.ByteX(400), f.WaveY(0));  // the loop's end line
    f.Update();
    for (int b : {420, 451, 480}) {
        f.MoveDevice(f.ByteX(b), f.WaveY(0));
        f.Update();
    }
    f.Release();
    f.Update();
    EXPECT_EQ(f.app.sampleRepeatStart[kSlot], 200);
    EXPECT_EQ(f.app.sampleRepeatLength[kSlot], 280);
    EXPECT_EQ(f.app.history.UndoCount(), 1u);
    EXPECT_FALSE(f.app.sampleEditor.HasSelection()) << "a line drag selects nothing";
    f.Undo();
    EXPECT_EQ(f.app.sampleRepeatLength[kSlot], 200);
}

TEST(SampleEditor, ThePencilDrawsWithTheRightButtonAsOneStep) {
    SampleEditorFixture f;
    const String before = f.Data();
    f.PressDevice(f.ByteX(100), f.WaveY(64), 1);
    f.Update();
    f.MoveDevice(f.ByteX(140), f.WaveY(-64));
    f.Update();
    f.Release(1);
    f.Update();
    const String after = f.Data();
    EXPECT_NEAR(sample_edit::Signed(after[100]), 64, 2);
    EXPECT_NEAR(sample_edit::Signed(after[120]), 0, 3);
    EXPECT_NEAR(sample_edit::Signed(after[140]), -64, 2);
    EXPECT_EQ(after.Slice(0, 100), before.Slice(0, 100));
    EXPECT_EQ(f.app.history.UndoCount(), 1u);
    f.Undo();
    EXPECT_EQ(f.Data(), before);
}

TEST(SampleEditor, AmplifyTakesTypedDigitsAndBackspaceIsNoUndoMeanwhile) {
    SampleEditorFixture f;
    f.Drag(f.ByteX(8), f.ByteX(12));  // bytes -92, -91, -90, -89
    f.Ctrl('G');
    EXPECT_EQ(f.app.statusText, String(msg::kAmplifyHow));
    f.Type("59");
    f.Tap(kKeyBackspace);
    f.Type("0");
    EXPECT_EQ(f.app.sampleEditor.amplifyText, String("50"));
    f.Tap(kKeyEnter);
    EXPECT_EQ(f.app.statusText, String(msg::kAmplified));
    EXPECT_EQ(sample_edit::Signed(f.Data()[8]), -46);
    EXPECT_EQ(sample_edit::Signed(f.Data()[11]), -45);  // -44.5, away from zero
    EXPECT_EQ(sample_edit::Signed(f.Data()[12]), -88) << "outside the selection";
    EXPECT_EQ(sample_edit::Signed(f.Data()[7]), -93) << "outside the selection";
}

TEST(SampleEditor, TheWheelZoomsAroundThePointerAndShiftWheelScrollsNotTheRows) {
    SampleEditorFixture f;
    f.app.currentRow = 5;
    const float x = f.ByteX(300);
    f.input->MouseEvent(kEventMouseMove, -1, x, f.WaveY(0), 1);
    f.Update();
    EXPECT_EQ(f.app.currentRow, 5);
    EXPECT_LT(f.app.sampleEditor.Scale(kLength, 316), 2.0);
    const double px = x / f.app.scale - 12;
    EXPECT_NEAR(f.app.sampleEditor.ByteAt(px, kLength, 316), 300, 2);
    const double start = f.app.sampleEditor.StartFor(kLength, 316);
    f.Down(kKeyShift);
    f.input->MouseEvent(kEventMouseMove, -1, x, f.WaveY(0), -1);
    f.Update();
    f.Up(kKeyShift);
    EXPECT_GT(f.app.sampleEditor.StartFor(kLength, 316), start);
    f.Ctrl('S');
    EXPECT_EQ(f.app.sampleEditor.Scale(kLength, 316), 2.0) << "the whole sample again";
}

// Seeded random work with every key and mouse action of the editor: the slot keeps the slot
// rules after each step, and undoing everything gives back the very slot, redoing the very end.
TEST(SampleEditor, RandomEditingKeepsTheRulesAndUndoesToTheIdenticalSlot) {
    SampleEditorFixture f;
    const String startData = f.Data();
    unsigned seed = 7;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % unsigned(n));
    };
    // Pastes often enough that cuts and crops do not leave the slot empty for long.
    const int keys[] = {'X', 'C', 'V', 'C', 'V', 'V', 'E', 'R', 'N', 'U', 'L', 'S'};
    for (int step = 0; step < 300; ++step) {
        const int L = f.app.sampleLength[kSlot];
        switch (next(6)) {
        case 0: f.Ctrl(keys[next(12)], next(2) == 1); break;
        case 1:  // silence now and then: a silent sample leaves the other operations nothing to do
            if (next(4) == 0) f.Tap(kKeyDelete);
            break;
        case 2: f.Drag(f.ByteX(next(kLength)), f.ByteX(next(kLength))); break;
        case 3: f.Drag(f.ByteX(next(kLength)), f.ByteX(next(kLength)), 1); break;  // the pencil
        case 4:
            f.input->MouseEvent(kEventMouseMove, -1, f.ByteX(next(kLength)), f.WaveY(0), next(2) ? 1 : -1);
            f.Update();
            break;
        case 5:
            f.Ctrl('G');
            f.Type(std::to_string(50 + next(250)));
            f.Tap(kKeyEnter);
            break;
        }
        const int n = f.app.sampleLength[kSlot], S = f.app.sampleRepeatStart[kSlot], R = f.app.sampleRepeatLength[kSlot];
        ASSERT_EQ(n % 2, 0) << "step " << step;
        ASSERT_LE(n, Song::kMaxSampleBytes);
        ASSERT_EQ(f.Data().Length(), n);
        ASSERT_TRUE((S == 0 && R == 2) || (R > 2 && S >= 0 && S + R <= n)) << "step " << step << ": loop " << S << "+" << R
                                                                            << " in " << n << " after " << L;
    }
    const String endData = f.Data();
    const int steps = static_cast<int>(f.app.history.UndoCount());
    ASSERT_GT(steps, 15) << "the random work did too little to prove anything";
    for (int k = 0; k < steps; ++k) f.Undo();
    EXPECT_EQ(f.Data(), startData);
    EXPECT_EQ(f.app.sampleLength[kSlot], kLength);
    EXPECT_EQ(f.app.sampleRepeatStart[kSlot], 200);
    EXPECT_EQ(f.app.sampleRepeatLength[kSlot], 200);
    for (int k = 0; k < steps; ++k) {
        f.Redo();
    }
    EXPECT_EQ(f.Data(), endData);
}

// In the editor the pattern is hidden: a note key auditions whatever column the cursor is on and
// writes nothing, even in edit mode; Ctrl with a note key plays nothing.
TEST(SampleEditor, NoteKeysAuditionAndWriteNothingIntoTheHiddenPattern) {
    SampleEditorFixture f;
    f.Tap(kKeySpace);
    ASSERT_EQ(f.app.editMode, 1);
    f.app.cursorColumn = 24;  // the sample number's high digit
    f.app.previewNote = -99;
    f.PressKey('Q', 'q');     // C-3
    EXPECT_EQ(f.app.previewNote, 12) << "auditioned a C-3";
    EXPECT_EQ(f.CellAt(0, 0).note, 0) << "nothing written";
    EXPECT_EQ(f.app.currentRow, 0);
    f.app.previewNote = -99;
    f.Ctrl('Q');
    EXPECT_EQ(f.app.previewNote, -99) << "a Ctrl combination is no note";
}
